#pragma once

#include <QWidget>

class QMenu;

// One line-width entry of the source list's context menu: a bar as thick as
// the width it stands for, highlighted under the mouse.
class LineMenuItemWidget : public QWidget
{
    Q_OBJECT

public:
    LineMenuItemWidget(int width, QMenu* parent);

    int LineWidth() const { return m_nWidth; }
    QSize sizeHint() const override { return QSize(30, 15); }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int m_nWidth;
};
