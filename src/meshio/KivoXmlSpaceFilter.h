#pragma once
// Drops the whitespace that directly follows a tag from XML text before it is parsed: the
// whitespace between tags, and the whitespace that starts an element's text. The mesh readers
// never look at it: element text is only ever read as numbers, where leading whitespace does not
// count. In a file written with indentation it is about half the bytes, and expat would scan
// each of its lines as two text tokens.
//
// The filter works on the bytes as they come, a chunk at a time, and keeps its place across
// chunks. Whitespace inside tags and attribute values, inside comments and processing
// instructions, after a comment or an instruction (the text may go on after it: "1<!-- -->  5"
// is no number, not 15), and text that follows other text stay as they are. What it does not follow (a
// CDATA section, a document type declaration, an encoding that is not a superset of ASCII) ends
// the filtering: the rest of the input passes unchanged. The filtered text is well-formed exactly
// when the input was.
#include <cstddef>

class KivoXmlSpaceFilter
{
public:
    // Filters `size` bytes in place; returns how many remain at the start of `data`.
    std::size_t filter(char* data, std::size_t size);
    // True until the filter has met something it does not follow.
    bool active() const { return m_state != State::Off; }

private:
    enum class State : unsigned char
    {
        Start,           // nothing seen yet
        Content,         // text between markup
        AfterMarkup,     // whitespace here is dropped
        MarkupOpen,      // after "<"
        Tag,             // inside a tag
        TagDoubleQuote,  // inside a tag's "..." value
        TagSingleQuote,  // inside a tag's '...' value
        Bang,            // after "<!"
        BangDash,        // after "<!-"
        Comment,         // inside "<!-- ... -->"
        CommentDash,     // after one "-" inside a comment
        CommentDashDash, // after "--" inside a comment
        Instruction,     // inside "<? ... ?>"
        InstructionMark, // after "?" inside an instruction
        Off,             // the rest passes unchanged
    };
    static State next(State state, char c);

    State m_state = State::Start;
};
