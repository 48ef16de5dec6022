/*
 * Holds the selected support nodes as one list per model and changes that map for clicks, bands
 * and edits of the scene. A click grows the hit node to its selection unit and pushes a command
 * with the old and the new map. A band runs begin, any number of selecting calls, then end, which
 * pushes one command for the whole band. The onInternal methods write the map and the looks
 * without pushing anything. Copies of the map share its list objects, so code here swaps in a new
 * list instead of editing one already in the map.
 */
#include "KivoSupportSelection.h"

#include "BoxSelectedCommand.h"
#include "KivoSupportDragEditor.h"
#include "KivoSupportLists.h"
#include "KivoSupportLooks.h"
#include "KivoSupportManager.h"
#include "KivoSupportParam.h"
#include "KivoSupportRecordBuilder.h"
#include "KivoSupportStore.h"
#include "KivoUIDelegate.h"
#include "NotifySelectedSupportArgs.h"
#include "SelectSupportInstanceCommand.h"
#include "SupportInstanceSelectedInfo.h"
#include "SupportShowStateChangeCommand.h"

#include <QMap>
#include <QSet>

#include <algorithm>

KivoSupportSelection::KivoSupportSelection(KivoSupportParts& parts)
    : KivoSupportPart(parts)
{
}

void KivoSupportSelection::changeSupportState()
{
    // The looks go back first: once the map is cleared, nothing in this class knows which nodes
    // still look selected.
    looks().resetAllSelectedAttribute();
    m_selectedSupports.clear();
    requestDraw();
}

// Picks the groups of the given models out of the store. A model that has no group there gets no
// entry, so the result can be smaller than the input. The selected nodes themselves stay selected.
void KivoSupportSelection::onSelectedChanged(QVector<KivoModelInstance*> instances)
{
    KivoSupportGroupMap selected;
    for (KivoModelInstance* instance : instances) {
        const auto it = store().groups().constFind(instance);
        if (it != store().groups().cend())
            selected.insert(instance, it.value());
    }
    // Stored before the recolouring, so that whatever asks for selectedGroups() during it gets the
    // new models.
    m_selectedSupportGroups = selected;
    looks().recolourForMode(looks().operationMode());
    requestDraw();
}

// Steps down while the next record carries exactly one record above it. In a plain chain of touch
// point, head, joint, body and foot the result is the foot. Where two branch bodies stand on one
// trunk body, the trunk has two upper records, so a click on one branch's head stops at that
// branch's body and leaves the other branch out.
QSharedPointer<KivoSupportTreeData> KivoSupportSelection::selectionUnitRoot(QSharedPointer<KivoSupportTreeData> record)
{
    if (!record)
        return record;
    // Holds the start record too, so a damaged chain that loops back ends the walk instead of
    // running forever.
    QSet<KivoSupportTreeData*> seen{record.data()};
    for (QSharedPointer<KivoSupportTreeData> next = record->nextSupport();
         next && next->presSupports.size() == 1 && !seen.contains(next.data()); next = record->nextSupport()) {
        seen.insert(next.data());
        record = next;
    }
    return record;
}

void KivoSupportSelection::regroupByModel()
{
    // A first pass that only looks: when every node already stands under its own model, the map
    // keeps its list objects. A null node counts as moved, so a rebuild also gets rid of null
    // entries.
    bool moved = false;
    for (auto it = m_selectedSupports.cbegin(); it != m_selectedSupports.cend() && !moved; ++it) {
        KivoModelInstance* const key = it.key();
        moved = it.value()
            && std::any_of(it.value()->cbegin(), it.value()->cend(),
                           [key](const QSharedPointer<KivoSupportInstance>& n) { return !n || n->instance() != key; });
    }
    if (!moved)
        return;
    // New lists: the selection commands keep the old ones for their undo.
    KivoSupportListMap regrouped;
    for (const spSupportInstanceList& list : qAsConst(m_selectedSupports)) {
        if (!list)
            continue;
        for (const QSharedPointer<KivoSupportInstance>& node : *list) {
            if (!node)
                continue;
            spSupportInstanceList& into = regrouped[node->instance()];
            if (!into)
                into = spSupportInstanceList::create();
            // A node that was listed under two models comes to the same list twice here and is
            // kept once.
            if (!KivoSupportLists::holds(into, node.data()))
                into->append(node);
        }
    }
    m_selectedSupports = regrouped;
}

