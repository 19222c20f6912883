/*
 * Routes Qt's log messages into the live capture. The constructor registers the capture in
 * g_active and installs Handler. The destructor restores the previous handler and clears g_active.
 * Captured messages are not passed on to the previous handler.
 */
#include "LogCapture.h"

namespace
{
LogCapture* g_active = nullptr;
}

LogCapture::LogCapture()
{
    g_active = this;
    m_previous = qInstallMessageHandler(&LogCapture::Handler);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(m_previous);
    g_active = nullptr;
}

void LogCapture::Handler(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (LogCapture* capture = g_active) {
        // The lock is needed because messages may arrive from any thread while a test reads the
        // lines.
        QMutexLocker locker(&capture->m_mutex);
        capture->m_lines.append(message);
    }
}

QStringList LogCapture::Lines() const
{
    QMutexLocker locker(&m_mutex);
    return m_lines;
}

bool LogCapture::Contains(const QString& text) const
{
    QMutexLocker locker(&m_mutex);
    for (const QString& line : m_lines)
        if (line.contains(text))
            return true;
    return false;
}

bool LogCapture::HasLine(const QString& line) const
{
    QMutexLocker locker(&m_mutex);
    return m_lines.contains(line);
}

void LogCapture::Clear()
{
    QMutexLocker locker(&m_mutex);
    m_lines.clear();
}
