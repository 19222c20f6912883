#pragma once

#include <QAbstractButton>

// A small flat button of a dock window's title bar that takes no focus.
class ZarvoDockWidgetTitleButton : public QAbstractButton
{
public:
    explicit ZarvoDockWidgetTitleButton(QWidget* parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
