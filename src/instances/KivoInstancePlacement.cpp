/*
 * Works out positions for models on the plate and turns each request into commands or entry lists
 * that it hands to the registry. New models and copies go through findInstanceLocation, which
 * tries spots beside the models already there; the entries then reach the registry, which adds and
 * selects them in one step. Dropping and arranging instead record the old and new placements with
 * the supports of each model, and push one command. Positions are measured from the plate's
 * centre, so a plate 200 wide reaches from -100 to 100.
 */
#include "KivoInstancePlacement.h"

#include "ArrangeInstancesCommand.h"
#include "InstancesPositionInfo.h"
#include "KivoGroup.h"
#include "KivoInstanceRegistry.h"
#include "KivoModelInstance.h"
#include "KivoPlaneConstraint.h"
#include "KivoPrinterPropertyManager.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoSupportCopier.h"
#include "MoveInstancesCommand.h"

#include <QRandomGenerator>
#include <QTime>

namespace {

// Distance left between a new model's box and the neighbour it is placed beside. It has to stay
// above zero, because boxesOverlap counts touching boxes as overlapping and would then refuse the
// spot next to the neighbour.
const float kPlacementGap = 4.0f;

// Two boxes are apart as soon as one axis separates them. The comparison is strict, so x ranges 0
// to 10 and 10 to 20 still overlap (10 > 10 is false), while 0 to 10 and 10.5 to 20 do not.
bool boxesOverlap(const KivoBoundingBoxf& a, const KivoBoundingBoxf& b)
{
    for (int axis = 0; axis < 3; ++axis) {
        if (qMax(a.min[axis], b.min[axis]) > qMin(a.max[axis], b.max[axis]))
            return false;
    }
    return true;
}

} // namespace

KivoInstancePlacement::KivoInstancePlacement(KivoModelInstanceManager& manager, KivoInstanceRegistry& registry)
    : manager(manager)
    , registry(registry)
{
}

QVector3D KivoInstancePlacement::buildArea()
{
    // The printer type is looked up on each call and not kept, so a caller sees the printer that
    // is current at that moment.
    const QString type = KivoPrinterTypeMgr::getInstance()->getPrinterType();
    return KivoPrinterPropertyManager::getInstance()->getPrinterProperty(type).computeBuildArea();
}

QVector2D KivoInstancePlacement::clampedPlaneOffset(const KivoBoundingBoxf& selection, const QVector2D& offset)
{
    // The limits are the full width and depth on either side of the centre. For a plate 200 wide
    // they are 200 and -200, while the plate itself ends at 100 and -100, so a selection can be
    // moved off the plate but not arbitrarily far.
    const QVector3D area = buildArea();
    KivoPlaneConstraint constraint;
    constraint.setConstraintArea(QVector2D(area.x(), area.y()), QVector2D(-area.x(), -area.y()));
    QVector2D clamped = offset;
    constraint.constrain(QVector2D(selection.max.x(), selection.max.y()),
                         QVector2D(selection.min.x(), selection.min.y()), clamped);
    return clamped;
}

