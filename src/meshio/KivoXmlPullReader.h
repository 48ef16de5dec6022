#pragma once
// A pull reader over expat for the XML mesh readers: the same token walk as a stream reader
// (start element, end element, text), with local names (namespace prefixes resolved, an
// undeclared prefix is an error) and attribute values as views into a per-chunk arena. expat
// parses the input a chunk at a time and the tokens of one chunk are handed out in order; the
// views stay valid until the next call of readNext(). After an XML error or a truncated
// document every token read before the error is still delivered, then Invalid.
//
// Reading the device and parsing run ahead on two threads of the reader's own, sixteen chunks each at
// most: one reads (inflating an archive entry) and drops the whitespace right after tags
// (KivoXmlSpaceFilter; an element's text never starts with it), the other runs expat, while the
// caller's thread turns the tokens into a mesh. On two cores a large file then costs about as
// long as expat alone. The first half megabyte is read and parsed on the caller's thread, so a
// small document starts no thread. The device belongs to the reading thread from setDevice() to clear() (a
// Session keeps that order on every way out); the read control is used on the caller's thread
// only.
//
// The input is hostile until read. expat scans a token it could not finish (a start tag with its
// attributes, a comment, a name) again from its start with every chunk, so one long token costs
// the square of its length and holds no event the readers could stop at. Before every chunk the
// caller's thread looks at the cancel flag, and a token still unfinished after kMaxToken bytes
// refuses the file as too large: no chunk then costs more than kChunk + kMaxToken bytes of
// scanning. Text is handed out as it comes, whatever its length, except where an element's text
// is read whole (readElementText), which the same bound holds.
//
// Qt's stream reader spends most of a 3MF read building strings and attribute vectors; expat
// with views costs a fraction of that (see bench/ReaderBench.cpp). expat itself, with a handler
// call per token, still set the pace of a large file: the documents mesh files hold (UTF-8, no
// document type) are read by KivoXmlTokenizer instead, which writes the same tokens straight into
// the batches; expat reads the rest.
#include <QtGlobal>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class KivoReadControl;
class QIODevice;

class KivoXmlPullReader
{
public:
    enum Token
    {
        NoToken,
        StartElement,
        EndElement,
        Characters,
        EndDocument,
        Invalid
    };

    // Input read and parsed at a time: big enough that the handler calls dominate, small enough
    // that the tokens of one chunk stay in the cache.
    static constexpr int kChunk = 1 << 17;
    // Chunks the two threads may hold ahead of the caller, half read and waiting for the parser,
    // half parsed and waiting for the caller; with the chunk each stage works on, they bound how
    // far the input runs ahead of the caller's look at the cancel flag. The three stages share
    // two cores on a small machine, so each is off its core for whole time slices: with two or
    // three chunks between them a stage ran dry or full within a slice and waited, and a large
    // archive model took half as long again (3,000-10,000 context switches a load).
    static constexpr int kChunksAhead = 32;
    // The longest token expat may hold unfinished; no model has an attribute or a comment
    // anywhere near this long.
    static constexpr qint64 kMaxToken = 1 << 20;
    // The most attribute-list declarations a document type may make. expat adds each default to
    // every element it applies to, in time that grows with declarations times elements; mesh
    // files declare none, and past this bound the document is refused (an XML error) while its
    // type is read.
    static constexpr int kMaxAttributeDeclarations = 256;

    // Which parser reads a document. Fast: KivoXmlTokenizer wherever it can (UTF-8 without a
    // document type: every mesh file), expat for the rest; both give the same tokens.
    // ExpatOnly: expat for everything, for the tests that compare the two. ExpatUnfiltered:
    // expat on the input as it is, whitespace after markup included, for the tests that check
    // what the whitespace filter drops.
    enum class Parsing
    {
        Fast,
        ExpatOnly,
        ExpatUnfiltered
    };

    // What a document type declaration does. Read: expat reads it (within
    // kMaxAttributeDeclarations). Refuse: readNext() refuses the document as it reaches the
    // declaration, before its entities are expanded; mesh files hold none (a 3MF package's
    // parts may not), so one is a crafted file.
    enum class DocumentTypes
    {
        Read,
        Refuse
    };

