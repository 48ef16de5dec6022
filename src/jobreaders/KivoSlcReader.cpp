/*
 * Walks an SLC stream strictly forward: call readHeader() once, then readLayer() until it returns
 * End or Error. Bytes are consumed only through readBytes(), which advances m_consumed; left() is
 * computed from that, and the count checks lean on it. The first problem is latched by fail(),
 * after which readBytes() refuses all further work, so callers only pass the failure up.
 */
#include "KivoSlcReader.h"

#include <QIODevice>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <limits>

// The size is sampled once and m_consumed starts at 0, so the device should stand at its first
// byte and keep its size while it is read. A null device gives size 0 and is refused by
// readHeader().
KivoSlcReader::KivoSlcReader(QIODevice* device)
    : m_device(device)
    , m_size(device ? device->size() : 0)
{
}

namespace {

// Qt containers index with int.
constexpr quint32 kMaxCount = std::numeric_limits<int>::max() / 8;

} // namespace

// Keeps the first message if called again; the constant false result lets callers write return
// fail(...).
bool KivoSlcReader::fail(const QString& message)
{
    if (!m_failed)
        m_error = message;
    m_failed = true;
    return false;
}

bool KivoSlcReader::readBytes(char* data, qint64 count, const char* what)
{
    if (m_failed)
        return false;
    if (count > left())
        return fail(tr("The SLC file ends early: %1 at byte %2 needs %3 bytes, %4 are left.")
                        .arg(tr(what))
                        .arg(m_consumed)
                        .arg(count)
                        .arg(left()));
    qint64 done = 0;
    // A device may hand over fewer bytes than asked, so the loop goes on until count is reached.
    // Zero counts as failure, or the loop would never end.
    while (done < count) {
        const qint64 got = m_device->read(data + done, count - done);
        if (got <= 0)
            return fail(tr("The SLC file could not be read at byte %1.").arg(m_consumed + done));
        done += got;
    }
    m_consumed += count;
    return true;
}

bool KivoSlcReader::readUInt32(quint32& value, const char* what)
{
    uchar bytes[4];
    if (!readBytes(reinterpret_cast<char*>(bytes), 4, what))
        return false;
    value = qFromLittleEndian<quint32>(bytes);
    return true;
}

bool KivoSlcReader::readFloat(float& value, const char* what)
{
    quint32 bits = 0;
    if (!readUInt32(bits, what))
        return false;
    std::memcpy(&value, &bits, sizeof value);
    // m_consumed already stands past the value, hence the minus 4 in the message.
    if (!std::isfinite(value))
        return fail(tr("The SLC file holds an invalid number (%1) at byte %2.").arg(tr(what)).arg(m_consumed - 4));
    return true;
}

bool KivoSlcReader::readHeader()
{
    if (!m_device || !m_device->isReadable())
        return fail(tr("The SLC file is not open for reading."));
    // The header ends after the first 0D 0A 1A; without one, the first 2048 bytes are the header.
    const QByteArray head = m_device->peek(kMaxHeaderBytes);
    // peek() leaves the position alone, so only the real header is consumed below. A marker at
    // index 100 gives a length of 103. A file with no marker and under 2048 bytes fails in
    // readBytes().
    const int marker = head.indexOf(QByteArrayLiteral("\r\n\x1a"));
    m_headerLength = marker >= 0 ? marker + 3 : kMaxHeaderBytes;
    QByteArray skip(kMaxHeaderBytes, Qt::Uninitialized);
    if (!readBytes(skip.data(), m_headerLength, QT_TRANSLATE_NOOP("KivoSlcReader", "the header")))
        return false;
    if (!readBytes(skip.data(), kReservedBytes, QT_TRANSLATE_NOOP("KivoSlcReader", "the reserved area")))
        return false;
    uchar count = 0;
    if (!readBytes(reinterpret_cast<char*>(&count), 1, QT_TRANSLATE_NOOP("KivoSlcReader", "the sampling table")))
        return false;
    // One count byte allows at most 255 entries of 16 bytes. The last two values of an entry are
    // read raw, so a non-finite number there does not stop the reading.
    for (int i = 0; i < count; ++i) {
        float minimumZ = 0.0f;
        float thickness = 0.0f;
        float ignored = 0.0f;
        if (!readFloat(minimumZ, QT_TRANSLATE_NOOP("KivoSlcReader", "the sampling table"))
            || !readFloat(thickness, QT_TRANSLATE_NOOP("KivoSlcReader", "the sampling table"))
            || !readBytes(reinterpret_cast<char*>(&ignored), 4,
                          QT_TRANSLATE_NOOP("KivoSlcReader", "the sampling table"))
            || !readBytes(reinterpret_cast<char*>(&ignored), 4,
                          QT_TRANSLATE_NOOP("KivoSlcReader", "the sampling table")))
            return false;
        m_sampling.insert(minimumZ, thickness);
    }
    return true;
}

