/*
 * Turns the summary at the end of a job file and the details of a task into a one-page PDF.
 * readSummary fetches the last bytes and parseSummary decodes them; write then places the rows,
 * with volumeText and timeText for the figures and overviewRect for the picture. reportPath only
 * finds a free name and reserves nothing, so write should follow it directly.
 */
#include "KivoTaskReport.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRectF>
#include <QTextOption>
#include <QVector>
#include <QtEndian>

namespace {

// The tags are compared after a low-byte-first read, so 0xFF2A stands in the file as the bytes 2A
// FF.
constexpr quint16 kReportTagTime = 0xFF2A;
constexpr quint16 kReportTagVolume = 0xFF2B;
constexpr quint16 kReportTagLayers = 0xFF2C;

} // namespace

KivoTaskReport::Summary KivoTaskReport::parseSummary(const QByteArray& bytes, bool seriesOne)
{
    Summary summary;
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    const int size = bytes.size();
    // An entry is a 2-byte tag and a 4-byte value, with two filler bytes between them in the
    // longer form. Three entries thus fill the 18 or 24 bytes.
    const int entry = seriesOne ? 6 : 8;
    const int valueOffset = seriesOne ? 2 : 4;
    const int skip = seriesOne ? 2 : 4;
    int position = 0;
    while (position + 2 <= size) {
        const quint16 tag = qFromLittleEndian<quint16>(data + position);
        const bool known = tag == kReportTagTime || tag == kReportTagVolume || tag == kReportTagLayers;
        // A known tag whose value would run past the end is skipped like an unknown one, which
        // keeps the read below within the bytes.
        if (!known || position + entry > size) {
            position += skip;
            continue;
        }
        // Example in the 24-byte form: 2A FF 00 00 00 00 0E 10 has its value at offset 4, 0x0E10,
        // so printSeconds becomes 3600 and the scan moves on by 8. If a tag occurs twice, the
        // later value wins.
        const int value = static_cast<int>(qFromBigEndian<quint32>(data + position + valueOffset));
        if (tag == kReportTagTime)
            summary.printSeconds = value;
        else if (tag == kReportTagVolume)
            summary.volume = value;
        else
            summary.layers = value;
        position += entry;
    }
    return summary;
}

bool KivoTaskReport::readSummary(const QString& jobPath, bool seriesOne, Summary* summary)
{
    QFile file(jobPath);
    if (jobPath.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    const int size = summarySize(seriesOne);
    *summary = Summary();
    // Once the file is open the answer is true: a short file or a failed seek leaves the zeros set
    // above, and a report can still be made.
    if (file.size() < size)
        return true;
    if (!file.seek(file.size() - size))
        return true;
    *summary = parseSummary(file.read(size), seriesOne);
    return true;
}

QRect KivoTaskReport::overviewRect(const QSize& image)
{
    if (image.width() <= 0 || image.height() <= 0)
        return QRect();
    // A square picture counts as landscape. Example: 800 x 600 becomes 2100 x 1575, and 600 x 800
    // becomes 1260 x 1680.
    const int width = image.width() < image.height() ? 1260 : 2100;
    // Multiplied in 64 bits so that a large picture cannot overflow. The division rounds down, so
    // an extremely flat picture can get height 0, which write then leaves out.
    const int height = static_cast<int>(static_cast<qint64>(image.height()) * width / image.width());
    return QRect(0, 900, width, height);
}

QString KivoTaskReport::volumeText(int thousandths)
{
    return QString::number(thousandths / 1000.0, 'f', 2) + QStringLiteral("mL");
}

QString KivoTaskReport::timeText(int seconds)
{
    const auto two = [](int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    // Hours are not wrapped into days: 3725 gives "01:02:05" and 360000 gives "100:00:00".
    return two(seconds / 3600) + QLatin1Char(':') + two((seconds % 3600) / 60) + QLatin1Char(':') + two(seconds % 60);
}

QString KivoTaskReport::reportPath(const QString& folder, const QDateTime& issued)
{
    const QString stem = folder + QLatin1Char('/') + issued.toString(QStringLiteral("yyyyMMddhhmmss"));
    QString path = stem + QStringLiteral(".pdf");
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = stem + QStringLiteral("-%1.pdf").arg(n);
    return path;
}

bool KivoTaskReport::write(const QString& pdfPath, const Content& content)
{
    QFile file(pdfPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    {
        // The inner block ends the painter and the writer before the file is closed, because the
        // writer works on that file.
        QPdfWriter writer(&file);
        writer.setResolution(300);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(60, 60, 60, 60), QPageLayout::Point);
        QPainter painter;
        if (!painter.begin(&writer))
            return false;

        struct Row
        {
            int y;
            QString label;
            QString value;
        };
        QVector<Row> rows{
            {100, QCoreApplication::translate("KivoTaskReport", "Task Name:"), content.taskName},
            {200, QCoreApplication::translate("KivoTaskReport", "Producted:"), content.produced},
            {300, QCoreApplication::translate("KivoTaskReport", "Printer Type:"), content.printerType},
            {400, QCoreApplication::translate("KivoTaskReport", "Printer SN:"), content.serialNumber},
            {500, QCoreApplication::translate("KivoTaskReport", "Volume:"), volumeText(content.summary.volume)},
            {600, QCoreApplication::translate("KivoTaskReport", "Layers:"), QString::number(content.summary.layers)},
            {700, QCoreApplication::translate("KivoTaskReport", "Printer Time:"),
             timeText(content.summary.printSeconds)},
        };
        // This row has only a label; its picture starts 100 dots lower, at the top edge set by
        // overviewRect.
        if (content.withOverview)
            rows.append({800, QCoreApplication::translate("KivoTaskReport", "Models on Tray:"), QString()});

        // Labels and values use different fonts, so each column is drawn in a pass of its own over
        // the same rows.
        painter.setFont(QFont(QStringLiteral("Arial"), 14, 75));
        for (const Row& row : rows)
            painter.drawText(QRectF(0, row.y, 2100, 60), row.label, QTextOption());
        painter.setFont(QFont(QStringLiteral("Arial"), 14, QFont::Normal));
        for (const Row& row : rows)
            painter.drawText(QRectF(600, row.y, 1500, 60), row.value, QTextOption());
        if (content.withOverview) {
            const QRect target = overviewRect(content.overview.size());
            if (!target.isEmpty())
                painter.drawImage(target, content.overview);
        }
        painter.end();
    }
    file.close();
    // Read after close(), which flushes the buffer, so that a failure of the last write also
    // counts.
    return file.error() == QFileDevice::NoError;
}
