/*
 * Lays out checkable push buttons in a row inside one exclusive QButtonGroup and forwards the
 * group's idClicked as indexChanged. The buttons take no focus, so the row holds it: it paints the
 * focus frame and turns Space into a click on the next button.
 */
#include "ToggleButton.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

ToggleButton::ToggleButton(QWidget* parent)
    : QWidget(parent)
    , m_pLayout(new QHBoxLayout(this))
    , m_pGroup(new QButtonGroup(this))
{
    m_pLayout->setContentsMargins(0, 0, 0, 0);
    m_pLayout->setSpacing(2);
    m_pGroup->setExclusive(true);
    setFocusPolicy(Qt::StrongFocus);
    connect(m_pGroup, &QButtonGroup::idClicked, this, &ToggleButton::indexChanged);
}

void ToggleButton::AddButton(const QString& text)
{
    auto* button = new QPushButton(text, this);
    button->setCheckable(true);
    button->setFocusPolicy(Qt::NoFocus);
    m_pLayout->addWidget(button);
    // The id is the group's count before adding, so the third button gets id 2.
    m_pGroup->addButton(button, static_cast<int>(m_pGroup->buttons().size()));
}

void ToggleButton::setCurrentIndex(int id)
{
    if (QAbstractButton* button = m_pGroup->button(id))
        button->setChecked(true);
}

int ToggleButton::currentIndex() const
{
    return m_pGroup->checkedId();
}

void ToggleButton::paintEvent(QPaintEvent*)
{
    // The buttons paint themselves as children; the row only adds a focus frame.
    if (!hasFocus())
        return;
    QStylePainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.backgroundColor = palette().color(QPalette::Window);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}

void ToggleButton::keyPressEvent(QKeyEvent* event)
{
    const int count = static_cast<int>(m_pGroup->buttons().size());
    if (event->key() != Qt::Key_Space || count == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    // With none checked, currentIndex is -1 and the first button is next.
    if (QAbstractButton* next = m_pGroup->button((currentIndex() + 1) % count))
        next->animateClick();
    event->accept();
}
