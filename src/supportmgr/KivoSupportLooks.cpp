/*
 * Chooses the render state set that support groups and nodes are drawn with, by operation mode,
 * selection and view angle. The sets are shared: nodes and groups hold pointers to them, so
 * changing a uniform in one set reaches whatever uses it, while a change of look swaps the
 * pointer. The view angle is turned into one transparency value, which feeds the transparent sets
 * and also decides how much of a selected support is highlighted. The sets start empty, so
 * initStateSet must run before the first recolouring. Group looks come from the general and
 * automatic modes, node looks from support editing.
 */
#include "KivoSupportLooks.h"

#include "KivoColorSetting.h"
#include "KivoGroup.h"
#include "KivoStateSet.h"
#include "KivoSupportInstance.h"
#include "KivoSupportManager.h"
#include "KivoSupportRecords.h"
#include "KivoSupportSelection.h"
#include "KivoSupportStore.h"
#include "Uniform.h"

#include <QColor>
#include <QVector3D>

#include <cmath>

using KivoSupportRecords::isTouchPoint;

namespace {

const QString kAmbient = QStringLiteral("material.ambient");
const QString kDiffuse = QStringLiteral("material.diffuse");
const QString kTransparent = QStringLiteral("material.transparent");

// Ambient and diffuse get the same colour, as fractions of 0 to 1: a channel of 51 becomes 0.2.
// The colour's own alpha is not used; transparency has a separate uniform.
void fillLook(KivoStateSet& set, const QColor& colour, unsigned int flags)
{
    const QVector3D rgb(float(colour.redF()), float(colour.greenF()), float(colour.blueF()));
    set.addUniform(QSharedPointer<Uniform>::create(kAmbient, rgb), flags);
    set.addUniform(QSharedPointer<Uniform>::create(kDiffuse, rgb), flags);
}

} // namespace

KivoSupportLooks::KivoSupportLooks(KivoSupportParts& parts)
    : KivoSupportPart(parts)
    , m_pEditSelectedTransparentStateSet(QSharedPointer<KivoStateSet>::create())
    , m_pEditUnselectedTransparentStateSet(QSharedPointer<KivoStateSet>::create())
    , m_pEditSelectedStateSet(QSharedPointer<KivoStateSet>::create())
    , m_pEditUnselectedStateSet(QSharedPointer<KivoStateSet>::create())
    , m_pEditUnselectedOverrideStateSet(QSharedPointer<KivoStateSet>::create())
    , m_pGeneralSelectedStateSet(QSharedPointer<KivoStateSet>::create())
    , m_pGeneralUnselectedStateSet(QSharedPointer<KivoStateSet>::create())
    , m_pSliceModeStateSet(QSharedPointer<KivoStateSet>::create())
{
}

// The flag is part of each look: the edit sets are filled as protected, while the general, slice
// and neutral edit sets are filled as overriding. Two sets with the same colour, such as the plain
// and the overriding unselected one, are therefore not interchangeable.
void KivoSupportLooks::initStateSet()
{
    const unsigned int prot = KivoStateSet::ValueProtected;
    const unsigned int over = KivoStateSet::ValueOverride;
    fillLook(*m_pEditSelectedStateSet, KivoColorSetting::SUPPORT_MODE_EDIT_SELECTED_COLOR, prot);
    fillLook(*m_pEditUnselectedStateSet, KivoColorSetting::SUPPORT_MODE_EDIT_UNSELECT_COLOR, prot);
    fillLook(*m_pEditSelectedTransparentStateSet, KivoColorSetting::SUPPORT_MODE_EDIT_SELECTED_COLOR, prot);
    // Starts at 1.0 to agree with the initial m_transparency; setAngleValue returns early when the
    // value has not changed and would not correct a different start.
    m_pEditSelectedTransparentStateSet->addUniform(QSharedPointer<Uniform>::create(kTransparent, 1.0), prot);
    fillLook(*m_pEditUnselectedTransparentStateSet, KivoColorSetting::SUPPORT_MODE_EDIT_UNSELECT_COLOR, prot);
    m_pEditUnselectedTransparentStateSet->addUniform(QSharedPointer<Uniform>::create(kTransparent, 1.0), prot);
    fillLook(*m_pEditUnselectedOverrideStateSet, KivoColorSetting::SUPPORT_MODE_EDIT_UNSELECT_COLOR, over);
    fillLook(*m_pGeneralSelectedStateSet, KivoColorSetting::SUPPORT_GENERAL_SELECTED_COLOR, over);
    fillLook(*m_pGeneralUnselectedStateSet, KivoColorSetting::SUPPORT_GENERAL_UNSELECT_COLOR, over);
    fillLook(*m_pSliceModeStateSet, KivoColorSetting::SUPPORT_SLICE_MODE_COLOR, over);
}

