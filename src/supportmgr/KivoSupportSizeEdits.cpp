/*
 * Changes touch point radius, head length, body radius and touch-head rate of the selected
 * supports. The first three run as an edit: begin notes the old values and a snapshot, changing
 * applies a value live, and end applies the value held by KivoSupportParam, pushes one command and
 * empties the notes. The rate is edited in a single call. The onInternal methods apply a set of
 * values, or restore a snapshot, and then report the sizes of one support to the UI. Empty m_old
 * maps mean that no edit is open.
 */
#include "KivoSupportSizeEdits.h"

#include "ChangedHeadLengthCommand.h"
#include "ChangedSupportBodyRadiusCommand.h"
#include "ChangedSupportTouchPointCommand.h"
#include "ChangedTouchHeadRateCommand.h"
#include "KivoSupportGeometry.h"
#include "KivoSupportInstance.h"
#include "KivoSupportManager.h"
#include "KivoSupportParam.h"
#include "KivoSupportRecords.h"
#include "KivoSupportSelection.h"
#include "KivoSupportTreeData.h"
#include "KivoUIDelegate.h"
#include "NotifySelectedSupportArgs.h"

#include <QSet>
#include <QUndoStack>

using KivoSupportRecords::isTouchPoint;

KivoSupportSizeEdits::KivoSupportSizeEdits(KivoSupportParts& parts)
    : KivoSupportPart(parts)
{
}

// A snapshot takes precedence over the values: it puts recorded sizes back, where running the
// update again would compute them anew. The values are used only when the snapshot is empty.
template <typename Update>
void KivoSupportSizeEdits::applyOrRestore(const QMap<KivoSupportInstance*, float>& values,
                                          const SupportSizeSnapshot& exact, Update update)
{
    if (!exact.isEmpty()) {
        KivoSupportGeometry::restoreSizes(exact);
        return;
    }
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        update(it.value(), it.key());
}

// Sends whatever the caller found. A size that was not found goes out with the default of
// NotifySelectedSupportArgs, unlike in the selection, which reports complete sets only.
void KivoSupportSizeEdits::reportSizes(const NotifySelectedSupportArgs& args)
{
    const QVector<KivoUIDelegate*> delegates = uiDelegates();
    for (KivoUIDelegate* delegate : delegates) {
        if (delegate)
            delegate->onSelectedOneWholeSupports(args);
    }
}

void KivoSupportSizeEdits::onInternalChangedSupportTouchPoint(QMap<KivoSupportInstance*, float> values,
                                                              const SupportSizeSnapshot& exact)
{
    applyOrRestore(values, exact, [](float value, KivoSupportInstance* node) {
        KivoSupportGeometry::updateTouchPointSize(value, node);
    });
    // One support speaks for all: the first key of a QMap with pointer keys is the lowest address,
    // not the node selected first. The keys are needed for this even when a snapshot was restored.
    // Without a record the report is left out, but the change is still signalled and drawn.
    const QSharedPointer<KivoSupportTreeData> r = values.isEmpty() ? nullptr : values.firstKey()->treeRelation();
    if (r) {
        NotifySelectedSupportArgs args;
        args.touchPointRadius = r->startRadius;
        QSharedPointer<KivoSupportTreeData> head;
        // A touch point with a record below it is a top end, so the head is next and the body lies
        // further down: from touch point, head, joint and body, the walk starts at the joint and
        // stops at the body.
        if ((head = r->nextSupport())) {
            args.headLength = head->length;
            for (QSharedPointer<KivoSupportTreeData> below = head->nextSupport(); below; below = below->nextSupport()) {
                if (below->type == KivoSupportTreeData::SUPPORT_DATA_BODY) {
                    args.bodyRadius = below->endRadius;
                    break;
                }
            }
        } else if (r->presSupports.size() == 1) {
            // A touch point with nothing below it is the lower end on the model. The chain is read
            // upwards instead, through first upper records, to the nearest body.
            head = r->presSupports.first();
            args.headLength = head->length;
            for (QSharedPointer<KivoSupportTreeData> above = head->presSupports.value(0); above;
                 above = above->presSupports.value(0)) {
                if (above->type == KivoSupportTreeData::SUPPORT_DATA_BODY) {
                    args.bodyRadius = above->endRadius;
                    break;
                }
            }
        }
        // The rate compares the head's start with the touch point: 0.3 over 0.2 gives 1.5. It is
        // worked out after the update, so it shows the new radius.
        if (head)
            args.touchHeadRate = head->startRadius / args.touchPointRadius;
        reportSizes(args);
    }
    emitSupportChanged();
    requestDraw();
}

