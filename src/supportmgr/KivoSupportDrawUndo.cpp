// Redo and undo of supports drawn with the mouse. Every redo is also the step that commits a
// drawing when its command is first pushed. The node lists are shared with the drawing that made
// them, so nodes a later landing appends are handled by the earlier commands too.
#include "CustomDragAttachSupportCommand.h"
#include "CustomDragAttachSupportCommandInfo.h"
#include "CustomDragConnectionCommand.h"
#include "CustomDragConnectionCommandInfo.h"
#include "CustomDragDettachModelCommand.h"
#include "CustomDragLittleSupportCommand.h"
#include "CustomDragSingleSupportCommand.h"
#include "KivoBodyPositionChangedVistor.h"
#include "KivoGroup.h"
#include "KivoModelInstance.h"
#include "KivoPlaneProjector.h"
#include "KivoSupportDragEditor.h"
#include "KivoSupportDrawer.h"
#include "KivoSupportGeometry.h"
#include "KivoSupportInstance.h"
#include "KivoSupportLists.h"
#include "KivoSupportLooks.h"
#include "KivoSupportManager.h"
#include "KivoSupportParam.h"
#include "KivoSupportRecordBuilder.h"
#include "KivoSupportRecords.h"
#include "KivoSupportSelection.h"
#include "KivoSupportStore.h"
#include "KivoSupportTreeData.h"

#include <QDebug>
#include <QList>
#include <QSharedPointer>
#include <QVector3D>
#include <QVector4D>
#include <QVector>

#include <algorithm>
#include <cmath>

using namespace KivoSupportRecords;

