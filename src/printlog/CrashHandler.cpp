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

// Prepared before any signal can arrive; the handler only reads it.
char g_reportPath[4096];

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
    const QByteArray path = QFile::encodeName(crashReportPath());
    if (path.size() < static_cast<int>(sizeof(g_reportPath)))
        std::memcpy(g_reportPath, path.constData(), path.size() + 1);
    else
        g_reportPath[0] = '\0';

    // The first walk loads the unwinder, which must not happen inside the handler.
    void* frames[kMaxFrames];
    backtrace(frames, kMaxFrames);

    for (const int signal : {SIGABRT, SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGPIPE})
        std::signal(signal, abortHandler);
}

} // namespace util::exception

void abortHandler(int signal)
{
    writeText(STDERR_FILENO, "Caught signal ");
    writeNumber(STDERR_FILENO, signal);
    if (const char* name = signalName(signal)) {
        writeText(STDERR_FILENO, " (");
        writeText(STDERR_FILENO, name);
        writeText(STDERR_FILENO, ")");
    }
    writeText(STDERR_FILENO, "\n");

    // Without a report file the line on standard error is all that is left.
    const int fd = g_reportPath[0] ? ::open(g_reportPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644) : -1;
    if (fd >= 0) {
        writeText(fd, "stack trace:\n");
        writeStackTrace(fd);
        ::close(fd);
    }
    _exit(signal);
}