void KivoSupportSizeEdits::onInternalChangedHeadLength(QMap<KivoSupportInstance*, float> values,
                                                       const SupportSizeSnapshot& exact)
{
    applyOrRestore(values, exact,
                   [](float value, KivoSupportInstance* node) { KivoSupportGeometry::updateHeadLength(value, node); });
    const QSharedPointer<KivoSupportTreeData> r = values.isEmpty() ? nullptr : values.firstKey()->treeRelation();
    if (r) {
        // A top head has its touch point above and its joint below; a head on the model has them
        // the other way round. Taking the wrong side would report the joint's radius as the touch
        // point's.
        const bool top = r->type == KivoSupportTreeData::SUPPORT_DATA_HEAD;
        const QSharedPointer<KivoSupportTreeData> touch = top ? r->presSupports.value(0) : r->nextSupport();
        const QSharedPointer<KivoSupportTreeData> joint = top ? r->nextSupport() : r->presSupports.value(0);
        NotifySelectedSupportArgs args;
        if (touch)
            args.touchPointRadius = touch->startRadius;
        args.headLength = r->length;
        // The joint's radius is reported as the body radius, which saves the walk to the body
        // itself.
        if (joint)
            args.bodyRadius = joint->startRadius;
        if (touch)
            args.touchHeadRate = r->startRadius / args.touchPointRadius;
        reportSizes(args);
    }
    emitSupportChanged();
    requestDraw();
}

void KivoSupportSizeEdits::onInternalChangedSupportBodyRadius(QMap<KivoSupportInstance*, float> values,
                                                              const SupportSizeSnapshot& exact)
{
    applyOrRestore(values, exact,
                   [](float value, KivoSupportInstance* node) { KivoSupportGeometry::updateBodyRadius(value, node); });
    // beginEditSupportBodyRadius keys its values by the lowest node of a chain, so the sizes are
    // gathered by climbing from there through first upper records.
    QSharedPointer<KivoSupportTreeData> r = values.isEmpty() ? nullptr : values.firstKey()->treeRelation();
    if (r) {
        NotifySelectedSupportArgs args;
        QSet<KivoSupportTreeData*> seen;
        while (r && !seen.contains(r.data())) {
            seen.insert(r.data());
            // Each body on the way overwrites the one before. With a trunk of radius 0.5 and a
            // first branch of 0.4 on it, 0.4 is reported.
            if (r->type == KivoSupportTreeData::SUPPORT_DATA_BODY)
                args.bodyRadius = r->startRadius;
            if (r->presSupports.isEmpty())
                break;
            r = r->presSupports.first();
        }
        // The climb normally ends at the top record, which is read as the touch point, with the
        // head just below it. A null upper record ends it with nothing to read.
        if (r) {
            args.touchPointRadius = r->startRadius;
            if (const QSharedPointer<KivoSupportTreeData> head = r->nextSupport()) {
                args.headLength = head->length;
                args.touchHeadRate = head->startRadius / args.touchPointRadius;
            }
        }
        reportSizes(args);
    }
    emitSupportChanged();
    requestDraw();
}

