#pragma once

// The whole program for walks through the coordination and settings wizards:
// the real main window and framework with the linked-in plug-ins (and any a
// walk adds beside them), a copy of the build's compatibility folder (the
// real engine and the shipped data), a state folder of the walk's own, and
// every dialog answered by the script.
#include "Framework.h"
#include "KelmoratPages.h"
#include "KelmoratWizard.h"
#include "MainWindow.h"
#include "ScriptedPrompt.h"
#include "TestWait.h"
#include "ZarvoPaths.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPluginLoader>
#include <QPointer>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QWizard>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <optional>

class WizardWalks : public ::testing::Test
{
protected:
    WizardWalks()
    {
        const QDir built(QStringLiteral(ZARVO_BIN_DIR "/Compatibility"));
        for (const QString& name : built.entryList(QDir::Files))
            EXPECT_TRUE(QFile::copy(built.filePath(name), m_compatibility.filePath(name))) << qPrintable(name);
        QSettings().setValue(QStringLiteral("Compatibility Directory"), m_compatibility.path());
        QSettings().setValue(QStringLiteral("Band Directory"), QStringLiteral(ZARVO_BIN_DIR "/Bands"));
        // No walk reads what another left in its state file.
        ZarvoPaths::SetWritableDirectory(m_state.path());
    }
    ~WizardWalks() override
    {
        StopProgram();
        ZarvoPaths::SetWritableDirectory(QString());
        QSettings().clear();
    }

    void SetUp() override { StartProgram(); }
    // Before the fixture's members (plug-ins a walk added) go, back in design
    // mode; the state the walk leaves stays in its own folder.
    void TearDown() override
    {
        if (m_window && GetFramework()->IsLive()) {
            GetFramework()->SetMode(false);
            EXPECT_TRUE(TestWait::Until([this] { return !GetFramework()->IsLive(); }));
        }
        StopProgram();
        EXPECT_TRUE(QFile::exists(m_state.filePath(QStringLiteral("ZVT.xml"))));
    }

    // The main window with the linked-in plug-ins and m_extraPlugins, loaded.
    void StartProgram()
    {
        // The serial link asks for its connections when it finds none.
        m_prompt.PushDialog([](QDialog*) { return int(QDialog::Rejected); });
        m_window = new MainWindow;
        // Loading runs from the event loop: the source is in place before it.
        const QObjectList extra = m_extraPlugins;
        m_window->GetFramework()->SetPluginSource([extra] { return QPluginLoader::staticInstances() + extra; });
        QSignalSpy loaded(m_window->GetFramework(), &Framework::pluginsLoaded);
        ASSERT_TRUE(loaded.wait(30000));
        ASSERT_TRUE(m_prompt.AllAnswered());
    }