KivoSlcReader::Status KivoSlcReader::readLayer(Layer& layer)
{
    // A reused Layer must not keep old contours. On Error it may hold the boundaries decoded
    // before the failure.
    layer.boundaries.clear();
    quint32 boundaryCount = 0;
    if (!readFloat(layer.z, QT_TRANSLATE_NOOP("KivoSlcReader", "a layer"))
        || !readUInt32(boundaryCount, QT_TRANSLATE_NOOP("KivoSlcReader", "a layer")))
        return Status::Error;
    // This test must come before the size check, which the marker value would fail. layer.z has by
    // then been overwritten with the float stored in front of the marker.
    if (boundaryCount == kEndOfLayers)
        return Status::End;
    // Each boundary needs at least its two counts.
    if (static_cast<qint64>(boundaryCount) * 8 > left() || boundaryCount > kMaxCount) {
        fail(tr("The SLC layer at Z %1 announces %2 boundaries, more than the %3 bytes left can hold.")
                 .arg(double(layer.z))
                 .arg(boundaryCount)
                 .arg(left()));
        return Status::Error;
    }
    layer.boundaries.reserve(static_cast<int>(boundaryCount));
    for (quint32 b = 0; b < boundaryCount; ++b) {
        quint32 vertexCount = 0;
        quint32 gapCount = 0;
        if (!readUInt32(vertexCount, QT_TRANSLATE_NOOP("KivoSlcReader", "a boundary"))
            || !readUInt32(gapCount, QT_TRANSLATE_NOOP("KivoSlcReader", "a boundary")))
            return Status::Error;
        // Widened before multiplying: 0x20000000 vertices times 8 would wrap to 0 in 32 bits and
        // pass the check. The kMaxCount limit keeps the product at 2147483640 or less, so it fits
        // the int casts below.
        const qint64 bytes = static_cast<qint64>(vertexCount) * 8;
        if (bytes > left() || vertexCount > kMaxCount) {
            fail(tr("An SLC boundary at Z %1 announces %2 vertices, more than the %3 bytes left can hold.")
                     .arg(double(layer.z))
                     .arg(vertexCount)
                     .arg(left()));
            return Status::Error;
        }
        m_buffer.resize(static_cast<int>(bytes));
        if (!readBytes(m_buffer.data(), bytes, QT_TRANSLATE_NOOP("KivoSlcReader", "a boundary")))
            return Status::Error;
        QPolygonF polygon(static_cast<int>(vertexCount));
        const uchar* at = reinterpret_cast<const uchar*>(m_buffer.constData());
        for (quint32 v = 0; v < vertexCount; ++v, at += 8) {
            const quint32 xb = qFromLittleEndian<quint32>(at);
            const quint32 yb = qFromLittleEndian<quint32>(at + 4);
            float x = 0.0f;
            float y = 0.0f;
            std::memcpy(&x, &xb, 4);
            std::memcpy(&y, &yb, 4);
            // The whole block is consumed by now, so the message counts back: vertex 2 of 10
            // starts at m_consumed - 80 + 16.
            if (!std::isfinite(x) || !std::isfinite(y)) {
                fail(tr("The SLC file holds an invalid vertex at byte %1.")
                         .arg(m_consumed - bytes + static_cast<qint64>(v) * 8));
                return Status::Error;
            }
            polygon[static_cast<int>(v)] = QPointF(x, y);
        }
        layer.boundaries.append(polygon);
    }
    return Status::Layer;
}
