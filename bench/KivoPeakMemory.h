#pragma once
// The process's peak resident memory, for the benchmarks that report it beside their times.
#include <QByteArray>
#include <QFile>
#include <QString>

namespace KivoBench {

// Peak resident set size in KiB as the kernel counts it (VmHWM); 0 where /proc is not readable.
inline long peakKibibytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

} // namespace KivoBench
