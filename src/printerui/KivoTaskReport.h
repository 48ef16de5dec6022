#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

// The PDF task report of one issued job and the job summary it reads from the end of the job
// file. Written on the GUI thread when the job is issued; nothing is kept between reports.
class KivoTaskReport
{
public:
    // The slicer's summary: print time in seconds, volume in thousandths of a millilitre, layers.
    // A value whose tag is missing is 0.
    struct Summary
    {
        int printSeconds = 0;
        int volume = 0;
        int layers = 0;
    };

    // Printer models of series one end their job files with 18 summary bytes, the others with 24.
    static int summarySize(bool seriesOne) { return seriesOne ? 18 : 24; }
    // Scans the summary bytes: a 2-byte tag (low byte first) followed, when it is one of the
    // three known tags and its whole entry lies within the bytes, by a big-endian 32-bit value
    // (after two filler bytes in the 24-byte form). Unknown tags advance by 2 (18-byte form) or 4.
    static Summary parseSummary(const QByteArray& bytes, bool seriesOne);
    // Reads the summary from the end of a job file; false when the file cannot be opened. A file
    // shorter than the summary gives zeros.
    static bool readSummary(const QString& jobPath, bool seriesOne, Summary* summary);

    struct Content
    {
        QString taskName;
        QString produced;
        QString printerType;
        QString serialNumber;
        Summary summary;
        // The "Models on Tray:" row and its picture, only for jobs issued from the work area.
        bool withOverview = false;
        QImage overview;
    };

    // Where an overview picture of the given size goes on the page (in dots of the printable
    // area): 1260 wide for a portrait picture, else 2100, its height in proportion; empty for
    // an empty picture.
    static QRect overviewRect(const QSize& image);
    // The volume text ("12.35mL") and the print time text ("01:00:00").
    static QString volumeText(int thousandths);
    static QString timeText(int seconds);
    // Where the report of a job issued at that time goes in the folder: "yyyyMMddhhmmss.pdf", or,
    // when a report of that second is there already (two jobs issued within one second), the
    // first of "yyyyMMddhhmmss-2.pdf", "-3" and so on that is not.
    static QString reportPath(const QString& folder, const QDateTime& issued);
    // Writes the report as a one-page A4 PDF at 300 dots per inch, replacing a file of that name.
    // False when the file cannot be written.
    static bool write(const QString& pdfPath, const Content& content);
};
