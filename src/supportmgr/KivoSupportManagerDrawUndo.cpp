// Redo and undo of supports drawn with the mouse. Every redo is also the step that commits a
// drawing when its command is first pushed. The node lists are shared with the drawing that made
// them, so nodes a later landing appends are handled by the earlier commands too.
#include "CustomDragAttachSupportCommandInfo.h"
#include "CustomDragConnectionCommandInfo.h"
#include "CustomDragDettachModelCommand.h"
#include "KivoBodyPositionChangedVistor.h"
#include "KivoGroup.h"
#include "KivoModelInstance.h"
#include "KivoSupportInstance.h"
#include "KivoSupportLists.h"
#include "KivoSupportManager.h"
#include "KivoSupportTreeData.h"

#include <QList>
#include <QSharedPointer>
#include <QVector3D>

namespace {

// The record carries the links between supports and the node is what hangs in the scene; code here
// moves from one to the other with treeRelation() and supportInstance(), and either step can give
// null.
typedef QSharedPointer<KivoSupportTreeData> UndoRec;
typedef QSharedPointer<KivoSupportInstance> UndoNode;

// Does nothing for a null group, a null node or a node that is not a child, so undo code can call
// it without first checking where the node hangs.
void undoRemoveFromGroup(const QSharedPointer<KivoGroup>& group, const UndoNode& node)
{
    if (group && node && group->containsNode(node.data()))
        group->removeChild(node);
}

// Decides by the type in the node's record. A null node, or a node without a record, counts as no
// touch point.
bool undoIsTouchPoint(const UndoNode& node)
{
    const UndoRec r = node ? node->treeRelation() : UndoRec();
    return r
        && (r->type == KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT
            || r->type == KivoSupportTreeData::SUPPORT_DATA_MODEL_TOUCH_POINT);
}

// Touch points stand first among a group's children.
void undoTouchFirstAdd(const QSharedPointer<KivoGroup>& group, const spSupportInstanceList& list, const UndoNode& node)
{
    if (!group || !list || !node || group->containsNode(node.data()))
        return;
    // A node that is in the list but not in the group keeps its number and its place, and just the
    // group is filled in. A new node is numbered while it is still outside the list, then
    // appended.
    if (!KivoSupportLists::holds(list, node.data())) {
        KivoSupportLists::number(list, node.data());
        list->append(node);
    }
    if (undoIsTouchPoint(node))
        group->insertChild(node);
    else
        group->addChild(node);
}

// Gives the model of the first node that has one, skipping null nodes and nodes without a model.
// Null means that the list is null or empty, or that its nodes all belong to no model.
KivoModelInstance* undoFirstModel(const spSupportInstanceList& list)
{
    if (!list)
        return nullptr;
    for (const UndoNode& node : *list) {
        if (node && node->instance())
            return node->instance();
    }
    return nullptr;
}

} // namespace

// Works on the first entry of the map and ignores further ones. The model is the key of that
// entry, not what the nodes carry, and each node is given that model at the end.
void KivoSupportManager::onInternalRedoCustomDragSingle(KivoSupportListMap supports)
{
    if (supports.isEmpty())
        return;
    KivoModelInstance* const model = supports.firstKey();
    const spSupportInstanceList nodes = supports.first();
    if (!nodes)
        return;
    // Has to be read before the two operator[] calls below, because those insert an empty entry
    // for a missing model and the lookup could then no longer tell a new model from a known one.
    const bool known = m_supportLists.value(model);
    QSharedPointer<KivoGroup>& group = m_supportGroups[model];
    KivoSupportListPtr& list = m_supportLists[model];
    if (!known || !group) {
        group = QSharedPointer<KivoGroup>::create();
        if (m_pSupportContainerNode)
            m_pSupportContainerNode->addChild(group);
    }
    if (!list)
        list = KivoSupportListPtr::create();
    // The loop walks a copy taken at this moment, so it includes nodes appended since the last
    // run, and appending to the model's list cannot disturb it even if both are the same list.
    const KivoSupportList copy = *nodes;
    for (const UndoNode& node : copy) {
        if (!node)
            continue;
        // Comes before the add to the group, so that a node shown directly under the container
        // while it was drawn does not end up with two parents.
        takeOutOfContainer(node);
        undoTouchFirstAdd(group, list, node);
        node->setInstance(model);
    }
    resetSelectedAttribute(list);
    notifySupportChanged();
}

