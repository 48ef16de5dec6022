/*
 * Keeps the bindings as a stack, their text end to end in one string, and a hash table from each
 * prefix to its innermost binding. Binding pushes onto the stack and repoints the prefix's slot;
 * unbinding pops and puts back the slot value that the binding saved. The table stores no prefixes
 * of its own but reads them through the stack, so the three must change in step.
 */
#include "KivoXmlNamespaceScope.h"

#include <functional>
#include <random>

namespace {

constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";
constexpr std::string_view kXmlnsNamespace = "http://www.w3.org/2000/xmlns/";

} // namespace

KivoXmlNamespaceScope::KivoXmlNamespaceScope()
{
    std::random_device seed;
    // The low bit makes the multiplier odd, so multiplying modulo 2^64 maps different hashes to
    // different products.
    m_multiplier = ((std::uint64_t(seed()) << 32) ^ seed()) | 1u;
    m_slotBits = 4;
    m_slots.assign(std::size_t(1) << m_slotBits, 0);
    // The "xml" prefix is bound without a declaration.
    bind("xml", 3, kXmlNamespace.data(), std::uint32_t(kXmlNamespace.size()));
}

bool KivoXmlNamespaceScope::bind(const char* prefix, std::uint32_t prefixLength, const char* uri,
                                 std::uint32_t uriLength)
{
    const std::string_view namespaceUri(uri, uriLength);
    const std::string_view name(prefix ? prefix : "", prefixLength);
    // The separator in a namespace would split the names expat reports.
    if (namespaceUri.find('\n') != std::string_view::npos)
        return false;
    const bool mustBeXml = name == "xml";
    if (prefix && (namespaceUri.empty() || name == "xmlns"))
        return false;
    if (mustBeXml != (namespaceUri == kXmlNamespace) || namespaceUri == kXmlnsNamespace)
        return false;
    // The default namespace names no reported name: element names are reported local.
    if (!prefix)
        return true;
    // Grows before slotOf() picks a slot, because growing moves the entries. With 16 slots and 8
    // in use, 18 > 16 doubles the table, even if the prefix is already there.
    if ((m_slotsUsed + 1) * 2 > m_slots.size())
        growSlots();
    const auto at = std::uint32_t(m_nsText.size());
    m_nsText.append(prefix, prefixLength);
    m_nsText.append(uri, uriLength);
    const std::size_t slot = slotOf(name);
    const std::uint32_t hidden = m_slots[slot];
    // With "xml" at index 0, a first "p" gets slot value 2; a nested "p" saves 2 as hidden and
    // sets the slot to 3.
    m_bindings.push_back(Binding{at, prefixLength, at + prefixLength, uriLength, hidden});
    m_slots[slot] = std::uint32_t(m_bindings.size());
    if (!hidden)
        ++m_slotsUsed;
    return true;
}

void KivoXmlNamespaceScope::unbind(std::uint32_t bindings)
{
    if (m_bindings.size() <= bindings)
        return;
    // Innermost first: each binding is its prefix's innermost when it goes out of scope.
    for (auto i = std::uint32_t(m_bindings.size()); i-- > bindings;) {
        const Binding& b = m_bindings[i];
        const std::size_t slot = slotOf(std::string_view(m_nsText.data() + b.prefix, b.prefixLength));
        if (b.hidden) {
            m_slots[slot] = b.hidden;
        } else {
            eraseSlot(slot);
            --m_slotsUsed;
        }
    }
    // Cut only after the loop, which still reads prefixes through both. Text is appended in
    // binding order, so the first dropped prefix marks where the dropped text starts.
    m_nsText.resize(m_bindings[bindings].prefix);
    m_bindings.resize(bindings);
}

bool KivoXmlNamespaceScope::lookup(const char* prefix, std::uint32_t length, std::string_view& uri) const
{
    const std::uint32_t value = m_slots[slotOf(std::string_view(prefix, length))];
    if (!value)
        return false;
    const Binding& b = m_bindings[value - 1];
    uri = std::string_view(m_nsText.data() + b.uri, b.uriLength);
    return true;
}

std::size_t KivoXmlNamespaceScope::home(std::string_view prefix) const
{
    // Takes the top bits of the product: with 4 slot bits the shift is 60 and the result 0 to 15.
    return std::size_t((std::hash<std::string_view>()(prefix) * m_multiplier) >> (64 - m_slotBits));
}

std::string_view KivoXmlNamespaceScope::prefixOf(std::uint32_t slotValue) const
{
    const Binding& b = m_bindings[slotValue - 1];
    return std::string_view(m_nsText.data() + b.prefix, b.prefixLength);
}

std::size_t KivoXmlNamespaceScope::slotOf(std::string_view prefix) const
{
    const std::size_t mask = m_slots.size() - 1;
    // Ends because the table always keeps free slots.
    for (std::size_t slot = home(prefix);; slot = (slot + 1) & mask) {
        ++m_lookupSteps;
        const std::uint32_t value = m_slots[slot];
        if (!value || prefixOf(value) == prefix)
            return slot;
    }
}

void KivoXmlNamespaceScope::eraseSlot(std::size_t slot)
{
    // Moves back each entry after it that the freed slot lies between its home and itself, so
    // that no probe stops early at the hole.
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t next = (slot + 1) & mask; m_slots[next]; next = (next + 1) & mask) {
        const std::size_t wanted = home(prefixOf(m_slots[next]));
        // Distances wrap with the mask. For a hole at 15 and an entry at 1, a home of 15 gives 2
        // >= 2 and moves it; a home of 0 gives 1 and leaves it.
        if (((next - wanted) & mask) >= ((next - slot) & mask)) {
            m_slots[slot] = m_slots[next];
            slot = next;
        }
    }
    m_slots[slot] = 0;
}

void KivoXmlNamespaceScope::growSlots()
{
    // The bit count must rise before the loop, since home() uses it.
    std::vector<std::uint32_t> old(std::size_t(1) << ++m_slotBits, 0);
    old.swap(m_slots);
    for (const std::uint32_t value : old) {
        if (!value)
            continue;
        const std::size_t mask = m_slots.size() - 1;
        std::size_t slot = home(prefixOf(value));
        while (m_slots[slot])
            slot = (slot + 1) & mask;
        m_slots[slot] = value;
    }
}