void KivoSupportSizeEdits::onInternalChangedSupportTouchHeadRate(QMap<KivoSupportInstance*, float> values,
                                                                 const SupportSizeSnapshot& exact)
{
    applyOrRestore(values, exact, [](float value, KivoSupportInstance* node) {
        KivoSupportGeometry::updateTouchHeadRate(value, node);
    });
    const QSharedPointer<KivoSupportTreeData> r = values.isEmpty() ? nullptr : values.firstKey()->treeRelation();
    if (r) {
        NotifySelectedSupportArgs args;
        args.touchPointRadius = r->startRadius;
        // headOfTouchPoint finds the head for a top end as well as for an end on the model, so no
        // direction is chosen here. The body radius is read from the head's end.
        if (const QSharedPointer<KivoSupportTreeData> head = KivoSupportGeometry::headOfTouchPoint(*r)) {
            args.headLength = head->length;
            args.bodyRadius = head->endRadius;
            args.touchHeadRate = head->startRadius / args.touchPointRadius;
        }
        reportSizes(args);
    }
    emitSupportChanged();
    requestDraw();
}

// Call once per edit: a second call would overwrite the old radii with the ones reached so far.
// The map's keys are raw pointers, so the nodes have to live until the edit ends.
void KivoSupportSizeEdits::beginEditTouchPointSize()
{
    for (const spSupportInstanceList& list : qAsConst(selection().selected())) {
        if (!list)
            continue;
        for (const QSharedPointer<KivoSupportInstance>& node : *list) {
            // Takes touch points on both ends of a support, and is false for a null node or one
            // without a record.
            if (isTouchPoint(node.data())) {
                m_oldTouchPointSizes.insert(node.data(), node->treeRelation()->startRadius);
                KivoSupportGeometry::captureTouchSize(m_touchSizesBefore, node->treeRelation());
            }
        }
    }
}

void KivoSupportSizeEdits::editTouchPointSizeChanging(float radius)
{
    // A value that arrives with no edit open is handled as a whole edit of its own: begin, apply,
    // end, one undo step. Inside an open edit it only changes the sizes, and the step waits for
    // the end.
    const bool opened = m_oldTouchPointSizes.isEmpty();
    if (opened)
        beginEditTouchPointSize();
    for (auto it = m_oldTouchPointSizes.cbegin(); it != m_oldTouchPointSizes.cend(); ++it)
        KivoSupportGeometry::updateTouchPointSize(radius, it.key());
    // The end takes its radius from KivoSupportParam, not from this argument, so the parameter
    // must hold the new value by now.
    if (opened)
        endEditTouchPointSize();
    requestDraw();
}

void KivoSupportSizeEdits::endEditTouchPointSize()
{
    // An edit that holds no support (none selected, or the field's entry ended after its value
    // was taken) is no step: an empty one would be an undo that changes nothing.
    if (m_oldTouchPointSizes.isEmpty())
        return;
    QMap<KivoSupportInstance*, float> values;
    // All supports of the edit get this one radius, whatever sizes they had before; the differing
    // old ones stay in m_oldTouchPointSizes for the undo.
    const float radius = KivoSupportParam::Instance()->supportTouchPointRadius();
    for (auto it = m_oldTouchPointSizes.cbegin(); it != m_oldTouchPointSizes.cend(); ++it)
        values.insert(it.key(), radius);
    // The result kept as the push applies it, so that every redo gives back exactly this.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        KivoSupportGeometry::updateTouchPointSize(it.value(), it.key());
    // recaptured() has to be called after the loop above, or the command would keep the old sizes
    // as its result.
    push(new ChangedSupportTouchPointCommand(&front(), m_oldTouchPointSizes, values, m_touchSizesBefore,
                                             m_touchSizesBefore.recaptured()));
    // Emptying the map closes the edit; otherwise the next value would be applied to these nodes
    // even if the selection had changed.
    m_oldTouchPointSizes.clear();
    m_touchSizesBefore.clear();
}

