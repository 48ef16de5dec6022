// The edit visitors: each changes only the node kinds it is for, and the two mesh-building ones
// hand out a new mesh instead of touching the node's.
#include "KivoBodyPositionChangedVistor.h"
#include "KivoBodyRadiusChangedVistor.h"
#include "KivoFootDataChangedVistor.h"
#include "KivoFootPositionChangedVistor.h"
#include "KivoGeneralSupportFactory1.h"
#include "KivoHeadChangedVistor.h"
#include "KivoJointPositionChangedVistor.h"
#include "KivoJointRadiusChangedVistor.h"
#include "KivoSupportBody.h"
#include "KivoSupportData.h"
#include "KivoSupportFoot.h"
#include "KivoSupportHead.h"
#include "KivoSupportJoint.h"
#include "KivoTouchPointPositionChangedVistor.h"
#include "KivoTouchPointRadiusChangedVistor.h"
#include "KivoTouchSupportInstance.h"

#include <gtest/gtest.h>

namespace {
// Makes nodes with one shared factory, sends visitors holding new values through accept(), and
// checks what moved and what stayed. Position and radius visitors write straight into the node.
// The head and foot-data visitors leave the node's mesh alone and keep another one in
// newSupportData(), which the caller then installs with setData(). Within a test the nodes are
// reused, so later checks build on the edits before them.
KivoGeneralSupportFactory1 g_editFactory;
const auto kEditPlus = KivoSupportParam::SUPPORT_SHAPE_PLUS;
} // namespace

TEST(SupportEditVisitors, HeadVisitorRebuildsAHiddenHeadAndRehidesIt)
{
    const auto head =
        g_editFactory.createSupportHeadInstance({0, 0, 5}, {0, 0, 3}, 0.2f, 0.5f).dynamicCast<KivoSupportHead>();
    // Holding the old mesh here keeps it alive after setData() replaces it, so its 22 vertices can
    // still be checked at the end.
    const QSharedPointer<KivoSupportData> before = head->getData();
    // An ordinary traversal skips the mesh of a hidden node, so hiding the head first checks that
    // this visitor still gets to the mesh and leaves the state as it found it.
    head->setShowState(KivoSupportInstance::SHOW_STATE_HIDDEN);
    KivoHeadChangedVistor visitor({0, 0, 6}, {0, 0, 2}, 0.3f, 0.6f);
    head->accept(visitor);
    ASSERT_TRUE(visitor.newSupportData()) << "the mesh of a hidden head is reached";
    EXPECT_NE(visitor.newSupportData(), before);
    EXPECT_EQ(head->showState(), KivoSupportInstance::SHOW_STATE_HIDDEN) << "hidden again afterwards";
    EXPECT_EQ(head->getStartCenter(), QVector3D(0, 0, 6));
    EXPECT_FLOAT_EQ(head->getEndRadius(), 0.6f);
    EXPECT_EQ(head->getData(), before) << "the node's mesh is untouched";
    EXPECT_EQ(head->getPosition(), QVector3D(0, 0, 4)) << "the transform waits for setData";
    head->setData(visitor.newSupportData());
    EXPECT_EQ(head->getData(), visitor.newSupportData());
    EXPECT_EQ(head->getPosition(), QVector3D(0, 0, 4)) << "midpoint of the new centres";
    EXPECT_EQ(head->getNumChildren(), 1);
    EXPECT_EQ(before->getVertexArray()->size(), 22) << "the old mesh was left as it was";
}

