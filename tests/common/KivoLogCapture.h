#pragma once
// Collects the log lines written while it lives, each as "<QtMsgType number>:<message>". One at a
// time: the handler it installs is process-wide.
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace KivoTest {

class LogCapture
{
public:
    LogCapture()
    {
        s_lines.clear();
        m_previous = qInstallMessageHandler(&LogCapture::handler);
    }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    static QStringList lines() { return s_lines; }

private:
    static void handler(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        s_lines << QString::number(type) + ':' + message;
    }
    inline static QStringList s_lines;
    QtMessageHandler m_previous;
};

} // namespace KivoTest
