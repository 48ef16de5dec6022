#pragma once
// Drawing supports with the mouse: a scene with one model carrying two supports and one support of
// no model drawn from the plate, a side-view window matrix for the plate projection, and a
// snapshot of where every support node hangs, for comparing undo and redo with the start.
#include "KivoSupportStore.h"
#include "SupportManagerFixtures.h"

#include "CustomDragAttachSupportCommand.h"
#include "CustomDragConnectionCommand.h"
#include "CustomDragDettachModelCommand.h"
#include "CustomDragLittleSupportCommand.h"
#include "CustomDragSingleSupportCommand.h"

#include <QMap>
#include <QMatrix4x4>
#include <QPair>
#include <QPoint>
#include <QSet>
#include <QStringList>
#include <QUndoCommand>
#include <QVector>

#include <algorithm>

namespace SupportManagerTest {

// Window x = 10 x + 500, window y = 10 z + 100, depth from y: a camera on -Y looking along +Y.
inline QMatrix4x4 sideViewMatrix()
{
    return QMatrix4x4(10, 0, 0, 500, 0, 0, 10, 100, 0, 1.0f / 200.0f, 0, 0.5f, 0, 0, 0, 1);
}

// The window point whose line of sight passes through world (x, *, z) in the side view.
inline QPoint sideViewPoint(float x, float z)
{
    return QPoint(int(10 * x + 500), int(10 * z + 100));
}

// The node a support record stands for.
inline QSharedPointer<KivoSupportInstance> drawnNode(const Record& r)
{
    return r->supportInstance();
}

inline QString commandKind(const QUndoCommand* c)
{
    if (dynamic_cast<const CustomDragSingleSupportCommand*>(c))
        return QStringLiteral("single");
    if (dynamic_cast<const CustomDragLittleSupportCommand*>(c))
        return QStringLiteral("little");
    if (dynamic_cast<const CustomDragAttachSupportCommand*>(c))
        return QStringLiteral("attach");
    if (dynamic_cast<const CustomDragDettachModelCommand*>(c))
        return QStringLiteral("detach");
    if (dynamic_cast<const CustomDragConnectionCommand*>(c))
        return QStringLiteral("connection");
    return QStringLiteral("other");
}

// Where every support node hangs. Groups are counted, not named: a redo may make a model's group
// anew.
struct DrawSnapshot
{
    QMap<KivoModelInstance*, QVector<const void*>> lists;
    QMap<KivoModelInstance*, QVector<const void*>> groupChildren;
    QVector<const void*> detached;
    QVector<const void*> containerNodes;
    int containerGroups = 0;
    // Per listed node: its model and its record's next record, so chains count too.
    QVector<QPair<const void*, const void*>> links;
    QVector<QPair<const void*, const void*>> models;

    bool operator==(const DrawSnapshot& o) const
    {
        return lists == o.lists && groupChildren == o.groupChildren && detached == o.detached
            && containerNodes == o.containerNodes && containerGroups == o.containerGroups && links == o.links
            && models == o.models;
    }
};

inline QVector<const void*> sortedNodes(const KivoSupportListPtr& list)
{
    QVector<const void*> out;
    if (list) {
        for (const auto& n : *list)
            out.append(n.data());
    }
    std::sort(out.begin(), out.end());
    return out;
}

inline DrawSnapshot drawSnapshot(const KivoSupportManager& m, const QSharedPointer<KivoGroup>& container)
{
    DrawSnapshot s;
    QVector<KivoSupportListPtr> all;
    const KivoSupportListMap lists = m.getAllSupports();
    for (auto it = lists.cbegin(); it != lists.cend(); ++it) {
        if (it.value() && !it.value()->isEmpty())
            s.lists.insert(it.key(), sortedNodes(it.value()));
        all.append(it.value());
    }
    const KivoSupportGroupMap groups = m.parts().store().groups();
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        QVector<const void*> children;
        if (it.value()) {
            for (const auto& c : it.value()->getChildren())
                children.append(c.data());
        }
        std::sort(children.begin(), children.end());
        if (!children.isEmpty())
            s.groupChildren.insert(it.key(), children);
    }
    s.detached = sortedNodes(m.parts().store().detached());
    all.append(m.parts().store().detached());
    for (const auto& c : container->getChildren()) {
        if (dynamic_cast<KivoSupportInstance*>(c.data()))
            s.containerNodes.append(c.data());
        else if (const auto* g = dynamic_cast<KivoGroup*>(c.data()))
            s.containerGroups += g->getChildren().isEmpty() ? 0 : 1;
    }
    std::sort(s.containerNodes.begin(), s.containerNodes.end());
    for (const auto& list : all) {
        if (!list)
            continue;
        for (const auto& n : *list) {
            const auto r = n->treeRelation();
            s.links.append({n.data(), r ? r->nextSupport().data() : nullptr});
            s.models.append({n.data(), n->instance()});
        }
    }
    std::sort(s.links.begin(), s.links.end());
    std::sort(s.models.begin(), s.models.end());
    return s;
}

// The support nodes hanging directly under the container that no list holds.
inline int orphansUnderContainer(const KivoSupportManager& m, const QSharedPointer<KivoGroup>& container)
{
    QSet<const void*> listed;
    const KivoSupportListMap lists = m.getAllSupports();
    for (const auto& list : lists) {
        if (list) {
            for (const auto& n : *list)
                listed.insert(n.data());
        }
    }
    for (const auto& n : *m.parts().store().detached())
        listed.insert(n.data());
    int orphans = 0;
    for (const auto& c : container->getChildren()) {
        if (dynamic_cast<KivoSupportInstance*>(c.data()) && !listed.contains(c.data()))
            ++orphans;
    }
    return orphans;
}

} // namespace SupportManagerTest
