#pragma once
// The process's peak resident memory, for the benchmarks that report it beside their times.
#include <QByteArray>
#include <QFile>
#include <QString>

namespace KivoBench {

// One field of /proc/self/status in KiB; 0 where /proc is not readable.
inline long statusKibibytes(const QByteArray& key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toLong();
    return 0;
}

// Peak resident set size in KiB as the kernel counts it (VmHWM).
inline long peakKibibytes()
{
    return statusKibibytes("VmHWM:");
}

// Starts the peak over from the resident set now (Linux: "5" to clear_refs); false where the
// kernel does not allow it, the peak then being the process's whole.
inline bool restartPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && refs.write("5") == 1;
}

// Resident set size now, in KiB (VmRSS).
inline long residentKibibytes()
{
    return statusKibibytes("VmRSS:");
}

} // namespace KivoBench