namespace {

typedef QSharedPointer<KivoSupportTreeData> UndoRec;
typedef QSharedPointer<KivoSupportInstance> UndoNode;

// Takes a node out of a group only when it is a child of that group. A null group, a null node or
// a node that stands elsewhere is passed over, so the undo steps can call this without checking
// first.
void undoRemoveFromGroup(const QSharedPointer<KivoGroup>& group, const UndoNode& node)
{
    if (group && node && group->containsNode(node.data()))
        group->removeChild(node);
}

// Touch points stand first among a group's children.
void undoTouchFirstAdd(const QSharedPointer<KivoGroup>& group, const spSupportInstanceList& list, const UndoNode& node)
{
    // Being in the group already ends the call before the list is touched, so a redo that meets a
    // placed node neither adds a second child nor reorders the children.
    if (!group || !list || !node || group->containsNode(node.data()))
        return;
    KivoSupportStore::enlistNode(list, node);
    if (isTouchPoint(node.data()))
        group->insertChild(node);
    else
        group->addChild(node);
}

// The first node that has a model speaks for the whole list. Null means that no node has one, and
// the callers then treat the nodes as standing directly under the container.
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

// Works on the first entry of the map; further models in it are not looked at. The nodes are
// placed under that model whatever model they name themselves, because placeDrawnNodes sets it on
// each of them.
void KivoSupportDrawer::onInternalRedoCustomDragSingle(KivoSupportListMap supports)
{
    if (supports.isEmpty())
        return;
    KivoModelInstance* const model = supports.firstKey();
    const spSupportInstanceList nodes = supports.first();
    if (!nodes)
        return;
    // This must be read before placeDrawnNodes, which creates the list as a side effect. A model
    // without a list gets a new group even if an entry for one still exists; a model with a list
    // keeps its group.
    const bool known = store().lists().value(model);
    looks().resetSelectedAttribute(placeDrawnNodes(model, *nodes, !known));
    notifySupportChanged();
}

void KivoSupportDrawer::onInternalUndoCustomDragSingle(KivoSupportListMap supports)
{
    if (supports.isEmpty())
        return;
    KivoModelInstance* const model = supports.firstKey();
    const spSupportInstanceList nodes = supports.first();
    // Without a group nothing of this drawing is placed under the model, so the undo leaves before
    // it touches the list or the selection and sends no notice.
    if (!store().groups().value(model))
        return;
    // A null node list is passed on as an empty one. No node is removed then, but the model's
    // entries are still dropped if its list turns out to be empty.
    unplaceDrawnNodes(model, nodes ? *nodes : KivoSupportList());
    notifySupportChanged();
}

// This form gets no model from its caller and asks the nodes instead. Nodes without a model go
// straight under the container, while the others go into their model's group and list.
void KivoSupportDrawer::onInternalRedoCustomDragSingle(KivoSupportListPtr supports)
{
    if (!supports)
        return;
    KivoModelInstance* model = undoFirstModel(supports);
    if (!model) {
        for (const UndoNode& node : *supports) {
            if (node && store().container() && !store().container()->containsNode(node.data()))
                store().container()->addChild(node);
        }
    } else {
        // The drawing's own choice (snap target first, then the support it grew from) is read
        // only while that drawing holds the list: later redos keep the model the first one chose,
        // and never read a target that may be gone by then.
        if (supports == m_pSupportDragSupports) {
            const UndoNode start = m_pDragStartSupportData ? m_pDragStartSupportData->supportInstance() : UndoNode();
            // The later assignment wins. If the nodes name model A, the start support stands on B
            // and the snap target on C, all nodes go to C. Placement writes C into each node, so
            // the next redo finds C through undoFirstModel without coming here.
            if (start && start->instance())
                model = start->instance();
            if (m_pMagneticSupportInstance && m_pMagneticSupportInstance->instance())
                model = m_pMagneticSupportInstance->instance();
        }
        // Passing false keeps the group the model already has; placeDrawnNodes still makes one if
        // there is none.
        placeDrawnNodes(model, *supports, false);
    }
    looks().resetSelectedAttribute(supports);
    notifySupportChanged();
}

void KivoSupportDrawer::onInternalUndoCustomDragSingle(KivoSupportListPtr supports)
{
    if (!supports)
        return;
    KivoModelInstance* const model = undoFirstModel(supports);
    // The loops walk a copy, because the list handed in is shared and removing nodes from the
    // model's list or the selection could otherwise change it in the middle of a walk.
    const KivoSupportList copy = *supports;
    if (!model) {
        for (const UndoNode& node : copy)
            store().takeOutOfContainer(node);
    } else {
        unplaceDrawnNodes(model, copy);
    }
    notifySupportChanged();
}

// Keeps the two directions of a joint in step: the branch's link down to the stem and the stem's
// list of what stands on it. Changing one without the other would make walks up and walks down the
// support disagree.
void KivoSupportDrawer::linkDrawnBranch(const UndoRec& branch, const UndoRec& stem, bool linked)
{
    if (!branch || !stem)
        return;
    if (!linked) {
        stem->presSupports.removeAll(branch);
        // The downward link is cleared only while it still leads to this stem. A branch that has
        // since been linked to another support keeps that link.
        if (branch->nextSupport() == stem)
            branch->nextSupportLink.clear();
        return;
    }
    branch->nextSupportLink = stem;
    // The check keeps the branch in the list once, even when the same link is made again by a
    // redo.
    if (!stem->presSupports.contains(branch))
        stem->presSupports.append(branch);
    // A selected support keeps whole: what now stands on it is selected with it, as a click on it
    // would select it.
    const UndoNode stemNode = stem->supportInstance();
    if (!stemNode)
        return;
    QList<UndoNode> above;
    UndoRec top = branch;
    builder().findAllPresSupport(top, above);
    selection().joinParts(stemNode.data(), above);
}

// The two models decide where the drawn nodes go. With both set they join the attach model, with
// neither they go on the plate, and with just the dragged one set they join that model and bring
// the whole attached support along. The chain and the foot joint are put right before any node is
// placed.
void KivoSupportDrawer::onInternalRedoCustomDragAttachSupport(const CustomDragAttachSupportCommandInfo& info)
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
            const UndoRec r = node ? node->treeRelation() : UndoRec();
            // The lower end is known by its own list, which still names the drawn record even when
            // the link down from that record is gone. The first match is enough.
            if (r && r->presSupports.contains(drawn)) {
                drawn->nextSupportLink = r;
                break;
            }
        }
    }
    if (drawn) {
        const UndoRec foot = drawn->nextSupport();
        if (foot && foot->type == KivoSupportTreeData::SUPPORT_DATA_FOOT) {
            // The body ends 0.001 below the foot's start point, straight under it. A foot starting
            // at (10, 5, 2) gives an end point of (10, 5, 1.999). Other kinds of lower end leave
            // the end point as it is.
            drawn->endPoint =
                QVector3D(foot->startPoint.x(), foot->startPoint.y(), float(double(foot->startPoint.z()) - 0.001));
            if (const UndoNode node = drawn->supportInstance()) {
                // Changing the record does not move the node, so the visitor carries the radius
                // and both points to it. Without this step the shown body would keep its former
                // end.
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
            store().adoptDrawnNode(node, home);
            if (node)
                node->setInstance(home);
        }
        looks().resetSelectedAttribute(store().lists().value(home));
    } else if (!drawnModel && !attachModel) {
        for (const UndoNode& node : copy) {
            if (!node)
                continue;
            store().putOnPlate(node);
        }
        looks().resetSelectedAttribute(store().detached());
    } else if (!attachModel) {
        UndoRec attach = info.getAttachSupportTree();
        QList<UndoNode> tree;
        builder().findAllNextAndPresSupports(attach, tree);
        // The drawn nodes and the attached support's tree take the same path. A node found in both
        // is handled twice with the same model, so the steps inside must stand being repeated.
        for (const UndoNode& node : copy + tree) {
            if (!node)
                continue;
            node->setInstance(drawnModel);
            store().adoptDrawnNode(node, drawnModel);
        }
        looks().resetSelectedAttribute(store().lists().value(drawnModel));
    }
    notifySupportChanged();
}