void KivoSupportSizeEdits::beginEditSupportHeadLength()
{
    for (const spSupportInstanceList& list : qAsConst(selection().selected())) {
        if (!list)
            continue;
        for (const QSharedPointer<KivoSupportInstance>& node : *list) {
            const QSharedPointer<KivoSupportTreeData> record = node ? node->treeRelation() : nullptr;
            // Heads at the top and heads on the model are both resized, so a support standing on
            // the model enters two nodes.
            if (record
                && (record->type == KivoSupportTreeData::SUPPORT_DATA_HEAD
                    || record->type == KivoSupportTreeData::SUPPORT_DATA_MODEL_HEAD)) {
                m_oldHeadLengths.insert(node.data(), record->length);
                KivoSupportGeometry::captureHeadLength(m_headLengthsBefore, record);
            }
        }
    }
}

void KivoSupportSizeEdits::editSupportHeadLengthChanging(float length)
{
    // Remembered before the begin fills the map; afterwards an edit opened here could not be told
    // from one the caller opened and will end.
    const bool opened = m_oldHeadLengths.isEmpty();
    if (opened)
        beginEditSupportHeadLength();
    for (auto it = m_oldHeadLengths.cbegin(); it != m_oldHeadLengths.cend(); ++it)
        KivoSupportGeometry::updateHeadLength(length, it.key());
    if (opened)
        endEditSupportHeadLength();
    requestDraw();
}

void KivoSupportSizeEdits::endEditSupportHeadLength()
{
    // An edit that holds no support (none selected, or the field's entry ended after its value
    // was taken) is no step: an empty one would be an undo that changes nothing.
    if (m_oldHeadLengths.isEmpty())
        return;
    QMap<KivoSupportInstance*, float> values;
    // The length comes from the parameters, as the last value passed to
    // editSupportHeadLengthChanging is not stored.
    const float length = KivoSupportParam::Instance()->supportHeadLength();
    for (auto it = m_oldHeadLengths.cbegin(); it != m_oldHeadLengths.cend(); ++it)
        values.insert(it.key(), length);
    // The result kept as the push applies it, so that every redo gives back exactly this.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        KivoSupportGeometry::updateHeadLength(it.value(), it.key());
    // Both snapshots cover the same records, taken before the first change of the edit and after
    // the last.
    push(new ChangedHeadLengthCommand(&front(), m_oldHeadLengths, values, m_headLengthsBefore,
                                      m_headLengthsBefore.recaptured()));
    m_oldHeadLengths.clear();
    m_headLengthsBefore.clear();
}

// Enters each chain under its lowest record, whichever of its parts are selected. For a selected
// branch this is the bottom of the whole tree, further down than the branch's selection unit goes.
void KivoSupportSizeEdits::beginEditSupportBodyRadius()
{
    for (const spSupportInstanceList& list : qAsConst(selection().selected())) {
        if (!list)
            continue;
        // Spares repeated walks. When the touch point is listed first, its walk marks touch point,
        // head, joint and body and enters the foot; the next three are skipped. The foot is never
        // marked, so it is entered again with the same radius, which changes nothing.
        QSet<KivoSupportTreeData*> passed;
        for (const QSharedPointer<KivoSupportInstance>& node : *list) {
            QSharedPointer<KivoSupportTreeData> record = node ? node->treeRelation() : nullptr;
            if (!record || passed.contains(record.data()))
                continue;
            // Stops the descent in a chain that loops.
            QSet<KivoSupportTreeData*> walked{record.data()};
            for (QSharedPointer<KivoSupportTreeData> next = record->nextSupport();
                 next && !walked.contains(next.data()); next = record->nextSupport()) {
                passed.insert(record.data());
                walked.insert(next.data());
                record = next;
            }
            // A lowest record without a node is left out, since the radius is applied through the
            // node.
            if (const QSharedPointer<KivoSupportInstance> lowest = record->supportInstance()) {
                m_oldBodyRadii.insert(lowest.data(), record->startRadius);
                KivoSupportGeometry::captureBodyRadius(m_bodyRadiiBefore, record);
            }
        }
    }
}

