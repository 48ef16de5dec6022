/*
 * Keeps a support group and a list of support nodes per model, and holds the scene container and
 * the selection to them as supports come and go. A generation run's results wait in a second pair
 * of maps; onGenerateSupportCommand must read them before onGenerateSupportFinish empties them.
 * The bodies that add or remove whole groups or single nodes update the maps and the scene first,
 * then announce the change and ask for a redraw. Nodes joining through enlistNode are numbered on
 * the way in. The base rebuild edits the lists in place and leaves its foot points in the base's
 * record, where getFullTrayRect reads them.
 */
#include "KivoSupportStore.h"

#include "AddSupportGroupsCommand.h"
#include "KivoFootDataChangedVistor.h"
#include "KivoGeneralSupportFactory1.h"
#include "KivoModelInstance.h"
#include "KivoSupportFoot.h"
#include "KivoSupportLists.h"
#include "KivoSupportLooks.h"
#include "KivoSupportManager.h"
#include "KivoSupportParam.h"
#include "KivoSupportRecords.h"
#include "KivoSupportSelection.h"
#include "KivoSupportTreeData.h"
#include "KivoUIDelegate.h"
#include "RemoveSupportGroupsCommand.h"

#include <algorithm>

using KivoSupportRecords::isTouchPoint;

// Starting from 0 means negative indices never count, and a null or empty list gives 0. Gaps are
// not refilled: indices 0, 2 and 5 give 6.
int KivoSupportStore::nextIndex(const spSupportInstanceList& list)
{
    int next = 0;
    if (!list)
        return next;
    for (const QSharedPointer<KivoSupportInstance>& item : *list) {
        if (item && item->index() >= next)
            next = item->index() + 1;
    }
    return next;
}

// One pass finds both the next free index and any clash. The node may already be in the list: it
// is left out of the clash test but still raises the next index. With 0, 1 and 4 in the list, a
// new node carrying 4 or -1 becomes 5, while one carrying 2 keeps it.
void KivoSupportStore::number(const spSupportInstanceList& list, KivoSupportInstance* node)
{
    if (!list || !node)
        return;
    int next = 0;
    bool taken = node->index() < 0;
    for (const QSharedPointer<KivoSupportInstance>& item : *list) {
        if (!item)
            continue;
        if (item->index() >= next)
            next = item->index() + 1;
        taken = taken || (item.data() != node && item->index() == node->index());
    }
    if (taken)
        node->setIndex(next);
}

// Numbering comes before the append, and a node already listed returns early with its index
// untouched, so a repeated call changes nothing.
void KivoSupportStore::enlistNode(const spSupportInstanceList& list, const QSharedPointer<KivoSupportInstance>& node)
{
    if (!list || !node || KivoSupportLists::holds(list, node.data()))
        return;
    number(list, node.data());
    list->append(node);
}

// The list of supports of no model exists from the start because enlistNode silently drops a node
// when it is given a null list.
KivoSupportStore::KivoSupportStore(KivoSupportParts& parts)
    : KivoSupportPart(parts)
    , m_pDetachedSupports(spSupportInstanceList::create())
{
}

// The first registration wins: a model that already has a group keeps it, and the arguments are
// ignored.
void KivoSupportStore::onAddSupportToTheInstance(KivoModelInstance* instance, QSharedPointer<KivoGroup>& group,
                                                 KivoSupportListPtr& list)
{
    if (m_supportGroups.contains(instance))
        return;
    m_supportGroups.insert(instance, group);
    // A list already on record for the model stays, so nodes collected in it are not lost when
    // only the group was missing.
    if (!m_supportLists.contains(instance))
        m_supportLists.insert(instance, list);
    if (m_pSupportContainerNode && group && !m_pSupportContainerNode->containsNode(group.data()))
        m_pSupportContainerNode->addChild(group);
}

