#pragma once
// What this process holds in memory, for tests and benches that bound it.
#include <QByteArray>
#include <QFile>

namespace KivoTest {

// The anonymous resident memory of this process (heap and buffers, not the pages of files it
// maps), from /proc; 0 where it cannot be read.
inline qint64 anonymousResidentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("RssAnon:"))
            return line.mid(8).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

} // namespace KivoTest
