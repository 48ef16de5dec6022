// The single-instance layer's folder and lock rules, in-process (the start-up process tests run
// the whole program over them).
#include "KivoSingleApplication.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Sets an environment variable (or removes it, for a null value) for one scope.
class ScopedEnv
{
public:
    // The old state is read in the initialiser list, before the body changes the variable. A null
    // value removes the variable, while an empty but non-null one would set it to empty.
    ScopedEnv(const char* name, const QByteArray& value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedEnv()
    {
        // m_had tells a variable that was unset from one that was set but empty, since m_old is
        // empty in both cases.
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // The pointer is kept, not the text, so the name must outlive the object; string literals do.
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

// lstat() describes a symbolic link itself, not its target. The mask keeps the sticky bit, so
// 01777 stays 01777, and a path that does not exist gives 0.
mode_t modeOf(const QString& path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

bool makeFolder(const QString& path, mode_t mode)
{
    // The mode is set by a separate chmod() because the process umask cuts down the mode at
    // creation: under 022, 0777 would become 0755. An existing folder makes mkdir() fail.
    return QDir().mkdir(path) && ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

struct FolderCase
{
    const char* name;
    // Prepares the fallback folder; false when this user cannot (the row is skipped).
    std::function<bool(const QString& folder, const QString& root)> make;
    // Holds only the reason; the test puts "the folder <path> is refused: " in front of it.
    const char* refusal; // null: the folder is accepted
};

class RuntimeFolderTest : public testing::TestWithParam<FolderCase>
{
};

TEST_P(RuntimeFolderTest, FallbackFolderIsTakenOnlyWhenPrivate)
{
    const FolderCase& c = GetParam();
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    // With XDG_RUNTIME_DIR removed, the fallback under TMPDIR is what gets tested. Both variables
    // are restored on each way out, the skip included.
    const ScopedEnv noRuntime("XDG_RUNTIME_DIR", QByteArray());
    const ScopedEnv tmp("TMPDIR", QFile::encodeName(temp.path()));
    // For user id 1000 this is "kivo-1000" in the temporary folder, and it must match the name
    // runtimeFolder() builds.
    const QString folder = temp.filePath(QString("kivo-%1").arg(::getuid()));
    if (!c.make(folder, temp.path()))
        GTEST_SKIP() << c.name << " cannot be made by this user";
    const mode_t before = modeOf(folder);

    QString error;
    const QString chosen = KivoSingleApplication::runtimeFolder(&error);
    if (!c.refusal) {
        EXPECT_EQ(chosen, folder);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        // In the "Missing" row nothing was prepared, so this also shows that runtimeFolder()
        // created the folder, with mode 0700.
        EXPECT_EQ(modeOf(folder), mode_t(0700)) << "created or found private";
        return;
    }
    EXPECT_TRUE(chosen.isEmpty()) << chosen.toStdString();
    EXPECT_EQ(error, QString("the folder %1 is refused: %2").arg(folder, c.refusal));
    EXPECT_EQ(modeOf(folder), before) << "a refused folder is left as it was, never chmod-ed into use";
}

INSTANTIATE_TEST_SUITE_P(
    SingleInstance, RuntimeFolderTest,
    testing::Values(
        FolderCase{"Missing", [](const QString&, const QString&) { return true; }, nullptr},
        FolderCase{"Private", [](const QString& f, const QString&) { return makeFolder(f, 0700); }, nullptr},
        FolderCase{"OpenToEveryone", [](const QString& f, const QString&) { return makeFolder(f, 0777); },
                   "it is open to other users (mode 0777)"},
        FolderCase{"GroupCanRead", [](const QString& f, const QString&) { return makeFolder(f, 0750); },
                   "it is open to other users (mode 0750)"},
        FolderCase{"StickyAndOpen", [](const QString& f, const QString&) { return makeFolder(f, 01777); },
                   "it is open to other users (mode 1777)"},
        FolderCase{"SymbolicLink",
                   [](const QString& f, const QString& root) {
                       // The target is a private folder of this user, so the link itself is the
                       // only ground for refusal.
                       return makeFolder(root + "/target", 0700) && QFile::link(root + "/target", f);
                   },
                   "it is a symbolic link"},
        FolderCase{"PlainFile",
                   [](const QString& f, const QString&) {
                       QFile file(f);
                       return file.open(QIODevice::WriteOnly) && file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
                   },
                   "it is not a directory"},
        FolderCase{"OwnedBySomeoneElse",
                   [](const QString& f, const QString&) {
                       // Giving a folder away normally needs root, so for an ordinary user this
                       // returns false and the row is skipped. The mode stays 0700, which leaves
                       // the owner as the only fault.
                       return makeFolder(f, 0700) && ::chown(QFile::encodeName(f).constData(), 65534, 65534) == 0;
                   },
                   "it belongs to user id 65534"}),
    [](const testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

TEST(SingleInstance, RuntimeDirIsUsedOnlyWhenPrivate)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString runtime = temp.filePath("runtime");
    ASSERT_TRUE(makeFolder(runtime, 0700));
    const ScopedEnv xdg("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    const ScopedEnv tmp("TMPDIR", QFile::encodeName(temp.path()));
    // Both variables are set here, so this also shows that a private runtime folder wins over the
    // fallback.
    EXPECT_EQ(KivoSingleApplication::runtimeFolder(), runtime);

    // An open runtime folder is passed over for the private fallback, and left as it was.
    ASSERT_EQ(::chmod(QFile::encodeName(runtime).constData(), 0755), 0);
    // The fallback does not exist yet at this point; this call has to create it.
    EXPECT_EQ(KivoSingleApplication::runtimeFolder(), temp.filePath(QString("kivo-%1").arg(::getuid())));
    EXPECT_EQ(modeOf(runtime), mode_t(0755));
}

TEST(SingleInstance, OnlyALiveHolderIsContention)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString path = temp.filePath("app.lock");

    QLockFile first(path);
    QString error;
    EXPECT_EQ(KivoSingleApplication::takeLock(first, &error), KivoSingleApplication::LockTaken);
    // Two QLockFile objects on one path compete even within one process, so the second can stand
    // for another instance while the first is held.
    QLockFile second(path);
    EXPECT_EQ(KivoSingleApplication::takeLock(second, &error), KivoSingleApplication::LockHeldByOther)
        << "a lock held by a live process is another instance";
    first.unlock();
    // The same object that was turned away can take the lock once it is free, so a refusal leaves
    // nothing behind that blocks a retry.
    EXPECT_EQ(KivoSingleApplication::takeLock(second, &error), KivoSingleApplication::LockTaken);
    second.unlock();

    // A lock that cannot even be created is an error to report, not a running instance.
    QLockFile nowhere(temp.filePath("gone/app.lock"));
    // Emptied first, so the text compared below can only come from the next call. The folder
    // "gone" is never created, which is why the lock file cannot be either.
    error.clear();
    EXPECT_EQ(KivoSingleApplication::takeLock(nowhere, &error), KivoSingleApplication::LockFailed);
    EXPECT_EQ(error, QString("it cannot be created or read"));
}

} // namespace
