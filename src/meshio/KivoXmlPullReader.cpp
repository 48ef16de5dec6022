#include "KivoXmlPullReader.h"

#include "KivoReadControl.h"
#include "KivoXmlBatch.h"
#include "KivoXmlSpaceFilter.h"
#include "KivoXmlTokenizer.h"

#include <QIODevice>

#include <expat.h>

#include <array>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

namespace {
// Separates the namespace from the local name in expat's names; no name contains it.
constexpr char kSeparator = '\n';
constexpr int kInputChunks = KivoXmlPullReader::kChunksAhead / 2;
constexpr int kBatches = KivoXmlPullReader::kChunksAhead - kInputChunks;
// Chunks read and parsed on the caller's thread before the two threads start: a small document
// (nearly every 3MF relationships part, small models) costs no thread and no hand-over.
constexpr int kInlineChunks = 4;

std::string_view localName(const char* name)
{
    const char* local = std::strrchr(name, kSeparator);
    return local ? std::string_view(local + 1) : std::string_view(name);
}
} // namespace

// Two threads: one reads the device (inflating an archive entry) and drops the whitespace after
// markup, the other runs expat over what it hands on. On two cores expat, the longest of the
// three stages, then sets the pace alone. The first kInlineChunks chunks are read and parsed by
// the caller's thread itself, through the same steps; the threads start only for the input
// after them.
class KivoXmlPullReader::Producer
{
public:
    Producer(QIODevice* device, bool fast, bool filtered, bool refuseDocumentType)
        : m_device(device)
        , m_fast(fast)
        , m_filtered(filtered)
        , m_refuseDocumentType(refuseDocumentType)
        , m_parser(XML_ParserCreateNS(nullptr, kSeparator))
    {
        // Sized when first read into: a small document uses one or two of them.
        for (Chunk& chunk : m_chunks)
            m_emptyChunks.push_back(&chunk);
        for (Batch& batch : m_batches)
            m_free.push_back(&batch);
        if (m_parser) {
            XML_SetUserData(m_parser, this);
            XML_SetElementHandler(m_parser, &Producer::onStart, &Producer::onEnd);
            XML_SetCharacterDataHandler(m_parser, &Producer::onText);
            XML_SetAttlistDeclHandler(m_parser, &Producer::onAttributeDeclaration);
            if (m_refuseDocumentType)
                XML_SetStartDoctypeDeclHandler(m_parser, &Producer::onDocumentType);
        }
    }
    ~Producer()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        if (m_parserThread.joinable())
            m_parserThread.join();
        if (m_reader.joinable())
            m_reader.join();
        if (m_parser)
            XML_ParserFree(m_parser);
    }
    Producer(const Producer&) = delete;
    Producer& operator=(const Producer&) = delete;

    // The next chunk's tokens, in input order; waits while the threads work. The caller has
    // given back every batch it had (recycle), so an inline step never waits.
    Batch* next()
    {
        if (m_inline >= kInlineChunks)
            return take(m_full, false);
        ++m_inline;
        Chunk* chunk = take(m_emptyChunks, false);
        readChunk(*chunk);
        Batch* batch = take(m_free, false);
        batch->reset();
        parseChunk(*batch);
        if (m_inline == kInlineChunks && batch->end == Batch::End::More) {
            // Everything the threads use was last touched on this thread; starting them orders it.
            m_reader = std::thread([this] { readLoop(); });
            m_parserThread = std::thread([this] { parseLoop(); });
        }
        return batch;
    }
    // The parsing thread has handed on its last batch: its flag is settled.
    bool fast() const { return m_fast; }
    // Gives a batch from next() back to be filled again.
    void recycle(Batch* batch) { give(m_free, batch); }

