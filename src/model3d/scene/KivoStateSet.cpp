/*
 * Stores a node's modes, attributes and uniforms in maps, where setting something again under the
 * same key replaces the earlier entry. The public setAttribute() and setTextureAttribute()
 * templates choose the map and pass it to the protected setAttribute(), which builds the key from
 * the attribute itself. Lookups go through value(), so asking for something absent adds no entry.
 */
#include "KivoStateSet.h"

namespace {
// Attributes and uniforms always apply when present; only the stacking bits are kept.
constexpr unsigned int kStoredBits = KivoStateSet::ValueOverride | KivoStateSet::ValueProtected;
}

KivoStateSet::KivoStateSet() = default;

void KivoStateSet::setMode(unsigned int mode, unsigned int value)
{
    m_modeList.insert(mode, value);
}

void KivoStateSet::removeMode(unsigned int mode)
{
    m_modeList.remove(mode);
}

unsigned int KivoStateSet::getMode(unsigned int mode) const
{
    return m_modeList.value(mode, ValueUnset);
}

// Shared by the node's own attributes and the texture units' maps; the caller picks the list.
void KivoStateSet::setAttribute(AttributeList& list, const QSharedPointer<KivoStateAttribute>& attribute,
                                unsigned int value)
{
    if (!attribute)
        return;
    // operator[] creates an entry with a null pointer when the key is new, so inserting and
    // replacing take the same path.
    AttributeEntry& entry = list[AttributeKey(attribute->getType(), attribute->getMember())];
    if (entry.first != attribute)
        entry.first = attribute;
    // The stored bits are 2 | 4 = 6: ValueOn alone (1) is kept as 0, while ValueOn | ValueOverride
    // (3) is kept as 2. A stored 0 therefore still means the attribute is present.
    entry.second = value & kStoredBits;
}

void KivoStateSet::removeAttribute(KivoStateAttribute::Type type, unsigned int member)
{
    m_attributeList.remove(AttributeKey(type, member));
}

// Goes by key: whatever object is held under the same type and member is removed, even if it is
// not this one.
void KivoStateSet::removeAttribute(KivoStateAttribute* attribute)
{
    if (!attribute)
        return;
    removeAttribute(attribute->getType(), attribute->getMember());
}

QSharedPointer<KivoStateAttribute> KivoStateSet::getAttribute(KivoStateAttribute::Type type, unsigned int member)
{
    // For an absent key, value() returns a default pair, whose first is the null pointer.
    return m_attributeList.value(AttributeKey(type, member)).first;
}

QSharedPointer<const KivoStateAttribute> KivoStateSet::getAttribute(KivoStateAttribute::Type type,
                                                                    unsigned int member) const
{
    return m_attributeList.value(AttributeKey(type, member)).first;
}

void KivoStateSet::removeTextureAttribute(unsigned int unit, KivoStateAttribute::Type type)
{
    // The unit list reaches just as far as the highest unit set so far, so the index must be
    // checked before use.
    if (unit >= static_cast<unsigned int>(m_textureAttributeList.size()))
        return;
    m_textureAttributeList[static_cast<int>(unit)].remove(AttributeKey(type, 0));
}

void KivoStateSet::removeTextureAttribute(unsigned int unit, KivoStateAttribute* attribute)
{
    if (!attribute || unit >= static_cast<unsigned int>(m_textureAttributeList.size()))
        return;
    m_textureAttributeList[static_cast<int>(unit)].remove(
        AttributeKey(attribute->getType(), attribute->getMember()));
}

void KivoStateSet::addUniform(const QSharedPointer<Uniform>& uniform, unsigned int value)
{
    if (!uniform)
        return;
    UniformEntry& entry = m_uniformList[uniform->getName()];
    if (entry.first != uniform)
        entry.first = uniform;
    entry.second = value & kStoredBits;
}

void KivoStateSet::removeUniform(const QString& name)
{
    m_uniformList.remove(name);
}

void KivoStateSet::removeUniform(Uniform* uniform)
{
    if (uniform)
        removeUniform(uniform->getName());
}

void KivoStateSet::removeUniform(const QSharedPointer<Uniform>& uniform)
{
    removeUniform(uniform.data());
}

QSharedPointer<Uniform> KivoStateSet::getUniform(const QString& name) const
{
    return m_uniformList.value(name).first;
}

void KivoStateSet::changeUniform(const QSharedPointer<KivoStateSet>& other)
{
    // Taking itself as source would clear the set's own stored bits while walking the same map.
    if (!other || other.data() == this)
        return;
    // ValueOn is masked to 0, so the other set's override and protected bits are not taken over,
    // and an entry already here under that name loses its own.
    for (const UniformEntry& entry : other->m_uniformList)
        addUniform(entry.first, ValueOn);
}
