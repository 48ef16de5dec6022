// Round trips through the page's undo stack: every change is one step, and undoing a step puts
// back the models, the selection and the supports as they were.
#include "InstanceTestSupport.h"

#include <gtest/gtest.h>

using namespace InstanceTest;

// Deleting one model must take its supports, list row and scene node away together, and undo must
// bring back those same objects rather than rebuilt ones.
TEST(InstanceUndo, DeleteAndUndoRestoresSelectionSupportsAndRow)
{
    RegistryHarness h;
    QSharedPointer<KivoModelInstance> a = makeModel("a", {10, 10, 10});
    QSharedPointer<KivoModelInstance> b = makeModel("b", {10, 10, 10});
    h.add({a, b});
    // The pair holds the support group and the support list. Both are kept so that the checks
    // after undo can compare identity, not just presence.
    const auto hung = h.hangSupports(a.data());
    h.registry.selectInstances(QVector<KivoModelInstance*>{a.data()});

    h.registry.removeSelectedInstanceEntryList();
    EXPECT_EQ(h.registry.getAllInstances(), QVector<KivoModelInstance*>{b.data()});
    EXPECT_FALSE(h.supports.hasSupportGroup(a.data()));
    EXPECT_FALSE(h.supportContainer->containsNode(hung.first.data())) << "the supports leave the scene";
    EXPECT_FALSE(h.modelList.hasRow(a.data()));
    EXPECT_FALSE(h.container->containsNode(a.data()));

    h.stack.undo();
    // Undo puts the restored model at the back of the registry, so the order a, b becomes b, a.
    EXPECT_EQ(h.registry.getAllInstances(), (QVector<KivoModelInstance*>{b.data(), a.data()}));
    EXPECT_EQ(h.registry.getSelectedInstance(), QVector<KivoModelInstance*>{a.data()}) << "back selected";
    EXPECT_TRUE(h.supportContainer->containsNode(hung.first.data())) << "the very same support group";
    QSharedPointer<KivoGroup> group;
    KivoSupportListPtr list;
    h.supports.onGetInstanceSupportInfo(a.data(), group, list);
    EXPECT_EQ(list, hung.second);
    EXPECT_TRUE(h.modelList.hasRow(a.data()));
    EXPECT_EQ(h.modelList.row(a.data()).text, "a");
    EXPECT_TRUE(h.container->containsNode(a.data()));
    // The size is asserted first because the next line indexes entry 1, which is a after the undo
    // above.
    ASSERT_EQ(h.registry.getAllInstanceEntryList().size(), 2);
    EXPECT_FALSE(h.registry.getAllInstanceEntryList().at(1)->supportGroup) << "parked supports are handed back";

    h.stack.redo();
    EXPECT_FALSE(h.supports.hasSupportGroup(a.data()));
}

// A band runs from onBeginSelecting through any number of onSelecting updates to onEndSelecting.
// What decides whether a step is pushed is the selection before the band against the one after it,
// not the updates between.
TEST(InstanceUndo, SelectionSteps)
{
    RegistryHarness h;
    QSharedPointer<KivoModelInstance> a = makeModel("a", {1, 1, 1});
    QSharedPointer<KivoModelInstance> b = makeModel("b", {1, 1, 1});
    QSharedPointer<KivoModelInstance> c = makeModel("c", {1, 1, 1});
    h.add({a, b, c});
    h.registry.selectAllInstances();

    int steps = h.stack.count();
    h.registry.onBeginSelecting();
    h.registry.onSelecting({});
    // The models arrive in another order than before, which must not count as a change. The band
    // has also passed through an empty selection by now.
    h.registry.onSelecting({c.data(), a.data(), b.data()});
    h.registry.onEndSelecting();
    EXPECT_EQ(h.stack.count(), steps) << "a band that ends with the same models pushes nothing";

    h.registry.deselectInstances(QVector<KivoModelInstance*>{b.data()});
    // The expected order is a, c although the band named c before a.
    EXPECT_EQ(h.registry.getSelectedInstance(), (QVector<KivoModelInstance*>{a.data(), c.data()}));
    h.stack.undo();
    EXPECT_EQ(h.registry.getSelectedInstance(), QVector<KivoModelInstance*>{b.data()})
        << "undoing a deselection selects exactly the deselected models";

    // The undo left b selected, so this call still has something to deselect. The baseline is
    // therefore read after it, and only the second, empty deselection is measured.
    h.registry.deselectAllInstances();
    steps = h.stack.count();
    h.registry.deselectAllInstances();
    EXPECT_EQ(h.stack.count(), steps) << "deselecting nothing pushes nothing";

    h.registry.onBeginSelecting();
    h.registry.onSelecting({});
    h.registry.onEndSelecting();
    EXPECT_EQ(h.stack.count(), steps) << "a band that selects nothing pushes nothing";

    h.registry.onBeginSelecting();
    // The two updates differ, yet one undo must go back past both to the empty selection from
    // before the band.
    h.registry.onSelecting({a.data()});
    h.registry.onSelecting({a.data(), b.data()});
    h.registry.onEndSelecting();
    EXPECT_EQ(h.stack.count(), steps + 1) << "a whole band is one step";
    h.stack.undo();
    EXPECT_FALSE(h.registry.hasSelectedInstance());
}

