#include "KivoJobFileIndex.h"

#include "KivoParseKcode.h"
#include "KivoPrinterTypeMgr.h"

#include <QFile>

#include <limits>

namespace {

quint8 byteAt(const QByteArray& data, int position)
{
    return static_cast<quint8>(data.at(position));
}

qint16 bigEndian16(const QByteArray& data, int position)
{
    return static_cast<qint16>((byteAt(data, position) << 8) | byteAt(data, position + 1));
}

// Where the job writer puts the parameters of a layer after its tag, for the two layouts.
struct TagLayout
{
    int tagBytes;          // 2 or 4
    quint32 parameterTag;  // little-endian word of the parameter tag
    quint32 markerTag;     // little-endian word of the same-parameters tag
    quint32 summaryTag;    // little-endian word of the print-time tag that opens the trailer
    int firstParameter;    // offset of the exposure byte from the tag
    int summaryBytes;      // size of the trailer: three tagged 32-bit values
};

constexpr TagLayout kTwoByteLayout{2, 0xFF1Bu, 0xFF1Au, 0xFF2Au, 2, 3 * (2 + 4)};
constexpr TagLayout kFourByteLayout{4, 0xFFFFFF1Bu, 0xFFFFFF1Au, 0xFFFFFF2Au, 4, 3 * (4 + 4)};

quint32 wordAt(const QByteArray& data, int position, int bytes)
{
    quint32 word = 0;
    for (int i = bytes - 1; i >= 0; --i)
        word = (word << 8) | byteAt(data, position + i);
    return word;
}

// The trailer is the print-time, volume and layer-count records that end the file. Its values are
// arbitrary, so the walk must stop there rather than read them as tags.
bool isSummaryTrailer(const QByteArray& data, int position, const TagLayout& layout)
{
    if (data.size() - position != layout.summaryBytes)
        return false;
    const int recordBytes = layout.tagBytes + 4;
    for (int record = 0; record < 3; ++record) {
        const quint32 expected = layout.summaryTag + static_cast<quint32>(record);
        if (wordAt(data, position + record * recordBytes, layout.tagBytes) != expected)
            return false;
    }
    return true;
}

bool usesKruvaZUnits(const QString& type)
{
    return type == QLatin1String("kRUVA 13 FF") || type == QLatin1String("kRUVA 15")
           || type == QLatin1String("kRUVA 23") || type == QLatin1String("OKAP");
}

// The two-byte thickness of a layer record per millimetre, for the printer type.
double thicknessDivisorOf(const QString& type)
{
    return usesKruvaZUnits(type) ? 5120.0 : 6400.0;
}

// Where the walk of the layer records ended: at the summary trailer that ends the file (its
// offset), or -1 when the bytes ran out first. A two-byte thickness is divided by
// thicknessDivisor. Reads only its arguments, so it runs on any thread.
int walkLayerBytes(const QByteArray& data, QVector<KivoSliceWoker::LayerInfo>& layers, const TagLayout& layout,
                   double thicknessDivisor)
{
    const int size = data.size();

    const bool twoByte = layout.tagBytes == 2;
    // The last parameter byte read lies this far after the tag.
    const int lastParameter = layout.firstParameter + 9;

    KivoSliceWoker::LayerInfo current;
    for (int p = 0; p + layout.tagBytes <= size; p += layout.tagBytes) {
        const quint32 word = wordAt(data, p, layout.tagBytes);
        if (word == layout.parameterTag) {
            if (p + lastParameter >= size)
                break;
            const int q = p + layout.firstParameter;
            KivoSliceWoker::LayerInfo layer;
            layer.fileOffset = p;
            layer.exposure = byteAt(data, q) / 10.0f;
            layer.cooldown = byteAt(data, q + 1) / 10.0f;
            const qint16 thickness = bigEndian16(data, q + 2);
            layer.thickness = twoByte ? static_cast<float>(thickness / thicknessDivisor)
                                      : static_cast<float>(thickness * 0.001);
            layer.speed = byteAt(data, q + 4);
            layer.liftHeight = static_cast<int>(byteAt(data, q + 5) / 10.0f);
            layer.pixelShrink = -9999.0f;
            layer.sliceScale = byteAt(data, q + 7);
            layer.flickerValue = byteAt(data, q + 8);
            layer.flickerRatio = byteAt(data, q + 9);
            current = layer;
            layers.append(layer);
        } else if (word == layout.markerTag) {
            KivoSliceWoker::LayerInfo layer = current;
            layer.fileOffset = p;
            layers.append(layer);
        } else if (word == layout.summaryTag && isSummaryTrailer(data, p, layout)) {
            return p;
        }
    }
    return -1;
}

// The file's bytes without a copy where it can be mapped: a job of hundreds of megabytes is not
// read into memory to be walked.
class MappedFile
{
public:
    explicit MappedFile(const QString& path)
        : m_file(path)
    {
        if (!m_file.open(QIODevice::ReadOnly) || m_file.size() > std::numeric_limits<int>::max())
            return;
        m_open = true;
        if (m_file.size() == 0)
            return;
        if (uchar* mapped = m_file.map(0, m_file.size()))
            m_bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), int(m_file.size()));
        else
            m_bytes = m_file.readAll();
    }
    bool isOpen() const { return m_open; }
    const QByteArray& bytes() const { return m_bytes; }