void KivoSupportSelection::onSelectedSupport(KivoSupportInstance* node)
{
    if (!node)
        return;
    // Has to run before the lookup, which goes by the node's present model and would miss a node
    // still listed under its former one.
    regroupByModel();
    KivoModelInstance* instance = node->instance();
    // A click on a part that is already selected pushes nothing and so leaves no undo step.
    if (KivoSupportLists::holds(m_selectedSupports.value(instance), node))
        return;
    const spSupportInstanceList unit = spSupportInstanceList::create();
    QSharedPointer<KivoSupportTreeData> root = selectionUnitRoot(node->treeRelation());
    // Collecting upward from the lowest record takes in whatever branches stand on it: a click on
    // a trunk takes its branches along, a click on a branch leaves the trunk out.
    builder().findAllPresSupport(root, *unit);
    KivoSupportListMap newMap;
    newMap.insert(instance, unit);
    SupportInstanceSelectedInfo info;
    // The old side is the map of all models, the new side holds the clicked model's unit alone.
    info.oldSelected = m_selectedSupports;
    info.newSelected = newMap;
    push(new SelectSupportInstanceCommand(&front(), info));
}

// Replaces the entry of one model, leaves those of the other models alone, and reports the sizes
// of the new list to the UI delegates.
void KivoSupportSelection::onInternalSelectedSupport(KivoModelInstance* instance, KivoSupportListPtr& list)
{
    regroupByModel();
    // The old list loses its look before the new one gets it; the other way round, a node in both
    // lists would end up looking unselected.
    if (m_selectedSupports.contains(instance)) {
        looks().resetSelectedAttribute(instance);
        m_selectedSupports.remove(instance);
    }
    m_selectedSupports.insert(instance, list);
    looks().changeSelectedAttribute(list);

    NotifySelectedSupportArgs args;
    float headStartRadius = -1.0f;
    bool fromParameters = false;
    if (list) {
        // Nodes are read in list order, and a later record of a type overwrites an earlier one
        // until all three sizes are positive. With several supports in the list the figures
        // therefore come from its front, not from an average or a comparison.
        for (const QSharedPointer<KivoSupportInstance>& node : *list) {
            const QSharedPointer<KivoSupportTreeData> record = node ? node->treeRelation() : nullptr;
            if (record) {
                switch (record->type) {
                case KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT:
                    args.touchPointRadius = record->startRadius;
                    break;
                case KivoSupportTreeData::SUPPORT_DATA_HEAD:
                    args.headLength = record->length;
                    headStartRadius = record->startRadius;
                    break;
                case KivoSupportTreeData::SUPPORT_DATA_BODY:
                    args.bodyRadius = record->startRadius;
                    break;
                // This type takes its sizes and its rate from the current parameters instead of
                // the record, and ends the search at once.
                case KivoSupportTreeData::SUPPORT_DATA_LITTLE: {
                    const KivoSupportParam* param = KivoSupportParam::Instance();
                    args.touchPointRadius = param->supportTouchPointRadius();
                    args.headLength = param->supportHeadLength();
                    args.bodyRadius = param->supportBodyRadius();
                    args.touchHeadRate = param->currentTouchHeadRate();
                    fromParameters = true;
                    break;
                }
                default:
                    break;
                }
            }
            if (fromParameters || (args.touchPointRadius > 0 && args.headLength > 0 && args.bodyRadius > 0))
                break;
        }
    }
    // An incomplete set is not reported, and the test also keeps a zero radius out of the
    // division. A head starting at radius 0.3 on a touch point of radius 0.2 gives a rate of 1.5.
    if (args.touchPointRadius > 0 && args.headLength > 0 && args.bodyRadius > 0) {
        if (!fromParameters)
            args.touchHeadRate = headStartRadius / args.touchPointRadius;
        // A copy, so adding or removing a delegate during the calls does not disturb this loop.
        const QVector<KivoUIDelegate*> delegates = uiDelegates();
        for (KivoUIDelegate* delegate : delegates) {
            if (delegate)
                delegate->onSelectedOneWholeSupports(args);
        }
    }
    requestDraw();
}

