#pragma once

#include <QSplashScreen>
#include <QTimer>

// The start-up splash screen: the picture, a progress bar of the
// initialisation steps near the bottom and the status message above it.
class ZarvoSplashScreen : public QSplashScreen
{
public:
    explicit ZarvoSplashScreen(const QPixmap& pixmap, Qt::WindowFlags flags = {});

    void SetStepCount(int count);
    // At the last step the splash hides itself 2 s later.
    void SetProgress(int step);

    int GetStep() const { return m_nStep; }
    int GetStepCount() const { return m_nStepCount; }

protected:
    void drawContents(QPainter* painter) override;

private:
    int m_nStep = 0;
    int m_nStepCount = 0;
    // A child of the splash, so a hide still pending dies with it.
    QTimer m_hideTimer{this};
};
