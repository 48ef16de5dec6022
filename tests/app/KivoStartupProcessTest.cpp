// The start-up as a process: one running instance per user, and what a second start hands over.
#include "ShellTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

// One started application whose output is collected as it comes.
class AppProcess
{
public:
    explicit AppProcess(const QStringList& arguments = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("KIVO_SERVICE_URL", "http://127.0.0.1:1");
        environment.insert("QT_LOGGING_RULES", "*.debug=true");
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
        for (const QByteArray& line : output.split('\n')) {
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
    ASSERT_TRUE(KivoTest::waitUntil([&] { return first.lines("handleMessage: ").size() >= expected.size(); }))
        << first.output.toStdString();
    EXPECT_EQ(first.lines("handleMessage: "), expected) << "exactly the forwarded messages, in order";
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

} // namespace
