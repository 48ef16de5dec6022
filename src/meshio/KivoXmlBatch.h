#pragma once
// The tokens of one chunk of XML as KivoXmlPullReader hands them out: shared by the two parsers
// that fill it (expat and KivoXmlTokenizer).
#include "KivoXmlPullReader.h"

#include <cstddef>
#include <string>
#include <vector>

struct KivoXmlPullReader::Batch
{
    enum class End
    {
        More,     // the input goes on
        Finished, // the input ended after these tokens
        Failed,   // an XML error or a truncated document after these tokens
        TooLarge, // a token passed kMaxToken; these tokens are not handed out
        DocumentType, // a document type that is refused; these tokens are not handed out
    };

    std::string arena;
    std::vector<Event> events;
    std::vector<Attribute> attributes;
    End end = End::More;
    qint64 inputEnd = 0; // bytes of the input read up to the end of this chunk

    void reset()
    {
        arena.clear();
        events.clear();
        attributes.clear();
        end = End::More;
    }
    std::uint32_t store(const char* text, std::size_t length)
    {
        const std::size_t at = arena.size();
        arena.append(text, length);
        return std::uint32_t(at);
    }
    // Written field by field in place: a whole Event built on the stack and copied in costs a
    // stalled load per token.
    void addEvent(Token type, std::uint32_t name, std::uint32_t length, std::uint32_t firstAttribute = 0,
                  std::uint32_t attributeCount = 0)
    {
        Event& event = events.emplace_back();
        event.type = type;
        event.name = name;
        event.length = length;
        event.firstAttribute = firstAttribute;
        event.attributeCount = attributeCount;
    }
    // A parser may cut one run of text into several pieces; the tokens join them again as long
    // as nothing was stored between them.
    void addText(const char* text, std::size_t length)
    {
        if (!events.empty() && events.back().type == Characters
            && events.back().name + events.back().length == arena.size()) {
            arena.append(text, length);
            events.back().length += std::uint32_t(length);
            return;
        }
        addEvent(Characters, store(text, length), std::uint32_t(length));
    }
};
