#pragma once
// The uncompressed bytes of the current entry of an open archive, for the XML mesh readers.
// The archive library checks each entry's CRC-32 as it inflates, over every uncompressed byte:
// a tenth of the reading thread's work on a large model part (several hundred megabytes of
// indented XML), for a check the readers never look at (a damaged entry shows as broken XML or
// a broken deflate stream either way). So a deflated entry is read raw and inflated here; any
// other entry (stored, encrypted, another method) is read through the library as before.
#include <QIODevice>

#include <memory>

class QuaZip;
class QuaZipFile;

class KivoInflatingReader : public QIODevice
{
public:
    // The current entry of `zip`, which must stay open and on that entry while this is open.
    explicit KivoInflatingReader(QuaZip* zip);
    ~KivoInflatingReader() override;

    // Opens the entry for reading (ReadOnly only); false when the library cannot open it.
    bool open(OpenMode mode) override;
    void close() override;
    bool isSequential() const override { return true; }
    // The entry's uncompressed and compressed sizes as the archive states them.
    qint64 usize() const;
    qint64 csize() const;

protected:
    // -1 once the deflate stream is broken. The end of the entry's compressed bytes ends the read
    // (0) as the library ends it, stream finished or not: a cut entry shows in what reads it.
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    struct Stream;
    std::unique_ptr<QuaZipFile> m_entry;
    std::unique_ptr<Stream> m_stream; // null when the library inflates
};
