#include "CrashHandler.h"

#include "KivoCrossOS.h"

#include <QCoreApplication>
#include <QFile>

#include <csignal>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kMaxFrames = 127;
// Frames of the stack walk itself, the handler and the kernel's signal trampoline.
constexpr int kOwnFrames = 3;

// Prepared before any signal can arrive; the handler only reads them.
char g_reportPath[4096];
char g_version[64];

// The handler runs here, so a stack overflow (whose signal finds no room on the exhausted stack)
// still gets its report. The stack walk and the writes need a few kilobytes; this leaves room.
constexpr size_t kAltStackBytes = 64 * 1024;
alignas(16) char g_altStack[kAltStackBytes];

void writeAll(int fd, const char* text, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, text, size);
        if (written <= 0)
            return;
        text += written;
        size -= static_cast<size_t>(written);
    }
}

void writeText(int fd, const char* text)
{
    writeAll(fd, text, std::strlen(text));
}

void writeNumber(int fd, int number)
{
    char digits[16];
    int at = sizeof(digits);
    unsigned int value = number < 0 ? 0u - static_cast<unsigned int>(number) : static_cast<unsigned int>(number);
    do {
        digits[--at] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0 && at > 1);
    if (number < 0)
        digits[--at] = '-';
    writeAll(fd, digits + at, sizeof(digits) - at);
}

void copyText(char* to, size_t size, const QByteArray& text)
{
    if (text.size() < static_cast<int>(size))
        std::memcpy(to, text.constData(), text.size() + 1);
    else
        to[0] = '\0';
}

const char* signalName(int signal)
{
    switch (signal) {
    case SIGILL:
        return "SIGILL";
    case SIGABRT:
        return "SIGABRT";
    case SIGFPE:
        return "SIGFPE";
    case SIGBUS:
        return "SIGBUS";
    case SIGSEGV:
        return "SIGSEGV";
    default:
        return nullptr;
    }
}

// Kept out of line so that the frame count to skip holds whatever the optimiser does.
__attribute__((noinline)) void writeStackTrace(int fd)
{
    void* frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    if (count <= 0) {
        writeText(fd, "  \n");
        return;
    }
    if (count > kOwnFrames)
        backtrace_symbols_fd(frames + kOwnFrames, count - kOwnFrames, fd);
}

// "Caught signal N (NAME)" or "Caught signal N", and the line break.
void writeSignalLine(int fd, int signal)
{
    writeText(fd, "Caught signal ");
    writeNumber(fd, signal);
    if (const char* name = signalName(signal)) {
        writeText(fd, " (");
        writeText(fd, name);
        writeText(fd, ")");
    }
    writeText(fd, "\n");
}

} // namespace

namespace util::exception {

QString crashReportPath()
{
    QString version = QCoreApplication::applicationVersion().mid(8);
    version.replace(QLatin1Char('.'), QLatin1Char('_'));
    return CROSS_OS_GetDirectoryFromLocationTag(QStringLiteral("LOG_DIR")) + QStringLiteral("/_") + version
           + QStringLiteral(".crash");
}

void install_exception_handler()
{
    copyText(g_reportPath, sizeof(g_reportPath), QFile::encodeName(crashReportPath()));
    copyText(g_version, sizeof(g_version), QCoreApplication::applicationVersion().mid(8).toLocal8Bit());

    // The first walk loads the unwinder, which must not happen inside the handler.
    void* frames[kMaxFrames];
    backtrace(frames, kMaxFrames);

    // The alternate stack belongs to the installing thread (the GUI thread).
    stack_t alternate{};
    alternate.ss_sp = g_altStack;
    alternate.ss_size = sizeof(g_altStack);
    sigaltstack(&alternate, nullptr);

    struct sigaction action
    {
    };
    action.sa_handler = abortHandler;
    sigemptyset(&action.sa_mask);
    // A fault inside the handler itself ends the process the default way instead of looping.
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    for (const int signal : {SIGABRT, SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGPIPE})
        sigaction(signal, &action, nullptr);
}

} // namespace util::exception

void abortHandler(int signal)
{
    writeSignalLine(STDERR_FILENO, signal);

    // Without a report file the line on standard error is all that is left.
    const int fd = g_reportPath[0] ? ::open(g_reportPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644) : -1;
    if (fd >= 0) {
        writeSignalLine(fd, signal);
        writeText(fd, "version ");
        writeText(fd, g_version);
        writeText(fd, "\n");
        writeText(fd, "stack trace:\n");
        writeStackTrace(fd);
        ::close(fd);
    }
    _exit(signal);
}