// A value of zero or less has no logarithm and keeps t at 1. Nothing here asks for a redraw.
void KivoSupportLooks::setAngleValue(float value)
{
    m_angleValue = value;
    float t = 1.0f;
    if (value > 0.0f) {
        // Dividing by -ln 10 gives minus the base-ten logarithm: 0.5 gives about 0.30 and 0.1
        // gives 1. An input of 0.9 gives about 0.046, which is cut to 0, and 0.05 gives about
        // 1.30, which is capped at 1.
        t = float(std::log(double(value)) / -2.3025850929940455);
        if (t < 0.05f)
            t = 0.0f;
        if (t > 1.0f)
            t = 1.0f;
    }
    // Skips walking all the nodes again when the camera moves without a noticeable change.
    if (std::fabs(m_transparency - t) < 0.0001f)
        return;
    m_transparency = t;
    // In other modes the value is only stored; the uniform catches up when
    // changeSupportTransparentValue or changeUnselecteAttribute next runs.
    if (m_operationMode == 6)
        changeSupportTransparentValue();
}

void KivoSupportLooks::recolourForMode(int mode)
{
    switch (mode) {
    case 0:
    case 2:
    case 3:
    case 4:
    case 10:
        onGeneralModelChangeColor();
        break;
    case 5:
        onAutoSupportChangeColor();
        break;
    case 6:
        changeSupportTransparentValue();
        break;
    // Modes not listed keep whatever looks the supports have.
    default:
        break;
    }
}

void KivoSupportLooks::onGeneralModelChangeColor()
{
    for (const spKivoGroup& group : qAsConst(store().generatedGroups())) {
        if (group)
            group->setStateSet(m_pGeneralUnselectedStateSet);
    }
    for (const spKivoGroup& group : qAsConst(store().groups())) {
        if (group)
            group->setStateSet(m_pGeneralUnselectedStateSet);
    }
    // Must come last: a selected group that is also in the store's map has just been given the
    // unselected look, which this replaces.
    for (const spKivoGroup& group : qAsConst(selection().selectedGroups())) {
        if (group)
            group->setStateSet(m_pGeneralSelectedStateSet);
    }
}

// Selected groups get the same look as the rest, so the selection does not show in this mode.
void KivoSupportLooks::onAutoSupportChangeColor()
{
    for (const KivoSupportGroupMap* groups :
         {&store().generatedGroups(), &store().groups(), &selection().selectedGroups()}) {
        for (const spKivoGroup& group : *groups) {
            if (group)
                group->setStateSet(m_pEditUnselectedStateSet);
        }
    }
}

void KivoSupportLooks::updateTransparentUniform()
{
    const unsigned int prot = KivoStateSet::ValueProtected;
    // One uniform object serves both sets, so selected and unselected nodes cannot differ in
    // transparency.
    const auto uniform = QSharedPointer<Uniform>::create(kTransparent, m_transparency);
    m_pEditSelectedTransparentStateSet->addUniform(uniform, prot);
    m_pEditUnselectedTransparentStateSet->addUniform(uniform, prot);
}

