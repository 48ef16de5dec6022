/*
 * Collects stream bytes in one buffer and cuts out the frames whose prefix and body have both
 * arrived. An accepted length is remembered between calls, so an incomplete frame simply waits for
 * more bytes. A refused length empties the buffer and blocks feed() until reset().
 */
#include "KivoTcpDeframer.h"

#include "KivoFrameCodec.h"

#include <QtEndian>

#include <cstdlib>
#include <cstring>

bool KivoTcpDeframer::feed(const char* data, qint64 size, const FrameHandler& handler)
{
    if (m_failed)
        return false;
    if (size > 0)
        m_pending.append(data, static_cast<int>(size));

    const auto* bytes = reinterpret_cast<const unsigned char*>(m_pending.constData());
    const qint64 available = m_pending.size();
    qint64 offset = 0;
    for (;;) {
        if (m_expected < 0) {
            if (available - offset < 4)
                break;
            // Widened from unsigned 32 bits, so a prefix of FF FF FF FF stays 4294967295 and fails
            // the upper bound instead of turning negative.
            const qint64 length = qFromBigEndian<quint32>(bytes + offset);
            if (length < KivoFrameCodec::frameFixedLength || length > maxFrameLength) {
                m_failed = true;
                m_pending.clear();
                m_expected = -1;
                return false;
            }
            m_expected = length;
        }
        // The length counts its own 4 prefix bytes, which are still in the buffer: a frame of
        // length 20 is complete at 20 bytes, 4 of them payload.
        if (available - offset < m_expected)
            break;

        GeneralTransferFrame frame;
        frame.length = static_cast<qint32>(m_expected);
        KivoFrameCodec::readHeaderAfterLength(bytes + offset + 4, &frame);
        const qint64 payloadSize = m_expected - KivoFrameCodec::frameFixedLength;
        if (payloadSize > 0) {
            frame.payload = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(payloadSize)));
            std::memcpy(frame.payload, bytes + offset + KivoFrameCodec::frameFixedLength,
                static_cast<size_t>(payloadSize));
        }
        offset += m_expected;
        m_expected = -1;
        handler(frame);
    }
    // Dropped in one step, not per frame: a read holding many small frames stays linear.
    if (offset > 0)
        m_pending.remove(0, static_cast<int>(offset));
    return true;
}

void KivoTcpDeframer::reset()
{
    m_pending.clear();
    m_expected = -1;
    m_failed = false;
}
