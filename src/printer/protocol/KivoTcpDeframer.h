#pragma once
#include "GeneralTransferFrame.h"

#include <QByteArray>

#include <functional>

// Cuts the printer's TCP byte stream, frames back to back without padding, into frame records.
// Bytes arrive in pieces of any size; a frame is delivered once it is complete, frames in one
// piece in their order. The TCP link feeds it what the socket read and resets it when a
// connection ends.
//
// The length prefix is untrusted: only lengths from 16 to maxFrameLength are accepted. Any other
// length ends the stream: feed() returns false, delivers nothing more, and keeps returning false
// until reset(); the link then closes the connection.
class KivoTcpDeframer
{
public:
    static constexpr qint64 maxFrameLength = 1024 * 1024;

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
    bool m_failed = false;
};
