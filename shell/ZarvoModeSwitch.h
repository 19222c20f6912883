#pragma once

#include <QAbstractButton>
#include <QPixmap>

// One of the two skinned design/live switches at the left of the tool bar.
// The pair is auto-exclusive: exactly one of the two sibling switches is checked.
class ZarvoModeSwitch : public QAbstractButton
{
    Q_OBJECT

public:
    ZarvoModeSwitch(bool live, QWidget* parent);

    bool IsLive() const { return m_bLive; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The skin the switch shows now (a resource path).
    QString BackgroundPath() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool m_bLive;
};
