#pragma once
// The XML tokenizer of KivoXmlPullReader's parsing stage for the documents every mesh file
// holds: UTF-8 (or US-ASCII) without a document type declaration. For those it gives the
// reader's batches exactly the tokens expat in namespace mode gives (local element names,
// prefixed attributes as "uri\nlocal", the xmlns attributes consumed, text with line ends and
// references resolved), and it refuses exactly what expat refuses, except that it takes any
// well-formed UTF-8 character above 0x7F in a name, where expat looks it up in the XML 1.0 name
// tables. It writes the batch directly, with no call per token, which is what makes it several
// times faster than expat with handlers.
//
// Anything else goes to expat: the tokenizer says so (Handover) while it is still in the prolog,
// before it has produced a token, and hands on the input expat needs from its start (the byte
// order mark and the XML declaration, then the input from the document type declaration on). Which
// documents those are: a document type declaration, another declared encoding, a UTF-16 byte
// order mark or UTF-16 text, an XML declaration it does not read (another version, an odd
// layout).
//
// The input comes a chunk at a time. A token that does not end in a chunk (a tag, a comment, a
// reference) is kept and scanned again from its start with the next one; the caller refuses the
// file once that token is longer than KivoXmlPullReader::kMaxToken (pendingBytes()), so no chunk
// costs more than kChunk + kMaxToken bytes of scanning. Text and CDATA sections are handed out as
// they come, whatever their length.
#include "KivoXmlBatch.h"
#include "KivoXmlNamespaceScope.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class KivoXmlTokenizer
{
public:
    KivoXmlTokenizer();

    enum class Outcome
    {
        More,     // the input may go on
        Finished, // the document ended well with the last chunk
        Failed,   // not well-formed (or truncated); the tokens before the error are in the batch
        Handover, // expat must read this document: handover() from its start, then the rest
    };

    // The tokens of the next `size` bytes into `batch` (appended); `last` when the input ends with
    // them.
    Outcome parse(const char* data, std::size_t size, bool last, KivoXmlPullReader::Batch& batch);
    // Bytes of a token not finished yet, kept for the next chunk.
    std::size_t pendingBytes() const { return m_pending.size(); }
    // After Handover: what expat must be given first, the bytes of the last chunk included.
    const std::string& handover() const { return m_handover; }
    // Namespace bindings compared while resolving prefixes so far: the work the tests bound.
    std::uint64_t lookupSteps() const { return m_scope.lookupSteps(); }

private:
    using Batch = KivoXmlPullReader::Batch;
    enum class Step
    {
        Done,     // consumed, go on
        NeedMore, // the token goes on after the end of the input so far
        Error,
        Handover,
    };
    enum class Phase : unsigned char
    {
        Start,   // nothing read: a byte order mark or an XML declaration may come
        Prolog,  // before the root element
        Content, // inside the root element
        Epilog,  // after the root element
    };
    struct Open
    {
        std::uint32_t name, length; // the qualified name in m_names
        std::uint32_t bindings;     // m_scope's depth before its declarations
        std::uint32_t localOffset;  // where the local name starts in the qualified name
        std::uint32_t batch;        // m_batch when the start tag was read
        std::uint32_t stored;       // the local name in that batch's arena
    };
    struct RawAttribute
    {
        const char* name;
        std::uint32_t length, colon;      // colon: offset of the prefix's colon, 0 when none
        std::uint32_t value, valueLength; // in the arena
    };

    Step run(const char*& p, const char* end, bool last, Batch& batch);
    Step start(const char*& p, const char* end, bool last);
    Step prologMarkup(const char*& p, const char* end, bool last, Batch& batch);
    // Text, or the rest of a CDATA section (m_inCdata).
    Step text(const char*& p, const char* end, bool last, Batch& batch);
    Step startTag(const char*& p, const char* end, Batch& batch);
    Step endTag(const char*& p, const char* end, Batch& batch);
    Step comment(const char*& p, const char* end) const;
    Step instruction(const char*& p, const char* end) const;
    Step reference(const char*& p, const char* end, std::string& out) const;
    Step character(const char*& p, const char* end) const;
    Step name(const char*& p, const char* end, bool qualified, std::uint32_t* colon) const;
    bool finishStartTag(const char* name, std::uint32_t length, std::uint32_t colon, bool empty, Batch& batch);
    // Whether two of m_keys are equal (they are sorted then).
    bool duplicates();

    std::string m_pending;  // the unfinished token from the chunks before
    std::string m_head;     // byte order mark and XML declaration, until the root starts
    std::string m_handover; // what expat is given after Handover
    std::string m_decoded;  // a reference's character
    std::string m_names;    // the qualified names of the open elements, back to back
    std::vector<Open> m_open;
    KivoXmlNamespaceScope m_scope;
    std::vector<RawAttribute> m_raw;
    std::vector<std::string_view> m_keys;
    std::uint32_t m_batch = 0; // counts the batches filled
    Phase m_phase = Phase::Start;
    bool m_ascii = false; // declared US-ASCII: no byte above 0x7F
    bool m_inCdata = false;
};
