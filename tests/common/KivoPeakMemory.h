#pragma once
// The process's peak resident memory over a stretch of a test: the kernel's high-water mark is
// reset at construction (Linux: "5" into /proc/self/clear_refs), so growth() is how far the
// peak rose above what was resident then, whichever thread allocated it. available() is false
// where the mark cannot be reset; a test then has nothing to measure.
#include <QFile>
#include <QRegularExpression>

namespace KivoTest {

class PeakMemory
{
public:
    PeakMemory()
    {
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        m_available = clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
        clear.close();
        m_start = statusKiB("VmRSS");
    }
    bool available() const { return m_available && m_start >= 0; }
    // Bytes by which the peak since construction exceeds the resident size at construction.
    qint64 growth() const { return (statusKiB("VmHWM") - m_start) * 1024; }

private:
    static qint64 statusKiB(const char* field)
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        const QRegularExpression line(QStringLiteral("^%1:\\s+(\\d+) kB").arg(QLatin1String(field)),
                                      QRegularExpression::MultilineOption);
        const QRegularExpressionMatch match = line.match(QString::fromLatin1(status.readAll()));
        return match.hasMatch() ? match.captured(1).toLongLong() : -1;
    }

    bool m_available = false;
    qint64 m_start = -1;
};

} // namespace KivoTest