    // Deletes the main window, which writes the state file and removes the
    // tools; before the plug-ins a walk added go.
    void StopProgram()
    {
        delete m_window.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    Framework* GetFramework() const { return m_window->GetFramework(); }

    // An entry of a menu of the menu bar, by their texts without ampersands.
    QAction* MenuAction(const QString& menuText, const QString& text) const
    {
        for (QAction* menu : m_window->menuBar()->actions()) {
            if (!menu->menu() || menu->text().remove(QLatin1Char('&')) != menuText)
                continue;
            for (QAction* action : menu->menu()->actions())
                if (action->text().remove(QLatin1Char('&')) == text)
                    return action;
        }
        ADD_FAILURE() << qPrintable(menuText) << " > " << qPrintable(text);
        return nullptr;
    }
    // An entry of the Devices menu.
    QAction* DevicesAction(const QString& text) const { return MenuAction(QStringLiteral("Devices"), text); }

    // Opens the coordination wizard from the Devices menu; walk drives it
    // while it is shown. True when the walk ended with the wizard closed.
    bool WalkCoordinationWizard(const std::function<void(KelmoratWizard*)>& walk)
    {
        bool closed = false;
        m_prompt.PushDialog([&walk, &closed](QDialog* dialog) {
            auto* wizard = qobject_cast<KelmoratWizard*>(dialog);
            EXPECT_NE(wizard, nullptr);
            if (!wizard)
                return int(QDialog::Rejected);
            wizard->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(wizard));
            walk(wizard);
            closed = !wizard->isVisible();
            if (!closed)
                static_cast<QDialog*>(wizard)->done(QDialog::Rejected);
            return wizard->result();
        });
        QAction* action = DevicesAction(QStringLiteral("Frequency Compatibility..."));
        if (!action || !action->isEnabled())
            return false;
        action->trigger();
        EXPECT_TRUE(m_prompt.AllAnswered()) << qPrintable(m_prompt.AskedTexts().join(QLatin1Char('\n')));
        return closed;
    }

public:
    // Helpers for the pages' own functions too.
    template <class T>
    static T* Find(QWidget* parent, const char* name)
    {
        T* widget = parent->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    static void Click(QAbstractButton* button)
    {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled()) << qPrintable(button->objectName() + QLatin1Char(' ') + button->text());
        // Check boxes and radio buttons take clicks on their mark and text
        // only, which a wide one does not have at its centre.
        const bool marked = qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button);
        QTest::mouseClick(button, Qt::LeftButton, {},
                          marked ? QPoint(std::min(8, button->width() / 2), button->height() / 2) : QPoint());
    }
    static void Press(QWizard* wizard, QWizard::WizardButton which) { Click(wizard->button(which)); }
    // Next, then the page expected after it.
    static void Next(QWizard* wizard, int expected)
    {
        Press(wizard, QWizard::NextButton);
        ASSERT_EQ(wizard->currentId(), expected);
    }
    // Next page by page, each the one expected.
    static void NextThrough(QWizard* wizard, std::initializer_list<int> expected)
    {
        for (int id : expected)
            ASSERT_NO_FATAL_FAILURE(Next(wizard, id));
    }
    // The texts of a table column, top to bottom, joined by blanks.
    static QString ColumnTexts(QTableWidget* table, int column)
    {
        QStringList texts;
        for (int row = 0; row < table->rowCount(); ++row)
            texts << (table->item(row, column) ? table->item(row, column)->text() : QString());
        return texts.join(QLatin1Char(' '));
    }
    // Waits until the page's own work lets the wizard go on.
    static bool WaitForButton(QWizard* wizard, QWizard::WizardButton which)
    {
        return TestWait::Until([wizard, which] {
            QAbstractButton* button = wizard->button(which);
            return button->isVisible() && button->isEnabled();
        });
    }
    // From the summary page of a synthesis: the rows of the system selection
    // page as they come, a quick synthesis keeping one result (with seed, or
    // the page's own), up to the frequency setup page.
    static void SynthesiseUpToFrequencySetup(QWizard* wizard, int rows, std::optional<int> seed = std::nullopt)
    {
        using namespace KelmoratPageId;
        ASSERT_TRUE(WaitForButton(wizard, QWizard::NextButton));
        Next(wizard, SystemSynthesisSelection);
        EXPECT_EQ(Find<QTreeWidget>(wizard->currentPage(), "synthesisList")->topLevelItemCount(), rows);
        Next(wizard, SynthesisParameter);
        Find<QSpinBox>(wizard->currentPage(), "nExperimentsSB")->setValue(20);
        Find<QSpinBox>(wizard->currentPage(), "nResultsSB")->setValue(1);
        if (seed)
            Find<QSpinBox>(wizard->currentPage(), "randomSeedSB")->setValue(*seed);
        Next(wizard, SynthesisProgress);
        ASSERT_TRUE(WaitForButton(wizard, QWizard::NextButton));
        NextThrough(wizard, {SynthesizedFrequencyTables, FrequencySetup});
    }

protected:
    QTemporaryDir m_compatibility;
    QTemporaryDir m_state;
    ScriptedPrompt m_prompt;
    QObjectList m_extraPlugins;
    QPointer<MainWindow> m_window;
};
