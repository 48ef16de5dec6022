#pragma once
#include <QString>

namespace util::exception {

// Installs abortHandler for SIGABRT, SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGPIPE, in this order,
// with sigaction on an alternate signal stack of the calling thread, so that a stack overflow
// on that thread still gets its report. The report path and the version are worked out here and
// the stack walker loaded once, because the handler may only make async-signal-safe calls.
// Needs the application's version and the log folder.
void install_exception_handler();

// Where a crash report goes: the log folder, then "_", the version text without its "VERSION:"
// prefix and with "_" for ".", and ".crash". Every crash replaces the previous report.
QString crashReportPath();

} // namespace util::exception

// The fatal-signal handler. Writes "Caught signal N (NAME)" (or the number alone) to standard
// error, replaces the report file with that line, "version <version>", "stack trace:" and glibc's
// raw frame lines (the handler's own frames left out; CrashReportFormatter turns them into
// columns), and ends the process with the signal number as its exit status. It never returns.
[[noreturn]] void abortHandler(int signal);
