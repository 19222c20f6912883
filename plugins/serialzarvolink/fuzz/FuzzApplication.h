#pragma once

#include "ZarvoClock.h"

#include <QApplication>

#include <atomic>

// What every serial-link fuzz target needs once per process: an offscreen
// application (tools are widgets) under a name of its own, so no user
// setting reaches the run, a quiet debug log, and a clock the input moves.
class FuzzClock : public IZarvoClock
{
public:
    qint64 UtcMsSinceEpoch() const override { return 1577836800000LL + m_ms.load(); }
    qint64 MonotonicMs() const override { return 1000000 + m_ms.load(); }
    void AdvanceMs(qint64 ms) { m_ms += ms; }

private:
    std::atomic<qint64> m_ms{0};
};

inline FuzzClock& FuzzSetUp()
{
    static FuzzClock* clock = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
        QCoreApplication::setOrganizationName(QStringLiteral("ZarvoFuzz"));
        QCoreApplication::setApplicationName(QStringLiteral("serial link fuzzing"));
        auto* fuzzClock = new FuzzClock;
        ZarvoClock::SetCurrent(fuzzClock);
        return fuzzClock;
    }();
    return *clock;
}