void KivoSupportDrawer::onInternalUndoCustomDragAttachSupport(const CustomDragAttachSupportCommandInfo& info)
{
    const UndoRec drawn = info.getDragingSupportTree();
    UndoRec attach = info.getAttachSupportTree();
    KivoModelInstance* const drawnModel = info.getDragingModelInstance();
    KivoModelInstance* const attachModel = info.getAttachModelInstance();
    const spSupportInstanceList nodes = info.getSpSupportList();
    const KivoSupportList copy = nodes ? *nodes : KivoSupportList();
    if (attach && drawn) {
        // The drawn support is unhooked before the tree of the attached one is gathered further
        // down. Otherwise that walk could reach the drawn nodes through this list and put them
        // back on the plate.
        const int i = attach->presSupports.indexOf(drawn);
        if (i >= 0)
            attach->presSupports.removeAt(i);
    }
    // The nodes leave the selection while they are still placed, so that it does not go on holding
    // parts that are no longer in the scene.
    selection().removeFromSelection(copy);
    KivoModelInstance* const home = drawnModel && attachModel ? attachModel : nullptr;
    if (home) {
        const QSharedPointer<KivoGroup> group = store().groups().value(home);
        const KivoSupportListPtr list = store().lists().value(home);
        for (const UndoNode& node : copy) {
            undoRemoveFromGroup(group, node);
            KivoSupportLists::removeEvery(list, node.data());
        }
        looks().resetSelectedAttribute(list);
    } else if (!drawnModel && !attachModel) {
        for (const UndoNode& node : copy) {
            store().takeOutOfContainer(node);
            KivoSupportLists::removeEvery(store().detached(), node.data());
        }
        looks().resetSelectedAttribute(store().detached());
    } else if (!attachModel) {
        const QSharedPointer<KivoGroup> group = store().groups().value(drawnModel);
        const KivoSupportListPtr list = store().lists().value(drawnModel);
        for (const UndoNode& node : copy) {
            undoRemoveFromGroup(group, node);
            KivoSupportLists::removeEvery(list, node.data());
        }
        QList<UndoNode> tree;
        builder().findAllNextAndPresSupports(attach, tree);
        // The attached support had no model before the redo, so it is given back to the plate: its
        // model is cleared, it leaves the group and list, and only then is it put on the plate.
        // The drawn nodes above are just removed.
        for (const UndoNode& node : tree) {
            if (!node)
                continue;
            node->setInstance(nullptr);
            undoRemoveFromGroup(group, node);
            KivoSupportLists::removeEvery(list, node.data());
            store().putOnPlate(node);
        }
    }
    notifySupportChanged();
}

