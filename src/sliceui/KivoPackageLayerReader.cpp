#include "KivoPackageLayerReader.h"

#include "KivoMaskPngDecoder.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QtEndian>

#include <QHash>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/unzip.h>

#include <mutex>

namespace {

// Signature (8), header chunk length and type (8), its 13 data bytes and CRC (4).
constexpr int kHeadBytes = 33;
constexpr qint64 kChunk = 64 * 1024;
// Palette, text and chunk framing a writer may add beyond the image rows.
constexpr qint64 kSlack = 1024 * 1024;

int channelsOf(int colorType)
{
    switch (colorType) {
    case 0: // grey
    case 3: // palette
        return 1;
    case 4: // grey and alpha
        return 2;
    case 2: // RGB
        return 3;
    case 6: // RGBA
        return 4;
    default:
        return 0;
    }
}

} // namespace

// Where each entry's directory record lies, by the entry's name (the first of equal names, as a
// lookup by name finds), noted once for the package.
struct KivoPackageLayerReader::Directory
{
    std::mutex mutex;
    bool noted = false;
    QHash<QString, unz64_file_pos> records;

    // Makes the entry named `name` the archive's current one; false when there is none.
    bool select(QuaZip& zip, const QString& name)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (!noted) {
                noted = true;
                for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
                    unz64_file_pos record;
                    if (unzGetFilePos64(zip.getUnzFile(), &record) == UNZ_OK) {
                        const QString entry = zip.getCurrentFileName();
                        if (!records.contains(entry))
                            records.insert(entry, record);
                    }
                }
            }
            const auto found = records.constFind(name);
            // QuaZip opens only a current file it chose itself: the first entry is chosen, then
            // the handle moved to the record noted.
            if (found != records.constEnd() && zip.goToFirstFile()) {
                unz64_file_pos record = *found;
                if (unzGoToFilePos64(zip.getUnzFile(), &record) == UNZ_OK && zip.getCurrentFileName() == name)
                    return true;
            }
        }
        return zip.setCurrentFile(name, QuaZip::csSensitive);
    }
};

KivoPackageLayerReader::KivoPackageLayerReader(const QString& packagePath, const QSize& screen)
    : m_package(packagePath)
    , m_screen(screen)
    , m_directory(std::make_shared<Directory>())
{
}

void KivoPackageLayerReader::setPackagePath(const QString& packagePath)
{
    m_package = packagePath;
    m_directory = std::make_shared<Directory>();
}

bool KivoPackageLayerReader::pngHeader(const QByteArray& head, QSize* size, qint64* byteCap)
{
    static const char kSignature[] = "\x89PNG\r\n\x1a\n";
    if (head.size() < kHeadBytes || !head.startsWith(QByteArray::fromRawData(kSignature, 8))
        || head.mid(12, 4) != "IHDR")
        return false;
    const auto* p = reinterpret_cast<const uchar*>(head.constData());
    const quint32 width = qFromBigEndian<quint32>(p + 16);
    const quint32 height = qFromBigEndian<quint32>(p + 20);
    const int depth = p[24];
    const int channels = channelsOf(p[25]);
    const bool interlaced = p[28] != 0;
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF || channels == 0
        || (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16))
        return false;
    // One filter byte per row (per pass row when interlaced), the rows' bits rounded up to bytes;
    // stored deflate blocks add 5 bytes per 64 KiB, IDAT chunks 12 bytes each.
    const qint64 rowBytes = (qint64(width) * channels * depth + 7) / 8;
    const qint64 raw = qint64(height) * (rowBytes + (interlaced ? 8 : 1));
    *size = QSize(int(width), int(height));
    *byteCap = raw + raw / 64 + kSlack;
    return true;
}

bool KivoPackageLayerReader::fitsScreen(const QSize& size) const
{
    const QSize screen = m_screen.isValid() ? m_screen : QSize(kDefaultLimit, kDefaultLimit);
    return (size.width() <= screen.width() && size.height() <= screen.height())
        || (size.width() <= screen.height() && size.height() <= screen.width());
}

KivoPackageLayerReader::Result KivoPackageLayerReader::readLayer(int n, QImage* image) const
{
    QImage decoded = std::move(*image);
    *image = QImage();
    QuaZip zip(m_package);
    if (!zip.open(QuaZip::mdUnzip))
        return NoPackage;
    if (!m_directory->select(zip, QString::number(n) + QStringLiteral(".png")))
        return Shown; // no such layer: an empty image
    QuaZipFile entry(&zip);
    if (!entry.open(QIODevice::ReadOnly))
        return Refused;

    QByteArray bytes = entry.read(kHeadBytes);
    QSize size;
    qint64 cap = 0;
    if (!pngHeader(bytes, &size, &cap) || !fitsScreen(size) || entry.usize() > cap)
        return Refused;
    // The declared size bounds what the archive inflates, but only if it is honest: the cap
    // holds whatever the entry's header says.
    bytes.reserve(int(qMin<qint64>(entry.usize(), cap)));
    char chunk[kChunk];
    for (;;) {
        const qint64 got = entry.read(chunk, qMin(kChunk, cap + 1 - bytes.size()));
        if (got < 0)
            return Refused;
        if (got == 0)
            break;
        bytes.append(chunk, int(got));
        if (bytes.size() > cap)
            return Refused;
    }
    // The masks this application writes take the fast road; any other PNG the general one.
    if (KivoMaskPngDecoder::decode(bytes.constData(), size_t(bytes.size()), &decoded) == KivoMaskPngDecoder::Decoded) {
        *image = std::move(decoded);
        return Shown;
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "PNG");
    if (!reader.read(&decoded) || decoded.size() != size)
        return Refused;
    *image = std::move(decoded);
    return Shown;
}
