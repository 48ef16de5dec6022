#pragma once
// The namespace prefixes in scope while KivoXmlTokenizer reads a document: each prefix's innermost
// binding to a namespace URI, as the declarations of the open elements made them. It stands apart
// from the tokenizer, which scans bytes into tokens, because it is the one piece of the reading
// whose cost a document could drive: an element may declare thousands of prefixes and nest
// thousands deep. A lookup costs the same however deep the nesting or however many prefixes are
// in scope (linear probing over a table kept at most half full, with a hash multiplier drawn per
// scope, so that which prefixes share a probe run is not fixed for a document to be built
// around); a binding goes out of scope in time proportional to the bindings its element made.
//
// The rules are expat's in namespace mode: "xml" is bound from the start and only to the XML
// namespace, no other prefix to it, "xmlns" to nothing, no prefix to an empty URI or to the xmlns
// namespace, and no URI holds a line end (the separator of the names the reader reports). The
// default namespace is checked by the same rules but recorded nowhere: element names are reported
// local. One thread.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class KivoXmlNamespaceScope
{
public:
    // "xml" bound, nothing else.
    KivoXmlNamespaceScope();

    // How many bindings are in scope; what an element's unbind() goes back to.
    std::uint32_t depth() const { return std::uint32_t(m_bindings.size()); }
    // Binds `prefix` (null: the default namespace) to `uri`, hiding its binding so far until
    // unbind() goes below this one; false, changing nothing, where the rules above refuse it.
    bool bind(const char* prefix, std::uint32_t prefixLength, const char* uri, std::uint32_t uriLength);
    // Ends the bindings made since depth() was `depth`, innermost first; each prefix they hid is
    // bound as before them. A depth at or above depth() changes nothing.
    void unbind(std::uint32_t depth);
    // The URI `prefix` is bound to now; false when it is bound to none. `uri` points into the
    // scope and holds until the binding goes out of scope.
    bool lookup(const char* prefix, std::uint32_t length, std::string_view& uri) const;
    // Slots compared while resolving prefixes so far: the work the tests bound.
    std::uint64_t lookupSteps() const { return m_lookupSteps; }

private:
    struct Binding
    {
        std::uint32_t prefix, prefixLength, uri, uriLength; // in m_nsText
        std::uint32_t hidden; // 1 + the binding of the same prefix this one hides, 0 when none
    };

    // The slot of m_slots that holds the prefix, or the free slot where it would go.
    std::size_t slotOf(std::string_view prefix) const;
    std::size_t home(std::string_view prefix) const;
    std::string_view prefixOf(std::uint32_t slotValue) const;
    void eraseSlot(std::size_t slot);
    void growSlots();

    std::string m_nsText; // prefixes and namespace URIs of the bindings in scope
    std::vector<Binding> m_bindings;
    // The innermost binding of each prefix in scope (1 + its index in m_bindings, 0: free).
    std::vector<std::uint32_t> m_slots;
    std::size_t m_slotsUsed = 0;
    unsigned m_slotBits = 0;
    std::uint64_t m_multiplier = 0;
    mutable std::uint64_t m_lookupSteps = 0;
};