    // `control` (cancel flag, log name) must outlive the reader.
    explicit KivoXmlPullReader(const KivoReadControl& control, Parsing parsing = Parsing::Fast,
                               DocumentTypes documentTypes = DocumentTypes::Read);
    ~KivoXmlPullReader();
    KivoXmlPullReader(const KivoXmlPullReader&) = delete;
    KivoXmlPullReader& operator=(const KivoXmlPullReader&) = delete;

    // Starts over on an open device, read from its current position on the reader's thread
    // until clear(); the device must not be touched meanwhile.
    void setDevice(QIODevice* device);
    // Stops the reading thread and forgets the device and the tokens.
    void clear();

    // Reads one device for as long as it lives: on every way out of a scope the reader lets go
    // of the device before the device's own owner (declared earlier) closes it.
    class Session
    {
    public:
        Session(KivoXmlPullReader& xml, QIODevice* device)
            : m_xml(xml)
        {
            m_xml.setDevice(device);
        }
        ~Session() { m_xml.clear(); }
        Session(const Session&) = delete;
        Session& operator=(const Session&) = delete;

    private:
        KivoXmlPullReader& m_xml;
    };

    // The next token. Throws KivoMeshReadStatus: Cancelled when the cancel flag is set as the
    // tokens of the next chunk are taken, Unreadable (" is too large.") when a token passes
    // kMaxToken bytes, Unreadable (" declares a document type, which no mesh file holds.") at
    // a document type that is refused.
    Token readNext();
    Token tokenType() const { return m_token; }
    // The local name of the current start or end element.
    std::string_view name() const;
    // The text of the current Characters token.
    std::string_view text() const;
    // The value of the current start element's attribute with this (unprefixed) name; empty
    // when absent.
    std::string_view attribute(std::string_view name) const;
    bool hasAttribute(std::string_view name) const;
    // On a start element: the text up to its end element, which becomes the current token; the
    // view stays valid until the next call of readNext(). A child element is an error (the
    // reader turns Invalid), as in Qt's stream reader. A text longer than kMaxToken bytes is
    // refused as too large (KivoMeshReadStatus::Unreadable).
    std::string_view readElementText();
    // On a start element: reads past its end element.
    void skipCurrentElement();

    bool atEnd() const { return m_token == EndDocument || m_token == Invalid; }
    bool hasError() const { return m_token == Invalid; }
    // Bytes of the input read up to the end of the chunk that holds the current token.
    qint64 characterOffset() const { return m_offset; }

private:
    struct Event
    {
        Token type;
        std::uint32_t name;   // arena offset of the local name (or text)
        std::uint32_t length; // its length
        std::uint32_t firstAttribute;
        std::uint32_t attributeCount;
    };
    struct Attribute
    {
        std::uint32_t name, nameLength, value, valueLength;
    };
    // The tokens of one chunk, with the way the input went on after it.
    struct Batch;
    // The reading thread with its expat parser.
    class Producer;
    // Fills batches without expat.
    friend class KivoXmlTokenizer;
    // The tests' view of every attribute and of which parser read the document.
    friend struct KivoXmlPullReaderProbe;

    // Whether KivoXmlTokenizer, not expat, read the document; once it has ended.
    bool readByTokenizer() const;
    // Takes the next chunk's tokens; false once the input has ended.
    bool fill();
    std::string_view arenaView(std::uint32_t offset, std::uint32_t length) const;
    const Attribute* findAttribute(std::string_view name) const;

    const KivoReadControl& m_control;
    const Parsing m_parsing;
    const DocumentTypes m_documentTypes;
    std::unique_ptr<Producer> m_producer;
    Batch* m_batch = nullptr; // the tokens being handed out, lent by the producer
    std::string m_joined;     // an element's text that came in more than one token
    std::size_t m_next = 0;
    Token m_token = NoToken;
    const Event* m_current = nullptr;
    qint64 m_offset = 0;
    bool m_finished = false; // the last chunk has been handed out
    bool m_failed = false;   // the parser stopped on an error after the queued events
};
