#include "CenteredCheckBox.h"

#include <QStyleOptionButton>
#include <QStylePainter>

CenteredCheckBox::CenteredCheckBox(QWidget* parent)
    : QCheckBox(parent)
{
}

QStyleOptionButton CenteredCheckBox::styleOption() const
{
    QStyleOptionButton option;
    option.initFrom(this);
    if (isDown())
        option.state |= QStyle::State_Sunken;
    if (isTristate() && checkState() == Qt::PartiallyChecked)
        option.state |= QStyle::State_NoChange;
    else
        option.state |= isChecked() ? QStyle::State_On : QStyle::State_Off;

    // The indicator is about half as wide as the row is high, so a box of the
    // row's height starting a quarter height left of the middle centres it.
    const QRect widgetRect = rect();
    const int height = widgetRect.bottom() - widgetRect.top() + 1;
    const int left = (widgetRect.left() + widgetRect.right()) / 2 - height / 4;
    option.rect = QRect(left, widgetRect.top(), height, widgetRect.height());
    return option;
}

void CenteredCheckBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    painter.drawControl(QStyle::CE_CheckBox, styleOption());
}

bool CenteredCheckBox::hitButton(const QPoint& pos) const
{
    const QStyleOptionButton option = styleOption();
    return style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, this).contains(pos);
}
