/*
 * Takes supports out of the scene and brings them back as undoable steps. Two entry points gather
 * a DeleteSupportInfo and push a command with it; they cut no link themselves. The info holds the
 * parts that go, the struts on bodies that go, the bodies at those struts' other ends, the links
 * down to parts that stay, and the order of the link lists. onInternalEditKeyDeleteSupports cuts
 * by that record and onInternalEditKeyAddSupports joins by it, so a kind of cut added to one needs
 * its counterpart in the other.
 */
#include "KivoSupportDeleter.h"

#include "DeleteSupportInfo.h"
#include "DeleteSupportInstanceCommand.h"
#include "KivoGroup.h"
#include "KivoSupportInstance.h"
#include "KivoSupportManager.h"
#include "KivoSupportRecordBuilder.h"
#include "KivoSupportSelection.h"
#include "KivoSupportStore.h"
#include "KivoSupportTreeData.h"

#include <QSet>

KivoSupportDeleter::KivoSupportDeleter(KivoSupportParts& parts)
    : KivoSupportPart(parts)
{
}

// Files the whole list under a null key, which the redo and undo read as "no model": they then use
// the container and the detached list instead of a model's group and list. The link maps stay
// empty, so the parts keep their links to each other while they are away.
void KivoSupportDeleter::onRemoveSupportsDetached()
{
    // A copy: a Delete still applied further up the stack may take nodes out of the live list,
    // and its undo must not meet them restored by this command.
    KivoSupportListMap selected;
    selected.insert(nullptr, spSupportInstanceList::create(*store().detached()));
    DeleteSupportInfo info;
    info.setSelectedSupInfo(selected);
    push(new DeleteSupportInstanceCommand(&front(), info));
}

// A selection made before a support was drawn onto one of its parts does not hold that support;
// taken without it, the support would be left standing on nothing.
KivoSupportListMap KivoSupportDeleter::withEverythingAbove(const KivoSupportListMap& selected)
{
    // Works in two passes, so that selected parts keep their key and order and the parts found
    // above them come after. `held` spans all models: a node listed under two keys stays under the
    // first one met.
    KivoSupportListMap out;
    QSet<const KivoSupportInstance*> held;
    for (auto it = selected.cbegin(); it != selected.cend(); ++it) {
        // Each key gets a fresh list, also where the selection holds a null one, so the appends
        // below do not change the selection's own lists.
        spSupportInstanceList& list = out[it.key()];
        list = spSupportInstanceList::create();
        if (!it.value())
            continue;
        for (const QSharedPointer<KivoSupportInstance>& node : *it.value()) {
            if (node && !held.contains(node.data())) {
                held.insert(node.data());
                list->append(node);
            }
        }
    }
    for (auto it = selected.cbegin(); it != selected.cend(); ++it) {
        if (!it.value())
            continue;
        for (const QSharedPointer<KivoSupportInstance>& node : *it.value()) {
            QSharedPointer<KivoSupportTreeData> record = node ? node->treeRelation() : nullptr;
            QList<QSharedPointer<KivoSupportInstance>> above;
            builder().findAllPresSupport(record, above);
            for (const QSharedPointer<KivoSupportInstance>& upper : qAsConst(above)) {
                if (!upper || held.contains(upper.data()))
                    continue;
                held.insert(upper.data());
                // An upper part goes under its own model, which need not be a key of the
                // selection; operator[] then makes an entry with a null list, filled in here.
                spSupportInstanceList& list = out[upper->instance()];
                if (!list)
                    list = spSupportInstanceList::create();
                list->append(upper);
            }
        }
    }
    return out;
}

