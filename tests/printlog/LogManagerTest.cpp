/*
 * Checks which files pruning removes from a log folder and which messages the handler writes to
 * the log file. Pruning is tried on temporary folders first, then through getInstance on the real
 * log folder, which must be filled before the instance is first taken. The handler test feeds
 * messages straight to the callback and reads the file back for each output level. The instance,
 * the output level and the log folder are shared by the whole process, so the last test resets the
 * level and removes its file.
 */
#include "LogManager.h"

#include "KivoCrossOS.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Pruning goes by modification time, so the tests set it explicitly and do not depend on the order
// of creation.
void touch(const QString& path, const QDateTime& modified)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
    file.write("x");
    file.flush(); // a later flush would stamp the file with the current time
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

// 36 files, newest first: log_00 (newest) ... ; the oldest five are two logs with other letter
// cases, one text file and two plain logs.
TEST(LogManager, PruningKeepsTheThirtyOneNewestFilesAndOnlyDeletesLogs)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDateTime now = QDateTime::currentDateTime();
    QStringList names;
    for (int i = 0; i < 31; ++i)
        names << QStringLiteral("log_%1.log").arg(i, 2, 10, QLatin1Char('0'));
    names << QStringLiteral("old_a.LOG") << QStringLiteral("old_b.Log") << QStringLiteral("notes.txt")
          << QStringLiteral("old_c.log") << QStringLiteral("old_d.log");
    // The position in the list is the age in minutes: log_00 is 0 minutes old and old_d.log, at
    // index 35, is 35 minutes old.
    for (int i = 0; i < names.size(); ++i)
        touch(dir.filePath(names.at(i)), now.addSecs(-60 * i));

    KivoLog::LogManager::pruneFolder(dir.path());

    const QStringList left = QDir(dir.path()).entryList(QDir::Files);
    // The 31 newest plus notes.txt, which is at index 33 and too old to be among them. The four
    // old logs are gone, so the suffix is matched whatever its letter case.
    EXPECT_EQ(left.size(), 32);
    for (int i = 0; i < 31; ++i)
        EXPECT_TRUE(left.contains(names.at(i))) << qPrintable(names.at(i));
    EXPECT_TRUE(left.contains(QStringLiteral("notes.txt"))) << "only log files are pruned";
}

TEST(LogManager, FewFilesAreLeftAloneAndAMissingFolderIsCreated)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Exactly 31 files, the last one 30 days old: the limit is on the number, and age alone
    // removes nothing.
    for (int i = 0; i < 31; ++i)
        touch(dir.filePath(QStringLiteral("%1.log").arg(i)), QDateTime::currentDateTime().addDays(-i));
    KivoLog::LogManager::pruneFolder(dir.path());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 31);

    // Neither "sub" nor "Logs" exists, so the parent has to be created as well.
    const QString missing = dir.filePath(QStringLiteral("sub/Logs"));
    KivoLog::LogManager::pruneFolder(missing);
    EXPECT_TRUE(QFileInfo(missing).isDir());
}

TEST(LogManager, FirstUseTakesTheLogFolder)
{
    const QString folder = CROSS_OS_GetDirectoryFromLocationTag(QStringLiteral("LOG_DIR"));
    // These files must exist before getInstance, as the test expects the first use to prune them.
    // Of the 33, day32.log is the oldest and so among the first to go.
    for (int i = 0; i < 33; ++i)
        touch(folder + QStringLiteral("/day%1.log").arg(i, 2, 10, QLatin1Char('0')),
              QDateTime::currentDateTime().addDays(-i));
    KivoLog::LogManager* manager = KivoLog::LogManager::getInstance();
    ASSERT_EQ(manager, KivoLog::LogManager::getInstance());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 31);
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/day32.log")));
    EXPECT_TRUE(manager->getLogFilePath().startsWith(folder + QStringLiteral("/log_")));
}

// Each row: the output level, then for debug, info, warning, critical and fatal whether a line
// is written.
TEST(LogManager, HandlerWritesTheLevelsAtOrAboveTheOutputLevel)
{
    const QString path = KivoLog::LogManager::getInstance()->getLogFilePath();
    const QMessageLogContext context("src/printer/Link.cpp", 42, "void Link::open()", "default");
    // Listed by rising severity, and the output level is a position in this order. The enum values
    // do not follow it: QtInfoMsg is 4, above QtFatalMsg with 3.
    const QtMsgType types[] = {QtDebugMsg, QtInfoMsg, QtWarningMsg, QtCriticalMsg, QtFatalMsg};
    const char* texts[] = {"debug", "info", "warning", "critical", "fatal"};
    struct Row
    {
        // Message i is written when the level is not -1 and i is at least the level: level 2 lets
        // through warning, critical and fatal, while 5 is beyond the last and lets through none.
        int level;
        QList<bool> written;
    } rows[] = {
        {-1, {false, false, false, false, false}}, {0, {true, true, true, true, true}},
        {1, {false, true, true, true, true}},      {2, {false, false, true, true, true}},
        {4, {false, false, false, false, true}},   {5, {false, false, false, false, false}},
    };
    for (const Row& row : rows) {
        // Each row starts without a file, so the handler has to create it again at this path when
        // it writes.
        QFile::remove(path);
        KivoLog::LogManager::setOutputLevel(row.level);
        // Called directly, so file and line are the fixed ones from context, and the fatal message
        // does not end the process as qFatal would.
        for (int i = 0; i < 5; ++i)
            KivoLog::LogManager::logCallback(types[i], context, QStringLiteral("message %1").arg(i));
        QFile file(path);
        // No file counts as no lines, which is the expected outcome for levels -1 and 5.
        const QStringList lines =
            file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                           : QStringList();
        QStringList expected;
        for (int i = 0; i < 5; ++i) {
            // For i = 2 this gives "[warning][T][src/printer/Link.cpp][42]message 2".
            if (row.written.at(i))
                expected << QStringLiteral("[%1][T][src/printer/Link.cpp][42]message %2").arg(QLatin1String(texts[i])).arg(i);
        }
        QStringList got = lines;
        // The time differs on every run, so it is replaced by [T] while the captured level tag
        // stays. A time in another layout is not replaced and fails the comparison.
        const QRegularExpression time(QStringLiteral("^(\\[\\w+\\])\\[\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\]"));
        for (QString& line : got)
            line.replace(time, QStringLiteral("\\1[T]"));
        EXPECT_EQ(got, expected) << "level " << row.level;
    }
    // The level outlives this test; -1 keeps later messages out of the file.
    KivoLog::LogManager::setOutputLevel(-1);
    QFile::remove(path);
}

} // namespace
