// The fault modes of the stand-in: replies with a "code" of the wrong type or none, a reply that
// never ends, no reply, an HTTP error carrying a success body, and a reset connection.
#include "KivoServiceStandin.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QPointer>
#include <QTcpSocket>

#include <zlib.h>

#include <cstring>

namespace {

// Deflates input into out after a full flush: the output then depends on the input alone, so one
// block's bytes stand for every repeat of it.
void deflateFlushed(z_stream& stream, const QByteArray& input, int flush, QByteArray& out)
{
    // The cast only satisfies zlib's non-const input pointer; deflate reads the input and does not
    // write to it.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.constData()));
    stream.avail_in = uInt(input.size());
    char buffer[64 * 1024];
    // A buffer filled to the last byte may have more output behind it, so deflate runs again until
    // it leaves room; only then is the input used up and the flush complete.
    do {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        deflate(&stream, flush);
        out.append(buffer, int(sizeof buffer - stream.avail_out));
    } while (stream.avail_out == 0);
}

// The gzip trailer has this byte order whatever the host's: 0x01020304 goes out as 04 03 02 01.
void appendLittleEndian32(QByteArray& out, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((value >> (8 * i)) & 0xff));
}

} // namespace

QByteArray KivoServiceStandin::gzipBomb(const QByteArray& prefix, qint64 decodedBytes)
{
    constexpr int kBlock = 1024 * 1024;
    const QByteArray spaces(kBlock, ' ');
    // A prefix longer than decodedBytes gets no padding. With a prefix of 100 bytes and 4 GiB in
    // all, the padding is 4294967196 bytes: 4095 whole blocks and a rest of 1048476.
    const qint64 padding = qMax<qint64>(0, decodedBytes - prefix.size());
    const qint64 blocks = padding / kBlock;
    const QByteArray rest(int(padding % kBlock), ' ');

    z_stream stream;
    std::memset(&stream, 0, sizeof stream);
    // Negative window bits give raw deflate without zlib's own header and checksum, because the
    // gzip header and trailer are put around it by hand below.
    deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    QByteArray head;
    deflateFlushed(stream, prefix, Z_FULL_FLUSH, head);
    QByteArray block;
    // This block begins after a full flush and ends with one, so it refers to nothing before it
    // and stops on a byte boundary. Copies can therefore be laid end to end, and the tail fits
    // after any number of them, even none.
    deflateFlushed(stream, spaces, Z_FULL_FLUSH, block);
    QByteArray tail;
    deflateFlushed(stream, rest, Z_FINISH, tail);
    deflateEnd(&stream);

    // The checksum covers the decoded bytes. crc32_combine needs only the checksums of two parts
    // and the length of the second, so the spaces of a block are read once, however often it
    // repeats.
    const uLong blockCrc = crc32(0L, reinterpret_cast<const Bytef*>(spaces.constData()), uInt(spaces.size()));
    uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(prefix.constData()), uInt(prefix.size()));
    for (qint64 i = 0; i < blocks; ++i)
        crc = crc32_combine(crc, blockCrc, kBlock);
    crc =
        crc32_combine(crc, crc32(0L, reinterpret_cast<const Bytef*>(rest.constData()), uInt(rest.size())), rest.size());

    // The length is given because the header holds zero bytes, where a plain C string would end.
    QByteArray member("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03", 10);
    member.reserve(int(10 + head.size() + blocks * block.size() + tail.size() + 8));
    member += head;
    for (qint64 i = 0; i < blocks; ++i)
        member += block;
    member += tail;
    appendLittleEndian32(member, quint32(crc));
    // The trailer keeps the decoded size modulo 2^32, so a member of exactly 4 GiB records 0.
    appendLittleEndian32(member, quint32(quint64(prefix.size() + padding) & 0xffffffffu));
    return member;
}

KivoServiceStandin::Reply KivoServiceStandin::faultReply(Fault fault, const QByteArray& successBody)
{
    Reply reply;
    reply.body = successBody;
    // Text that is no JSON object gives an empty envelope. Only the code faults write the envelope
    // back into the body.
    QJsonObject envelope = QJsonDocument::fromJson(successBody).object();
    // For TextCode, {"code":1,"msg":""} becomes {"code":"1","msg":""}.
    const auto withCode = [&](const QJsonValue& code) {
        envelope.insert(QStringLiteral("code"), code);
        reply.body = QJsonDocument(envelope).toJson(QJsonDocument::Compact);
    };
    switch (fault) {
    case Fault::TextCode:
        withCode(QStringLiteral("1"));
        break;
    case Fault::MissingCode:
        envelope.remove(QStringLiteral("code"));
        reply.body = QJsonDocument(envelope).toJson(QJsonDocument::Compact);
        break;
    case Fault::BoolCode:
        withCode(true);
        break;
    case Fault::NullCode:
        // A null value keeps the key, whereas inserting an undefined one would remove it.
        withCode(QJsonValue::Null);
        break;
    case Fault::FractionCode:
        withCode(1.5);
        break;
    case Fault::Unbounded:
        reply.unbounded = true;
        break;
    case Fault::Silent:
        reply.neverAnswer = true;
        break;
    case Fault::Http500Success:
        reply.status = 500;
        break;
    case Fault::Reset:
        reply.resetConnection = true;
        break;
    case Fault::GzipBomb:
        reply.body = gzipBomb(successBody, kGzipBombBytes);
        reply.headers.insert("Content-Encoding", "gzip");
        break;
    }
    return reply;
}

void KivoServiceStandin::streamUnbounded(QTcpSocket* socket, const Reply& reply)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " OK\r\n";
    head += "Content-Type: " + reply.contentType + "\r\n";
    head += "Connection: close\r\n\r\n";
    // The body opens a JSON text that the filler never closes, so no prefix of it parses.
    socket->write(head + reply.body.left(qMax(0, reply.body.size() - 1)) + "\"filler\":\"");
    const QByteArray filler(64 * 1024, 'x');
    auto sent = std::make_shared<qint64>(0);
    const std::shared_ptr<qint64> total = m_unboundedSent;
    const qint64 cap = m_unboundedCap;
    QPointer<QTcpSocket> guarded(socket);
    const auto topUp = [guarded, filler, sent, total, cap] {
        // A few chunks ahead of the client, never the whole stream in memory.
        while (guarded && guarded->state() == QAbstractSocket::ConnectedState
               && guarded->bytesToWrite() < 4 * filler.size()) {
            // Checked before each chunk, so a cap of 100000 lets two chunks, 131072 bytes, out.
            // After the disconnect the state is no longer connected, and later bytesWritten
            // signals add nothing.
            if (*sent >= cap) {
                guarded->disconnectFromHost();
                return;
            }
            guarded->write(filler);
            *sent += filler.size();
            *total += filler.size();
        }
    };
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, topUp);
    topUp();
}
