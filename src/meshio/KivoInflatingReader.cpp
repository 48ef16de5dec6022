#include "KivoInflatingReader.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>

#include <isa-l/igzip_lib.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace {
constexpr int kDeflated = 8; // the archive's method number of deflate
constexpr quint16 kEncryptedFlag = 1;
constexpr qint64 kRawChunk = 1 << 16;
} // namespace

// Inflated with ISA-L, at about two and a half times zlib's pace: on a large zipped model the
// inflate was the longest stage of the read.
struct KivoInflatingReader::Stream
{
    Stream() { isal_inflate_init(&state); }
    inflate_state state{};
    std::vector<std::uint8_t> input = std::vector<std::uint8_t>(std::size_t(kRawChunk));
    qint64 rest = 0; // uncompressed bytes the archive announces that are still to come
    bool inputDone = false; // the entry's compressed bytes are all handed in; the inflater may
                            // still hold output
    bool ended = false;
    bool failed = false;
};

KivoInflatingReader::KivoInflatingReader(QuaZip* zip)
    : m_entry(new QuaZipFile(zip))
{
}

KivoInflatingReader::~KivoInflatingReader()
{
    close();
}

qint64 KivoInflatingReader::usize() const
{
    return m_entry->usize();
}

qint64 KivoInflatingReader::csize() const
{
    return m_entry->csize();
}

bool KivoInflatingReader::open(OpenMode mode)
{
    if (mode != ReadOnly)
        return false;
    QuaZipFileInfo64 info;
    const bool known = m_entry->getZip() && m_entry->getZip()->getCurrentFileInfo(&info);
    int method = 0, level = 0;
    if (known && info.method == kDeflated && !(info.flags & kEncryptedFlag)
        && m_entry->open(ReadOnly, &method, &level, true) && method == kDeflated) {
        auto stream = std::make_unique<Stream>();
        // A bare deflate stream, as an archive entry holds it.
        stream->state.crc_flag = ISAL_DEFLATE;
        // A zip64 size past qint64 would turn negative and lift the cap on each read.
        stream->rest = qint64(qMin<quint64>(info.uncompressedSize, quint64(std::numeric_limits<qint64>::max())));
        m_stream = std::move(stream);
        return QIODevice::open(ReadOnly | Unbuffered);
    }
    if (m_entry->isOpen())
        m_entry->close();
    if (!m_entry->open(ReadOnly))
        return false;
    return QIODevice::open(ReadOnly | Unbuffered);
}

void KivoInflatingReader::close()
{
    if (!isOpen())
        return;
    m_stream.reset();
    m_entry->close();
    QIODevice::close();
}

qint64 KivoInflatingReader::readData(char* data, qint64 maxSize)
{
    if (!m_stream)
        return m_entry->read(data, maxSize);
    Stream& s = *m_stream;
    if (s.failed)
        return -1;
    // As the library reads an entry: no more than its announced size, and the end of its
    // compressed bytes ends it too.
    inflate_state& z = s.state;
    z.next_out = reinterpret_cast<std::uint8_t*>(data);
    z.avail_out = std::uint32_t(qMin<qint64>(qMin<qint64>(maxSize, s.rest), 1 << 30));
    while (z.avail_out > 0 && !s.ended) {
        if (z.avail_in == 0 && !s.inputDone) {
            const qint64 got = m_entry->read(reinterpret_cast<char*>(s.input.data()), kRawChunk);
            if (got < 0) {
                s.failed = true;
                break;
            }
            s.inputDone = got == 0;
            z.next_in = s.input.data();
            z.avail_in = std::uint32_t(got);
        }
        const std::uint32_t inBefore = z.avail_in, outBefore = z.avail_out;
        if (isal_inflate(&z) != ISAL_DECOMP_OK) {
            s.failed = true;
            break;
        }
        if (z.block_state == ISAL_BLOCK_FINISH) {
            s.ended = true;
        } else if (z.avail_in == inBefore && z.avail_out == outBefore) {
            // Nothing taken and nothing given: what the inflater held is out, and the end of the
            // compressed bytes ends the entry; with bytes left the stream cannot go on.
            if (s.inputDone)
                s.ended = true;
            else
                s.failed = true;
        }
    }
    const qint64 produced = reinterpret_cast<char*>(z.next_out) - data;
    s.rest -= produced;
    if (produced > 0)
        return produced;
    return s.failed ? -1 : 0;
}
