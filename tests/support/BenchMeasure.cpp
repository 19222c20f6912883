/*
 * Supports the benchmark programs. BenchPrompt stands in as the global prompt for its lifetime,
 * counting and printing each message. The BenchMeasure helpers read the kB figures from
 * /proc/self/status that Measure compares.
 */
#include "BenchMeasure.h"

#include <fstream>
#include <string>

BenchPrompt::BenchPrompt()
{
    // The destructor clears the instance again, so the prompt is registered only while this object
    // lives.
    ZarvoPrompt::SetInstance(this);
}

BenchPrompt::~BenchPrompt()
{
    ZarvoPrompt::SetInstance(nullptr);
}

QMessageBox::StandardButton BenchPrompt::Message(QMessageBox::Icon, QWidget*, const QString&, const QString& text,
                                                 QMessageBox::StandardButtons, QMessageBox::StandardButton)
{
    std::fprintf(stderr, "message: %s\n", qPrintable(text));
    ++messages;
    return QMessageBox::Ok;
}

namespace BenchMeasure
{
qint64 StatusKB(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string word;
    // Reads word by word until one is the key followed by ':', then takes the number after it.
    while (status >> word)
        if (word == std::string(key) + ":") {
            qint64 kb = 0;
            status >> kb;
            return kb;
        }
    return -1;
}

void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

void WarningsOnly(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    // Only debug lines are dropped; info, warning, critical and fatal lines still print.
    if (type != QtDebugMsg)
        std::fprintf(stderr, "%s\n", qPrintable(text));
}
}