private:
    // Input as read, then filtered: what one XML_ParseBuffer call is handed.
    struct Chunk
    {
        std::vector<char> bytes;
        std::size_t size = 0;
        qint64 inputEnd = 0; // bytes read from the device up to the end of this chunk
        bool finished = false;
    };

    // The front of `queue`, waiting until there is one; null once stopped (when `stoppable`).
    template <class T> T* take(std::deque<T*>& queue, bool stoppable)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return (stoppable && m_stop) || !queue.empty(); });
        if (stoppable && m_stop)
            return nullptr;
        T* item = queue.front();
        queue.pop_front();
        return item;
    }
    template <class T> void give(std::deque<T*>& queue, T* item)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            queue.push_back(item);
        }
        m_changed.notify_all();
    }

    // Reads and filters one chunk and queues it for expat; false after the end of the input.
    bool readChunk(Chunk& chunk)
    {
        if (chunk.bytes.empty())
            chunk.bytes.resize(kChunk);
        const qint64 read = m_device ? m_device->read(chunk.bytes.data(), kChunk) : -1;
        chunk.finished = read <= 0;
        m_input += chunk.finished ? 0 : read;
        chunk.inputEnd = m_input;
        chunk.size = chunk.finished ? 0
            : m_filtered           ? m_filter.filter(chunk.bytes.data(), std::size_t(read))
                                   : std::size_t(read);
        give(m_fullChunks, &chunk);
        return !chunk.finished;
    }

    void readLoop()
    {
        for (;;) {
            Chunk* chunk = take(m_emptyChunks, true);
            if (!chunk || !readChunk(*chunk))
                return;
        }
    }

    void parseLoop()
    {
        for (;;) {
            Batch* batch = take(m_free, true);
            if (!batch)
                return;
            batch->reset();
            parseChunk(*batch);
            const bool last = batch->end != Batch::End::More;
            give(m_full, batch);
            if (last)
                return;
        }
    }

    // One chunk into one batch, even when it holds no token (a comment, whitespace outside the
    // root): the caller's thread looks at the cancel flag once per batch.
    void parseChunk(Batch& batch)
    {
        Chunk* chunk = take(m_fullChunks, true);
        if (!chunk) {
            batch.end = Batch::End::Failed;
            return;
        }
        const std::size_t size = chunk->size;
        const bool finished = chunk->finished;
        batch.inputEnd = chunk->inputEnd;
        if (m_fast) {
            const KivoXmlTokenizer::Outcome outcome = m_tokenizer.parse(chunk->bytes.data(), size, finished, batch);
            give(m_emptyChunks, chunk);
            switch (outcome) {
            case KivoXmlTokenizer::Outcome::More:
                if (qint64(m_tokenizer.pendingBytes()) > kMaxToken)
                    batch.end = Batch::End::TooLarge;
                return;
            case KivoXmlTokenizer::Outcome::Finished:
                batch.end = Batch::End::Finished;
                return;
            case KivoXmlTokenizer::Outcome::Failed:
                batch.end = Batch::End::Failed;
                return;
            case KivoXmlTokenizer::Outcome::Handover:
                break;
            }
            // Nothing has been handed out yet: expat reads the document from its start.
            m_fast = false;
            const std::string& handover = m_tokenizer.handover();
            if (expatFeed(handover.data(), handover.size()))
                expatParse(batch, handover.size(), finished);
            else
                batch.end = Batch::End::Failed;
            return;
        }
        const bool fed = expatFeed(chunk->bytes.data(), size);
        give(m_emptyChunks, chunk);
        if (fed)
            expatParse(batch, size, finished);
        else
            batch.end = Batch::End::Failed;
    }

    // Copies `size` bytes into expat's buffer; false when there is no parser or no memory.
    bool expatFeed(const char* data, std::size_t size)
    {
        // Nothing left after the filter, or the end: expat is told without a buffer.
        void* buffer = m_parser && size > 0 ? XML_GetBuffer(m_parser, int(size)) : nullptr;
        if (buffer)
            std::memcpy(buffer, data, size);
        return m_parser && (size == 0 || buffer);
    }

    void expatParse(Batch& batch, std::size_t size, bool finished)
    {
        m_filling = &batch;
        const XML_Status status =
            size > 0 ? XML_ParseBuffer(m_parser, int(size), finished) : XML_Parse(m_parser, nullptr, 0, finished);
        m_filling = nullptr;
        if (status != XML_STATUS_OK) {
            batch.end = m_documentType ? Batch::End::DocumentType : Batch::End::Failed;
            return;
        }
        m_handed += qint64(size);
        // After a parse that went well expat's position is the start of the token it could not
        // finish, which it will scan again with the next chunk (or the end of this chunk).
        const qint64 at = XML_GetCurrentByteIndex(m_parser);
        if (at >= 0 && m_handed - at > kMaxToken)
            batch.end = Batch::End::TooLarge;
        else if (finished)
            batch.end = Batch::End::Finished;
    }

    static void onStart(void* user, const char* name, const char** attributes)
    {
        auto* self = static_cast<Producer*>(user);
        Batch& batch = *self->m_filling;
        const std::string_view local = localName(name);
        Event event{StartElement, batch.store(local.data(), local.size()), std::uint32_t(local.size()),
                    std::uint32_t(batch.attributes.size()), 0};
        for (const char** a = attributes; a[0]; a += 2) {
            // Prefixed attributes keep their namespace so that they never match a plain name.
            const std::size_t nameLength = std::strlen(a[0]);
            const std::size_t valueLength = std::strlen(a[1]);
            Attribute attribute;
            attribute.name = batch.store(a[0], nameLength);
            attribute.nameLength = std::uint32_t(nameLength);
            attribute.value = batch.store(a[1], valueLength);
            attribute.valueLength = std::uint32_t(valueLength);
            batch.attributes.push_back(attribute);
            ++event.attributeCount;
        }
        batch.events.push_back(event);
    }

    static void onEnd(void* user, const char* name)
    {
        auto* self = static_cast<Producer*>(user);
        Batch& batch = *self->m_filling;
        const std::string_view local = localName(name);
        batch.events.push_back(
            Event{EndElement, batch.store(local.data(), local.size()), std::uint32_t(local.size()), 0, 0});
    }

    static void onText(void* user, const char* text, int length)
    {
        static_cast<Producer*>(user)->m_filling->addText(text, std::size_t(length));
    }

    static void onAttributeDeclaration(void* user, const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*,
                                       int)
    {
        auto* self = static_cast<Producer*>(user);
        if (++self->m_attributeDeclarations > kMaxAttributeDeclarations)
            XML_StopParser(self->m_parser, XML_FALSE);
    }

    // expat reports the declaration at its name, before the internal subset's entities.
    static void onDocumentType(void* user, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        auto* self = static_cast<Producer*>(user);
        self->m_documentType = true;
        XML_StopParser(self->m_parser, XML_FALSE);
    }

    QIODevice* const m_device;   // the reading thread's
    bool m_fast;                 // the parsing thread's: the tokenizer reads, not expat
    KivoXmlTokenizer m_tokenizer; // the parsing thread's
    const bool m_filtered;       // whitespace after markup is dropped
    const bool m_refuseDocumentType;
    bool m_documentType = false; // the parsing thread's: a refused document type was reached
    KivoXmlSpaceFilter m_filter; // the reading thread's
    qint64 m_input = 0;          // the reading thread's: bytes read from the device
    int m_attributeDeclarations = 0; // the parsing thread's
    int m_inline = 0;            // the caller's: chunks taken inline
    XML_Parser const m_parser;   // the parsing thread's
    qint64 m_handed = 0;         // bytes handed to expat (after the filter)
    Batch* m_filling = nullptr;  // the batch expat's handlers fill
    std::array<Chunk, kInputChunks> m_chunks;
    std::array<Batch, kBatches> m_batches;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Chunk*> m_emptyChunks; // chunks the reading thread may fill
    std::deque<Chunk*> m_fullChunks;  // read chunks in input order
    std::deque<Batch*> m_free;        // batches the parsing thread may fill
    std::deque<Batch*> m_full;        // filled batches in input order
    bool m_stop = false;
    std::thread m_reader;
    std::thread m_parserThread;
};