// Puts nodes under a model and makes the group and list where needed. It returns the model's list
// so that a caller can refresh the looks of all its supports, not just the new ones.
KivoSupportListPtr KivoSupportDrawer::placeDrawnNodes(KivoModelInstance* model, const KivoSupportList& nodes,
                                                      bool freshGroup)
{
    // This is a reference into the store, and the lookup adds an empty entry for an unknown model.
    // Assigning to it below therefore registers the new group with no further call.
    QSharedPointer<KivoGroup>& group = store().groups()[model];
    if (freshGroup || !group) {
        group = QSharedPointer<KivoGroup>::create();
        if (store().container())
            store().container()->addChild(group);
    }
    KivoSupportListPtr& list = store().lists()[model];
    if (!list)
        list = KivoSupportListPtr::create();
    for (const UndoNode& node : nodes) {
        if (!node)
            continue;
        // A node may still hang directly under the container from the time it was drawn. It leaves
        // there first so that it does not end up under both the container and the group.
        store().takeOutOfContainer(node);
        undoTouchFirstAdd(group, list, node);
        node->setInstance(model);
    }
    return list;
}

// The nodes keep the model they name, and that is how the redo taking a plain list finds its way
// back. Clearing it here would send them to the container instead.
void KivoSupportDrawer::unplaceDrawnNodes(KivoModelInstance* model, const KivoSupportList& nodes)
{
    // The shared pointers are copied out without creating entries. The group's copy also keeps it
    // alive after its entry is removed below, when it still has to be taken off the container.
    const QSharedPointer<KivoGroup> group = store().groups().value(model);
    const KivoSupportListPtr list = store().lists().value(model);
    for (const UndoNode& node : nodes) {
        undoRemoveFromGroup(group, node);
        KivoSupportLists::removeOne(list, node.data());
    }
    selection().removeFromSelection(nodes);
    looks().resetSelectedAttribute(list);
    // Both entries go together once the list has run empty. If a model has five nodes and the undo
    // takes three, two remain and the group stays; undoing those two removes it, and the next redo
    // from a map starts with a new group.
    if (!list || list->isEmpty()) {
        store().lists().remove(model);
        store().groups().remove(model);
        // An emptied group would otherwise stay under the container for good.
        if (group && store().container() && store().container()->containsNode(group.data()))
            store().container()->removeChild(group);
    }
}

void KivoSupportDrawer::addSupportsOfNoModel(const spSupportInstanceList& supports)
{
    if (!supports || supports->isEmpty())
        return;
    for (const UndoNode& node : *supports) {
        // The model is cleared before the push, because pushing runs the redo, which reads each
        // node's model to choose between the container and a model's group.
        if (node)
            node->setInstance(nullptr);
    }
    push(new CustomDragDettachModelCommand(&front(), supports));
}

void KivoSupportDrawer::onInternalRedoCustomDetachModelSupport(KivoSupportListPtr supports)
{
    if (!supports)
        return;
    const KivoSupportList copy = *supports;
    for (const UndoNode& node : copy) {
        if (!node)
            continue;
        KivoSupportStore::enlistNode(store().detached(), node);
        // The model is read afresh for each node. One that has none goes under the container; one
        // that has a model is also entered in that model's group and list, provided the group
        // exists.
        KivoModelInstance* const model = node->instance();
        if (!model) {
            // Taking the node out before adding it leaves it under the container once, also when
            // it was there already.
            store().takeOutOfContainer(node);
            if (store().container())
                store().container()->addChild(node);
        } else if (const QSharedPointer<KivoGroup> group = store().groups().value(model)) {
            if (!group->containsNode(node.data()))
                group->addChild(node);
            KivoSupportStore::enlistNode(store().lists().value(model), node);
        }
    }
    looks().resetSelectedAttribute(supports);
    notifySupportChanged();
}

void KivoSupportDrawer::onInternalUndoCustomDetachModelSupport(KivoSupportListPtr supports)
{
    if (!supports)
        return;
    const KivoSupportList copy = *supports;
    selection().removeFromSelection(copy);
    for (const UndoNode& node : copy) {
        if (!node)
            continue;
        // The node is taken from the detached list and the container, and from its model's group
        // and list if it names one, without asking which of these the redo used.
        KivoSupportLists::removeOne(store().detached(), node.data());
        store().takeOutOfContainer(node);
        if (KivoModelInstance* const model = node->instance()) {
            undoRemoveFromGroup(store().groups().value(model), node);
            KivoSupportLists::removeOne(store().lists().value(model), node.data());
        }
    }
    notifySupportChanged();
}