// Takes the nodes out of the group and list of the map's first model. The nodes keep their model
// pointer, and without a group for the model nothing is changed and no notice is sent.
void KivoSupportManager::onInternalUndoCustomDragSingle(KivoSupportListMap supports)
{
    if (supports.isEmpty())
        return;
    KivoModelInstance* const model = supports.firstKey();
    const spSupportInstanceList nodes = supports.first();
    // value() is used instead of operator[] so that looking up an unknown model does not leave an
    // empty entry behind.
    const QSharedPointer<KivoGroup> group = m_supportGroups.value(model);
    if (!group)
        return;
    const KivoSupportListPtr list = m_supportLists.value(model);
    if (nodes) {
        const KivoSupportList copy = *nodes;
        for (const UndoNode& node : copy) {
            undoRemoveFromGroup(group, node);
            KivoSupportLists::removeOne(list, node.data());
        }
        removeFromSelection(copy);
    }
    resetSelectedAttribute(list);
    // Group and list are dropped together, which makes the next redo see the model as unknown and
    // build both anew. The local pointer keeps the group alive after its map entry is gone, so it
    // can still be taken out of the container.
    if (!list || list->isEmpty()) {
        m_supportLists.remove(model);
        m_supportGroups.remove(model);
        // An emptied group would otherwise stay under the container for good.
        if (m_pSupportContainerNode && m_pSupportContainerNode->containsNode(group.data()))
            m_pSupportContainerNode->removeChild(group);
    }
    notifySupportChanged();
}

// Finds the model from the nodes themselves. If none of them has a model they go straight under
// the container and into no model list; otherwise they all join the group and list of one model.
void KivoSupportManager::onInternalRedoCustomDragSingle(KivoSupportListPtr supports)
{
    if (!supports)
        return;
    KivoModelInstance* model = undoFirstModel(supports);
    if (!model) {
        for (const UndoNode& node : *supports) {
            if (node && m_pSupportContainerNode && !m_pSupportContainerNode->containsNode(node.data()))
                m_pSupportContainerNode->addChild(node);
        }
    } else {
        // The drawing's own choice (snap target first, then the support it grew from) is read
        // only while that drawing holds the list: later redos keep the model the first one chose,
        // and never read a target that may be gone by then.
        if (supports == m_pSupportDragSupports) {
            // Later assignments win. With nodes carrying model A, a start support on B and a snap
            // target on C, the result is C; without a snap target it is B, and with neither it
            // stays A.
            const UndoNode start = m_pDragStartSupportData ? m_pDragStartSupportData->supportInstance() : UndoNode();
            if (start && start->instance())
                model = start->instance();
            if (m_pMagneticSupportInstance && m_pMagneticSupportInstance->instance())
                model = m_pMagneticSupportInstance->instance();
        }
        // Both map entries are held by reference, so a group or list created here is stored in the
        // map at once.
        QSharedPointer<KivoGroup>& group = m_supportGroups[model];
        if (!group) {
            group = QSharedPointer<KivoGroup>::create();
            if (m_pSupportContainerNode)
                m_pSupportContainerNode->addChild(group);
        }
        KivoSupportListPtr& list = m_supportLists[model];
        if (!list)
            list = KivoSupportListPtr::create();
        const KivoSupportList copy = *supports;
        for (const UndoNode& node : copy) {
            if (!node)
                continue;
            takeOutOfContainer(node);
            undoTouchFirstAdd(group, list, node);
            // Writing the chosen model into each node is what lets the undo, and any later redo,
            // find the same model again through undoFirstModel.
            node->setInstance(model);
        }
    }
    resetSelectedAttribute(supports);
    notifySupportChanged();
}

