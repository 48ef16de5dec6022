// The start-up as a process: one running instance per user, and what a second start hands over.
#include "ShellTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// A forwarded command line as the running instance logs it when its category is switched on;
// lines() takes off the category Qt's default message pattern puts first.
const QByteArray kForwarded("forwarded message: ");

// One started application whose output is collected as it comes.
class AppProcess
{
public:
    explicit AppProcess(const QStringList& arguments = {},
                        const std::function<void(QProcessEnvironment&)>& adjust = nullptr)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (adjust)
            adjust(environment);
        environment.insert("KIVO_SERVICE_URL", "http://127.0.0.1:1");
        // The forwarded command lines are logged only when asked for: they name the user's files.
        environment.insert("QT_LOGGING_RULES", "*.debug=true;*.info=true;kivo.shell.forwarded.debug=true");
        if (environment.value("DISPLAY").isEmpty())
            environment.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        QObject::connect(&process, &QProcess::readyRead, [this] { output += process.readAll(); });
        process.start(KIVO_APP_BINARY, arguments);
    }
    ~AppProcess()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }

    // The main window exists once its first page view has been switched to.
    bool waitForWindow() { return waitFor("control button clicked"); }
    bool waitFor(const QByteArray& text, int timeoutMs = 30000)
    {
        return KivoTest::waitUntil([&] { return output.contains(text); }, timeoutMs);
    }
    QStringList lines(const QByteArray& prefix) const
    {
        QStringList found;
        for (QByteArray line : output.split('\n')) {
            // Messages of the application's categories come as "kivo.<name>: <message>".
            if (line.startsWith("kivo.") && line.contains(": "))
                line = line.mid(line.indexOf(": ") + 2);
            if (line.startsWith(prefix))
                found << QString::fromUtf8(line.mid(prefix.size()));
        }
        return found;
    }

    QProcess process;
    QByteArray output;
};

struct SecondStart
{
    QStringList arguments;
    QString forwarded; // null: nothing is sent
};