void KivoSupportStore::onRemoveSupportFromInstance(KivoModelInstance* instance)
{
    const auto it = m_supportGroups.find(instance);
    if (it == m_supportGroups.end())
        return;
    // The group is read through the iterator, so it has to leave the container before the erase
    // makes the iterator invalid.
    if (m_pSupportContainerNode && it.value())
        m_pSupportContainerNode->removeChild(it.value());
    m_supportGroups.erase(it);
    m_supportLists.remove(instance);
    selection().selected().remove(instance);
    selection().selectedGroups().remove(instance);
}

// Gathers the groups and lists of the models that have a group and hands them to one command, so
// several models make a single step. The store's own maps are not touched here. When none of the
// models has a group, no command is pushed and the undo history gets no empty step.
void KivoSupportStore::onRemoveSupportsFromInstance(QVector<KivoModelInstance*> instances)
{
    KivoSupportGroupMap groups;
    KivoSupportListMap lists;
    for (KivoModelInstance* instance : instances) {
        const auto it = m_supportGroups.constFind(instance);
        if (it == m_supportGroups.cend())
            continue;
        groups.insert(instance, it.value());
        lists.insert(instance, m_supportLists.value(instance));
    }
    if (!groups.isEmpty())
        push(new RemoveSupportGroupsCommand(&front(), groups, lists));
}

// Both outputs are set together or not at all. If either map lacks the model they keep what the
// caller passed in, so the caller should start them off as null.
void KivoSupportStore::onGetInstanceSupportInfo(KivoModelInstance* instance, QSharedPointer<KivoGroup>& group,
                                                KivoSupportListPtr& list)
{
    const auto groupIt = m_supportGroups.constFind(instance);
    const auto listIt = m_supportLists.constFind(instance);
    if (groupIt == m_supportGroups.cend() || listIt == m_supportLists.cend())
        return;
    group = groupIt.value();
    list = listIt.value();
}

KivoBoundingBoxf KivoSupportStore::onGetSelectedBoundingBox()
{
    KivoBoundingBoxf box;
    for (const spKivoGroup& group : qAsConst(selection().selectedGroups())) {
        if (group)
            box.expandBy(group->getBoundingBox());
    }
    return box;
}

KivoBoundingBoxf KivoSupportStore::onGetAllBoundingBox()
{
    KivoBoundingBoxf box;
    for (const spKivoGroup& group : qAsConst(m_supportGroups)) {
        if (group)
            box.expandBy(group->getBoundingBox());
    }
    return box;
}

// The result is never null. For a model without a list it is a fresh empty one that the store does
// not keep, so nodes appended to it do not reach the store.
KivoSupportListPtr KivoSupportStore::getSupportsByInstance(KivoModelInstance* instance)
{
    const KivoSupportListPtr list = m_supportLists.value(instance);
    return list ? list : KivoSupportListPtr::create();
}

// The results go to the generated maps, not to the store's own groups and lists. A second delivery
// for the same model replaces the first.
void KivoSupportStore::onAddSupportsToInstance(KivoModelInstance* inst, spKivoGroup supports,
                                               spSupportInstanceList instList)
{
    m_generatedSupportGroups.insert(inst, supports);
    m_generatedSupportLists.insert(inst, instList);
    looks().recolourForMode(looks().operationMode());
    requestDraw();
}

void KivoSupportStore::onGenerateSupportCommand()
{
    push(new AddSupportGroupsCommand(&front(), m_generatedSupportGroups, m_generatedSupportLists));
}

void KivoSupportStore::onGenerateSupportFinish()
{
    // The maps are emptied before the delegates are told, so a delegate that looks at the
    // generated results from its callback finds none.
    m_generatedSupportGroups.clear();
    m_generatedSupportLists.clear();
    const QVector<KivoUIDelegate*> delegates = uiDelegates();
    for (KivoUIDelegate* delegate : delegates) {
        if (delegate)
            delegate->onSupportGenerateFinished();
    }
}