// Relies on the nodes still carrying the model that the redo gave them, and leaves it in place so
// that the next redo lands on the same model.
void KivoSupportManager::onInternalUndoCustomDragSingle(KivoSupportListPtr supports)
{
    if (!supports)
        return;
    KivoModelInstance* const model = undoFirstModel(supports);
    const KivoSupportList copy = *supports;
    if (!model) {
        for (const UndoNode& node : copy)
            takeOutOfContainer(node);
    } else {
        const QSharedPointer<KivoGroup> group = m_supportGroups.value(model);
        const KivoSupportListPtr list = m_supportLists.value(model);
        for (const UndoNode& node : copy) {
            undoRemoveFromGroup(group, node);
            KivoSupportLists::removeOne(list, node.data());
        }
        removeFromSelection(copy);
        resetSelectedAttribute(list);
        // The last support of a model takes the model's group and list with it; the redo creates
        // them again when it finds no entry.
        if (!list || list->isEmpty()) {
            m_supportLists.remove(model);
            m_supportGroups.remove(model);
            if (group && m_pSupportContainerNode && m_pSupportContainerNode->containsNode(group.data()))
                m_pSupportContainerNode->removeChild(group);
        }
    }
    notifySupportChanged();
}

// Sorts the drawing by which side has a model. With both, the drawn nodes go to the attached
// support's model; with neither, to the supports of no model; with just the drawn side, the
// attached chain joins the drawn side's model too.
void KivoSupportManager::onInternalRedoCustomDragAttachSupport(const CustomDragAttachSupportCommandInfo& info)
{
    const UndoRec drawn = info.getDragingSupportTree();
    KivoModelInstance* const drawnModel = info.getDragingModelInstance();
    KivoModelInstance* const attachModel = info.getAttachModelInstance();
    const spSupportInstanceList nodes = info.getSpSupportList();
    const KivoSupportList copy = nodes ? *nodes : KivoSupportList();
    if (drawn && !drawn->nextSupport()) {
        // Undo keeps the lower link; should it be gone, the lower end among the drawn nodes is
        // linked again so the chain stays whole.
        for (const UndoNode& node : copy) {
            // The lower end is recognised by its own record: it is the one that lists the drawn
            // support in presSupports. The first match is enough.
            const UndoRec r = node ? node->treeRelation() : UndoRec();
            if (r && r->presSupports.contains(drawn)) {
                drawn->nextSupportLink = r;
                break;
            }
        }
    }
    if (drawn) {
        const UndoRec foot = drawn->nextSupport();
        if (foot && foot->type == KivoSupportTreeData::SUPPORT_DATA_FOOT) {
            // The end is set just under the top of the foot: a foot starting at (1, 2, 5) gives an
            // end at (1, 2, 4.999). It is computed from the foot each time, not from the old end,
            // so repeated redos do not let it creep downwards.
            drawn->endPoint =
                QVector3D(foot->startPoint.x(), foot->startPoint.y(), float(double(foot->startPoint.z()) - 0.001));
            if (const UndoNode node = drawn->supportInstance()) {
                // The record alone has changed so far; the visitor hands the radius and both ends
                // to the scene node so that the two agree.
                KivoBodyPositionChangedVistor visitor(drawn->startRadius, drawn->startPoint, drawn->endPoint);
                node->accept(visitor);
            }
        }
    }
    // A support grown from a support of one model onto another model stays with the support it
    // grew from; left alone it would hang in the scene outside every list.
    KivoModelInstance* const home = drawnModel && attachModel ? attachModel : nullptr;
    if (home) {
        for (const UndoNode& node : copy) {
            adoptDrawnNode(node, home);
            if (node)
                node->setInstance(home);
        }
        resetSelectedAttribute(m_supportLists.value(home));
    } else if (!drawnModel && !attachModel) {
        for (const UndoNode& node : copy) {
            if (!node)
                continue;
            // Container and list are checked separately, since a node may already be in one and
            // not in the other.
            if (m_pSupportContainerNode && !m_pSupportContainerNode->containsNode(node.data()))
                m_pSupportContainerNode->addChild(node);
            if (!KivoSupportLists::holds(m_pDetachedSupports, node.data())) {
                KivoSupportLists::number(m_pDetachedSupports, node.data());
                m_pDetachedSupports->append(node);
            }
        }
        resetSelectedAttribute(m_pDetachedSupports);
    } else if (!attachModel) {
        UndoRec attach = info.getAttachSupportTree();
        QList<UndoNode> tree;
        findAllNextAndPresSupports(attach, tree);
        // The attached support had no model, so its whole chain changes sides together with the
        // drawn nodes. Moving just the new nodes would leave one connected tree split between a
        // model and the supports of no model.
        for (const UndoNode& node : copy + tree) {
            if (!node)
                continue;
            node->setInstance(drawnModel);
            adoptDrawnNode(node, drawnModel);
        }
        resetSelectedAttribute(m_supportLists.value(drawnModel));
    }
    notifySupportChanged();
}