TEST(SupportEditVisitors, VisitorsChangeOnlyTheirKinds)
{
    const auto body =
        g_editFactory.createSupportBodyInstance(kEditPlus, {0, 0, 4}, {0, 0, 2}, 0.5f).dynamicCast<KivoSupportBody>();
    const auto foot =
        g_editFactory.createSupportFootInstance(kEditPlus, {0, 0, 2}, {0, 0, 0}, 0.5f).dynamicCast<KivoSupportFoot>();
    const auto joint = g_editFactory.createSupportJointInstance({0, 0, 4}, 0.5f).dynamicCast<KivoSupportJoint>();
    const auto touch =
        g_editFactory.createSupportTouchPointInstance({0, 0, 6}, 0.3f).dynamicCast<KivoTouchSupportInstance>();

    // The carried values differ from the body's own, so applying the wrong one shows. Only the
    // points are taken: the middle of (1, 0, 4) and (1, 0, 1) is (1, 0, 2.5), and the radius stays
    // 0.5 instead of 9.
    KivoBodyPositionChangedVistor bodyMove(9.0f, {1, 0, 4}, {1, 0, 1});
    foot->accept(bodyMove);
    joint->accept(bodyMove);
    EXPECT_EQ(foot->startPoint(), QVector3D(0, 0, 2)) << "a foot ignores the body move";
    EXPECT_EQ(joint->getPosition(), QVector3D(0, 0, 4)) << "a joint ignores the body move";
    body->accept(bodyMove);
    EXPECT_EQ(body->getPosition(), QVector3D(1, 0, 2.5f));
    EXPECT_FLOAT_EQ(body->radius(), 0.5f) << "the carried radius is not applied";

    // Radius 1.5 gives a width of 2 * 1.5 = 3 in x and y. The z scale is the distance between the
    // foot's own points, 2 - 0 = 2, so (7, 7, 7) and (8, 8, 8) went unused.
    KivoBodyRadiusChangedVistor widen(1.5f, {7, 7, 7}, {8, 8, 8});
    foot->accept(widen);
    EXPECT_FLOAT_EQ(foot->radius(), 1.5f) << "the radius visitor also reaches feet";
    EXPECT_EQ(foot->getScale(), QVector3D(3, 3, 2));
    EXPECT_EQ(foot->startPoint(), QVector3D(0, 0, 2)) << "the carried points are not applied";

    KivoFootPositionChangedVistor footMove({2, 2, 3}, {2, 2, 0});
    foot->accept(footMove);
    EXPECT_EQ(foot->getPosition(), QVector3D(2, 2, 1.5f));

    KivoJointPositionChangedVistor jointMove({0, 0, 5});
    KivoJointRadiusChangedVistor jointRadius(0.7f);
    joint->accept(jointMove);
    joint->accept(jointRadius);
    EXPECT_EQ(joint->getPosition(), QVector3D(0, 0, 5));
    EXPECT_FLOAT_EQ(joint->getRadius(), 0.7f);
    touch->accept(jointMove);
    EXPECT_EQ(touch->getPosition(), QVector3D(0, 0, 6)) << "a touch point ignores joint visitors";

    // A touch point's scale is the radius itself, 0.4 on each axis, where a body or foot uses
    // twice the radius for its width.
    KivoTouchPointPositionChangedVistor touchMove({1, 1, 6});
    KivoTouchPointRadiusChangedVistor touchRadius(0.4f);
    touch->accept(touchMove);
    touch->accept(touchRadius);
    EXPECT_EQ(touch->getPosition(), QVector3D(1, 1, 6));
    EXPECT_EQ(touch->getScale(), QVector3D(0.4f, 0.4f, 0.4f));
}

TEST(SupportEditVisitors, FootDataVisitorHandsOutTheSharedFootOfItsShape)
{
    const auto a =
        g_editFactory.createSupportFootInstance(kEditPlus, {0, 0, 1}, {0, 0, 0}, 0.5f).dynamicCast<KivoSupportFoot>();
    const auto b =
        g_editFactory.createSupportFootInstance(kEditPlus, {3, 0, 1}, {3, 0, 0}, 0.5f).dynamicCast<KivoSupportFoot>();
    // The shape has to be set before accept(), since the mesh handed out depends on it.
    KivoFootDataChangedVistor first;
    first.setShape(KivoSupportParam::SUPPORT_SHAPE_ON_BASE);
    a->accept(first);
    KivoFootDataChangedVistor second;
    second.setShape(KivoSupportParam::SUPPORT_SHAPE_ON_BASE);
    b->accept(second);
    // Checked first because two null pointers would also compare equal below.
    ASSERT_TRUE(first.newSupportData());
    EXPECT_EQ(first.newSupportData(), second.newSupportData()) << "feet on a base share one mesh";
    EXPECT_NE(first.newSupportData(), a->getData()) << "not the plus foot";
    a->setData(first.newSupportData());
    EXPECT_EQ(a->getData(), first.newSupportData());
}
