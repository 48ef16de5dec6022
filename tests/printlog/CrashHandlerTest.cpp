/*
 * Crashes child processes on purpose and checks what the handler leaves behind, then checks how
 * raw frame lines are laid out in columns. The fixture installs the handler in the test process,
 * so a child forked by EXPECT_EXIT inherits it, crashes and is judged by its exit status and
 * stderr. The report file on disk is what carries the stack back to the parent, so it is read only
 * after EXPECT_EXIT has returned. The formatter table needs neither the fixture nor a signal.
 */
#include "CrashHandler.h"
#include "CrashReportFormatter.h"
#include "KivoCrossOS.h"

#include <QFile>

#include <gtest/gtest.h>

#include <csignal>

using util::exception::CrashReportFormatter;

namespace {

// The fixture's loops and m_previous repeat the length of this list as 6, so a signal added here
// needs those changed too.
const int kSignals[] = {SIGABRT, SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGPIPE};

// Kept out of line so the fault happens in a frame of its own within the test binary. The outer
// volatile forces the pointer to be read back from memory and the inner one keeps the store, so
// the compiler can neither see the null nor drop the write.
__attribute__((noinline)) void writeThroughNull()
{
    volatile int* volatile pointer = nullptr;
    *pointer = 1;
}

// Recursion without end (the flag is never cleared, but the compiler cannot know): every frame
// keeps a buffer alive across the call, so none is folded away, and the stack runs out.
volatile bool g_recurse = true;

__attribute__((noinline)) int recurseForever(int depth)
{
    // At 512 bytes or more a frame, a stack of 8 MiB is used up after at most 16384 calls.
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    if (!g_recurse)
        return frame[0];
    return recurseForever(depth + 1) + frame[0];
}

// The report as the handler writes it: the signal line, the version, then the frames.
QByteArray reportHead(int signal, const char* name)
{
    // For 11 and "SIGSEGV" the first line is "Caught signal 11 (SIGSEGV)". The version is spelled
    // out here and, with underscores, in the report path test, so both change together.
    return QByteArray("Caught signal ") + QByteArray::number(signal) + " (" + name
        + ")\nversion 2.4.1.318\nstack trace:\n";
}

// Installs the handler in this process for the children the death tests fork, and puts the
// previous handlers back afterwards.
class CrashHandler : public testing::Test
{
protected:
    void SetUp() override
    {
        // A null new action makes sigaction only read the current one. This has to come before the
        // install, or the handler under test would be saved as the previous one.
        for (int i = 0; i < 6; ++i)
            sigaction(kSignals[i], nullptr, &m_previous[i]);
        util::exception::install_exception_handler();
        // A report from an earlier run would otherwise pass for the one the child should write.
        QFile::remove(util::exception::crashReportPath());
    }

    void TearDown() override
    {
        for (int i = 0; i < 6; ++i)
            sigaction(kSignals[i], &m_previous[i], nullptr);
        QFile::remove(util::exception::crashReportPath());
    }