// Sets the state set on each node directly, where onInternalDeselectSupport asks looks() for a
// reset model by model.
void KivoSupportSelection::onInternalResetAndClearSelectedSupport()
{
    for (const spSupportInstanceList& list : qAsConst(m_selectedSupports)) {
        if (!list)
            continue;
        for (const QSharedPointer<KivoSupportInstance>& node : *list) {
            if (node)
                node->setStateSet(looks().editUnselectedStateSet());
        }
    }
    m_selectedSupports.clear();
    requestDraw();
}

void KivoSupportSelection::onInternalDeselectSupport()
{
    const QList<KivoModelInstance*> models = m_selectedSupports.keys();
    for (KivoModelInstance* instance : models)
        looks().resetSelectedAttribute(instance);
    m_selectedSupports.clear();
    requestDraw();
}

bool KivoSupportSelection::hasSelectedThisSupport(KivoSupportInstance* node) const
{
    // Searches all lists, not just the one of the node's model, so a node that changed model since
    // it was selected is still found.
    for (const spSupportInstanceList& list : m_selectedSupports) {
        if (KivoSupportLists::holds(list, node))
            return true;
    }
    return false;
}

// Parks the selection in the drag editor's movingGroups(), which endBoxSelecteSupports reads back
// as the old side, so nothing else may write that map in between. Only the looks are reset here;
// the selection stays until boxSelectingSupports replaces it.
void KivoSupportSelection::beginBoxSelecteSupports()
{
    editor().movingGroups() = m_selectedSupports;
    looks().resetAllSelectedAttribute();
}

void KivoSupportSelection::boxSelectingSupports(QVector<KivoSupportInstance*> nodes)
{
    // An empty band over an existing selection goes on, because it still has to clear that
    // selection.
    if (nodes.isEmpty() && m_selectedSupports.isEmpty())
        return;
    KivoSupportListMap selection;
    // Parts of one support share a root: a band over its head, joint and body meets the same root
    // three times and collects the support once.
    QSet<KivoSupportTreeData*> roots;
    for (KivoSupportInstance* node : qAsConst(nodes)) {
        if (!node)
            continue;
        KivoModelInstance* instance = node->instance();
        spSupportInstanceList& list = selection[instance];
        if (!list)
            list = spSupportInstanceList::create();
        QSharedPointer<KivoSupportTreeData> root = selectionUnitRoot(node->treeRelation());
        if (!root || roots.contains(root.data()))
            continue;
        roots.insert(root.data());
        builder().findAllPresSupport(root, *list);
    }
    // Applied without a command, so the many steps of one band add nothing to the undo stack
    // before the end.
    front().onInternalBoxSeleteSupport(selection);
}

void KivoSupportSelection::endBoxSelecteSupports()
{
    push(new BoxSelectedCommand(&front(), editor().movingGroups(), m_selectedSupports));
}

// Swaps the whole map, so a model that is absent from `selection` loses its selected nodes.
void KivoSupportSelection::onInternalBoxSeleteSupport(KivoSupportListMap selection)
{
    const QList<KivoModelInstance*> models = m_selectedSupports.keys();
    for (KivoModelInstance* instance : models)
        looks().resetSelectedAttribute(instance);
    m_selectedSupports = selection;
    for (const spSupportInstanceList& list : qAsConst(m_selectedSupports))
        looks().changeSelectedAttribute(list);
    requestDraw();
}

void KivoSupportSelection::removeFromSelection(const KivoSupportListMap& removed)
{
    KivoSupportList nodes;
    // The keys play no part: the nodes are searched for under every model.
    for (const spSupportInstanceList& list : removed) {
        if (list)
            nodes += *list;
    }
    removeFromSelection(nodes);
}

