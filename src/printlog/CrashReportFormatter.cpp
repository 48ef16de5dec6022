/*
 * Rewrites the stack frames of a saved crash report into readable columns. A file is read whole,
 * split into lines, and each line after the stack trace marker is cut around its symbol name,
 * which is demangled where possible. This allocates memory freely, so it belongs in a normal run
 * and not in a signal handler.
 */
#include "CrashReportFormatter.h"

#include <QFile>
#include <QList>
#include <QSaveFile>

#include <cstdlib>
#include <cxxabi.h>

namespace util::exception {

namespace {

// The demangled name, or an empty text when the name is not a mangled C++ name.
QByteArray demangle(const QByteArray& name)
{
    int status = 0;
    // With no buffer passed in, the demangler allocates the result with malloc, hence std::free
    // below, which also accepts the null of a failed call.
    char* text = abi::__cxa_demangle(name.constData(), nullptr, nullptr, &status);
    QByteArray result;
    if (status == 0 && text)
        result = text;
    std::free(text);
    return result;
}

} // namespace

QByteArray CrashReportFormatter::formatLine(const QByteArray& symbolLine)
{
    // Searching from the end keeps a plus sign in the module's path out of the way.
    // "app(_Z3foov+0x1c) [0x40]" splits into "app(", "_Z3foov" and "+0x1c) [0x40]", and the name
    // becomes "foo()". In "app(+0x1c) [0x40]" the two signs are adjacent, a distance of 1, so
    // there is no name.
    const int offset = symbolLine.lastIndexOf('+');
    const int open = offset < 0 ? -1 : symbolLine.lastIndexOf('(', offset);
    if (open < 0 || offset - open < 2)
        return "  " + symbolLine.leftJustified(40);

    const QByteArray before = symbolLine.left(open + 1);
    const QByteArray name = symbolLine.mid(open + 1, offset - open - 1);
    const QByteArray rest = symbolLine.mid(offset);
    const QByteArray demangled = demangle(name);
    if (!demangled.isEmpty())
        return "  " + before.leftJustified(40) + ' ' + demangled.leftJustified(30) + ' ' + rest;
    return "  " + before.leftJustified(40) + ' ' + name.leftJustified(28) + "() " + rest;
}

QByteArray CrashReportFormatter::formatReport(const QByteArray& report)
{
    QList<QByteArray> lines = report.split('\n');
    // A final line break makes split() return an extra empty entry, which is dropped.
    const bool endsWithBreak = report.endsWith('\n');
    if (endsWithBreak)
        lines.removeLast();
    bool inFrames = false;
    QByteArray out;
    for (const QByteArray& line : qAsConst(lines)) {
        if (!inFrames || line.trimmed().isEmpty())
            out += line;
        else
            out += formatLine(line);
        out += '\n';
        // Set after the line has been added, so the marker itself stays unformatted.
        if (line == "stack trace:")
            inFrames = true;
    }
    if (!endsWithBreak && !out.isEmpty())
        out.chop(1);
    return out;
}

bool CrashReportFormatter::formatFile(const QString& path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray formatted = formatReport(in.readAll());
    in.close();
    // The new text replaces the report only in commit(), which also returns false after a failed
    // write, leaving the old report in place.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(formatted);
    return out.commit();
}

} // namespace util::exception
