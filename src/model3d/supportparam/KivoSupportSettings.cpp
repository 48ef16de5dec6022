/*
 * Carries the automatic-support parameters between the GUI store and a plain value, checks that a
 * generation can use them, and works out how far the resulting feet and base spread. of() and
 * applyTo() mirror each other over the same twelve fields, and operator== compares those twelve,
 * so a new field has to go into all three or it is lost on the way or its edits go unnoticed.
 * applyTo() writes without checking; error() is the separate test to make first.
 */
#include "KivoSupportSettings.h"

#include <QCoreApplication>

#include <cmath>

namespace {

// Finite and within [low, high]; a NaN fails every comparison and so is refused too.
bool within(float value, float low, float high)
{
    return std::isfinite(value) && value >= low && value <= high;
}

// Receives the bare English name out of the table in error() and translates it here, in the same
// context it was marked with; a different context would leave the name untranslated inside a
// translated sentence.
QString outOfRange(const char* what, float low, float high)
{
    return QCoreApplication::translate("KivoSupportSettings", "The %1 must be from %2 to %3.")
        .arg(QCoreApplication::translate("KivoSupportSettings", what))
        .arg(double(low))
        .arg(double(high));
}

} // namespace

KivoSupportSettings KivoSupportSettings::panelDefaults()
{
    // A default-constructed value is not the panel's: the base style, touch ratio, touch radius
    // and head length set below differ from the member initialisers. The touch end of a head comes
    // to 0.8 × 0.5 = 0.4 mm radius.
    KivoSupportSettings s;
    s.structure = KivoSupportParam::SUPPORT_STRUCTURE_TREE;
    s.shape = KivoSupportParam::SUPPORT_SHAPE_PLUS;
    s.baseStyle = KivoSupportParam::BASE_STYLE_FULL;
    s.touchHeadRate = 0.8f;
    s.pointSpace = 4.8f;
    s.touchPointRadius = 0.5f;
    s.headLength = 3.0f;
    s.bodyRadius = 1.0f;
    s.tiltAngle = 0.0f;
    s.footHeight = 1.0f;
    s.hasConn = true;
    s.internalSupport = true;
    return s;
}

KivoSupportSettings KivoSupportSettings::of(const KivoSupportParam& store)
{
    KivoSupportSettings s;
    s.structure = store.supportStyle();
    s.shape = store.supportShape();
    s.baseStyle = store.baseStyle();
    s.touchHeadRate = store.currentTouchHeadRate();
    s.pointSpace = store.supportPointSpace();
    s.touchPointRadius = store.supportTouchPointRadius();
    s.headLength = store.supportHeadLength();
    s.bodyRadius = store.supportBodyRadius();
    s.tiltAngle = store.tiltAngle();
    s.footHeight = store.footHeight();
    s.hasConn = store.hasConn();
    s.internalSupport = store.internalSupport();
    return s;
}

void KivoSupportSettings::applyTo(KivoSupportParam& store) const
{
    // The false arguments ask the setters not to tell the store's delegates.
    store.setSupportStyle(structure, false);
    store.setSupportShape(shape);
    store.setBaseStyle(baseStyle);
    store.setCurrentTouchHeadRate(touchHeadRate, false);
    store.setSupportPointSpace(pointSpace, false);
    store.setSupportTouchPointRadius(touchPointRadius, false);
    store.setSupportHeadLength(headLength, false);
    store.setSupportBodyRadius(bodyRadius, false);
    store.setTiltAngle(tiltAngle, false);
    store.setFootHeight(footHeight, false);
    store.setHasConn(hasConn);
    store.setInternalSupport(internalSupport);
}

// Checks run in table order, then structure, shape and base style, and the first failure decides
// the message: with spacing 0 and tilt 90, only the spacing is reported. The two switches need no
// check.
QString KivoSupportSettings::error() const
{
    // Wide enough for every value a panel or a one-click print sets, narrow enough that the point
    // grids and the part meshes stay of a size a plate can hold.
    struct Bound
    {
        const char* what;
        // The limits are float like the fields: 0.01f is slightly below the double 0.01, so double
        // limits would refuse a radius set to exactly the minimum.
        float value, low, high;
    };
    const Bound bounds[] = {
        {QT_TRANSLATE_NOOP("KivoSupportSettings", "support spacing"), pointSpace, 0.1f, 50.0f},
        {QT_TRANSLATE_NOOP("KivoSupportSettings", "touch point radius"), touchPointRadius, 0.01f, 10.0f},
        {QT_TRANSLATE_NOOP("KivoSupportSettings", "head length"), headLength, 0.01f, 50.0f},
        {QT_TRANSLATE_NOOP("KivoSupportSettings", "body radius"), bodyRadius, 0.01f, 10.0f},
        {QT_TRANSLATE_NOOP("KivoSupportSettings", "touch to head ratio"), touchHeadRate, 0.01f, 1.0f},
        {QT_TRANSLATE_NOOP("KivoSupportSettings", "tilt angle"), tiltAngle, 0.0f, 80.0f},
        {QT_TRANSLATE_NOOP("KivoSupportSettings", "base thickness"), footHeight, 0.0f, 20.0f},
    };
    for (const Bound& b : bounds)
        if (!within(b.value, b.low, b.high))
            return outOfRange(b.what, b.low, b.high);
    if (structure != KivoSupportParam::SUPPORT_STRUCTURE_TREE
        && structure != KivoSupportParam::SUPPORT_STRUCTURE_SINGLE)
        return QCoreApplication::translate("KivoSupportSettings", "The support pattern is unknown.");
    if (shape != KivoSupportParam::SUPPORT_SHAPE_PLUS && shape != KivoSupportParam::SUPPORT_SHAPE_OCTAGON)
        return QCoreApplication::translate("KivoSupportSettings", "The support shape is unknown.");
    // Relies on the base styles being numbered without gaps from POINT to FULL; a style added
    // after FULL is refused until this test is widened.
    if (baseStyle < KivoSupportParam::BASE_STYLE_POINT || baseStyle > KivoSupportParam::BASE_STYLE_FULL)
        return QCoreApplication::translate("KivoSupportSettings", "The base type is unknown.");
    return QString();
}

// Floats are compared exactly, so the smallest edit counts as a change, and a value holding a NaN
// differs even from its own copy.
bool KivoSupportSettings::operator==(const KivoSupportSettings& o) const
{
    return structure == o.structure && shape == o.shape && baseStyle == o.baseStyle && touchHeadRate == o.touchHeadRate
        && pointSpace == o.pointSpace && touchPointRadius == o.touchPointRadius && headLength == o.headLength
        && bodyRadius == o.bodyRadius && tiltAngle == o.tiltAngle && footHeight == o.footHeight && hasConn == o.hasConn
        && internalSupport == o.internalSupport;
}

double KivoSupportSettings::reachPastOutline() const
{
    const double r = double(bodyRadius);
    switch (baseStyle) {
    case KivoSupportParam::BASE_STYLE_POINT:
        return 1.5 * 2.0 * r;
    case KivoSupportParam::BASE_STYLE_TRIANGULAR:
    case KivoSupportParam::BASE_STYLE_FULL:
        // With the panel defaults, radius 1 and thickness 1 on a full base, this gives 2 + 0.5 ×
        // 1.001 = 2.5005 mm; a point base of the same radius gives 3 mm.
        return 2.0 * r + 0.5 * (double(footHeight) + 0.001);
    default:
        return 2.0 * r;
    }
}