void KivoSupportSizeEdits::editSupportBodyRadiusChanging(float radius)
{
    // Opens an edit when none is open, but does not end it, unlike the touch point and head length
    // versions: the undo step comes with endEditSupportBodyRadius.
    if (m_oldBodyRadii.isEmpty())
        beginEditSupportBodyRadius();
    for (auto it = m_oldBodyRadii.cbegin(); it != m_oldBodyRadii.cend(); ++it)
        KivoSupportGeometry::updateBodyRadius(radius, it.key());
    requestDraw();
}

void KivoSupportSizeEdits::endEditSupportBodyRadius()
{
    // An edit that holds no support (none selected, or the field's entry ended after its value
    // was taken) is no step: an empty one would be an undo that changes nothing.
    if (m_oldBodyRadii.isEmpty())
        return;
    QMap<KivoSupportInstance*, float> values;
    const float radius = KivoSupportParam::Instance()->supportBodyRadius();
    for (auto it = m_oldBodyRadii.cbegin(); it != m_oldBodyRadii.cend(); ++it)
        values.insert(it.key(), radius);
    // The result kept as the push applies it, so that every redo gives back exactly this.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        KivoSupportGeometry::updateBodyRadius(it.value(), it.key());
    push(new ChangedSupportBodyRadiusCommand(&front(), m_oldBodyRadii, values, m_bodyRadiiBefore,
                                             m_bodyRadiiBefore.recaptured()));
    m_oldBodyRadii.clear();
    m_bodyRadiiBefore.clear();
}

// A complete edit in one call. The first argument is ignored: the old rate is worked out for each
// support, as the selected ones may differ.
void KivoSupportSizeEdits::editSupportTouchAndHeadRate(float, float newRate)
{
    QMap<KivoSupportInstance*, float> values;
    SupportSizeSnapshot before;
    for (const spSupportInstanceList& list : qAsConst(selection().selected())) {
        if (!list)
            continue;
        for (const QSharedPointer<KivoSupportInstance>& node : *list) {
            if (!isTouchPoint(node.data()))
                continue;
            const QSharedPointer<KivoSupportTreeData> touch = node->treeRelation();
            // Model touch points and little-support balls reach their head (or none) another way.
            const QSharedPointer<KivoSupportTreeData> head = KivoSupportGeometry::headOfTouchPoint(*touch);
            if (!head
                || (head->type != KivoSupportTreeData::SUPPORT_DATA_HEAD
                    && head->type != KivoSupportTreeData::SUPPORT_DATA_MODEL_HEAD))
                continue;
            // The old rate follows from the two radii, since it is not read from a stored field:
            // 0.3 over 0.2 is kept as 1.5.
            m_oldTouchHeadRates.insert(node.data(), head->startRadius / touch->startRadius);
            values.insert(node.data(), newRate);
            // The head is captured before the updates below change it; recaptured() then reads the
            // result for the redo.
            before.capture(head);
        }
    }
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        KivoSupportGeometry::updateTouchHeadRate(it.value(), it.key());
    push(new ChangedTouchHeadRateCommand(&front(), m_oldTouchHeadRates, values, before, before.recaptured()));
    m_oldTouchHeadRates.clear();
}

// Opens a macro so that all size commands pushed up to endSizeEntry undo as one step. QUndoStack
// neither undoes nor redoes while a macro is open, so each begin needs its end.
void KivoSupportSizeEdits::beginSizeEntry()
{
    // A macro left empty would still be a step: with no support selected the edits push nothing.
    m_sizeEntryOpen = undoStack() && !selection().selected().isEmpty();
    if (m_sizeEntryOpen)
        undoStack()->beginMacro(QString());
}

void KivoSupportSizeEdits::endSizeEntry()
{
    // Goes by the flag, not by the selection, which may have changed since; endMacro must match a
    // beginMacro that really ran.
    if (m_sizeEntryOpen)
        undoStack()->endMacro();
    // Makes a second end without a new begin do nothing.
    m_sizeEntryOpen = false;
}