KivoXmlPullReader::KivoXmlPullReader(const KivoReadControl& control, Parsing parsing, DocumentTypes documentTypes)
    : m_control(control)
    , m_parsing(parsing)
    , m_documentTypes(documentTypes)
{
}

KivoXmlPullReader::~KivoXmlPullReader()
{
    clear();
}

void KivoXmlPullReader::clear()
{
    // The batches belong to the producer: it goes with the one being handed out.
    m_producer.reset();
    m_batch = nullptr;
    m_next = 0;
    m_token = NoToken;
    m_current = nullptr;
    m_offset = 0;
    m_finished = false;
    m_failed = false;
}

void KivoXmlPullReader::setDevice(QIODevice* device)
{
    clear();
    m_producer = std::make_unique<Producer>(device, m_parsing == Parsing::Fast, m_parsing != Parsing::ExpatUnfiltered,
                                            m_documentTypes == DocumentTypes::Refuse);
}

bool KivoXmlPullReader::readByTokenizer() const
{
    return m_producer && atEnd() && m_producer->fast();
}

bool KivoXmlPullReader::fill()
{
    if (m_batch)
        m_producer->recycle(m_batch);
    m_batch = nullptr;
    m_next = 0;
    if (!m_producer)
        m_failed = true;
    if (m_finished || m_failed)
        return false;
    // Every stretch of input passes here, one batch per chunk, events or not.
    m_control.pollCancel("task is canceled");
    Batch* batch = m_producer->next();
    switch (batch->end) {
    case Batch::End::TooLarge:
        m_producer->recycle(batch);
        m_control.fail(QT_TRANSLATE_NOOP("KivoReadControl", " is too large."));
    case Batch::End::DocumentType:
        m_producer->recycle(batch);
        m_control.fail(QT_TRANSLATE_NOOP("KivoReadControl", " declares a document type, which no mesh file holds."));
    case Batch::End::Finished:
        m_finished = true;
        break;
    case Batch::End::Failed:
        m_failed = true;
        break;
    case Batch::End::More:
        break;
    }
    m_batch = batch;
    m_offset = batch->inputEnd;
    return true;
}