// Adding the models and selecting ten times makes 11 steps, of which the last eight stay.
TEST(InstanceUndo, StackKeepsEightSteps)
{
    RegistryHarness h;
    QSharedPointer<KivoModelInstance> a = makeModel("a", {1, 1, 1});
    QSharedPointer<KivoModelInstance> b = makeModel("b", {1, 1, 1});
    h.add({a, b});
    // Even turns select b and odd turns select a. The steps that fall off are the addition and
    // turns 0 and 1, so undoing the remaining turns 9 down to 2 ends at the state turn 1 left: a
    // selected.
    for (int i = 0; i < 10; ++i)
        h.registry.selectInstances(QVector<KivoModelInstance*>{(i % 2 ? a : b).data()});
    EXPECT_EQ(h.stack.count(), 8);
    while (h.stack.canUndo())
        h.stack.undo();
    EXPECT_EQ(h.registry.getAllInstances().size(), 2) << "the addition fell off the bottom of the stack";
    EXPECT_EQ(h.registry.getSelectedInstance(), QVector<KivoModelInstance*>{a.data()});
}

TEST(InstanceUndo, MirrorRoundTrips)
{
    RegistryHarness h;
    QSharedPointer<KivoModelInstance> a = makeModel("a", {10, 10, 10});
    a->setPosition({5, 0, 0});
    h.add({a});
    const auto hung = h.hangSupports(a.data(), 1);
    QSharedPointer<KivoTouchSupportInstance> support = hung.second->first().staticCast<KivoTouchSupportInstance>();
    // The record and the support refer to each other and start at the same point. Mirroring has to
    // move both, or the tree data and the visible support would drift apart.
    QSharedPointer<KivoSupportTreeData> record = QSharedPointer<KivoSupportTreeData>::create();
    record->type = KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT;
    record->startPoint = QVector3D(8, 1, -1);
    record->supportInstanceLink = support;
    support->setTreeRelation(record);
    support->setPosition({8, 1, -1});

    // The reflection is about x = 5, where the model stands: 2 * 5 - 8 = 2. The y and z of the
    // support stay.
    h.registry.mirror(1);
    EXPECT_EQ(a->getMirrorFlag(), 1);
    EXPECT_EQ(support->getPosition(), QVector3D(2, 1, -1)) << "the supports are mirrored with the model";
    EXPECT_EQ(record->startPoint, QVector3D(2, 1, -1));
    h.stack.undo();
    EXPECT_EQ(a->getMirrorFlag(), 0);
    EXPECT_EQ(support->getPosition(), QVector3D(8, 1, -1)) << "mirroring twice leaves everything as it was";

    // Unlike the x mirror, this one cannot be undone by mirroring alone, since the removed
    // supports have to be hung back too.
    h.registry.mirror(4);
    EXPECT_EQ(a->getMirrorFlag(), 4);
    EXPECT_FALSE(h.supports.hasSupportGroup(a.data())) << "a Z mirror takes the supports off";
    EXPECT_FALSE(h.supportContainer->containsNode(hung.first.data()));
    h.stack.undo();
    EXPECT_EQ(a->getMirrorFlag(), 0);
    EXPECT_TRUE(h.supportContainer->containsNode(hung.first.data())) << "undo hangs the same supports back";
    EXPECT_LT(h.registry.getAllBoundingBox().min.z(), 0.0f) << "and the boxes count them again";
    h.stack.redo();
    EXPECT_EQ(a->getMirrorFlag(), 4);
    EXPECT_FALSE(h.supports.hasSupportGroup(a.data()));

    // The count grows while the flag stays at 4, so a new step does not prove that the model
    // changed.
    const int steps = h.stack.count();
    h.registry.mirror(3);
    EXPECT_EQ(h.stack.count(), steps + 1) << "an unknown axis still makes a step";
    EXPECT_EQ(a->getMirrorFlag(), 4);
}