    // Gives an empty array when there is no report, so the startsWith checks fail with a message.
    static QByteArray report()
    {
        QFile file(util::exception::crashReportPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Entry i belongs to kSignals[i].
    struct sigaction m_previous[6];
};

TEST_F(CrashHandler, ReportPathIsInTheLogFolderAndNamedAfterTheVersion)
{
    EXPECT_EQ(util::exception::crashReportPath(),
              CROSS_OS_GetDirectoryFromLocationTag(QStringLiteral("LOG_DIR")) + QStringLiteral("/_2_4_1_318.crash"));
}

TEST_F(CrashHandler, SegmentationFaultWritesTheLineAndTheStack)
{
    // ExitedWithCode asks for a normal exit with status 11; a child killed by the signal itself
    // does not match.
    EXPECT_EXIT(writeThroughNull(), testing::ExitedWithCode(11), "Caught signal 11 \\(SIGSEGV\\)\n");
    const QByteArray text = report();
    const QByteArray head = reportHead(11, "SIGSEGV");
    ASSERT_TRUE(text.startsWith(head)) << text.constData();
    const QList<QByteArray> frames = text.mid(head.size()).split('\n');
    // Split adds an empty last element when the text ends in a newline, so 3 can mean two frames.
    EXPECT_GE(frames.size(), 3) << text.constData();
    EXPECT_TRUE(frames.first().contains("[0x")) << "glibc frame lines: " << text.constData();
    EXPECT_TRUE(frames.first().contains("kivo_test_printlog"))
        << "the first frame is the faulting code, not the handler or the trampoline: " << text.constData();

    const QByteArray formatted = CrashReportFormatter::formatReport(text);
    EXPECT_TRUE(formatted.startsWith(head + "  ")) << "the lines before the frames are kept as they are";
    // One line in gives one line out: frames are neither joined nor dropped.
    EXPECT_EQ(formatted.count('\n'), text.count('\n'));
}

TEST_F(CrashHandler, SignalsWithoutANameGiveTheNumberAlone)
{
    // The anchors make this line the child's entire stderr, so a name in brackets after the number
    // would fail.
    EXPECT_EXIT(std::raise(SIGPIPE), testing::ExitedWithCode(SIGPIPE), "^Caught signal 13\n$");
    EXPECT_EXIT(std::abort(), testing::ExitedWithCode(SIGABRT), "Caught signal 6 \\(SIGABRT\\)\n");
    // The text must begin with the SIGABRT head, so nothing from the SIGPIPE child may stand
    // before it.
    EXPECT_TRUE(report().startsWith(reportHead(6, "SIGABRT")));
}

// The handler runs on a stack of its own: a stack overflow ends with the report and the exit
// status, not with a second fault inside the handler.
TEST_F(CrashHandler, StackOverflowStillWritesTheReport)
{
    EXPECT_EXIT(recurseForever(0), testing::ExitedWithCode(11), "Caught signal 11 \\(SIGSEGV\\)\n");
    const QByteArray text = report();
    const QByteArray head = reportHead(11, "SIGSEGV");
    // Only the first 300 bytes are printed, as a report of a deep recursion is very long.
    ASSERT_TRUE(text.startsWith(head)) << text.left(300).constData();
    const QList<QByteArray> frames = text.mid(head.size()).split('\n');
    EXPECT_GE(frames.size(), 100) << "the walk goes down the recursion: " << text.left(300).constData();
    EXPECT_TRUE(frames.first().contains("[0x")) << text.left(300).constData();
}

TEST(CrashReportFormatter, ColumnsFromGlibcFrameLines)
{
    // Fills up with spaces but never cuts: "./kivo(" has 7 characters and gets 33 more for a width
    // of 40. A refused name is padded to 28 and followed by "()", which gives the same 30 columns
    // as a demangled one.
    const auto pad = [](const char* text, int width) { return QByteArray(text).leftJustified(width); };
    struct Row
    {
        const char* name;
        QByteArray line;
        QByteArray formatted;
    } rows[] = {
        {"long mangled name", "./kivo(_ZN7KivoLog5Email11getInstanceEv+0x1d) [0x55d0c0]",
         "  " + pad("./kivo(", 40) + " " + pad("KivoLog::Email::getInstance()", 30) + " +0x1d) [0x55d0c0]"},
        {"short mangled name", "./kivo(_ZN1a1bEv+0x5) [0x401000]",
         "  " + pad("./kivo(", 40) + " " + pad("a::b()", 30) + " +0x5) [0x401000]"},
        {"name the demangler refuses", "/usr/bin/kivo(main+0x10) [0x401234]",
         "  " + pad("/usr/bin/kivo(", 40) + " " + pad("main", 28) + "() +0x10) [0x401234]"},
        {"no name", "/lib/x86_64-linux-gnu/libc.so.6(+0x3c050) [0x7f0000]",
         "  /lib/x86_64-linux-gnu/libc.so.6(+0x3c050) [0x7f0000]"},
        {"short line without a name", "./a(+0x1) [0x2]", "  " + pad("./a(+0x1) [0x2]", 40)},
        {"address only", "[0x7f0000]", "  " + pad("[0x7f0000]", 40)},
        {"plus sign in the module only", "libstdc++.so.6 [0x7f0000]", "  " + pad("libstdc++.so.6 [0x7f0000]", 40)},
    };
    QByteArray report = "stack trace:\n";
    QByteArray expected = report;
    // The long name comes right before the short one, so text left over from the first would show
    // up in the second.
    for (const Row& row : rows) {
        EXPECT_EQ(CrashReportFormatter::formatLine(row.line), row.formatted) << row.name;
        report += row.line + '\n';
        expected += row.formatted + '\n';
    }
    EXPECT_EQ(CrashReportFormatter::formatReport(report), expected)
        << "consecutive frames each show exactly their own name";
    EXPECT_EQ(CrashReportFormatter::formatReport("stack trace:\n  \n"), QByteArray("stack trace:\n  \n"))
        << "a report without frames stays";
}

} // namespace
