#pragma once

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QToolBar>

class ZarvoToolButton;

// The main window's skinned tool bar: a head image and a stretched
// continuation image by mode, and its ZarvoToolButton children laid out in one
// row right of the mode switches. When the row does not fit, the text-beside-
// icon buttons fall back to icon only until there is room for their texts again.
class ZarvoToolBar : public QToolBar
{
    Q_OBJECT

public:
    enum Mode { Design = 0, Live = 1 };
    Q_ENUM(Mode)

    ZarvoToolBar(const QString& title, QWidget* parent);

    Mode mode() const { return m_mode; }
    QSize sizeHint() const override;

    // The ZarvoToolButton children in child (creation) order.
    QList<ZarvoToolButton*> toolButtons() const;
    // Each button's rectangle in the row, from the buttons' current size hints.
    QList<QRect> computeButtonLayout() const;
    // Expand, collapse, then place the buttons.
    void updateButtonLayout();
    void expandToolButtons();
    void collapseToolButtons();
    void layoutToolButtons();

    static constexpr int RowLeft = 342;
    static constexpr int RowTop = 3;

public slots:
    void setMode(ZarvoToolBar::Mode mode);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect Bar() const { return QRect(0, 0, width(), height()); }

    QPixmap m_designHead;
    QPixmap m_designCont;
    QPixmap m_liveHead;
    QPixmap m_liveCont;
    Mode m_mode = Design;
    // The buttons that were switched to icon only for lack of room.
    QList<QPointer<ZarvoToolButton>> m_iconOnly;
    bool m_bLayingOut = false;
};