TEST(InstanceUndo, HideAndShow)
{
    RegistryHarness h;
    QSharedPointer<KivoModelInstance> a = makeModel("a", {10, 10, 10});
    QSharedPointer<KivoModelInstance> b = makeModel("b", {10, 10, 10});
    h.add({a, b});
    const auto hung = h.hangSupports(a.data());

    h.startLog();
    // Two separate requests end with both models hidden, but neither request names them all. The
    // single request further down does, and that one is reported.
    h.registry.hideInstances({a.data()});
    h.registry.hideInstances({b.data()});
    EXPECT_EQ(h.log.count("ui.onNotHaveModel"), 0) << "models hidden earlier still count";
    EXPECT_FALSE(h.supportContainer->containsNode(hung.first.data()));
    EXPECT_FALSE(h.modelList.row(a.data()).visible);
    // Both models are made alike and neither is moved here, so the box around the two equals the
    // box of a.
    EXPECT_EQ(h.registry.getAllBoundingBox(), a->getBoundingBox()) << "a hidden model still counts in the all-box";

    h.registry.showInstances({a.data(), b.data()});
    EXPECT_TRUE(h.supportContainer->containsNode(hung.first.data())) << "showing brings the supports back";
    EXPECT_TRUE(h.modelList.row(a.data()).visible);
    EXPECT_EQ(h.registry.getLastShownEntries().size(), 2);

    h.registry.showInstances({a.data()});
    EXPECT_EQ(h.container->getNumChildren(), 2) << "a visible model is not added a second time";

    h.startLog();
    // Undoing this request has to bring back both models and the supports of a in one step.
    h.registry.hideInstances({a.data(), b.data()});
    EXPECT_EQ(h.log.count("ui.onNotHaveModel"), 1) << "hiding every model in one request";
    h.stack.undo();
    EXPECT_EQ(h.container->getNumChildren(), 2);
    EXPECT_TRUE(h.supportContainer->containsNode(hung.first.data()));
}

TEST(InstanceUndo, UndoOfShowOrHideTouchesOnlyTheModelsItChanged)
{
    RegistryHarness h;
    QSharedPointer<KivoModelInstance> a = makeModel("a", {10, 10, 10});
    QSharedPointer<KivoModelInstance> b = makeModel("b", {10, 10, 10});
    h.add({a, b});

    // The model is already visible, but the request must still make a step of its own. Otherwise
    // the undo would reach the addition and take the model out of the scene.
    h.registry.showInstances({a.data()});
    h.stack.undo();
    EXPECT_TRUE(h.container->containsNode(a.data())) << "undoing a show that changed nothing hides nothing";
    h.stack.redo();
    EXPECT_TRUE(h.container->containsNode(a.data()));

    h.registry.hideInstances({a.data()});
    // This step changes b only, because a is already hidden. Its undo may therefore show b but not
    // a, and its redo hides b again, leaving the scene empty.
    h.registry.hideInstances({a.data(), b.data()});
    EXPECT_FALSE(h.container->containsNode(b.data()));
    h.stack.undo();
    EXPECT_TRUE(h.container->containsNode(b.data())) << "b was hidden by this step";
    EXPECT_FALSE(h.container->containsNode(a.data())) << "a was hidden before it and stays hidden";
    EXPECT_FALSE(h.modelList.row(a.data()).visible);
    h.stack.redo();
    EXPECT_EQ(h.container->getNumChildren(), 0);

    h.registry.showInstances({a.data(), b.data()});
    h.registry.hideInstances({b.data()});
    // Here only b changes from hidden to visible, the mirror case of the hide above.
    h.registry.showInstances({a.data(), b.data()});
    h.stack.undo();
    EXPECT_TRUE(h.container->containsNode(a.data())) << "a was visible before the show";
    EXPECT_FALSE(h.container->containsNode(b.data())) << "b was shown by the undone step";
}