KivoXmlPullReader::Token KivoXmlPullReader::readNext()
{
    if (atEnd())
        return m_token;
    while (!m_batch || m_next >= m_batch->events.size()) {
        if (!fill()) {
            m_current = nullptr;
            m_token = m_failed ? Invalid : EndDocument;
            return m_token;
        }
    }
    m_current = &m_batch->events[m_next++];
    m_token = m_current->type;
    return m_token;
}

std::string_view KivoXmlPullReader::arenaView(std::uint32_t offset, std::uint32_t length) const
{
    return std::string_view(m_batch->arena.data() + offset, length);
}

std::string_view KivoXmlPullReader::name() const
{
    if (!m_current || (m_token != StartElement && m_token != EndElement))
        return std::string_view();
    return arenaView(m_current->name, m_current->length);
}

std::string_view KivoXmlPullReader::text() const
{
    if (!m_current || m_token != Characters)
        return std::string_view();
    return arenaView(m_current->name, m_current->length);
}

const KivoXmlPullReader::Attribute* KivoXmlPullReader::findAttribute(std::string_view name) const
{
    if (!m_current || m_token != StartElement)
        return nullptr;
    // Attribute names of a mesh file are a letter or a few and every vertex asks for three: a
    // byte loop instead of a call to memcmp per attribute (a twentieth of a 3MF load).
    const char* const arena = m_batch->arena.data();
    const Attribute* a = m_batch->attributes.data() + m_current->firstAttribute;
    for (const Attribute* const end = a + m_current->attributeCount; a != end; ++a) {
        if (a->nameLength != name.size())
            continue;
        const char* stored = arena + a->name;
        std::size_t i = 0;
        while (i < name.size() && stored[i] == name[i])
            ++i;
        if (i == name.size())
            return a;
    }
    return nullptr;
}

std::string_view KivoXmlPullReader::attribute(std::string_view name) const
{
    const Attribute* a = findAttribute(name);
    return a ? arenaView(a->value, a->valueLength) : std::string_view();
}

bool KivoXmlPullReader::hasAttribute(std::string_view name) const
{
    return findAttribute(name) != nullptr;
}

std::string_view KivoXmlPullReader::readElementText()
{
    if (m_token != StartElement)
        return std::string_view();
    // Nearly always one token, whose view into the batch is the text without a copy. The text
    // is copied only when it comes in pieces, or before its batch is given back.
    std::string_view result;
    bool copied = false;
    const auto copy = [&] {
        if (!copied)
            m_joined.assign(result.data(), result.size());
        copied = true;
    };
    for (;;) {
        if (!result.empty() && m_next >= m_batch->events.size())
            copy();
        const Token token = readNext();
        if (token != Characters) {
            if (token == StartElement) {
                // Text was expected: the document is treated as broken from here on.
                m_failed = true;
                m_next = m_batch->events.size();
                m_current = nullptr;
                m_token = Invalid;
            }
            return copied ? std::string_view(m_joined) : result;
        }
        const std::string_view piece = text();
        if (qint64(result.size()) + qint64(piece.size()) > kMaxToken)
            m_control.fail(QT_TRANSLATE_NOOP("KivoReadControl", " is too large."));
        if (result.empty() && !copied) {
            result = piece;
            continue;
        }
        copy();
        m_joined.append(piece.data(), piece.size());
        result = m_joined;
    }
}

void KivoXmlPullReader::skipCurrentElement()
{
    int depth = 1;
    while (depth > 0) {
        switch (readNext()) {
        case StartElement:
            ++depth;
            break;
        case EndElement:
            --depth;
            break;
        case Characters:
            break;
        default:
            return;
        }
    }
}