void KivoSupportSelection::removeFromSelection(const KivoSupportList& removed)
{
    QSet<KivoSupportInstance*> gone;
    for (const QSharedPointer<KivoSupportInstance>& node : removed)
        gone.insert(node.data());
    // Without this a null entry in `removed` would match null entries in the lists.
    gone.remove(nullptr);
    if (gone.isEmpty())
        return;
    for (auto it = m_selectedSupports.begin(); it != m_selectedSupports.end();) {
        const spSupportInstanceList list = it.value();
        const bool touched = list
            && std::any_of(list->cbegin(), list->cend(), [&](const auto& node) { return gone.contains(node.data()); });
        // An untouched list stays the same object; only lists that lose a node are rebuilt.
        if (!touched) {
            ++it;
            continue;
        }
        const spSupportInstanceList kept = spSupportInstanceList::create();
        for (const QSharedPointer<KivoSupportInstance>& node : *list) {
            if (!gone.contains(node.data()))
                kept->append(node);
        }
        // With a, b and c listed, removing b leaves a and c; removing all three erases the entry,
        // so isEmpty() on the map still means that nothing is selected.
        if (kept->isEmpty())
            it = m_selectedSupports.erase(it);
        else {
            it.value() = kept;
            ++it;
        }
    }
}

void KivoSupportSelection::joinParts(const KivoSupportInstance* holder, const KivoSupportList& parts)
{
    regroupByModel();
    // Looked up in every list: a support of no model selected before it joined a model is still
    // listed under no model.
    const bool held =
        std::any_of(m_selectedSupports.cbegin(), m_selectedSupports.cend(),
                    [holder](const spSupportInstanceList& list) { return KivoSupportLists::holds(list, holder); });
    if (!held)
        return;
    // Each part under its own model, as a Delete takes it out of that model's lists; in new lists,
    // since the selection commands keep the old ones for their undo.
    QMap<KivoModelInstance*, spSupportInstanceList> joined;
    for (const QSharedPointer<KivoSupportInstance>& node : parts) {
        if (!node)
            continue;
        KivoModelInstance* const model = node->instance();
        spSupportInstanceList& list = joined[model];
        if (!list) {
            // The first part met for a model starts from a copy of its selected list; further
            // parts of that model are added to the same copy.
            const spSupportInstanceList old = m_selectedSupports.value(model);
            list = old ? spSupportInstanceList::create(*old) : spSupportInstanceList::create();
        }
        if (!KivoSupportLists::holds(list, node.data()))
            list->append(node);
    }
    for (auto it = joined.cbegin(); it != joined.cend(); ++it) {
        m_selectedSupports.insert(it.key(), it.value());
        looks().changeSelectedAttribute(it.value());
    }
}

// Looks only under `model` and does no regrouping. One held node of `takenOut` is enough for all
// of `putIn` to join, after the nodes that stay. No look is set here.
void KivoSupportSelection::replaceParts(KivoModelInstance* model, const KivoSupportList& takenOut,
                                        const KivoSupportList& putIn)
{
    const spSupportInstanceList list = m_selectedSupports.value(model);
    if (!list)
        return;
    QSet<KivoSupportInstance*> gone;
    for (const QSharedPointer<KivoSupportInstance>& node : takenOut)
        gone.insert(node.data());
    gone.remove(nullptr);
    const bool held =
        std::any_of(list->cbegin(), list->cend(), [&](const auto& node) { return gone.contains(node.data()); });
    if (!held)
        return;
    const spSupportInstanceList kept = spSupportInstanceList::create();
    for (const QSharedPointer<KivoSupportInstance>& node : *list) {
        if (!gone.contains(node.data()))
            kept->append(node);
    }
    for (const QSharedPointer<KivoSupportInstance>& node : putIn) {
        if (node && !KivoSupportLists::holds(kept, node.data()))
            kept->append(node);
    }
    m_selectedSupports.insert(model, kept);
}

// Like changeSupportState, but without asking for a redraw.
void KivoSupportSelection::editCustomerGenerateChanged()
{
    looks().resetAllSelectedAttribute();
    m_selectedSupports.clear();
}

void KivoSupportSelection::onChangeSupportShowState(KivoSupportInstance::SupportShowState state)
{
    looks().resetAllSelectedAttribute();
    m_selectedSupports.clear();
    // Each state empties the selection, but only a change to shown is pushed as a command, with
    // hidden as its old side.
    if (state == KivoSupportInstance::SHOW_STATE_SHOWN)
        push(new SupportShowStateChangeCommand(&front(), KivoSupportInstance::SHOW_STATE_HIDDEN,
                                               KivoSupportInstance::SHOW_STATE_SHOWN));
}
