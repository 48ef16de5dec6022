#pragma once
#include <QByteArray>
#include <QString>

namespace util::exception {

// Turns a crash report's raw frame lines, as glibc writes them ("module(name+offset) [address]"),
// into columns: the text before the name (40 wide), the demangled name (30 wide) and the offset
// part. A name the demangler does not take is shown as written, 28 wide, followed by "()"; a line
// without a name, or not of that shape, is kept whole (40 wide).
class CrashReportFormatter
{
public:
    // One frame line, without its line break; the result has none either.
    static QByteArray formatLine(const QByteArray& symbolLine);
    // A whole report: the lines after "stack trace:" are formatted, blank lines kept.
    static QByteArray formatReport(const QByteArray& report);
    // Rewrites a report file with its frames formatted. False when it cannot be read or written.
    static bool formatFile(const QString& path);
};

} // namespace util::exception
