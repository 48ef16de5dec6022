/*
 * Turns expat's callbacks into a pull reader: readNext() hands out one token at a time, and when
 * the queue is used up fill() parses chunks until a token arrives, the input ends or parsing
 * fails. The callbacks copy names, text and attributes into one arena and record offsets, since
 * the arena may move while it grows. A refill clears arena, events and attributes, so views from
 * name(), text() and attribute() hold only until the next readNext(). setDevice() has to come
 * before reading.
 */
#include "KivoXmlPullReader.h"

#include "KivoReadControl.h"

#include <QIODevice>

#include <expat.h>

#include <cstring>

// kChunk: big enough that the handler calls dominate, small enough that the tokens of one chunk
// stay in the cache.

namespace {
// Separates the namespace from the local name in expat's names; no name contains it.
constexpr char kSeparator = '\n';
} // namespace

KivoXmlPullReader::KivoXmlPullReader(const KivoReadControl& control)
    : m_control(control)
{
}

KivoXmlPullReader::~KivoXmlPullReader()
{
    freeParser();
}

void KivoXmlPullReader::freeParser()
{
    if (m_parser)
        XML_ParserFree(m_parser);
    // Nulled because clear(), createParser() and the destructor all come through here.
    m_parser = nullptr;
}

void KivoXmlPullReader::createParser()
{
    freeParser();
    m_parser = XML_ParserCreateNS(nullptr, kSeparator);
    XML_SetUserData(m_parser, this);
    XML_SetElementHandler(m_parser, &KivoXmlPullReader::onStart, &KivoXmlPullReader::onEnd);
    XML_SetCharacterDataHandler(m_parser, &KivoXmlPullReader::onText);
}

void KivoXmlPullReader::clear()
{
    freeParser();
    m_device = nullptr;
    m_arena.clear();
    m_events.clear();
    m_attributes.clear();
    m_next = 0;
    m_token = NoToken;
    m_current = nullptr;
    m_offset = 0;
    m_handed = 0;
    m_finished = false;
    m_failed = false;
}

void KivoXmlPullReader::setDevice(QIODevice* device)
{
    // Has to run before the assignment, as it nulls m_device; the previous device is not closed.
    clear();
    m_device = device;
    createParser();
}

// A namespace "urn:x" and an element "item" arrive joined by the separator and give "item"; a name
// without a namespace has no separator and is returned whole.
std::string_view KivoXmlPullReader::localName(const char* name)
{
    const char* local = std::strrchr(name, kSeparator);
    return local ? std::string_view(local + 1) : std::string_view(name);
}

std::uint32_t KivoXmlPullReader::store(const char* text, std::size_t length)
{
    const std::size_t at = m_arena.size();
    m_arena.append(text, length);
    return std::uint32_t(at);
}

void KivoXmlPullReader::onStart(void* user, const char* name, const char** attributes)
{
    auto* self = static_cast<KivoXmlPullReader*>(user);
    const std::string_view local = localName(name);
    // The size of the attribute list before the loop is this element's first index: if an earlier
    // element left 2 attributes there, this one starts at 2.
    Event event{StartElement,
                self->store(local.data(), local.size()),
                std::uint32_t(local.size()),
                std::uint32_t(self->m_attributes.size()),
                0,
                XML_GetCurrentByteIndex(self->m_parser)};
    // expat passes names and values alternately, ended by a null pointer.
    for (const char** a = attributes; a[0]; a += 2) {
        // Prefixed attributes keep their namespace so that they never match a plain name.
        const std::size_t nameLength = std::strlen(a[0]);
        const std::size_t valueLength = std::strlen(a[1]);
        Attribute attribute;
        attribute.name = self->store(a[0], nameLength);
        attribute.nameLength = std::uint32_t(nameLength);
        attribute.value = self->store(a[1], valueLength);
        attribute.valueLength = std::uint32_t(valueLength);
        self->m_attributes.push_back(attribute);
        ++event.attributeCount;
    }
    self->m_events.push_back(event);
}

// expat calls this for a self-closing tag too, so depth counting needs no special case.
void KivoXmlPullReader::onEnd(void* user, const char* name)
{
    auto* self = static_cast<KivoXmlPullReader*>(user);
    const std::string_view local = localName(name);
    self->m_events.push_back(Event{EndElement, self->store(local.data(), local.size()), std::uint32_t(local.size()), 0,
                                   0, XML_GetCurrentByteIndex(self->m_parser)});
}

void KivoXmlPullReader::onText(void* user, const char* text, int length)
{
    auto* self = static_cast<KivoXmlPullReader*>(user);
    // expat may cut one run of text into several calls; the tokens join them again.
    if (!self->m_events.empty() && self->m_events.back().type == Characters
        && self->m_events.back().name + self->m_events.back().length == self->m_arena.size()) {
        // The last text ends exactly at the arena's end, so appending extends it in place: "ab" at
        // offset 10 followed by "cd" becomes length 4 at offset 10.
        self->m_arena.append(text, std::size_t(length));
        self->m_events.back().length += std::uint32_t(length);
        return;
    }
    self->m_events.push_back(Event{Characters, self->store(text, std::size_t(length)), std::uint32_t(length), 0, 0,
                                   XML_GetCurrentByteIndex(self->m_parser)});
}