void KivoSupportDeleter::onDeletedSelectedSupportInstance()
{
    // preNext maps a record that goes to the record below it. supportConn maps a body that goes to
    // the struts on it. anotherConn maps a body to the struts it loses because the strut itself or
    // the body at its other end goes.
    QMap<QSharedPointer<KivoSupportTreeData>, QSharedPointer<KivoSupportTreeData>> preNext;
    KivoSupportConnectionMap supportConn;
    KivoSupportConnectionMap anotherConn;
    auto appendTo = [](KivoSupportConnectionMap& map, const QSharedPointer<KivoSupportInstance>& key,
                       const QSharedPointer<KivoSupportInstance>& value) {
        spSupportInstanceList& list = map[key];
        if (!list)
            list = spSupportInstanceList::create();
        list->append(value);
    };

    // Regrouping comes first because the keys of this map are carried into the info, where they
    // decide which group and list a node is taken from and put back into.
    selection().regroupByModel();
    const KivoSupportListMap taken = withEverythingAbove(selection().selected());
    for (auto it = taken.cbegin(); it != taken.cend(); ++it) {
        if (!it.value())
            continue;
        // `seen` keeps the records in order for the link pass below, while `seenSet` answers the
        // lookups. Both start anew for each key, so a link between parts under two keys counts as
        // cut.
        QVector<QSharedPointer<KivoSupportTreeData>> seen;
        QSet<KivoSupportTreeData*> seenSet;
        for (const QSharedPointer<KivoSupportInstance>& node : *it.value()) {
            const QSharedPointer<KivoSupportTreeData> r = node ? node->treeRelation() : nullptr;
            if (!r || seenSet.contains(r.data()))
                continue;
            seenSet.insert(r.data());
            seen.append(r);
            // A strut taken by itself must leave the lists of all the bodies it joins. Bodies that
            // turn out to go as well are dropped from anotherConn after the loop.
            if (r->type == KivoSupportTreeData::SUPPORT_DATA_CONNECTION) {
                const QSharedPointer<KivoSupportInstance> connNode = r->supportInstance();
                for (KivoSupportTreeData* bodyRecord : qAsConst(r->connectedSupports)) {
                    const QSharedPointer<KivoSupportInstance> bodyNode =
                        bodyRecord ? bodyRecord->supportInstance() : nullptr;
                    if (bodyNode && connNode)
                        appendTo(anotherConn, bodyNode, connNode);
                }
            } else if (r->type == KivoSupportTreeData::SUPPORT_DATA_BODY) {
                const QSharedPointer<KivoSupportInstance> bodyNode = r->supportInstance();
                const spSupportInstanceList attached = spSupportInstanceList::create();
                for (const QSharedPointer<KivoSupportTreeData>& c : qAsConst(r->connections)) {
                    if (!c || c->connectedSupports.isEmpty())
                        continue;
                    const QSharedPointer<KivoSupportInstance> connNode = c->supportInstance();
                    // Picks the body at the far end. With connectedSupports [A, B], the strut met
                    // from A gives B, and met from B gives A. A strut with a single body has no
                    // far end to record, but still goes with its body.
                    if (c->connectedSupports.size() >= 2) {
                        KivoSupportTreeData* first = c->connectedSupports.at(0);
                        const QSharedPointer<KivoSupportInstance> firstNode =
                            first ? first->supportInstance() : nullptr;
                        KivoSupportTreeData* other = firstNode == bodyNode ? c->connectedSupports.at(1) : first;
                        const QSharedPointer<KivoSupportInstance> otherNode =
                            other ? other->supportInstance() : nullptr;
                        if (otherNode && connNode)
                            appendTo(anotherConn, otherNode, connNode);
                    }
                    if (connNode)
                        attached->append(connNode);
                }
                if (bodyNode)
                    supportConn.insert(bodyNode, attached);
            }
        }
        // Only the links down out of what goes are cut. Whatever stands on a part that goes was
        // taken with it (withEverythingAbove), so no part that stays links to one that goes, and
        // a taken part filed under another model has its link cut from that model's list.
        for (const QSharedPointer<KivoSupportTreeData>& t : qAsConst(seen)) {
            // With body, joint and foot all taken, the links between them stay whole and the foot
            // alone is entered, with a null lower part. With the body taken and the foot below it
            // staying, the pair body to foot is entered.
            const QSharedPointer<KivoSupportTreeData> lower = t->nextSupport();
            if (!lower || !seenSet.contains(lower.data()))
                preNext.insert(t, lower);
        }
    }
    // A body that goes has its struts handled through supportConn. Take strut s between A and B,
    // with s and A selected: anotherConn starts as A: [s], B: [s, s], and loses A here. The repeat
    // under B changes nothing, since the redo uses removeAll and the undo checks before it
    // appends.
    for (auto it = supportConn.cbegin(); it != supportConn.cend(); ++it)
        anotherConn.remove(it.key());

    // The order has to be noted while the lists are still whole. If a body's struts are [s1, s2,
    // s3] and s2 goes, the undo appends it to give [s1, s3, s2], and this record turns that back
    // into [s1, s2, s3].
    SupportLinkOrder order;
    for (auto it = preNext.cbegin(); it != preNext.cend(); ++it)
        order.keepUpper(it.value());
    for (const KivoSupportConnectionMap* map : {&supportConn, &anotherConn}) {
        for (auto it = map->cbegin(); it != map->cend(); ++it) {
            order.keepStruts(it.key() ? it.key()->treeRelation() : nullptr);
            if (!it.value())
                continue;
            for (const QSharedPointer<KivoSupportInstance>& strut : *it.value())
                order.keepBodies(strut ? strut->treeRelation() : nullptr);
        }
    }

    DeleteSupportInfo info;
    info.setSelectedSupInfo(taken);
    info.setPreNextTreeData(preNext);
    info.setSupportConnMap(supportConn);
    info.setAnotherSupportConnMap(anotherConn);
    info.setLinkOrder(order);
    push(new DeleteSupportInstanceCommand(&front(), info));
}