// An entry already held for a model is replaced. The groups are also entered as selected groups,
// and a model missing from the lists argument gets a null list, which readers of the map have to
// allow for.
void KivoSupportStore::internalAddSupportByInstance(KivoSupportGroupMap& groups, KivoSupportListMap& lists)
{
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        m_supportGroups.insert(it.key(), it.value());
        m_supportLists.insert(it.key(), lists.value(it.key()));
        selection().selectedGroups().insert(it.key(), it.value());
        if (m_pSupportContainerNode && it.value() && !m_pSupportContainerNode->containsNode(it.value().data()))
            m_pSupportContainerNode->addChild(it.value());
    }
    looks().resetAllSupportAttribute();
    emitSupportChanged();
    requestDraw();
}

// Goes by the keys of the groups map. Both selection maps are cleared for each model as well,
// otherwise the selection would keep pointing at supports that have left the scene.
void KivoSupportStore::internalRemoveSupportGroupsList(KivoSupportGroupMap& groups, KivoSupportListMap&)
{
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        if (m_pSupportContainerNode && it.value() && m_pSupportContainerNode->containsNode(it.value().data()))
            m_pSupportContainerNode->removeChild(it.value());
        m_supportGroups.remove(it.key());
        m_supportLists.remove(it.key());
        selection().selectedGroups().remove(it.key());
        selection().selected().remove(it.key());
    }
    emitSupportChanged();
    requestDraw();
}

// Only the keys of the groups map matter here: the nodes join the store's own group for the model,
// which is made when missing.
void KivoSupportStore::onInternalEditAddSupports(KivoSupportGroupMap groups, KivoSupportListMap lists)
{
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        KivoModelInstance* instance = it.key();
        if (!m_supportGroups.contains(instance)) {
            const auto group = QSharedPointer<KivoGroup>::create();
            m_supportGroups.insert(instance, group);
            m_supportLists.insert(instance, spSupportInstanceList::create());
            if (m_pSupportContainerNode)
                m_pSupportContainerNode->addChild(group);
        }
        // A reference into the map, so that a list created for a null entry is stored and not just
        // held locally.
        spSupportInstanceList& own = m_supportLists[instance];
        if (!own)
            own = spSupportInstanceList::create();
        const spKivoGroup group = m_supportGroups.value(instance);
        const spSupportInstanceList added = lists.value(instance);
        if (!added)
            continue;
        for (const QSharedPointer<KivoSupportInstance>& node : *added) {
            if (!node)
                continue;
            // Appended directly, not through enlistNode, so a node comes back after an undo with
            // the index it had before.
            own->append(node);
            // A strut bracing the new support holds on to its neighbour again.
            if (const QSharedPointer<KivoSupportTreeData> strut = node->treeRelation()) {
                for (KivoSupportTreeData* body : qAsConst(strut->connectedSupports)) {
                    // Only connection records are bracing struts. The contains test keeps a body
                    // from listing the same strut twice when the link is still in place.
                    if (body && strut->type == KivoSupportTreeData::SUPPORT_DATA_CONNECTION
                        && !body->connections.contains(strut))
                        body->connections.append(strut);
                }
            }
            if (!group)
                continue;
            if (isTouchPoint(node.data()))
                group->insertChild(node);
            else
                group->addChild(node);
        }
        looks().changeUnselecteAttribute(added);
    }
    emitSupportChanged();
    requestDraw();
}

// Takes the nodes out of the model's list and group but leaves both in the maps even when they end
// up empty, so a redo finds them again.
void KivoSupportStore::onInternalEditRemoveSupports(KivoSupportGroupMap groups, KivoSupportListMap lists)
{
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        const spSupportInstanceList added = lists.value(it.key());
        const spSupportInstanceList own = m_supportLists.value(it.key());
        const spKivoGroup group = m_supportGroups.value(it.key());
        if (!added)
            continue;
        for (const QSharedPointer<KivoSupportInstance>& node : *added) {
            if (own)
                own->removeOne(node);
            if (group)
                group->removeChild(node);
            // The neighbour a strut braced the support to lets go of the strut; the strut keeps
            // its bodies for the redo.
            const QSharedPointer<KivoSupportTreeData> strut = node ? node->treeRelation() : nullptr;
            if (strut && strut->type == KivoSupportTreeData::SUPPORT_DATA_CONNECTION) {
                for (KivoSupportTreeData* body : qAsConst(strut->connectedSupports)) {
                    if (body)
                        body->connections.removeAll(strut);
                }
            }
        }
        // Removed nodes must not stay selected, or later edits of the selection would reach
        // supports that are no longer in the scene.
        selection().removeFromSelection(*added);
    }
    emitSupportChanged();
    requestDraw();
}