TEST(SingleInstance, SecondStartForwardsOnlyOneFourOrFiveArguments)
{
    AppProcess first;
    ASSERT_TRUE(first.waitForWindow()) << first.output.toStdString();

    // Print commands last: the first instance answers each with a failing print a second later.
    const QList<SecondStart> starts{
        {{}, QString()},
        {{"/models/part one.stl"}, "/models/part one.stl"},
        {{"a.stl", "b.stl"}, QString()},
        {{"a.stl", "MORVO", "Grey"}, QString()},
        {{"1", "2", "3", "4", "5", "6"}, QString()},
        {{"m.stl;n.obj", "MORVO 2", "Grey", "0.05"}, "m.stl;n.obj?MORVO 2?Grey?0.05"},
        {{"m.stl", "MORVO", "", "0.05", "0"}, "m.stl?MORVO??0.05?0"},
        {{"m.stl", "MORVO", "Grey", "0.05", "00"}, "m.stl?MORVO?Grey?0.05?00"},
        {{"m.stl", "MORVO", "Grey", "0.05", ""}, "m.stl?MORVO?Grey?0.05?"},
    };
    QStringList expected;
    for (const SecondStart& start : starts) {
        AppProcess second(start.arguments);
        ASSERT_TRUE(second.process.waitForFinished(20000)) << start.arguments.join(' ').toStdString();
        EXPECT_EQ(second.process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(second.process.exitCode(), 0) << start.arguments.join(' ').toStdString();
        EXPECT_FALSE(second.output.contains("control button clicked")) << "a second start builds no window";
        if (!start.forwarded.isNull())
            expected << start.forwarded;
    }
    ASSERT_TRUE(KivoTest::waitUntil([&] { return first.lines(kForwarded).size() >= expected.size(); }))
        << first.output.toStdString();
    EXPECT_EQ(first.lines(kForwarded), expected) << "exactly the forwarded messages, in order";
    // The running instance acts on the file message: it opens the file.
    EXPECT_TRUE(first.waitFor("loadingFiles: /models/part one.stl")) << first.output.toStdString();
}

TEST(SingleInstance, InstanceThatDiedLeavesNoLockBehind)
{
    {
        AppProcess crashed;
        ASSERT_TRUE(crashed.waitForWindow()) << crashed.output.toStdString();
        crashed.process.kill();
        ASSERT_TRUE(crashed.process.waitForFinished(10000));
    }
    AppProcess next;
    EXPECT_TRUE(next.waitForWindow()) << "the next start becomes the running instance: " << next.output.toStdString();

    // Only the user can reach the instance: its folder and socket admit nobody else.
    const QString folder = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    const QFileInfoList sockets = QDir(folder).entryInfoList({"kivo-*.sock"}, QDir::System | QDir::Files);
    ASSERT_FALSE(sockets.isEmpty()) << folder.toStdString();
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
        | QFile::WriteOther | QFile::ExeOther;
    EXPECT_FALSE(QFileInfo(folder).permissions() & others);
    EXPECT_FALSE(sockets.first().permissions() & others);
}

// Without XDG_RUNTIME_DIR the lock and socket go to "kivo-<uid>" under the temporary folder.
// Another local user may have made that folder first, or left it open: the program must not use
// it, neither listening there (others could then receive the paths of a second start) nor
// forwarding to whatever listens there. It says why and runs as a separate instance.
struct UnsafeFolder
{
    const char* name;
    std::function<bool(const QString& folder, const QString& tempRoot)> make; // false: cannot here
    const char* reason;
};

class RefusedRuntimeFolderTest : public testing::TestWithParam<UnsafeFolder>
{
};

TEST_P(RefusedRuntimeFolderTest, RunsAloneAndForwardsNothing)
{
    const UnsafeFolder& c = GetParam();
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString folder = temp.filePath(QString("kivo-%1").arg(::getuid()));
    if (!c.make(folder, temp.path()))
        GTEST_SKIP() << c.name << " cannot be made by this user";
    const auto environment = [&temp](QProcessEnvironment& env) {
        env.remove("XDG_RUNTIME_DIR");
        env.insert("TMPDIR", temp.path());
    };

    AppProcess first({}, environment);
    ASSERT_TRUE(first.waitForWindow()) << "a refused folder still starts the program: " << first.output.toStdString();
    EXPECT_TRUE(first.output.contains("single instance refused: the folder " + folder.toUtf8() + " is refused: "
                                      + QByteArray(c.reason)))
        << first.output.toStdString();

    AppProcess second({"/models/part.stl"}, environment);
    EXPECT_TRUE(second.waitForWindow()) << "the second start runs on its own: " << second.output.toStdString();
    EXPECT_TRUE(second.waitFor("loadingFiles: /models/part.stl")) << "and opens its file itself";
    EXPECT_TRUE(first.lines(kForwarded).isEmpty()) << "nothing was forwarded";

    // Nothing was left in the unsafe folder for someone else to find.
    struct stat info;
    if (::lstat(QFile::encodeName(folder).constData(), &info) == 0 && S_ISDIR(info.st_mode)) {
        EXPECT_TRUE(QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    SingleInstance, RefusedRuntimeFolderTest,
    testing::Values(
        UnsafeFolder{"OpenToEveryone",
                     [](const QString& folder, const QString&) {
                         return QDir().mkdir(folder) && ::chmod(QFile::encodeName(folder).constData(), 0777) == 0;
                     },
                     "it is open to other users (mode 0777)"},
        UnsafeFolder{"SymbolicLinkToAPrivateFolder",
                     [](const QString& folder, const QString& root) {
                         const QString target = root + "/elsewhere";
                         return QDir().mkdir(target) && ::chmod(QFile::encodeName(target).constData(), 0700) == 0
                             && QFile::link(target, folder);
                     },
                     "it is a symbolic link"},
        // Only root can give a folder to another user; elsewhere the row is skipped.
        UnsafeFolder{"OwnedBySomeoneElse",
                     [](const QString& folder, const QString&) {
                         return QDir().mkdir(folder) && ::chmod(QFile::encodeName(folder).constData(), 0700) == 0
                             && ::chown(QFile::encodeName(folder).constData(), 65534, 65534) == 0;
                     },
                     "it belongs to user id 65534"}),
    [](const testing::TestParamInfo<UnsafeFolder>& info) { return std::string(info.param.name); });

} // namespace
