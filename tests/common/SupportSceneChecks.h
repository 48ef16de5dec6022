#pragma once
// Checks of a support scene that hold after every edit: every chain stands on a foot or a seat
// through listed parts, and no support rests on or is braced to another model's parts.
#include "KivoBoundingBoxf.h"
#include "KivoModelInstance.h"
#include "KivoSupportInstance.h"
#include "KivoSupportListTypes.h"
#include "KivoSupportLists.h"
#include "KivoSupportManager.h"
#include "KivoSupportStore.h"
#include "KivoSupportTreeData.h"

#include <QHash>
#include <QSet>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVector>

namespace SupportSceneChecks {

typedef QSharedPointer<KivoSupportTreeData> CheckedRecord;

// The nodes listed anywhere in the scene.
inline QSet<const KivoSupportInstance*> listedNodes(const KivoSupportManager& m)
{
    QSet<const KivoSupportInstance*> out;
    for (const auto& list : m.getAllSupports()) {
        if (list) {
            for (const auto& n : *list)
                out.insert(n.data());
        }
    }
    for (const auto& n : *m.parts().store().detached())
        out.insert(n.data());
    return out;
}

// Every chain from a touch point runs through listed parts down to the plate (a foot) or the model
// (a seat); a chain ending anywhere else stands on nothing, in the scene and in the saved project.
inline QString chainFaults(const KivoSupportManager& m)
{
    const QSet<const KivoSupportInstance*> listed = listedNodes(m);
    QStringList faults;
    for (const KivoSupportInstance* node : listed) {
        const CheckedRecord top = node ? node->treeRelation() : CheckedRecord();
        if (!top || top->type != KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT)
            continue;
        CheckedRecord at = top;
        for (int guard = 0; at->nextSupport() && guard < 64; ++guard) {
            at = at->nextSupport();
            if (!at->supportInstance() || !listed.contains(at->supportInstance().data())) {
                faults
                    << QStringLiteral("chain from a touch point runs into an unlisted part of type %1").arg(at->type);
                break;
            }
        }
        if (at->type != KivoSupportTreeData::SUPPORT_DATA_FOOT
            && at->type != KivoSupportTreeData::SUPPORT_DATA_MODEL_TOUCH_POINT)
            faults << QStringLiteral("chain from a touch point ends on type %1").arg(at->type);
    }
    faults.sort();
    return faults.join("; ");
}

// A support stands on and is braced to parts of its own model or of none: a link into another
// model's list is left behind by a move of either model, lost by a save and dangles once that
// model is removed. The links are a part's upper and lower neighbours, a body's struts and a
// strut's two bodies (a strut reaches the other model only through the bodies it joins).
inline QString crossModelFaults(const KivoSupportManager& m)
{
    const KivoSupportListMap lists = m.getAllSupports();
    QHash<const KivoSupportTreeData*, KivoModelInstance*> ownerOf;
    for (auto it = lists.cbegin(); it != lists.cend(); ++it) {
        if (!it.value())
            continue;
        for (const auto& n : *it.value()) {
            if (n && n->treeRelation())
                ownerOf.insert(n->treeRelation().data(), it.key());
        }
    }
    QStringList faults;
    for (auto it = lists.cbegin(); it != lists.cend(); ++it) {
        if (!it.value())
            continue;
        for (const auto& n : *it.value()) {
            const CheckedRecord r = n ? n->treeRelation() : CheckedRecord();
            if (!r)
                continue;
            QVector<const KivoSupportTreeData*> linked;
            for (const CheckedRecord& up : r->presSupports)
                linked << up.data();
            linked << r->nextSupport().data();
            for (const CheckedRecord& strut : r->connections)
                linked << strut.data();
            for (const KivoSupportTreeData* body : r->connectedSupports)
                linked << body;
            for (const KivoSupportTreeData* other : linked) {
                KivoModelInstance* const owner = other ? ownerOf.value(other) : nullptr;
                if (owner && owner != it.key())
                    faults << QStringLiteral("a part of type %1 linked to another model's part of type %2")
                                  .arg(r->type)
                                  .arg(other->type);
            }
        }
    }
    faults.sort();
    return faults.join("; ");
}

// A seat (a lower touch point on a model) lies on its own model: within `tolerance` of that
// model's box. A seat placed on another model rests on nothing once either model moves.
inline QString seatFaults(const KivoSupportManager& m, float tolerance = 0.1f)
{
    const KivoSupportListMap lists = m.getAllSupports();
    QStringList faults;
    for (auto it = lists.cbegin(); it != lists.cend(); ++it) {
        if (!it.value() || !it.key())
            continue;
        const KivoBoundingBoxf box = it.key()->getBoundingBox();
        for (const auto& n : *it.value()) {
            const CheckedRecord r = n ? n->treeRelation() : CheckedRecord();
            if (!r || r->type != KivoSupportTreeData::SUPPORT_DATA_MODEL_TOUCH_POINT)
                continue;
            const QVector3D p = r->startPoint;
            bool inside = true;
            for (int axis = 0; axis < 3; ++axis)
                inside = inside && p[axis] >= box.min[axis] - tolerance && p[axis] <= box.max[axis] + tolerance;
            if (!inside)
                faults << QStringLiteral("a seat at (%1, %2, %3) off its own model")
                              .arg(double(p.x()), 0, 'f', 2)
                              .arg(double(p.y()), 0, 'f', 2)
                              .arg(double(p.z()), 0, 'f', 2);
        }
    }
    faults.sort();
    return faults.join("; ");
}

} // namespace SupportSceneChecks
