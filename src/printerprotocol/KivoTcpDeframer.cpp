/*
 * Collects stream bytes in m_pending and cuts complete frames off its front. The loop works in
 * stages: read the length prefix, check it against the group in the header, wait for the whole
 * frame, then copy its payload and call the handler. m_expected and m_headerChecked remember the
 * stage between feeds, so a frame split over several reads resumes where it stopped. m_failed
 * holds a refusal until reset.
 */
#include "KivoTcpDeframer.h"

#include "KivoFrameCodec.h"

#include <QtEndian>

#include <cstdlib>
#include <cstring>

qint64 KivoTcpDeframer::maxFrameLengthOfGroup(quint16 group)
{
    return group == TransferGroupWifi ? maxWifiFrameLength : maxReplyFrameLength;
}

bool KivoTcpDeframer::feed(const char* data, qint64 size, const FrameHandler& handler)
{
    if (m_failed)
        return false;
    if (size > 0)
        m_pending.append(data, static_cast<int>(size));

    // This pointer stays valid through the loop because m_pending is changed only after it, or by
    // refuse, which leaves at once.
    const auto* bytes = reinterpret_cast<const unsigned char*>(m_pending.constData());
    const qint64 available = m_pending.size();
    qint64 offset = 0;
    const auto refuse = [this] {
        m_failed = true;
        m_pending.clear();
        m_expected = -1;
        m_headerChecked = false;
        return false;
    };
    for (;;) {
        if (m_expected < 0) {
            if (available - offset < 4)
                break;
            const qint64 length = qFromBigEndian<quint32>(bytes + offset);
            if (length < KivoFrameCodec::frameFixedLength || length > maxFrameLength)
                return refuse();
            m_expected = length;
            m_headerChecked = false;
        }
        if (!m_headerChecked) {
            // The group decides how long the frame may be; nothing of a refused frame is kept.
            if (available - offset < KivoFrameCodec::frameFixedLength)
                break;
            // A Wi-Fi frame of 20000 bytes passes here, while the same length in another group
            // exceeds 16384 and is refused.
            if (m_expected > maxFrameLengthOfGroup(qFromBigEndian<quint16>(bytes + offset + 12)))
                return refuse();
            m_headerChecked = true;
        }
        if (available - offset < m_expected)
            break;

        GeneralTransferFrame frame;
        frame.length = static_cast<qint32>(m_expected);
        KivoFrameCodec::readHeaderAfterLength(bytes + offset + 4, &frame);
        const qint64 payloadSize = m_expected - KivoFrameCodec::frameFixedLength;
        if (payloadSize > 0) {
            frame.payload = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(payloadSize)));
            if (!frame.payload)
                return refuse();
            std::memcpy(frame.payload, bytes + offset + KivoFrameCodec::frameFixedLength,
                static_cast<size_t>(payloadSize));
        }
        // The state moves on before the handler runs, so expectedLength() already gives -1 inside
        // the call.
        offset += m_expected;
        m_expected = -1;
        m_headerChecked = false;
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
    m_headerChecked = false;
    m_failed = false;
}
