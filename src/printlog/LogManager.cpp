/*
 * Works out the log folder and today's file name afresh on each use, so logging moves to a new
 * file when the local date changes. The first getInstance call builds the one object, whose
 * constructor sets the output level back to -1, and then prunes or creates the folder, so
 * setOutputLevel has to come after it. The static logCallback filters by that level and appends
 * one line under a lock.
 */
#include "LogManager.h"

#include "KivoCrossOS.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>

namespace KivoLog {

LogManager* LogManager::m_ins = nullptr;
int LogManager::m_level = -1;

namespace {

constexpr int kKeptFiles = 31;

QString logFolder()
{
    return CROSS_OS_GetDirectoryFromLocationTag(QStringLiteral("LOG_DIR"));
}

QString todaysLogFile(const QString& folder)
{
    return folder + QStringLiteral("/log_") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))
           + QStringLiteral(".log");
}

} // namespace

LogManager::LogManager()
{
    m_level = -1;
}

LogManager* LogManager::getInstance()
{
    if (!m_ins) {
        m_ins = new LogManager();
        pruneFolder(logFolder());
    }
    return m_ins;
}

void LogManager::pruneFolder(const QString& folder)
{
    QDir dir(folder);
    if (!dir.exists()) {
        QDir().mkpath(folder);
        return;
    }
    // Equal times fall back to name order, so the kept set does not depend on the listing.
    QFileInfoList files = dir.entryInfoList(QDir::Files, QDir::Name);
    // Newest first, so that indexes 0 to 30 are the files to keep.
    std::stable_sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
        return a.lastModified() > b.lastModified();
    });
    for (int i = kKeptFiles; i < files.size(); ++i) {
        // Files with another suffix stay but do take up places: with 33 files, indexes 31 and 32
        // are looked at, and a ".txt" among them is kept.
        if (files.at(i).suffix().compare(QLatin1String("log"), Qt::CaseInsensitive) == 0)
            QFile::remove(files.at(i).absoluteFilePath());
    }
}

void LogManager::setOutputLevel(int level)
{
    m_level = level;
}

QString LogManager::getLogFilePath() const
{
    return todaysLogFile(logFolder());
}

void LogManager::logCallback(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Compared unsigned, so the level -1 lets nothing through.
    const unsigned int level = static_cast<unsigned int>(m_level);
    QString levelText;
    bool write = true;
    // A message passes when its rank is at least the level: at level 2 a warning passes (2 <= 2)
    // and an info message does not (2 <= 1). Level -1 has become the largest unsigned value, which
    // fails every test.
    switch (type) {
    case QtDebugMsg:
        levelText = QStringLiteral("debug");
        write = level == 0;
        break;
    case QtInfoMsg:
        levelText = QStringLiteral("info");
        write = level <= 1;
        break;
    case QtWarningMsg:
        levelText = QStringLiteral("warning");
        write = level <= 2;
        break;
    case QtCriticalMsg:
        levelText = QStringLiteral("critical");
        write = level <= 3;
        break;
    case QtFatalMsg:
        levelText = QStringLiteral("fatal");
        write = level <= 4;
        break;
    }
    if (!write)
        return;

    // The message is appended after arg has run, so a "%1" inside it stays as written.
    const QString line = QCoreApplication::translate("KivoLog::LogManager", "[%1][%2][%3][%4]")
                             .arg(levelText,
                                  QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                                  QString::fromLocal8Bit(context.file),
                                  QString::number(context.line))
                         + message;

    static QMutex mutex;
    // Declared before the file, so the lock is released after the file's destructor has flushed
    // and closed it.
    QMutexLocker lock(&mutex);
    QFile file(todaysLogFile(logFolder()));
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append))
        return;
    file.write(line.toUtf8());
    file.write("\n");
}

} // namespace KivoLog
