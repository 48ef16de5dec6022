#pragma once
// A pull reader over expat for the XML mesh readers: the same token walk as a stream reader
// (start element, end element, text), with local names (namespace prefixes resolved, an
// undeclared prefix is an error) and attribute values as views into a per-chunk arena. expat
// parses the input a chunk at a time and the tokens of one chunk are handed out in order; the
// views stay valid until the next call of readNext(). After an XML error or a truncated
// document every token read before the error is still delivered, then Invalid.
//
// The input is hostile until read. expat scans a token it could not finish (a start tag with its
// attributes, a comment, a name) again from its start with every chunk, so one long token costs
// the square of its length and holds no event the readers could stop at. Before every chunk the
// reader looks at the cancel flag of its KivoReadControl, and a token still unfinished after
// kMaxToken bytes refuses the file as too large: no chunk then costs more than kChunk +
// kMaxToken bytes of scanning. Text is handed out as it comes, whatever its length, except where
// an element's text is read whole (readElementText), which the same bound holds.
//
// Qt's stream reader spends most of a 3MF read building strings and attribute vectors; expat
// with views costs a fraction of that (see bench/ReaderBench.cpp).
#include <QtGlobal>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class KivoReadControl;
class QIODevice;
struct XML_ParserStruct;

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

    // Input handed to expat at a time.
    static constexpr int kChunk = 1 << 17;
    // The longest token expat may hold unfinished; no model has an attribute or a comment
    // anywhere near this long.
    static constexpr qint64 kMaxToken = 1 << 20;

    // `control` (cancel flag, log name) must outlive the reader.
    explicit KivoXmlPullReader(const KivoReadControl& control);
    ~KivoXmlPullReader();
    KivoXmlPullReader(const KivoXmlPullReader&) = delete;
    KivoXmlPullReader& operator=(const KivoXmlPullReader&) = delete;

    // Starts over on an open device; the device is read from its current position.
    void setDevice(QIODevice* device);
    void clear();

    // The next token. Throws KivoMeshReadStatus: Cancelled when the cancel flag is set before a
    // chunk is parsed, Unreadable (" is too large.") when a token passes kMaxToken bytes.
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
    // On a start element: the text up to its end element, which becomes the current token. A
    // child element is an error (the reader turns Invalid), as in Qt's stream reader. A text
    // longer than kMaxToken bytes is refused as too large (KivoMeshReadStatus::Unreadable).
    std::string readElementText();
    // On a start element: reads past its end element.
    void skipCurrentElement();

    bool atEnd() const { return m_token == EndDocument || m_token == Invalid; }
    bool hasError() const { return m_token == Invalid; }
    // Bytes of the input consumed up to the current token.
    qint64 characterOffset() const { return m_offset; }

private:
    struct Event
    {
        Token type;
        std::uint32_t name;   // arena offset of the local name (or text)
        std::uint32_t length; // its length
        std::uint32_t firstAttribute;
        std::uint32_t attributeCount;
        qint64 offset;
    };
    struct Attribute
    {
        std::uint32_t name, nameLength, value, valueLength;
    };

    static void onStart(void* user, const char* name, const char** attributes);
    static void onEnd(void* user, const char* name);
    static void onText(void* user, const char* text, int length);
    std::uint32_t store(const char* text, std::size_t length);
    static std::string_view localName(const char* name);
    void fill();
    void createParser();
    void freeParser();

    const KivoReadControl& m_control;
    XML_ParserStruct* m_parser = nullptr;
    QIODevice* m_device = nullptr;
    std::vector<char> m_chunk;
    std::string m_arena;
    std::vector<Event> m_events;
    std::vector<Attribute> m_attributes;
    std::size_t m_next = 0;
    Token m_token = NoToken;
    const Event* m_current = nullptr;
    qint64 m_offset = 0;
    qint64 m_handed = 0;     // bytes handed to expat
    bool m_finished = false; // the last chunk has been parsed
    bool m_failed = false;   // the parser stopped on an error after the queued events
};
