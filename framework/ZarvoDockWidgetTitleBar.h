#pragma once

#include <QWidget>

class QDockWidget;

// The title bar of a ZarvoDockWidget: the title on a coloured band and a close
// button at the right.
class ZarvoDockWidgetTitleBar : public QWidget
{
public:
    explicit ZarvoDockWidgetTitleBar(QDockWidget* dock);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QDockWidget* m_pDock;
};
