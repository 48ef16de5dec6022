#include "LogManager.h"

#include "KivoCrossOS.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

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
    for (int i = 0; i < names.size(); ++i)
        touch(dir.filePath(names.at(i)), now.addSecs(-60 * i));

    KivoLog::LogManager::pruneFolder(dir.path());

    const QStringList left = QDir(dir.path()).entryList(QDir::Files);
    EXPECT_EQ(left.size(), 32);
    for (int i = 0; i < 31; ++i)
        EXPECT_TRUE(left.contains(names.at(i))) << qPrintable(names.at(i));
    EXPECT_TRUE(left.contains(QStringLiteral("notes.txt"))) << "only log files are pruned";
}

TEST(LogManager, FewFilesAreLeftAloneAndAMissingFolderIsCreated)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (int i = 0; i < 31; ++i)
        touch(dir.filePath(QStringLiteral("%1.log").arg(i)), QDateTime::currentDateTime().addDays(-i));
    KivoLog::LogManager::pruneFolder(dir.path());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 31);

    const QString missing = dir.filePath(QStringLiteral("sub/Logs"));
    KivoLog::LogManager::pruneFolder(missing);
    EXPECT_TRUE(QFileInfo(missing).isDir());
}

TEST(LogManager, FirstUseTakesTheLogFolder)
{
    const QString folder = CROSS_OS_GetDirectoryFromLocationTag(QStringLiteral("LOG_DIR"));
    for (int i = 0; i < 33; ++i)
        touch(folder + QStringLiteral("/day%1.log").arg(i, 2, 10, QLatin1Char('0')),
              QDateTime::currentDateTime().addDays(-i));
    KivoLog::LogManager* manager = KivoLog::LogManager::getInstance();
    ASSERT_EQ(manager, KivoLog::LogManager::getInstance());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 31);
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/day32.log")));
    EXPECT_TRUE(manager->getLogFilePath().startsWith(folder + QStringLiteral("/log_")));
}

} // namespace
