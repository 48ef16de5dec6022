#include "KivoJobFileIndex.h"

#include "KivoParseKcode.h"
#include "KivoPrinterTypeMgr.h"

#include <QFile>

#include <limits>

namespace {

// The file's bytes in windows of 64 MiB, each mapped where it can be and read where it cannot:
// a job of any size, past 2 GiB too, is walked with 64-bit positions, costing one window of
// address space (or of memory) at a time rather than the whole file.
class JobFileWindows
{
public:
    static constexpr qint64 kWindowBytes = qint64(64) * 1024 * 1024;

    explicit JobFileWindows(const QString& path)
        : m_file(path)
    {
        m_open = m_file.open(QIODevice::ReadOnly);
        m_size = m_open ? m_file.size() : 0;
    }
    ~JobFileWindows() { release(); }
    JobFileWindows(const JobFileWindows&) = delete;
    JobFileWindows& operator=(const JobFileWindows&) = delete;

    bool isOpen() const { return m_open; }
    qint64 size() const { return m_size; }
    // The bytes from `from` on, at least min(count, size() - from) of them and up to windowEnd(),
    // valid until the next call; null when from lies outside the file or the bytes cannot be read.
    const uchar* bytes(qint64 from, qint64 count)
    {
        if (from < 0 || from >= m_size)
            return nullptr;
        const qint64 wanted = qMin(count, m_size - from);
        if (from < m_start || from + wanted > m_start + m_length) {
            release();
            m_start = from;
            m_length = qMin(qMax(count, kWindowBytes), m_size - from);
            m_mapped = m_file.map(m_start, m_length);
            if (!m_mapped && (!m_file.seek(m_start) || (m_buffer = m_file.read(m_length)).size() != m_length)) {
                m_length = 0;
                return nullptr;
            }
        }
        const uchar* base = m_mapped ? m_mapped : reinterpret_cast<const uchar*>(m_buffer.constData());
        return base + (from - m_start);
    }
    qint64 windowEnd() const { return m_start + m_length; }

private:
    void release()
    {
        if (m_mapped)
            m_file.unmap(m_mapped);
        m_mapped = nullptr;
        m_buffer.clear();
        m_length = 0;
    }

