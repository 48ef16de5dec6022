#include "KivoInflatingReader.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>

#include <zlib.h>

#include <limits>
#include <vector>

namespace {
constexpr int kDeflated = Z_DEFLATED;
constexpr quint16 kEncryptedFlag = 1;
constexpr qint64 kRawChunk = 1 << 16;
} // namespace

struct KivoInflatingReader::Stream
{
    z_stream z{};
    std::vector<Bytef> input = std::vector<Bytef>(std::size_t(kRawChunk));
    qint64 rest = 0; // uncompressed bytes the archive announces that are still to come
    bool ended = false;
    bool failed = false;
    ~Stream() { inflateEnd(&z); }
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
        // Negative window bits: a bare deflate stream, as an archive entry holds it.
        if (inflateInit2(&stream->z, -MAX_WBITS) == Z_OK) {
            // A zip64 size past qint64 would turn negative and lift the cap on each read.
            stream->rest = qint64(qMin<quint64>(info.uncompressedSize, quint64(std::numeric_limits<qint64>::max())));
            m_stream = std::move(stream);
            return QIODevice::open(ReadOnly | Unbuffered);
        }
        m_entry->close();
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
    s.z.next_out = reinterpret_cast<Bytef*>(data);
    s.z.avail_out = uInt(qMin<qint64>(qMin<qint64>(maxSize, s.rest), 1 << 30));
    while (s.z.avail_out > 0 && !s.ended) {
        if (s.z.avail_in == 0) {
            const qint64 got = m_entry->read(reinterpret_cast<char*>(s.input.data()), kRawChunk);
            if (got < 0) {
                s.failed = true;
                break;
            }
            if (got == 0) {
                s.ended = true;
                break;
            }
            s.z.next_in = s.input.data();
            s.z.avail_in = uInt(got);
        }
        const int result = inflate(&s.z, Z_NO_FLUSH);
        if (result == Z_STREAM_END)
            s.ended = true;
        else if (result != Z_OK && !(result == Z_BUF_ERROR && s.z.avail_in == 0)) {
            s.failed = true;
            break;
        }
    }
    const qint64 produced = reinterpret_cast<char*>(s.z.next_out) - data;
    s.rest -= produced;
    if (produced > 0)
        return produced;
    return s.failed ? -1 : 0;
}