// The queue is emptied first, so text that runs across chunks can come out as several Characters
// tokens; readElementText() joins them.
void KivoXmlPullReader::fill()
{
    m_events.clear();
    m_attributes.clear();
    m_arena.clear();
    m_next = 0;
    while (m_events.empty() && !m_finished && !m_failed) {
        if (!m_parser || !m_device) {
            m_failed = true;
            break;
        }
        // A chunk may hold no event at all (a comment, whitespace outside the root), so this is
        // the one place every stretch of input passes.
        m_control.pollCancel("task is canceled");
        void* buffer = XML_GetBuffer(m_parser, kChunk);
        if (!buffer) {
            m_failed = true;
            break;
        }
        const qint64 read = m_device->read(static_cast<char*>(buffer), kChunk);
        // A read error (-1) counts as the end of input like 0: expat gets an empty final buffer
        // and reports an error if the document is incomplete.
        m_finished = read <= 0;
        if (XML_ParseBuffer(m_parser, read > 0 ? int(read) : 0, m_finished) != XML_STATUS_OK) {
            // Tokens queued before the error stay in the queue and are handed out before Invalid.
            m_failed = true;
            break;
        }
        m_handed += qMax<qint64>(read, 0);
        // After a parse that went well expat's position is the start of the token it could not
        // finish, which it will scan again with the next chunk (or the end of this chunk).
        const qint64 at = XML_GetCurrentByteIndex(m_parser);
        // With 300 bytes handed over and the position at 250, 50 bytes wait in an unfinished
        // token; the limit stops one endless token from growing the buffer. fail() is called
        // outside the parse, so its exception does not pass through expat's C code.
        if (at >= 0 && m_handed - at > kMaxToken)
            m_control.fail(QStringLiteral(" is too large."));
    }
}

KivoXmlPullReader::Token KivoXmlPullReader::readNext()
{
    // After the end, further calls repeat the last token without reading the device.
    if (atEnd())
        return m_token;
    if (m_next >= m_events.size())
        fill();
    if (m_next < m_events.size()) {
        m_current = &m_events[m_next++];
        m_token = m_current->type;
        m_offset = m_current->offset;
        return m_token;
    }
    m_current = nullptr;
    m_token = m_failed ? Invalid : EndDocument;
    return m_token;
}

std::string_view KivoXmlPullReader::name() const
{
    // Text events keep their offset and length in the same fields, so the token type decides
    // whether name() or text() may read them.
    if (!m_current || (m_token != StartElement && m_token != EndElement))
        return std::string_view();
    return std::string_view(m_arena.data() + m_current->name, m_current->length);
}

std::string_view KivoXmlPullReader::text() const
{
    if (!m_current || m_token != Characters)
        return std::string_view();
    return std::string_view(m_arena.data() + m_current->name, m_current->length);
}

// An empty view means either a missing attribute or one with an empty value; hasAttribute() tells
// the two apart.
std::string_view KivoXmlPullReader::attribute(std::string_view name) const
{
    if (!m_current || m_token != StartElement)
        return std::string_view();
    for (std::uint32_t i = 0; i < m_current->attributeCount; ++i) {
        const Attribute& a = m_attributes[m_current->firstAttribute + i];
        if (std::string_view(m_arena.data() + a.name, a.nameLength) == name)
            return std::string_view(m_arena.data() + a.value, a.valueLength);
    }
    return std::string_view();
}

bool KivoXmlPullReader::hasAttribute(std::string_view name) const
{
    if (!m_current || m_token != StartElement)
        return false;
    for (std::uint32_t i = 0; i < m_current->attributeCount; ++i) {
        const Attribute& a = m_attributes[m_current->firstAttribute + i];
        if (std::string_view(m_arena.data() + a.name, a.nameLength) == name)
            return true;
    }
    return false;
}

// Has to be called on a StartElement and leaves the reader on its EndElement. If the input ends or
// fails first, the text gathered so far is returned, so the token has to be checked.
std::string KivoXmlPullReader::readElementText()
{
    std::string result;
    if (m_token != StartElement)
        return result;
    for (;;) {
        switch (readNext()) {
        case Characters:
            // The limit applies to the sum, because many pieces that each pass the check in fill()
            // could still add up without bound.
            if (qint64(result.size() + text().size()) > kMaxToken)
                m_control.fail(QStringLiteral(" is too large."));
            result.append(text());
            break;
        case EndElement:
            return result;
        case StartElement:
            // Text was expected: the document is treated as broken from here on.
            m_failed = true;
            m_events.clear();
            m_next = 0;
            m_current = nullptr;
            m_token = Invalid;
            return result;
        default:
            return result;
        }
    }
}

// Expects the element's StartElement to be current, hence the depth of 1: with one child inside,
// the depth runs 1, 2, 1, 0 and the reader stops on the outer end tag. It returns early when the
// input ends or fails.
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