    QFile m_file;
    qint64 m_size = 0;
    bool m_open = false;
    uchar* m_mapped = nullptr;
    QByteArray m_buffer;
    qint64 m_start = 0;
    qint64 m_length = 0;
};

quint32 wordAt(const uchar* data, int bytes)
{
    quint32 word = 0;
    for (int i = bytes - 1; i >= 0; --i)
        word = (word << 8) | data[i];
    return word;
}

qint32 bigEndian32(const uchar* data)
{
    quint32 value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | data[i];
    return static_cast<qint32>(value);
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

// The farthest past a tag that a record is read: the parameters (at most 4 + 9 bytes) or the
// summary trailer (24 bytes). A window's last positions are walked in the next one.
constexpr qint64 kLookAhead = 64;

// The trailer is the print-time, volume and layer-count records that end the file. Its values are
// arbitrary, so the walk must stop there rather than read them as tags. data points at position.
bool isSummaryTrailer(const uchar* data, qint64 position, qint64 size, const TagLayout& layout)
{
    if (size - position != layout.summaryBytes)
        return false;
    const int recordBytes = layout.tagBytes + 4;
    for (int record = 0; record < 3; ++record) {
        const quint32 expected = layout.summaryTag + static_cast<quint32>(record);
        if (wordAt(data + record * recordBytes, layout.tagBytes) != expected)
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

struct LayerWalk
{
    // The offset of the summary trailer that ends the file, or -1 when the bytes ran out first.
    qint64 trailer = -1;
    qint64 layerCount = 0;
};

// Walks the layer records of the file to the summary trailer that ends it, appending each layer
// to layers when it is not null (else only counting them). A two-byte thickness is divided by
// thicknessDivisor. Reads only its arguments, so it runs on any thread.
LayerWalk walkLayerBytes(JobFileWindows& file, QVector<KivoSliceWoker::LayerInfo>* layers, const TagLayout& layout,
                         double thicknessDivisor)
{
    const qint64 size = file.size();
    const bool twoByte = layout.tagBytes == 2;
    // The last parameter byte read lies this far after the tag.
    const int lastParameter = layout.firstParameter + 9;

    LayerWalk walk;
    KivoSliceWoker::LayerInfo current;
    qint64 p = 0;
    while (p + layout.tagBytes <= size) {
        const qint64 windowStart = p;
        const uchar* window = file.bytes(p, JobFileWindows::kWindowBytes + kLookAhead);
        if (!window)
            return walk;
        // Positions whose records may run past the window are walked in the next one.
        const qint64 stop = file.windowEnd() >= size ? size : file.windowEnd() - kLookAhead;
        for (; p + layout.tagBytes <= size && p < stop; p += layout.tagBytes) {
            const uchar* at = window + (p - windowStart);
            const quint32 word = wordAt(at, layout.tagBytes);
            if (word == layout.parameterTag) {
                if (p + lastParameter >= size)
                    return walk;
                ++walk.layerCount;
                if (!layers)
                    continue;
                const uchar* q = at + layout.firstParameter;
                KivoSliceWoker::LayerInfo layer;
                // The preview's offsets are 32-bit: its index is refused past them (walkLayerFile).
                layer.fileOffset = static_cast<int>(p);
                layer.exposure = q[0] / 10.0f;
                layer.cooldown = q[1] / 10.0f;
                const qint16 thickness = static_cast<qint16>((q[2] << 8) | q[3]);
                layer.thickness =
                    twoByte ? static_cast<float>(thickness / thicknessDivisor) : static_cast<float>(thickness * 0.001);
                layer.speed = q[4];
                layer.liftHeight = static_cast<int>(q[5] / 10.0f);
                layer.pixelShrink = -9999.0f;
                layer.sliceScale = q[7];
                layer.flickerValue = q[8];
                layer.flickerRatio = q[9];
                current = layer;
                layers->append(layer);
            } else if (word == layout.markerTag) {
                ++walk.layerCount;
                if (!layers)
                    continue;
                KivoSliceWoker::LayerInfo layer = current;
                layer.fileOffset = static_cast<int>(p);
                layers->append(layer);
            } else if (word == layout.summaryTag && isSummaryTrailer(at, p, size, layout)) {
                walk.trailer = p;
                return walk;
            }
        }
    }
    return walk;
}

// The preview's index, with thicknesses in the units of the printer type chosen now. Its layer
// offsets are 32-bit, so a file past them is refused as one that cannot be opened.
bool walkLayerFile(const QString& path, QVector<KivoSliceWoker::LayerInfo>& layers, const TagLayout& layout)
{
    JobFileWindows file(path);
    if (!file.isOpen() || file.size() > std::numeric_limits<int>::max())
        return false;
    walkLayerBytes(file, &layers, layout, thicknessDivisorOf(KivoPrinterTypeMgr::getInstance()->getPrinterType()));
    return true;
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
    JobFileWindows file(path);
    if (!file.isOpen())
        return false;
    const qint64 size = file.size();
    const uchar* head = file.bytes(0, 8);
    if (!head)
        return false;
    // Format two opens with its version record; format one has none.
    const bool formatTwo = size >= 8 && wordAt(head, 4) == 0xFFFFFF0Bu;
    if (formatTwo && bigEndian32(head + 4) < 20)
        return false;
    const TagLayout& layout = formatTwo ? kFourByteLayout : kTwoByteLayout;
    const int first = formatTwo ? 8 : 0;
    // The first record is a layer's LED power or, in a job without layers, the print time.
    const quint32 ledPowerTag = (layout.parameterTag & ~0xFFu) | 0x0Au;
    if (size < first + layout.tagBytes)
        return false;
    const quint32 firstTag = wordAt(head + first, layout.tagBytes);
    if (firstTag != ledPowerTag && firstTag != layout.summaryTag)
        return false;
    // The layers are counted, not kept: a job of millions of layers costs no memory. Their
    // thicknesses are not looked at: any printer type's units do.
    const LayerWalk walk = walkLayerBytes(file, nullptr, layout, thicknessDivisorOf(QString()));
    if (walk.trailer < first)
        return false;
    // The layer count record is the trailer's last; every layer of it must have been walked.
    const qint64 countAt = walk.trailer + 2 * (layout.tagBytes + 4) + layout.tagBytes;
    const uchar* count = file.bytes(countAt, 4);
    return count && file.windowEnd() - countAt >= 4 && bigEndian32(count) == walk.layerCount;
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
