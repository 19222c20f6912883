#pragma once

#include "ScriptedPrompt.h"
#include "ToggleButton.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

// The user's hand on the dialogs' controls.
namespace DialogDriving
{
inline QStringList Items(const QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts.append(box->itemText(i));
    return texts;
}

// Picks the item with this text from the list, as a click in the popup does.
inline bool Choose(QComboBox* box, const QString& text)
{
    const int index = box->findText(text);
    if (index < 0 || !box->isEnabled())
        return false;
    box->setCurrentIndex(index);
    emit box->activated(index);
    return true;
}

inline QAbstractButton* ButtonOf(ToggleButton* selector, const QString& text)
{
    for (QAbstractButton* button : selector->findChildren<QAbstractButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

inline void Click(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

// Scripts the next dialog: the user's handler acts on it, and it ends with
// the result the handler's clicks gave it.
template <typename Dialog>
void PushUser(ScriptedPrompt& prompt, const std::function<void(Dialog*)>& handler)
{
    prompt.PushDialog([handler](QDialog* shown) {
        auto* dialog = dynamic_cast<Dialog*>(shown);
        EXPECT_NE(dialog, nullptr);
        if (dialog)
            handler(dialog);
        return shown->result();
    });
}

// What every hub and receiver dialog shares: its form's object name and
// size, with room for everything in it, and how it runs.
inline void ExpectForm(const QDialog* dialog, const QString& objectName, const QSize& size)
{
    EXPECT_EQ(dialog->objectName(), objectName);
    EXPECT_EQ(dialog->size(), size);
    const QSize needed = dialog->minimumSizeHint();
    EXPECT_TRUE(needed.width() <= size.width() && needed.height() <= size.height())
        << needed.width() << "x" << needed.height();
    EXPECT_EQ(dialog->windowModality(), Qt::ApplicationModal);
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowContextHelpButtonHint);
}
}
