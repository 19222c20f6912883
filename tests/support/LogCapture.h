#pragma once

#include <QMutex>
#include <QStringList>
#include <QtGlobal>

// Captures the debug log while it lives, so tests can assert the lines the
// program writes. Only one capture may be active at a time.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QStringList Lines() const;
    bool Contains(const QString& text) const;   // some line contains text
    bool HasLine(const QString& line) const;    // some line equals line
    void Clear();

private:
    static void Handler(QtMsgType type, const QMessageLogContext& context, const QString& message);

    mutable QMutex m_mutex;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};
