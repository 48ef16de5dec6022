#pragma once
#include "GeneralTransferFrame.h"

#include <QByteArray>

#include <functional>

// Cuts the printer's TCP byte stream, frames back to back without padding, into frame records.
// Bytes arrive in pieces of any size; a frame is delivered once it is complete, frames in one
// piece in their order. The TCP link feeds it what the socket read and resets it when a
// connection ends.
//
// The length prefix is untrusted. A frame's length is bounded by its group, read from its header
// before any of its payload is kept: a Wi-Fi reply (a scan lists 272-byte records back to back)
// may be up to maxWifiFrameLength, any other reply up to maxReplyFrameLength, which is still well
// above what a printer sends (its status record is 280 bytes, and over USB every reply fits a
// 4096-byte block); no length below 16 is accepted. A refused length, or a payload that cannot be
// allocated, ends the stream: feed() returns false, delivers nothing more, and keeps returning
// false until reset(); the link then closes the connection.
class KivoTcpDeframer
{
public:
    static constexpr qint64 maxWifiFrameLength = 64 * 1024;
    static constexpr qint64 maxReplyFrameLength = 16 * 1024;
    // The largest length any frame may have.
    static constexpr qint64 maxFrameLength = maxWifiFrameLength;
    // The largest length a frame of that group may have.
    static qint64 maxFrameLengthOfGroup(quint16 group);

    using FrameHandler = std::function<void(const GeneralTransferFrame&)>;

    // Appends size bytes and hands every frame they complete to handler, payload (length - 16
    // bytes, null when empty) malloc'd and owned by the handler from then on. Returns false when
    // the stream carries a refused length. The handler must not call back into this reader.
    bool feed(const char* data, qint64 size, const FrameHandler& handler);

    // Forgets the pending length and the bytes kept; a refused stream becomes usable again.
    void reset();

    // The length of the frame being collected, -1 when none is pending.
    qint64 expectedLength() const { return m_expected; }
    bool failed() const { return m_failed; }

private:
    QByteArray m_pending;
    qint64 m_expected = -1;
    // Whether the pending frame's header has been read and its length checked against its group.
    bool m_headerChecked = false;
    bool m_failed = false;
};
