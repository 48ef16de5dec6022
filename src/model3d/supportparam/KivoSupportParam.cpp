/*
 * Holds the support parameters in memory and passes changes on to the registered delegates. The
 * constructor fills the name maps, which serve both directions: value to text for display, and
 * text to value through valueByName in the setters. A notifying setter stores first and then calls
 * notifyUI; the callback carries no arguments, so a delegate reads the new values back from the
 * store.
 */
#include "KivoSupportParam.h"

namespace {

// The first value whose display name is exactly the text; false when none is.
template <class Key> bool valueByName(const QMap<Key, QString>& names, const QString& name, Key& value)
{
    // The map runs in ascending key order, so of two equal names the lower value would win. The
    // comparison is case-sensitive, and without a match `value` stays untouched, which the setters
    // by name rely on.
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        if (it.value() == name) {
            value = it.key();
            return true;
        }
    }
    return false;
}

} // namespace

KivoSupportParam* KivoSupportParam::Instance()
{
    // Deliberately never deleted: panels and managers destroyed late in any exit order still find it.
    static KivoSupportParam* store = new KivoSupportParam;
    return store;
}

KivoSupportParam::KivoSupportParam()
{
    // Translated once, in the language active when the store is first made.
    m_structureNames.insert(SUPPORT_STRUCTURE_TREE, QObject::tr("Tree"));
    m_structureNames.insert(SUPPORT_STRUCTURE_SINGLE, QObject::tr("Single"));
    m_shapeNames.insert(SUPPORT_SHAPE_PLUS, QObject::tr("Plus"));
    m_shapeNames.insert(SUPPORT_SHAPE_OCTAGON, QObject::tr("Octagon"));
    m_baseStyleNames.insert(BASE_STYLE_POINT, QObject::tr("Point"));
    m_baseStyleNames.insert(BASE_STYLE_LINEAR, QObject::tr("Linear"));
    m_baseStyleNames.insert(BASE_STYLE_TRIANGULAR, QObject::tr("Triangular"));
    m_baseStyleNames.insert(BASE_STYLE_FULL, QObject::tr("Full"));
    m_editModeNames.insert(EDIT_MODE_NORMAL, QObject::tr("Normal"));
    m_editModeNames.insert(EDIT_MODE_ADVANCED, QObject::tr("Advanced"));
    // The keys are decimal text that setCurrentTouchHeadRate can parse. Written alike with one
    // decimal, they sort as text in the same order as their numbers.
    m_rateNames.insert(QStringLiteral("1.0"), tr("100%"));
    m_rateNames.insert(QStringLiteral("0.9"), tr("90%"));
    m_rateNames.insert(QStringLiteral("0.8"), tr("80%"));
    m_rateNames.insert(QStringLiteral("0.7"), tr("70%"));
    m_rateNames.insert(QStringLiteral("0.6"), tr("60%"));
    m_rateNames.insert(QStringLiteral("0.5"), tr("50%"));
}

KivoSupportParam::~KivoSupportParam() = default;

void KivoSupportParam::notifyUI()
{
    // A copy: a delegate may register or unregister while being told.
    const QVector<KivoSupportParamDelegate*> delegates = m_delegates;
    // A delegate removed during the round is still called from the copy, so it has to outlive the
    // round; one added meanwhile waits for the next. A delegate that calls a notifying setter from
    // here starts a nested round.
    for (KivoSupportParamDelegate* delegate : delegates)
        delegate->supportParamValueChanged();
}

void KivoSupportParam::setSupportStyle(SupportStructure style, bool notify)
{
    m_structure = style;
    if (notify)
        notifyUI();
}

void KivoSupportParam::setSupportStyle(const QString& name, bool notify)
{
    // The result is not needed: an unknown name leaves the old structure in place, and the
    // delegates are still told when `notify` is set.
    valueByName(m_structureNames, name, m_structure);
    if (notify)
        notifyUI();
}

void KivoSupportParam::setSupportShape(const QString& name)
{
    valueByName(m_shapeNames, name, m_shape);
}

void KivoSupportParam::setBaseStyle(const QString& name, bool notify)
{
    valueByName(m_baseStyleNames, name, m_baseStyle);
    if (notify)
        notifyUI();
}

void KivoSupportParam::setEditModeStyle(const QString& name)
{
    valueByName(m_editModeNames, name, m_editMode);
}

void KivoSupportParam::setTouchPointStyle(SupportTouchPointStyle style, bool notify)
{
    m_touchPointStyle = style;
    if (notify)
        notifyUI();
}

void KivoSupportParam::setTouchPointStyle(const QString& name, bool notify)
{
    // No names are entered in this map, so a text never changes the style; only the notification
    // can have an effect.
    valueByName(m_touchPointStyleNames, name, m_touchPointStyle);
    if (notify)
        notifyUI();
}

void KivoSupportParam::setCurrentTouchHeadRate(float rate, bool notify)
{
    m_touchHeadRate = rate;
    if (notify)
        notifyUI();
}

void KivoSupportParam::setCurrentTouchHeadRate(const QString& rate, bool notify)
{
    // toFloat yields 0 for text it cannot parse, so unlike the setters by name this one does not
    // keep the old value: "0.5" stores 0.5, "50%" stores 0. Callers pass the map's key, not its
    // percent text.
    setCurrentTouchHeadRate(rate.toFloat(), notify);
}

void KivoSupportParam::setSupportTouchHeadTouchRate(float rate, bool notify)
{
    // A second name for the same setting; both write m_touchHeadRate.
    setCurrentTouchHeadRate(rate, notify);
}

void KivoSupportParam::setSupportPointSpace(float space, bool notify)
{
    m_pointSpace = space;
    if (notify)
        notifyUI();
}

void KivoSupportParam::setSupportTouchPointRadius(float radius, bool notify)
{
    // Leaves before storing and notifying: -0.1 changes nothing, while 0 is accepted.
    if (radius < 0.0f)
        return;
    m_touchPointRadius = radius;
    if (notify)
        notifyUI();
}

void KivoSupportParam::setSupportHeadLength(float length, bool notify)
{
    if (length < 0.0f)
        return;
    m_headLength = length;
    if (notify)
        notifyUI();
}

void KivoSupportParam::setSupportBodyRadius(float radius, bool notify)
{
    if (radius < 0.0f)
        return;
    m_bodyRadius = radius;
    if (notify)
        notifyUI();
}

void KivoSupportParam::setTiltAngle(float angle, bool notify)
{
    // Stored as given, negative angles included, unlike the radius and length setters above.
    m_tiltAngle = angle;
    if (notify)
        notifyUI();
}

void KivoSupportParam::setFootHeight(float height, bool notify)
{
    m_footHeight = height;
    if (notify)
        notifyUI();
}
