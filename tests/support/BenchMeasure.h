#pragma once

#include "ZarvoPrompt.h"

#include <QElapsedTimer>
#include <QtGlobal>

#include <cstdio>

// What the benchmark programs share: a prompt that counts the messages a
// measured run should never show, and time and peak-memory figures of one run.
class BenchPrompt : public IZarvoPrompt
{
public:
    BenchPrompt();
    ~BenchPrompt() override;

    QMessageBox::StandardButton Message(QMessageBox::Icon, QWidget*, const QString&, const QString& text,
                                        QMessageBox::StandardButtons, QMessageBox::StandardButton) override;
    QString OpenFileName(QWidget*, const QString&, const QString&, const QString&, QString*, const QString&) override
    {
        return {};
    }
    QString SaveFileName(QWidget*, const QString&, const QString&, const QString&, QString*, const QString&) override
    {
        return {};
    }
    QString ExistingDirectory(QWidget*, const QString&, const QString&) override { return {}; }
    QColor Color(const QColor&, QWidget*, const QString&) override { return {}; }
    int ExecDialog(QDialog*) override { return 0; }
    bool OpenUrl(const QUrl&) override { return false; }

    int messages = 0;
};

namespace BenchMeasure
{
// The slowest of several runs and the largest peak above the resident size
// at the start of a run.
struct Figures
{
    double seconds = 0.0;
    qint64 extraBytes = 0;
};

// A line of /proc/self/status in kB ("VmRSS", "VmHWM"); -1 when missing.
qint64 StatusKB(const char* key);
// Starts a new peak at the current resident size.
void ResetPeak();
// Debug lines would only hide the figures.
void WarningsOnly(QtMsgType type, const QMessageLogContext& context, const QString& text);

template <class Work>
void Measure(const char* what, Figures* figures, Work work)
{
    const qint64 before = StatusKB("VmRSS");
    ResetPeak();
    QElapsedTimer timer;
    timer.start();
    work();
    const double seconds = timer.nsecsElapsed() / 1e9;
    const qint64 extra = (StatusKB("VmHWM") - before) * 1024;
    std::printf("  %s %.3f s, peak %.1f MB\n", what, seconds, extra / 1e6);
    figures->seconds = qMax(figures->seconds, seconds);
    figures->extraBytes = qMax(figures->extraBytes, extra);
}
}