// Tries four spots around each model in turn and takes the first that is free. The height is kept
// throughout; only x and y change. The instance must not be in the list itself, or its own box
// would count as an obstacle.
void KivoInstancePlacement::findInstanceLocation(KivoModelInstance* instance,
                                                 const QVector<QSharedPointer<KivoModelInstance>>& others)
{
    const QVector3D area = buildArea();
    const float width = area.x();
    const float depth = area.y();
    const float height = area.z();

    // The model is first moved to the plate's centre, so that the box read next is relative to x =
    // 0, y = 0. A candidate position can then be added to that box directly as an offset, without
    // moving the model for each try.
    const float h = instance->getPosition().z();
    instance->setPosition(QVector3D(0.0f, 0.0f, h));
    KivoBoundingBoxf box = instance->getBoundingBox();
    // An empty mesh has the empty box, whose infinite extents would become out-of-range integers
    // below; such a model is placed as the point at its position.
    if (!box.isValid())
        box = KivoBoundingBoxf(instance->getPosition(), instance->getPosition());
    const float sx = box.max.x() - box.min.x();
    const float sy = box.max.y() - box.min.y();
    // The model stays at the centre when it is too large for the plate or has no neighbours. The
    // size check also protects the random fallback: with sx below width, highX is never less than
    // lowX, so the remainder there never divides by zero.
    if (sx >= width || sy >= depth || others.isEmpty())
        return;

    const auto accepted = [&](float x, float y) {
        // The height test does not depend on x and y. A model that reaches below the plate or
        // above the build height fails it for every candidate and ends up at a random spot.
        if (box.min.z() < 0.0f || box.max.z() > height)
            return false;
        KivoBoundingBoxf candidate = box;
        candidate.min += QVector3D(x, y, 0.0f);
        candidate.max += QVector3D(x, y, 0.0f);
        if (candidate.min.x() < -width / 2 || candidate.max.x() > width / 2 || candidate.min.y() < -depth / 2
            || candidate.max.y() > depth / 2)
            return false;
        // Checked against every model, not just the neighbour the candidate came from, since a
        // spot beside one model may lie inside another.
        for (const QSharedPointer<KivoModelInstance>& other : others) {
            if (boxesOverlap(candidate, other->getBoundingBox()))
                return false;
        }
        return true;
    };

    for (const QSharedPointer<KivoModelInstance>& other : others) {
        const KivoBoundingBoxf o = other->getBoundingBox();
        const float midX = (o.min.x() + o.max.x()) * 0.5f;
        const float midY = (o.min.y() + o.max.y()) * 0.5f;
        // Left, right, behind and in front, in that order. With a neighbour from x = -10 to 10 and
        // a new model 20 wide, the left spot is -10 - (10 + 4) = -24; a box centred on its
        // position then covers -34 to -14, which leaves the gap of 4.
        const QVector2D candidates[4] = {
            QVector2D(o.min.x() - (sx * 0.5f + kPlacementGap), midY),
            QVector2D(o.max.x() + (sx * 0.5f + kPlacementGap), midY),
            QVector2D(midX, o.max.y() + (sy * 0.5f + kPlacementGap)),
            QVector2D(midX, o.min.y() - (sy * 0.5f + kPlacementGap)),
        };
        for (const QVector2D& c : candidates) {
            if (accepted(c.x(), c.y())) {
                instance->setPosition(QVector3D(c.x(), c.y(), h));
                return;
            }
        }
    }

    // No room beside any model: somewhere on the plate, checked against nothing.
    QRandomGenerator generator(static_cast<quint32>(QTime::currentTime().msec()));
    // The mask keeps 31 bits, so the value fits a non-negative int and the remainder below cannot
    // be negative.
    const int r1 = static_cast<int>(generator.generate() & 0x7FFFFFFF);
    const int r2 = static_cast<int>(generator.generate() & 0x7FFFFFFF);
    const int lowX = static_cast<int>(-width / 2 + sx / 2);
    const int highX = static_cast<int>(width / 2 - sx / 2);
    const int lowY = static_cast<int>(-depth / 2 + sy / 2);
    const int highY = static_cast<int>(depth / 2 - sy / 2);
    // Whole-number positions that keep a centred box on the plate. With width 200 and sx 20, lowX
    // is -90 and highX is 90, so the remainder is taken by 181 and x falls between -90 and 90,
    // both included.
    const int x = lowX + r1 % (highX - lowX + 1);
    const int y = lowY + r2 % (highY - lowY + 1);
    instance->setPosition(QVector3D(static_cast<float>(x), static_cast<float>(y), h));
}

void KivoInstancePlacement::addPlaced(const EntryList& entries)
{
    QVector<QSharedPointer<KivoModelInstance>> others = registry.allInstances();
    for (const KivoModelInstanceManager::EntryPtr& entry : entries) {
        findInstanceLocation(entry->instance.data(), others);
        // insertEntries takes an entry whose flag is set straight into the selection. Clearing it
        // leaves the selecting to the select command that addAndSelect pushes.
        entry->selected = false;
        // Without this, two models of the same batch could be given the same spot.
        others.append(entry->instance);
    }
    registry.addAndSelect(entries);
}

void KivoInstancePlacement::addInPlace(const EntryList& entries)
{
    for (const KivoModelInstanceManager::EntryPtr& entry : entries)
        entry->selected = false;
    registry.addAndSelect(entries);
}