// Per model: drop the old base nodes, reshape the feet for the current style, then build one new
// base from the feet's end points unless the style is the point style. The map itself is not
// altered, only the lists it points to, so the iteration stays valid.
void KivoSupportStore::generateAllSupportsBase()
{
    KivoGeneralSupportFactory1 factory;
    const KivoSupportParam* param = KivoSupportParam::Instance();
    for (auto it = m_supportLists.cbegin(); it != m_supportLists.cend(); ++it) {
        const spSupportInstanceList list = it.value();
        const spKivoGroup group = m_supportGroups.value(it.key());
        if (!list)
            continue;
        const KivoSupportParam::BaseStyle style = param->baseStyle();
        auto isBase = [](const QSharedPointer<KivoSupportInstance>& node) {
            return node && node->treeRelation() && node->treeRelation()->type == KivoSupportTreeData::SUPPORT_DATA_BASE;
        };
        // The point style has no base node. A model without one therefore needs no work, and its
        // feet are left as they are; one that still has a base goes on so that it is removed and
        // its feet reshaped.
        if (style == KivoSupportParam::BASE_STYLE_POINT && std::none_of(list->cbegin(), list->cend(), isBase))
            continue;
        const KivoSupportParam::SupportShape footShape = style == KivoSupportParam::BASE_STYLE_POINT
            ? param->supportShape()
            : KivoSupportParam::SUPPORT_SHAPE_ON_BASE;
        QVector<QVector3D> feet;
        // The index advances only when a node is kept. In foot, base, foot the base at 1 is
        // removed, the second foot slides to 1 and is looked at next; stepping on would skip it.
        for (int i = 0; i < list->size();) {
            // A copy of the pointer, not a reference into the list, so the node is still valid
            // after removeAt.
            const QSharedPointer<KivoSupportInstance> node = list->at(i);
            if (isBase(node)) {
                if (group)
                    group->removeChild(node);
                list->removeAt(i);
                continue;
            }
            const QSharedPointer<KivoSupportTreeData> record = node ? node->treeRelation() : nullptr;
            if (record && record->type == KivoSupportTreeData::SUPPORT_DATA_FOOT) {
                record->baseStyle = style;
                if (auto* foot = dynamic_cast<KivoSupportFoot*>(node.data())) {
                    KivoFootDataChangedVistor visitor;
                    visitor.setShape(footShape);
                    node->accept(visitor);
                    foot->setData(visitor.newSupportData());
                    // Read after setData, so the base is built from the end points of the reshaped
                    // feet.
                    feet.append(foot->endPoint());
                }
            }
            ++i;
        }
        if (style != KivoSupportParam::BASE_STYLE_POINT) {
            // Without feet there is nothing to span, so the model ends up with no base.
            if (feet.isEmpty())
                continue;
            // The base is 0.001 thicker than the foot height: a height of 0.5 gives 0.501.
            const float thickness = float(double(param->footHeight()) + 0.001);
            const float radius = param->supportBodyRadius();
            const QVector3D position = it.key() ? it.key()->getPosition() : QVector3D();
            const QSharedPointer<KivoSupportInstance> base =
                factory.createSupportBaseInstance(feet, position, style, thickness, radius);
            if (group)
                group->addChild(base);
            const auto record = QSharedPointer<KivoSupportTreeData>::create();
            record->type = KivoSupportTreeData::SUPPORT_DATA_BASE;
            record->baseStyle = style;
            record->length = thickness;
            record->startRadius = record->endRadius = radius;
            // getFullTrayRect measures the plate from these points, so a base record without them
            // would not count there.
            record->basePoints = feet;
            record->supportInstanceLink = base;
            base->setTreeRelation(record);
            base->setInstance(it.key());
            // Taken after the old bases have left the list. With feet 0 to 3 and an old base at 4,
            // the new base gets 4 again.
            base->setIndex(nextIndex(list));
            list->append(base);
        }
        looks().changeUnselecteAttribute(list);
    }
    requestDraw();
}

