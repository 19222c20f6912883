/*
 * Supplies the table's frequency editor and names the property through which the item view reads
 * and writes its value.
 */
#include "ChannelListItemEditorCreator.h"

#include <QLineEdit>
#include <QMetaProperty>

QWidget* ChannelListItemEditorCreator::createWidget(QWidget* parent) const
{
    auto* edit = new QLineEdit(parent);
    edit->setFrame(false);
    edit->setInputMask(QStringLiteral("000.000"));
    return edit;
}

QByteArray ChannelListItemEditorCreator::valuePropertyName() const
{
    // The line edit's user property, its text.
    return QLineEdit::staticMetaObject.userProperty().name();
}