void KivoInstancePlacement::duplicateSelection()
{
    // Includes the sources, so a copy is not put on top of its original. Each finished copy is
    // appended at the end of the loop to keep the copies apart as well.
    QVector<QSharedPointer<KivoModelInstance>> allInstances = registry.allInstances();
    EntryList newEntries;
    for (const KivoModelInstanceManager::EntryPtr& entry : registry.selectedEntries()) {
        KivoModelInstance* source = entry->instance.data();
        QSharedPointer<KivoModelInstance> copy = QSharedPointer<KivoModelInstance>::create(*source);
        QSharedPointer<KivoGroup> group = QSharedPointer<KivoGroup>::create();
        KivoSupportListPtr list = KivoSupportListPtr::create();
        findInstanceLocation(copy.data(), allInstances);
        // Supports have to move by as much as the copy did from its source; this is the shift
        // given to the support copier.
        const QVector3D offset = copy->getPosition() - source->getPosition();
        QSharedPointer<KivoGroup> sourceGroup;
        KivoSupportListPtr sourceList;
        registry.supportInfo(source, sourceGroup, sourceList);
        if (sourceList)
            KivoSupportCopier::copySupports(*sourceList, copy.data(), offset, *group, *list);
        // The supports travel as parked ones in the entry, and reattachSupports hands them over on
        // insertion. The list name is not taken over, so nameForList picks a free one.
        KivoModelInstanceManager::EntryPtr newEntry = KivoModelInstanceManager::EntryPtr::create();
        newEntry->instance = copy;
        newEntry->filePath = entry->filePath;
        newEntry->supportGroup = group;
        newEntry->supportInstanceList = list;
        newEntries.append(newEntry);
        allInstances.append(copy);
    }
    addInPlace(newEntries);
}

void KivoInstancePlacement::dropSelectionToPlate()
{
    InstancesPositionInfo info;
    for (const KivoModelInstanceManager::EntryPtr& entry : registry.selectedEntries()) {
        KivoModelInstance* instance = entry->instance.data();
        const QVector3D p = instance->getPosition();
        const KivoBoundingBoxf& box = instance->getBoundingBox();
        // The new height is the old one less the box's lowest z: a model at z = 12 whose box
        // starts at 5 goes to 7, and one that reaches 2 below the plate goes up by 2.
        info.oldPositions.insert(instance, p);
        // A model with an empty mesh stays where it is.
        info.newPositions.insert(instance, box.isValid() ? QVector3D(p.x(), p.y(), p.z() - box.min.z()) : p);
        registry.recordSupports(instance, info.oldSupportInfo, info.oldSupportInstanceListInfo);
    }
    registry.push(new MoveInstancesCommand(&manager, info));
}

void KivoInstancePlacement::applyArrangement(const QMap<KivoModelInstance*, QPair<QVector3D, QQuaternion>>& result)
{
    InstancesArrangeInfo info;
    bool changed = false;
    // The arrangement runs on the worker while the scene stays editable: a model removed in the
    // meantime keeps its place (its pointer may no longer be valid).
    const QVector<KivoModelInstance*> placed = KivoInstanceRegistry::instancesOf(registry.entries());
    // The key is only compared with registered pointers until it has been found among them;
    // reading through it any earlier could touch a deleted model.
    for (auto it = result.cbegin(); it != result.cend(); ++it) {
        KivoModelInstance* instance = it.key();
        if (!placed.contains(instance))
            continue;
        const QVector3D p = instance->getPosition();
        const QQuaternion q = instance->getAttitude();
        const QVector3D& np = it.value().first;
        const QQuaternion& nq = it.value().second;
        // Exact comparison on purpose (a NaN counts as a change).
        const bool same = p.x() == np.x() && p.y() == np.y() && p.z() == np.z() && q.scalar() == nq.scalar()
            && q.x() == nq.x() && q.y() == nq.y() && q.z() == nq.z();
        // One changed model is enough to push the command, which then covers the unchanged models
        // of the result too. If none differs, no undo step is made.
        changed = changed || !same;
        info.oldPlacements.insert(instance, qMakePair(p, q));
        info.newPlacements.insert(instance, it.value());
        registry.recordSupports(instance, info.oldSupportInfo, info.oldSupportInstanceListInfo);
    }
    if (!changed)
        return;
    // The same support records serve for both directions, as an arrangement replaces placements
    // and not the supports themselves.
    info.newSupportInfo = info.oldSupportInfo;
    info.newSupportInstanceListInfo = info.oldSupportInstanceListInfo;
    registry.push(new ArrangeInstancesCommand(&manager, info));
}
