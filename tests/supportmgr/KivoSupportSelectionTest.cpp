// Click and band selection of support units, with their undo steps and the panel notification.
#include "KivoSupportLooks.h"
#include "KivoSupportSelection.h"
#include "SupportManagerFixtures.h"

using namespace SupportManagerTest;

namespace {

// Two branches (touch point and head each) meeting in one joint above a trunk (body, foot).
QVector<Record> treeRecords()
{
    // Both heads end in this point and the body starts there, so the parts meet without a gap.
    const QVector3D j(0, 0, 8);
    auto touchA = record(KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT, {-2, 0, 10}, {-2, 0, 10}, 0.3f);
    auto headA = record(KivoSupportTreeData::SUPPORT_DATA_HEAD, {-2, 0, 10}, j, 0.15f);
    auto touchB = record(KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT, {2, 0, 10}, {2, 0, 10}, 0.3f);
    auto headB = record(KivoSupportTreeData::SUPPORT_DATA_HEAD, {2, 0, 10}, j, 0.15f);
    auto joint = record(KivoSupportTreeData::SUPPORT_DATA_JOINT, j, j, 1.0f);
    auto body = record(KivoSupportTreeData::SUPPORT_DATA_BODY, j, {0, 0, 1}, 1.0f);
    // The foot starts 0.001 above the body's lower end, so the two overlap slightly.
    auto foot = record(KivoSupportTreeData::SUPPORT_DATA_FOOT, {0, 0, 1.001f}, {0, 0, 0}, 1.0f);
    link(touchA, headA);
    link(headA, joint);
    link(touchB, headB);
    link(headB, joint);
    link(joint, body);
    link(body, foot);
    // Branch A comes before branch B, so a search for the first head in the node list finds headA.
    return {touchA, headA, touchB, headB, joint, body, foot};
}

// Holds two models without meshes, which serve as separate keys of the selection map.
class SupportSelectionTest : public ::testing::Test
{
protected:
    // Applies to the shared harness only; a harness made inside a test keeps the mode it starts
    // with.
    void SetUp() override { h.manager.setCurrentOperationMode(6); }

    // Lists the part types in selection order, so comparing the result also checks the order. A
    // null list, as for a model with nothing selected, gives an empty result.
    static QVector<KivoSupportTreeData::SupportDataType> kinds(const KivoSupportListPtr& list)
    {
        QVector<KivoSupportTreeData::SupportDataType> out;
        if (list) {
            for (const auto& node : *list)
                out.append(node->treeRelation()->type);
        }
        return out;
    }

    Harness h;
    KivoModelInstance a;
    KivoModelInstance b;
};

} // namespace

TEST_F(SupportSelectionTest, AnyPartOfALoneSupportSelectsTheFiveNodeUnit)
{
    using T = KivoSupportTreeData;
    // The unit runs from foot to touch point, and this order is expected whichever part was
    // clicked.
    const QVector<T::SupportDataType> unit{T::SUPPORT_DATA_FOOT, T::SUPPORT_DATA_BODY, T::SUPPORT_DATA_JOINT,
                                           T::SUPPORT_DATA_HEAD, T::SUPPORT_DATA_TOUCH_POINT};
    for (auto clicked : {T::SUPPORT_DATA_TOUCH_POINT, T::SUPPORT_DATA_HEAD, T::SUPPORT_DATA_FOOT}) {
        // A new harness for each clicked kind starts with an empty undo stack and no selection, so
        // the counts below are those of one click.
        Harness fresh;
        KivoModelInstance model;
        auto list = fresh.add(&model, loneSupportRecords(0, 0));
        fresh.manager.onSelectedSupport(Harness::nodeOf(list, clicked).data());
        EXPECT_EQ(fresh.stack.count(), 1) << "clicked kind " << clicked;
        EXPECT_EQ(kinds(fresh.selected(&model)), unit) << "clicked kind " << clicked;
        // The body already belongs to the selected unit, so the selection would not change and an
        // undo step for it would do nothing visible.
        fresh.manager.onSelectedSupport(Harness::nodeOf(list, T::SUPPORT_DATA_BODY).data());
        EXPECT_EQ(fresh.stack.count(), 1) << "another part of the selected support pushes nothing";
    }
}

TEST_F(SupportSelectionTest, BranchHeadSelectsTheBranchTrunkSelectsTheTree)
{
    auto list = h.add(&a, treeRecords());
    // Index 0 picks the head of branch A. The unit stops above the joint, because the joint also
    // carries branch B.
    h.manager.onSelectedSupport(Harness::nodeOf(list, KivoSupportTreeData::SUPPORT_DATA_HEAD, 0).data());
    EXPECT_EQ(kinds(h.selected(&a)),
              (QVector<KivoSupportTreeData::SupportDataType>{KivoSupportTreeData::SUPPORT_DATA_HEAD,
                                                             KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT}))
        << "branch A only";
    h.manager.onSelectedSupport(Harness::nodeOf(list, KivoSupportTreeData::SUPPORT_DATA_BODY).data());
    // Seven is two branches of two parts each, plus joint, body and foot.
    EXPECT_EQ(h.selected(&a)->size(), 7) << "the trunk takes the whole tree";
}