// Goes through the same cases as the redo and picks the home model by the same rule, so the nodes
// are looked for where the redo put them.
void KivoSupportManager::onInternalUndoCustomDragAttachSupport(const CustomDragAttachSupportCommandInfo& info)
{
    const UndoRec drawn = info.getDragingSupportTree();
    UndoRec attach = info.getAttachSupportTree();
    KivoModelInstance* const drawnModel = info.getDragingModelInstance();
    KivoModelInstance* const attachModel = info.getAttachModelInstance();
    const spSupportInstanceList nodes = info.getSpSupportList();
    const KivoSupportList copy = nodes ? *nodes : KivoSupportList();
    // Cut before the chain of the attached support is collected further down, so that the walk
    // cannot reach the drawn support through this entry. indexOf gives -1 when the link is absent.
    // The drawn support's own link to its next support is left alone.
    if (attach && drawn) {
        const int i = attach->presSupports.indexOf(drawn);
        if (i >= 0)
            attach->presSupports.removeAt(i);
    }
    removeFromSelection(copy);
    KivoModelInstance* const home = drawnModel && attachModel ? attachModel : nullptr;
    if (home) {
        const QSharedPointer<KivoGroup> group = m_supportGroups.value(home);
        const KivoSupportListPtr list = m_supportLists.value(home);
        // The nodes leave the group and list but keep their model pointer, which the redo sets
        // again in any case.
        for (const UndoNode& node : copy) {
            undoRemoveFromGroup(group, node);
            KivoSupportLists::removeEvery(list, node.data());
        }
        resetSelectedAttribute(list);
    } else if (!drawnModel && !attachModel) {
        for (const UndoNode& node : copy) {
            takeOutOfContainer(node);
            KivoSupportLists::removeEvery(m_pDetachedSupports, node.data());
        }
        resetSelectedAttribute(m_pDetachedSupports);
    } else if (!attachModel) {
        const QSharedPointer<KivoGroup> group = m_supportGroups.value(drawnModel);
        const KivoSupportListPtr list = m_supportLists.value(drawnModel);
        for (const UndoNode& node : copy) {
            undoRemoveFromGroup(group, node);
            KivoSupportLists::removeEvery(list, node.data());
        }
        QList<UndoNode> tree;
        findAllNextAndPresSupports(attach, tree);
        for (const UndoNode& node : tree) {
            if (!node)
                continue;
            // The attached chain had no model before the redo, so its pointer is cleared and its
            // nodes go back under the container, unlike the drawn nodes, which leave the scene.
            node->setInstance(nullptr);
            undoRemoveFromGroup(group, node);
            KivoSupportLists::removeEvery(list, node.data());
            if (m_pSupportContainerNode && !m_pSupportContainerNode->containsNode(node.data()))
                m_pSupportContainerNode->addChild(node);
            // Back among the supports of no model, where the redo took it from.
            if (!KivoSupportLists::holds(m_pDetachedSupports, node.data())) {
                KivoSupportLists::number(m_pDetachedSupports, node.data());
                m_pDetachedSupports->append(node);
            }
        }
    }
    notifySupportChanged();
}