void KivoSupportDrawer::onInternalRedoCustomDragConnection(const CustomDragConnectionCommandInfo& info)
{
    const UndoRec conn = info.connTree();
    UndoRec start = info.startSupportTree();
    UndoRec end = info.endSupportTree();
    KivoModelInstance* const startModel = info.startAttachModel();
    KivoModelInstance* const endModel = info.endAttachModel();
    if (!conn)
        return;
    // The node is fetched before its entry in the map of undone struts is removed. That entry may
    // be the last holder, and the local pointer keeps the node alive until it is placed again.
    const UndoNode c = conn->supportInstance();
    m_undoneStrutNodes.remove(conn.data());
    // The links are appended without looking for existing ones, so a redo counts on their not
    // being there. The undo removes them from the strut and from both ends, which keeps repeated
    // undo and redo from piling them up.
    conn->connectedSupports << start.data() << end.data();
    if (start)
        start->connections.append(conn);
    if (end)
        end->connections.append(conn);
    if (!startModel && !endModel) {
        if (c) {
            c->setInstance(nullptr);
            store().putOnPlate(c);
        }
        looks().resetSelectedAttribute(store().detached());
    } else if (!startModel || !endModel) {
        // The support of no model joins the other's model together with the strut.
        KivoModelInstance* const model = startModel ? startModel : endModel;
        // The free end is the one whose model is null. With the start on model A and the end on
        // the plate, the end's whole support moves to A, since a support split between a model and
        // the plate would be kept in two places.
        UndoRec free = startModel ? end : start;
        QList<UndoNode> tree;
        builder().findAllNextAndPresSupports(free, tree);
        if (c)
            tree.append(c);
        for (const UndoNode& node : tree) {
            if (!node)
                continue;
            node->setInstance(model);
            store().adoptDrawnNode(node, model);
        }
        looks().resetSelectedAttribute(store().lists().value(model));
    } else if (c) {
        // Between two models the strut goes with the model it was drawn from.
        c->setInstance(startModel);
        store().adoptDrawnNode(c, startModel);
        looks().resetSelectedAttribute(store().lists().value(startModel));
    }
    notifySupportChanged();
}

void KivoSupportDrawer::onInternalUndoCustomDragConnection(const CustomDragConnectionCommandInfo& info)
{
    const UndoRec conn = info.connTree();
    UndoRec start = info.startSupportTree();
    UndoRec end = info.endSupportTree();
    KivoModelInstance* const startModel = info.startAttachModel();
    KivoModelInstance* const endModel = info.endAttachModel();
    if (!conn)
        return;
    // Both directions are cut, the strut's list of its ends and each end's list of struts, so
    // neither side is left pointing at a strut that is no longer shown.
    conn->connectedSupports.removeAll(start.data());
    conn->connectedSupports.removeAll(end.data());
    if (start)
        start->connections.removeAll(conn);
    if (end)
        end->connections.removeAll(conn);
    const UndoNode c = conn->supportInstance();
    if (c) {
        // The node is stored under its record before it leaves the scene and the lists, since
        // those may hold the last references to it. The redo takes it from the record again and
        // drops this entry.
        m_undoneStrutNodes.insert(conn.data(), c);
        selection().removeFromSelection(KivoSupportList{c});
    }
    if (!startModel && !endModel) {
        store().takeOutOfContainer(c);
        if (c)
            KivoSupportLists::removeOne(store().detached(), c.data());
    } else if (!startModel || !endModel) {
        KivoModelInstance* const model = startModel ? startModel : endModel;
        // The same choice as in the redo, so the walk starts from the support that was brought in.
        // The strut is only removed, while that support goes back on the plate without a model.
        UndoRec free = startModel ? end : start;
        const QSharedPointer<KivoGroup> group = store().groups().value(model);
        const KivoSupportListPtr list = store().lists().value(model);
        if (c) {
            c->setInstance(nullptr);
            undoRemoveFromGroup(group, c);
            KivoSupportLists::removeOne(list, c.data());
        }
        QList<UndoNode> tree;
        builder().findAllNextAndPresSupports(free, tree);
        for (const UndoNode& node : tree) {
            if (!node)
                continue;
            node->setInstance(nullptr);
            undoRemoveFromGroup(group, node);
            KivoSupportLists::removeOne(list, node.data());
            store().putOnPlate(node);
        }
    } else if (c) {
        // A strut between two models was entered under the start model alone, so the end model's
        // group and list need no change.
        store().takeOutOfContainer(c);
        undoRemoveFromGroup(store().groups().value(startModel), c);
        KivoSupportLists::removeOne(store().lists().value(startModel), c.data());
    }
    notifySupportChanged();
}
