#pragma once
#include <QObject>
#include <QString>

class QMessageLogContext;

namespace KivoLog {

// Owns the application's log folder (location tag "LOG_DIR"). Its creation prunes old daily log
// files. It also offers a message handler writing one line per message into today's log file;
// whether to install it is the caller's choice.
class LogManager : public QObject
{
    Q_OBJECT

public:
    // Created on the first call, which prunes the folder (or creates it when missing); GUI thread,
    // before other threads exist. Nothing is reported.
    static LogManager* getInstance();

    // Lowest message rank the handler writes: 0 debug, 1 info, 2 warning, 3 critical, 4 fatal;
    // -1 writes nothing.
    static void setOutputLevel(int level);
    // A Qt message handler; callable from any thread. A line that cannot be written is dropped.
    static void logCallback(QtMsgType type, const QMessageLogContext& context, const QString& message);

    // Today's log file: <log folder>/log_yyyy-MM-dd.log.
    QString getLogFilePath() const;

    // Deletes the ".log" files (suffix compared without case) beyond the 31 newest files of the
    // folder, or creates the folder when it does not exist.
    static void pruneFolder(const QString& folder);

private:
    LogManager();

    static LogManager* m_ins;
    static int m_level;
};

} // namespace KivoLog