// The redo. Takes the nodes out of the scene first, then cuts struts and lower links by the maps
// in the info alone, so it gives the same result each time it is replayed.
void KivoSupportDeleter::onInternalEditKeyDeleteSupports(const DeleteSupportInfo& info)
{
    const KivoSupportListMap selected = info.selectedSupInfo();
    for (auto it = selected.cbegin(); it != selected.cend(); ++it) {
        if (!it.value())
            continue;
        // value() leaves the store unchanged for a model without a group or list and returns null,
        // and that removal is then skipped.
        const spKivoGroup group = it.key() ? store().groups().value(it.key()) : spKivoGroup();
        const spSupportInstanceList list = it.key() ? store().lists().value(it.key()) : spSupportInstanceList();
        for (const QSharedPointer<KivoSupportInstance>& node : *it.value()) {
            if (!it.key()) {
                if (store().container())
                    store().container()->removeChild(node);
                store().detached()->removeOne(node);
                continue;
            }
            if (group)
                group->removeChild(node);
            if (list)
                list->removeOne(node);
        }
    }

    // These struts need not be among the selected parts, so they are taken out of the scene here
    // as well as unlinked. One that was selected is already out, and removing it again finds
    // nothing.
    const KivoSupportConnectionMap supportConn = info.getSupportConnMap();
    for (auto it = supportConn.cbegin(); it != supportConn.cend(); ++it) {
        const QSharedPointer<KivoSupportInstance>& bodyNode = it.key();
        const QSharedPointer<KivoSupportTreeData> t = bodyNode ? bodyNode->treeRelation() : nullptr;
        if (!it.value())
            continue;
        for (const QSharedPointer<KivoSupportInstance>& c : *it.value()) {
            const QSharedPointer<KivoSupportTreeData> cr = c ? c->treeRelation() : nullptr;
            if (t && cr) {
                t->connections.removeAll(cr);
                cr->connectedSupports.removeAll(t.data());
            }
            // The body's model, not the strut's, decides where the strut is removed from; the undo
            // chooses by the body in the same way.
            KivoModelInstance* instance = bodyNode ? bodyNode->instance() : nullptr;
            if (!instance) {
                store().detached()->removeOne(c);
                if (store().container())
                    store().container()->removeChild(c);
            } else {
                if (const spKivoGroup group = store().groups().value(instance))
                    group->removeChild(c);
                if (const spSupportInstanceList list = store().lists().value(instance))
                    list->removeOne(c);
            }
        }
    }

    // A strut is in this map because it was taken itself or because its other body was, so the
    // loops above have dealt with its model's group and list. What remains is its link to the body
    // that stays.
    const KivoSupportConnectionMap anotherConn = info.getAnotherSupportConnMap();
    for (auto it = anotherConn.cbegin(); it != anotherConn.cend(); ++it) {
        const QSharedPointer<KivoSupportTreeData> t = it.key() ? it.key()->treeRelation() : nullptr;
        if (!it.value())
            continue;
        for (const QSharedPointer<KivoSupportInstance>& c : *it.value()) {
            const QSharedPointer<KivoSupportTreeData> cr = c ? c->treeRelation() : nullptr;
            if (t && cr) {
                cr->connectedSupports.removeAll(t.data());
                t->connections.removeAll(cr);
            }
            store().detached()->removeOne(c);
            if (store().container())
                store().container()->removeChild(c);
        }
    }

    const auto preNext = info.getPreNextTreeData();
    for (auto it = preNext.cbegin(); it != preNext.cend(); ++it) {
        if (!it.key())
            continue;
        // Both directions are cut: the part that goes forgets what it stood on, and the lower part
        // drops it from presSupports. A null lower part leaves just the first half to do.
        it.key()->nextSupportLink.clear();
        if (it.value())
            it.value()->presSupports.removeOne(it.key());
    }

    // A second Delete must not meet nodes that are already gone.
    selection().removeFromSelection(selected);
    emitSupportChanged();
    requestDraw();
}