// Entry point for supports that belong to no model. It does not touch the scene or the lists
// itself; pushing the command does that through the redo below. A null or empty list pushes
// nothing.
void KivoSupportManager::addSupportsOfNoModel(const spSupportInstanceList& supports)
{
    if (!supports || supports->isEmpty())
        return;
    // Has to happen before the push, because the redo chooses between container and model group by
    // the model each node carries at that moment.
    for (const UndoNode& node : *supports) {
        if (node)
            node->setInstance(nullptr);
    }
    push(new CustomDragDettachModelCommand(this, supports));
}

// Enters each node among the supports of no model, then places it by the model it carries now:
// without one it goes under the container, with one it also goes back into that model's group and
// list.
void KivoSupportManager::onInternalRedoCustomDetachModelSupport(KivoSupportListPtr supports)
{
    if (!supports)
        return;
    const KivoSupportList copy = *supports;
    for (const UndoNode& node : copy) {
        if (!node)
            continue;
        if (!KivoSupportLists::holds(m_pDetachedSupports, node.data())) {
            KivoSupportLists::number(m_pDetachedSupports, node.data());
            m_pDetachedSupports->append(node);
        }
        KivoModelInstance* const model = node->instance();
        if (!model) {
            // Taken out first and then added, so the node hangs under the container once, whether
            // or not it was there before.
            takeOutOfContainer(node);
            if (m_pSupportContainerNode)
                m_pSupportContainerNode->addChild(node);
        } else if (const QSharedPointer<KivoGroup> group = m_supportGroups.value(model)) {
            // Group and list are tested one by one. If the model has no group, the node is entered
            // among the supports of no model and nothing more is done with it.
            if (!group->containsNode(node.data()))
                group->addChild(node);
            const KivoSupportListPtr list = m_supportLists.value(model);
            if (list && !KivoSupportLists::holds(list, node.data())) {
                KivoSupportLists::number(list, node.data());
                list->append(node);
            }
        }
    }
    resetSelectedAttribute(supports);
    notifySupportChanged();
}

// Clears every place the redo may have used. The model pointer is read but not reset, so a
// following redo takes the same branch again.
void KivoSupportManager::onInternalUndoCustomDetachModelSupport(KivoSupportListPtr supports)
{
    if (!supports)
        return;
    const KivoSupportList copy = *supports;
    removeFromSelection(copy);
    for (const UndoNode& node : copy) {
        if (!node)
            continue;
        KivoSupportLists::removeOne(m_pDetachedSupports, node.data());
        takeOutOfContainer(node);
        if (KivoModelInstance* const model = node->instance()) {
            undoRemoveFromGroup(m_supportGroups.value(model), node);
            KivoSupportLists::removeOne(m_supportLists.value(model), node.data());
        }
    }
    notifySupportChanged();
}

// Links the strut's record with the supports at its two ends, then files the strut's node by the
// models of those ends. Without a strut record nothing happens.
void KivoSupportManager::onInternalRedoCustomDragConnection(const CustomDragConnectionCommandInfo& info)
{
    const UndoRec conn = info.connTree();
    UndoRec start = info.startSupportTree();
    UndoRec end = info.endSupportTree();
    KivoModelInstance* const startModel = info.startAttachModel();
    KivoModelInstance* const endModel = info.endAttachModel();
    if (!conn)
        return;
    // Fetched before the entry in m_undoneStrutNodes is removed, so the node still has an owner
    // here when that entry was what kept it alive.
    const UndoNode c = conn->supportInstance();
    m_undoneStrutNodes.remove(conn.data());
    // The appends do not check for an earlier entry, so a redo must be followed by its undo before
    // it runs again; otherwise the strut would be linked twice.
    conn->connectedSupports << start.data() << end.data();
    if (start)
        start->connections.append(conn);
    if (end)
        end->connections.append(conn);
    if (!startModel && !endModel) {
        if (c) {
            c->setInstance(nullptr);
            if (!KivoSupportLists::holds(m_pDetachedSupports, c.data())) {
                KivoSupportLists::number(m_pDetachedSupports, c.data());
                m_pDetachedSupports->append(c);
            }
            if (m_pSupportContainerNode && !m_pSupportContainerNode->containsNode(c.data()))
                m_pSupportContainerNode->addChild(c);
        }
        resetSelectedAttribute(m_pDetachedSupports);
    } else if (!startModel || !endModel) {
        // The support of no model joins the other's model together with the strut.
        KivoModelInstance* const model = startModel ? startModel : endModel;
        // With the start on model A and the end on none, model is A and free is the end support.
        // Its chain and the strut are then all given to A.
        UndoRec free = startModel ? end : start;
        QList<UndoNode> tree;
        findAllNextAndPresSupports(free, tree);
        if (c)
            tree.append(c);
        for (const UndoNode& node : tree) {
            if (!node)
                continue;
            node->setInstance(model);
            adoptDrawnNode(node, model);
        }
        resetSelectedAttribute(m_supportLists.value(model));
    } else if (c) {
        // Between two models the strut goes with the model it was drawn from.
        c->setInstance(startModel);
        adoptDrawnNode(c, startModel);
        resetSelectedAttribute(m_supportLists.value(startModel));
    }
    notifySupportChanged();
}

