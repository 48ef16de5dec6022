#pragma once
#include "KivoStateAttribute.h"
#include "Uniform.h"

#include <QMap>
#include <QPair>
#include <QSharedPointer>
#include <QString>
#include <QVector>

// The render state of a node: enabled capabilities (modes), attributes keyed by
// (type, member), per-texture-unit attributes and named uniforms. Entries carry value bits;
// modes keep theirs whole, attributes and uniforms keep only ValueOverride and
// ValueProtected. Attributes and uniforms are shared objects: one may sit in several sets.
// No operation fails; null attributes and uniforms are ignored.
class KivoStateSet
{
public:
    enum Values
    {
        ValueOn = 1,
        ValueOverride = 2,
        ValueProtected = 4,
        ValueUnset = 8
    };

    typedef QMap<unsigned int, unsigned int> ModeList;
    typedef QPair<KivoStateAttribute::Type, unsigned int> AttributeKey;
    typedef QPair<QSharedPointer<KivoStateAttribute>, unsigned int> AttributeEntry;
    typedef QMap<AttributeKey, AttributeEntry> AttributeList;
    typedef QVector<AttributeList> TextureAttributeList;
    typedef QPair<QSharedPointer<Uniform>, unsigned int> UniformEntry;
    typedef QMap<QString, UniformEntry> UniformList;

    KivoStateSet();

    // Inserts or replaces the capability's value.
    void setMode(unsigned int mode, unsigned int value);
    void removeMode(unsigned int mode);
    // ValueUnset when the capability is absent.
    unsigned int getMode(unsigned int mode) const;

    // Stores the attribute under its key, replacing another object held there; the value is
    // masked to ValueOverride | ValueProtected.
    template <class T>
    void setAttribute(const QSharedPointer<T>& attribute, unsigned int value = ValueOn)
    {
        if (attribute)
            setAttribute(m_attributeList, attribute.template staticCast<KivoStateAttribute>(), value);
    }
    // As setAttribute, in the map of the texture unit; the unit list grows to unit + 1 maps.
    template <class T>
    void setTextureAttribute(unsigned int unit, const QSharedPointer<T>& attribute,
                             unsigned int value = ValueOn)
    {
        if (!attribute)
            return;
        if (static_cast<unsigned int>(m_textureAttributeList.size()) <= unit)
            m_textureAttributeList.resize(static_cast<int>(unit) + 1);
        setAttribute(m_textureAttributeList[static_cast<int>(unit)],
                     attribute.template staticCast<KivoStateAttribute>(), value);
    }
    void removeAttribute(KivoStateAttribute::Type type, unsigned int member = 0);
    void removeAttribute(KivoStateAttribute* attribute);
    // Null when nothing is held under the key.
    QSharedPointer<KivoStateAttribute> getAttribute(KivoStateAttribute::Type type, unsigned int member = 0);
    QSharedPointer<const KivoStateAttribute> getAttribute(KivoStateAttribute::Type type,
                                                          unsigned int member = 0) const;
    // Nothing when the unit has no map.
    void removeTextureAttribute(unsigned int unit, KivoStateAttribute::Type type);
    void removeTextureAttribute(unsigned int unit, KivoStateAttribute* attribute);

    // Stores the uniform under its name, replacing another object held there; the value is
    // masked like an attribute's.
    void addUniform(const QSharedPointer<Uniform>& uniform, unsigned int value = ValueOn);
    void removeUniform(const QString& name);
    void removeUniform(Uniform* uniform);
    void removeUniform(const QSharedPointer<Uniform>& uniform);
    // Null when absent.
    QSharedPointer<Uniform> getUniform(const QString& name) const;
    // Shares every uniform of the other set into this one under its name; uniforms with
    // other names stay.
    void changeUniform(const QSharedPointer<KivoStateSet>& other);

    const ModeList& getModeList() const { return m_modeList; }
    const AttributeList& getAttributeList() const { return m_attributeList; }
    const TextureAttributeList& getTextureAttributeList() const { return m_textureAttributeList; }
    const UniformList& getUniformList() const { return m_uniformList; }

protected:
    void setAttribute(AttributeList& list, const QSharedPointer<KivoStateAttribute>& attribute,
                      unsigned int value);

private:
    ModeList m_modeList;
    AttributeList m_attributeList;
    TextureAttributeList m_textureAttributeList;
    UniformList m_uniformList;
};