// Touch points are skipped and keep their present look; changeSelectedAttribute and
// changeUnselecteAttribute are what recolour them.
void KivoSupportLooks::changeSupportTransparentValue()
{
    updateTransparentUniform();
    const bool showSelected = m_transparency >= m_transparencyThreshold;
    auto apply = [&](const spSupportInstanceList& list, const spSupportInstanceList& selected) {
        if (!list)
            return;
        const KivoSupportList nodes = *list;
        for (const QSharedPointer<KivoSupportInstance>& node : nodes) {
            if (!node || isTouchPoint(node.data()))
                continue;
            // A model without a selection yields a null list, which is tested before contains is
            // called on it.
            const bool selectedLook = selected && showSelected && selected->contains(node);
            node->setStateSet(selectedLook ? m_pEditSelectedTransparentStateSet : m_pEditUnselectedTransparentStateSet);
        }
    };
    for (auto it = store().lists().cbegin(); it != store().lists().cend(); ++it)
        apply(it.value(), selection().selected().value(it.key()));
    // Supports of no model have their selection under the null key.
    apply(store().detached(), selection().selected().value(nullptr));
}

void KivoSupportLooks::changeSelectedAttribute(spSupportInstanceList list)
{
    if (!list)
        return;
    const bool whole = m_transparency >= m_transparencyThreshold;
    const KivoSupportList nodes = *list;
    for (const QSharedPointer<KivoSupportInstance>& node : nodes) {
        // With the threshold at 0.5, a transparency of 0.3 highlights touch points only, and 0.5
        // or more highlights every node in the list.
        if (node && (whole || isTouchPoint(node.data())))
            node->setStateSet(m_pEditSelectedStateSet);
    }
}

void KivoSupportLooks::changeUnselecteAttribute(spSupportInstanceList list)
{
    if (!list)
        return;
    // The view angle may have changed outside mode 6, where the uniform is not refreshed, so this
    // is done before the transparent set is handed out.
    updateTransparentUniform();
    const KivoSupportList nodes = *list;
    for (const QSharedPointer<KivoSupportInstance>& node : nodes) {
        if (!node)
            continue;
        if (isTouchPoint(node.data()))
            node->setStateSet(m_pEditUnselectedStateSet);
        else
            node->setStateSet(m_operationMode == 6 ? m_pEditUnselectedTransparentStateSet : m_pEditUnselectedStateSet);
    }
}

void KivoSupportLooks::resetSelectedAttribute(const spSupportInstanceList& list)
{
    changeUnselecteAttribute(list);
}

void KivoSupportLooks::resetSelectedAttribute(KivoModelInstance* instance)
{
    const auto it = selection().selected().constFind(instance);
    if (it != selection().selected().cend())
        changeUnselecteAttribute(it.value());
}

// Unlike the other overloads this ignores the operation mode: below 0.999 only touch points are
// reset, and the other nodes keep the look they have.
void KivoSupportLooks::resetSelectedAttribute(const KivoSupportListMap& lists)
{
    const bool whole = m_transparency >= 0.999f;
    for (const spSupportInstanceList& list : lists) {
        if (!list)
            continue;
        for (const QSharedPointer<KivoSupportInstance>& node : *list) {
            if (node && (whole || isTouchPoint(node.data())))
                node->setStateSet(m_pEditUnselectedStateSet);
        }
    }
}

// Changes looks only; the selection itself stays as it is.
void KivoSupportLooks::resetAllSelectedAttribute()
{
    for (const spSupportInstanceList& list : qAsConst(selection().selected()))
        changeUnselecteAttribute(list);
    requestDraw();
}

void KivoSupportLooks::resetAllSupportAttribute()
{
    for (const spSupportInstanceList& list : qAsConst(store().lists())) {
        if (!list)
            continue;
        for (const QSharedPointer<KivoSupportInstance>& node : *list) {
            if (node)
                node->setStateSet(m_pEditUnselectedOverrideStateSet);
        }
    }
    requestDraw();
}
