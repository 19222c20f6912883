#pragma once

#include <QItemEditorCreatorBase>

// Makes the frequency editor of the custom group table: a frameless line
// edit that takes a frequency in MHz with three decimals.
class ChannelListItemEditorCreator : public QItemEditorCreatorBase
{
public:
    QWidget* createWidget(QWidget* parent) const override;
    QByteArray valuePropertyName() const override;
};