// The undo. Nodes go back into the scene before the links are joined, and the order of the link
// lists comes last, because the joins append.
void KivoSupportDeleter::onInternalEditKeyAddSupports(const DeleteSupportInfo& info)
{
    auto putBack = [this](KivoModelInstance* instance, const QSharedPointer<KivoSupportInstance>& node) {
        if (!node)
            return;
        // The model's group and list may be gone: an undone drawing takes away the ones it
        // emptied, although the supports deleted before it still belong there.
        if (instance)
            store().adoptDrawnNode(node, instance);
        else
            store().putOnPlate(node);
    };

    const KivoSupportListMap selected = info.selectedSupInfo();
    for (auto it = selected.cbegin(); it != selected.cend(); ++it) {
        if (!it.value())
            continue;
        for (const QSharedPointer<KivoSupportInstance>& node : *it.value())
            putBack(it.key(), node);
    }

    const KivoSupportConnectionMap supportConn = info.getSupportConnMap();
    for (auto it = supportConn.cbegin(); it != supportConn.cend(); ++it) {
        const QSharedPointer<KivoSupportTreeData> t = it.key() ? it.key()->treeRelation() : nullptr;
        if (!it.value())
            continue;
        for (const QSharedPointer<KivoSupportInstance>& c : *it.value()) {
            const QSharedPointer<KivoSupportTreeData> cr = c ? c->treeRelation() : nullptr;
            if (t && cr) {
                // Appended without a check, since the redo removed this strut from the body and
                // the body's list in supportConn names it once.
                t->connections.append(cr);
                if (!cr->connectedSupports.contains(t.data()))
                    cr->connectedSupports.append(t.data());
            }
            putBack(it.key() ? it.key()->instance() : nullptr, c);
        }
    }

    // Joins links without putting nodes back, as the two loops above have returned these struts.
    // Both checks are needed because a strut can stand twice in one list here.
    const KivoSupportConnectionMap anotherConn = info.getAnotherSupportConnMap();
    for (auto it = anotherConn.cbegin(); it != anotherConn.cend(); ++it) {
        const QSharedPointer<KivoSupportTreeData> t = it.key() ? it.key()->treeRelation() : nullptr;
        if (!it.value() || !t)
            continue;
        for (const QSharedPointer<KivoSupportInstance>& c : *it.value()) {
            const QSharedPointer<KivoSupportTreeData> cr = c ? c->treeRelation() : nullptr;
            if (!cr)
                continue;
            if (!t->connections.contains(cr))
                t->connections.append(cr);
            if (!cr->connectedSupports.contains(t.data()))
                cr->connectedSupports.append(t.data());
        }
    }

    const auto preNext = info.getPreNextTreeData();
    for (auto it = preNext.cbegin(); it != preNext.cend(); ++it) {
        if (!it.key())
            continue;
        // A null value is stored too, which leaves a part that stood on nothing as it was. Each
        // upper record is a key once, so it is appended to presSupports once.
        it.key()->nextSupportLink = it.value();
        if (it.value())
            it.value()->presSupports.append(it.key());
    }

    // The links went back at the ends of their lists; each list takes its old order again.
    info.linkOrder().restore();

    emitSupportChanged();
    requestDraw();
}