void KivoSupportStore::getFullTrayRect(QVector3D& minimum, QVector3D& maximum) const
{
    // The box starts inside out so that the first point sets both corners. Points (10, 20) and
    // (30, 5) give x from 10 to 30 and y from 5 to 20. If no base is found, the minimum stays
    // above the maximum, which a caller can test for. Heights are fixed here and not taken from
    // the points.
    minimum = QVector3D(9999, 9999, 0);
    maximum = QVector3D(-9999, -9999, KivoSupportParam::Instance()->footHeight());
    for (const spSupportInstanceList& list : m_supportLists) {
        if (!list)
            continue;
        for (const QSharedPointer<KivoSupportInstance>& node : *list) {
            const QSharedPointer<KivoSupportTreeData> record = node ? node->treeRelation() : nullptr;
            if (!record || record->type != KivoSupportTreeData::SUPPORT_DATA_BASE)
                continue;
            for (const QVector3D& p : qAsConst(record->basePoints)) {
                minimum.setX(std::min(minimum.x(), p.x()));
                minimum.setY(std::min(minimum.y(), p.y()));
                maximum.setX(std::max(maximum.x(), p.x()));
                maximum.setY(std::max(maximum.y(), p.y()));
            }
        }
    }
}

// Creates nothing: a model without a group or list is passed over for that part. Group and list
// are checked separately, so a node present in one still joins the other.
void KivoSupportStore::enlistScene(const QSharedPointer<KivoSupportInstance>& node, KivoModelInstance* model)
{
    if (const QSharedPointer<KivoGroup> group = m_supportGroups.value(model)) {
        bool present = false;
        for (const auto& child : group->getChildren())
            present = present || child.data() == node.data();
        if (!present)
            group->addChild(node);
    }
    if (const KivoSupportListPtr list = m_supportLists.value(model)) {
        enlistNode(list, node);
    }
}

void KivoSupportStore::putOnPlate(const QSharedPointer<KivoSupportInstance>& node)
{
    if (!node)
        return;
    if (m_pSupportContainerNode && !m_pSupportContainerNode->containsNode(node.data()))
        m_pSupportContainerNode->addChild(node);
    enlistNode(m_pDetachedSupports, node);
}

// Touches the scene only; a node listed among the supports of no model stays listed until the
// caller removes it.
void KivoSupportStore::takeOutOfContainer(const QSharedPointer<KivoSupportInstance>& node)
{
    if (m_pSupportContainerNode && node && m_pSupportContainerNode->containsNode(node.data()))
        m_pSupportContainerNode->removeChild(node);
}

void KivoSupportStore::adoptDrawnNode(const QSharedPointer<KivoSupportInstance>& node, KivoModelInstance* model)
{
    if (!node || !model)
        return;
    // The lookup adds an empty entry for an unknown model, and the reference lets the new group be
    // stored straight into it.
    QSharedPointer<KivoGroup>& group = m_supportGroups[model];
    if (!group) {
        group = QSharedPointer<KivoGroup>::create();
        if (m_pSupportContainerNode)
            m_pSupportContainerNode->addChild(group);
    }
    KivoSupportListPtr& list = m_supportLists[model];
    if (!list)
        list = KivoSupportListPtr::create();
    if (!group->containsNode(node.data())) {
        // The node leaves the container before it joins the group, so that it does not hang in the
        // scene twice.
        takeOutOfContainer(node);
        group->addChild(node);
    }
    // The node's index was unique only in its former list, so it may change here: a node with
    // index 0 joining a list that holds 0, 1 and 2 becomes 3.
    enlistNode(list, node);
    // A support of no model that joins a model is no longer one of the supports of no model.
    KivoSupportLists::removeEvery(m_pDetachedSupports, node.data());
}
