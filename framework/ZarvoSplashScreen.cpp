/*
 * Draws a start-up splash with a style-drawn progress bar along the bottom and the status message
 * above it. SetStepCount sets the bar's maximum and SetProgress its value, repainting at once.
 * Reaching the last step starts a single-shot timer whose timeout hides the widget.
 */
#include "ZarvoSplashScreen.h"

#include <QPainter>
#include <QProgressBar>
#include <QStyleOptionProgressBar>

namespace
{
constexpr int HideDelayMs = 2000;

// The height of a standard progress bar, measured once.
int ProgressBarHeight()
{
    // The static is set on the first call only, by measuring a throwaway QProgressBar.
    static const int height = QProgressBar().sizeHint().height();
    return height;
}
}

ZarvoSplashScreen::ZarvoSplashScreen(const QPixmap& pixmap, Qt::WindowFlags flags)
    : QSplashScreen(pixmap, flags)
{
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(HideDelayMs);
    connect(&m_hideTimer, &QTimer::timeout, this, &QWidget::hide);
}

void ZarvoSplashScreen::SetStepCount(int count)
{
    m_nStepCount = count;
}

void ZarvoSplashScreen::SetProgress(int step)
{
    m_nStep = step;
    // repaint paints at once, without waiting for the event loop.
    repaint();
    if (step == m_nStepCount)
        m_hideTimer.start();
}

void ZarvoSplashScreen::drawContents(QPainter* painter)
{
    const int barHeight = ProgressBarHeight();
    QStyleOptionProgressBar option;
    option.initFrom(this);
    // The bar is inset 5 px on the left and 6 px on the right and bottom. For a 400×300 splash and
    // a 23 px bar it spans (5,272) to (394,294).
    option.rect = QRect(QPoint(5, height() - 6 - barHeight + 1), QPoint(width() - 6, height() - 6));
    option.minimum = 0;
    option.maximum = m_nStepCount;
    // A step outside 0..count is clamped, so step 7 of 5 draws a full bar.
    option.progress = qBound(0, m_nStep, m_nStepCount);
    style()->drawControl(QStyle::CE_ProgressBar, &option, painter, this);
    // The message stands above the bar.
    painter->translate(0, -(barHeight + 5));
    QSplashScreen::drawContents(painter);
}