// Unlinks the strut and takes its node out of the scene, using the models stored in the command to
// choose the same case as the redo.
void KivoSupportManager::onInternalUndoCustomDragConnection(const CustomDragConnectionCommandInfo& info)
{
    const UndoRec conn = info.connTree();
    UndoRec start = info.startSupportTree();
    UndoRec end = info.endSupportTree();
    KivoModelInstance* const startModel = info.startAttachModel();
    KivoModelInstance* const endModel = info.endAttachModel();
    if (!conn)
        return;
    // All links in both directions are cut before the chain of the free support is walked below,
    // so that walk cannot cross the strut to the other end.
    conn->connectedSupports.removeAll(start.data());
    conn->connectedSupports.removeAll(end.data());
    if (start)
        start->connections.removeAll(conn);
    if (end)
        end->connections.removeAll(conn);
    const UndoNode c = conn->supportInstance();
    if (c) {
        // The map holds a shared pointer to the node while the strut is out of the scene, so it
        // survives until the redo fetches it. The raw record pointer is the key, the same one the
        // redo removes by.
        m_undoneStrutNodes.insert(conn.data(), c);
        removeFromSelection(KivoSupportList{c});
    }
    if (!startModel && !endModel) {
        takeOutOfContainer(c);
        if (c)
            KivoSupportLists::removeOne(m_pDetachedSupports, c.data());
    } else if (!startModel || !endModel) {
        KivoModelInstance* const model = startModel ? startModel : endModel;
        UndoRec free = startModel ? end : start;
        const QSharedPointer<KivoGroup> group = m_supportGroups.value(model);
        const KivoSupportListPtr list = m_supportLists.value(model);
        // The strut is handled apart from the chain: it leaves the group and list and is not put
        // back under the container, whereas the chain's nodes stay visible there.
        if (c) {
            c->setInstance(nullptr);
            undoRemoveFromGroup(group, c);
            KivoSupportLists::removeOne(list, c.data());
        }
        QList<UndoNode> tree;
        findAllNextAndPresSupports(free, tree);
        for (const UndoNode& node : tree) {
            if (!node)
                continue;
            // The chain had no model before the strut was drawn, so its nodes return to the
            // container and to the supports of no model. They are numbered anew on entering that
            // list.
            node->setInstance(nullptr);
            undoRemoveFromGroup(group, node);
            KivoSupportLists::removeOne(list, node.data());
            if (m_pSupportContainerNode && !m_pSupportContainerNode->containsNode(node.data()))
                m_pSupportContainerNode->addChild(node);
            if (!KivoSupportLists::holds(m_pDetachedSupports, node.data())) {
                KivoSupportLists::number(m_pDetachedSupports, node.data());
                m_pDetachedSupports->append(node);
            }
        }
    } else if (c) {
        // Between two models the redo filed the strut under the start's model, so that model's
        // group and list are the ones to clear. The supports at both ends stay where they are.
        takeOutOfContainer(c);
        undoRemoveFromGroup(m_supportGroups.value(startModel), c);
        KivoSupportLists::removeOne(m_supportLists.value(startModel), c.data());
    }
    notifySupportChanged();
}