private:
    QFile m_file;
    QByteArray m_bytes;
    bool m_open = false;
};

// The preview's index, with thicknesses in the units of the printer type chosen now.
bool walkLayerFile(const QString& path, QVector<KivoSliceWoker::LayerInfo>& layers, const TagLayout& layout)
{
    const MappedFile file(path);
    if (!file.isOpen())
        return false;
    walkLayerBytes(file.bytes(), layers, layout,
                   thicknessDivisorOf(KivoPrinterTypeMgr::getInstance()->getPrinterType()));
    return true;
}

qint32 bigEndian32(const QByteArray& data, int position)
{
    quint32 value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | byteAt(data, position + i);
    return static_cast<qint32>(value);
}

} // namespace

bool KivoJobFileIndex::genSliceFileIndex(const QString& path, QSharedPointer<QVector<KivoSliceWoker::LayerInfo>> layers)
{
    return walkLayerFile(path, *layers, kTwoByteLayout);
}

bool KivoJobFileIndex::genSliceFileIndex2(const QString& path, QSharedPointer<QVector<KivoSliceWoker::LayerInfo>> layers)
{
    return walkLayerFile(path, *layers, kFourByteLayout);
}

bool KivoJobFileIndex::isWholeLayerFile(const QString& path)
{
    const MappedFile file(path);
    if (!file.isOpen())
        return false;
    const QByteArray& data = file.bytes();
    // Format two opens with its version record; format one has none.
    const bool formatTwo = data.size() >= 8 && wordAt(data, 0, 4) == 0xFFFFFF0Bu;
    if (formatTwo && bigEndian32(data, 4) < 20)
        return false;
    const TagLayout& layout = formatTwo ? kFourByteLayout : kTwoByteLayout;
    const int first = formatTwo ? 8 : 0;
    // The first record is a layer's LED power or, in a job without layers, the print time.
    const quint32 ledPowerTag = (layout.parameterTag & ~0xFFu) | 0x0Au;
    if (data.size() < first + layout.tagBytes)
        return false;
    const quint32 firstTag = wordAt(data, first, layout.tagBytes);
    if (firstTag != ledPowerTag && firstTag != layout.summaryTag)
        return false;
    QVector<KivoSliceWoker::LayerInfo> layers;
    // The walk's thicknesses are not looked at: any printer type's units do.
    const int trailer = walkLayerBytes(data, layers, layout, thicknessDivisorOf(QString()));
    if (trailer < first)
        return false;
    // The layer count record is the trailer's last; every layer of it must have been walked.
    const int countAt = trailer + 2 * (layout.tagBytes + 4) + layout.tagBytes;
    return bigEndian32(data, countAt) == layers.size();
}

bool KivoJobFileIndex::genSliceFileIndexC(const QString& path, QSharedPointer<QVector<KivoSliceWoker::LayerInfo>> layers)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    file.close();
    KivoParseKcode reader(path);
    return reader.executeParse(layers);
}