TEST_F(SupportSelectionTest, ClicksOnTwoModelsAndTheirUndo)
{
    auto listA = h.add(&a, loneSupportRecords(0, 0));
    auto listB = h.add(&b, loneSupportRecords(20, 0));
    h.manager.onSelectedSupport(listA->first().data());
    h.manager.onSelectedSupport(listB->first().data());
    // The map is keyed by model, so 2 counts models with a selection and not nodes.
    EXPECT_EQ(h.manager.parts().selection().selected().size(), 2) << "a click keeps the other model's unit";
    // Before the second click the map held only the first model. Applying that entry again leaves
    // the second model's unit selected, so the size stays 2.
    h.stack.undo();
    EXPECT_EQ(h.manager.parts().selection().selected().size(), 2) << "undo re-applies the old map's first entry only";
    h.stack.undo();
    EXPECT_TRUE(h.manager.parts().selection().selected().isEmpty()) << "undoing the first click empties the selection";
    // Emptying the map is not enough: the nodes must also get back the look of unselected
    // supports, or they would still appear selected.
    for (const auto& node : *listA)
        EXPECT_EQ(node->getStateSet(), h.manager.parts().looks().editUnselectedStateSet());
}

TEST_F(SupportSelectionTest, PanelIsToldTheSizesOfAWholeSupportOnly)
{
    auto list = h.add(&a, loneSupportRecords(0, 0));
    // The strut is added by a call of its own, so connList holds just this node.
    auto c = record(KivoSupportTreeData::SUPPORT_DATA_CONNECTION, {0, 0, 3}, {5, 0, 4}, 0.5f);
    auto connList = h.add(&a, {c});
    h.manager.onSelectedSupport(list->first().data());
    // Stops the test here if nothing was reported, since first() needs an entry.
    ASSERT_EQ(h.delegate.whole.size(), 1);
    const NotifySelectedSupportArgs args = h.delegate.whole.first();
    EXPECT_FLOAT_EQ(args.touchPointRadius, 0.3f);
    // The head runs from z 10 down to z 8. Its start radius of 0.15 over the touch radius of 0.3
    // gives the rate 0.5 below.
    EXPECT_FLOAT_EQ(args.headLength, 2.0f);
    EXPECT_FLOAT_EQ(args.bodyRadius, 1.0f);
    EXPECT_FLOAT_EQ(args.touchHeadRate, 0.5f) << "head start radius over touch radius";
    h.manager.onSelectedSupport(connList->first().data());
    EXPECT_EQ(h.delegate.whole.size(), 1) << "a connection tells nothing";
}

TEST_F(SupportSelectionTest, BandCountsASupportOnceAndIsOneUndoStep)
{
    auto list = h.add(&a, loneSupportRecords(0, 0));
    // A band runs as begin, any number of moves, then end. The moves change the selection at once,
    // and the end turns the whole change into one step.
    h.manager.beginBoxSelecteSupports();
    h.manager.boxSelectingSupports({});
    EXPECT_TRUE(h.manager.parts().selection().selected().isEmpty()) << "an empty band over nothing changes nothing";
    // Both nodes lead to the same five-part unit; adding it for each of them would give 10.
    h.manager.boxSelectingSupports({Harness::nodeOf(list, KivoSupportTreeData::SUPPORT_DATA_HEAD).data(),
                                    Harness::nodeOf(list, KivoSupportTreeData::SUPPORT_DATA_FOOT).data()});
    EXPECT_EQ(h.selected(&a)->size(), 5) << "head and foot of one support: counted once";
    EXPECT_EQ(h.stack.count(), 0) << "nothing is pushed while the band moves";
    h.manager.endBoxSelecteSupports();
    EXPECT_EQ(h.stack.count(), 1);
    EXPECT_TRUE(h.delegate.whole.isEmpty()) << "bands never tell the panel";

    // The second band starts with five nodes selected, so here the empty move does have something
    // to clear.
    h.manager.beginBoxSelecteSupports();
    h.manager.boxSelectingSupports({});
    EXPECT_TRUE(h.manager.parts().selection().selected().isEmpty()) << "an empty band empties a selection while moving";
    h.manager.endBoxSelecteSupports();
    // The step goes back to the selection held when the band began, not to one of its moves.
    h.stack.undo();
    EXPECT_EQ(h.selected(&a)->size(), 5) << "undo brings the old selection back";

    EXPECT_TRUE(h.manager.hasSelectedThisSupport(list->first().data()));
    // This node was never added to a list, so the query must answer no rather than fail.
    KivoSupportInstance stranger;
    EXPECT_FALSE(h.manager.hasSelectedThisSupport(&stranger));
    h.manager.onInternalDeselectSupport();
    EXPECT_FALSE(h.manager.hasSelectedThisSupport(list->first().data()));
}
