// Edge cases of editing: a foot moving under bodies of different kinds, the shape of a new foot
// per base style, a little support's lower end, struts taken off one body, conversions replayed
// on damaged or already converted chains, and releases in empty space.
#include "KivoSupportDragEditor.h"
#include "KivoSupportStore.h"
#include "SupportEditFixtures.h"

#include <QString>

using namespace SupportManagerTest;
using T = KivoSupportTreeData;

namespace {

// Looks at direct children only and compares raw node pointers, so a node nested deeper in the
// group counts as absent. A null group gives false instead of a crash, which means an EXPECT_FALSE
// on this helper also passes when there is no group at all.
bool inGroup(const QSharedPointer<KivoGroup>& group, const QSharedPointer<KivoSupportInstance>& n)
{
    if (!group)
        return false;
    for (const auto& child : group->getChildren()) {
        if (child.data() == n.data())
            return true;
    }
    return false;
}

// For points that come out of float arithmetic. Where a position is expected to be carried over
// unchanged, the tests compare with EXPECT_EQ instead.
void expectNear(const QVector3D& a, const QVector3D& b, const QString& what)
{
    EXPECT_LT((a - b).length(), 1e-4f) << what.toStdString();
}

// A record stores its length and direction beside its two points, so code that moves one end has
// to refresh both. Direction is taken from start to end here, which for a body means from the top
// downward. Lower heads store it the other way round, so this helper does not fit them.
void expectSpanConsistent(const Record& r, const char* what)
{
    EXPECT_NEAR(r->length, r->startPoint.distanceToPoint(r->endPoint), 1e-4f) << what << ": stale length";
    EXPECT_NEAR((r->direction - (r->endPoint - r->startPoint).normalized()).length(), 0.0f, 1e-4f)
        << what << ": stale direction";
}

class SupportEditEdgeTest : public ::testing::Test
{
protected:
    // Covers the member harness only. A test that builds a Harness of its own has to set the mode
    // again, as the loops with a local one do.
    void SetUp() override { h.manager.setCurrentOperationMode(6); }
    Harness h;
    KivoModelInstance model;
};

} // namespace

// The foot goes to (3, -2, 0) in all three cases and the body's lower end goes with it. What
// differs is the top: it follows only if the body is upright and nothing sits above it. Otherwise
// the body is stretched between its old top and the new foot.
TEST_F(SupportEditEdgeTest, AFootOnThePlateMovesOnlyAnUprightFreeBodyWithIt)
{
    const struct
    {
        const char* name;
        QVector3D bodyTop;
        bool underJoint;
        bool topFollows;
    } cases[] = {
        {"upright free body", {0, 0, 8}, false, true},
        {"slanted free body", {1, 0, 8}, false, false},
        {"upright body under a joint", {0, 0, 8}, true, false},
    };
    for (const auto& c : cases) {
        // A new harness and new records per case, so that no selection or moved point carries over
        // from the case before.
        Harness local;
        local.manager.setCurrentOperationMode(6);
        KivoModelInstance m;
        auto body = record(T::SUPPORT_DATA_BODY, c.bodyTop, {0, 0, 1}, 1.0f);
        // The foot's upper end lies at 1.001 while the body ends at 1.0. The body's end is
        // expected at 1.0 after the move, and the 1e-4 tolerance is tight enough to tell the two
        // apart.
        auto foot = record(T::SUPPORT_DATA_FOOT, {0, 0, 1.001f}, {0, 0, 0}, 1.0f);
        link(body, foot);
        QVector<Record> records{body, foot};
        if (c.underJoint) {
            auto joint = record(T::SUPPORT_DATA_JOINT, c.bodyTop, c.bodyTop, 1.0f);
            link(joint, body);
            // Put in front to keep the records in order from top to bottom: joint, body, foot.
            records.prepend(joint);
        }
        local.add(&m, records);
        local.manager.onBeginSelectedSupportInEditMode(node(foot).data());
        local.manager.modifySelectedFootSupports_DraggingOnTray({3, -2, 0}, true);

        EXPECT_EQ(foot->endPoint, QVector3D(3, -2, 0)) << c.name;
        expectNear(body->endPoint, {3, -2, 1.0f}, c.name);
        // A following top takes x and y from the foot but keeps its own height, so (0, 0, 8)
        // becomes (3, -2, 8) and the body stays 7 long. The slanted body keeps (1, 0, 8) and now
        // runs to (3, -2, 1), a length of about 7.55.
        const QVector3D top = c.topFollows ? QVector3D(3, -2, c.bodyTop.z()) : c.bodyTop;
        expectNear(body->startPoint, top, c.name);
        expectSpanConsistent(body, c.name);
    }
}

// Dragging the lower end of a support from the model onto the plate replaces that end with a new
// foot. The foot copies the base style from the parameters in each case, but the configured
// support shape only for a point base; the other three styles give it the on-base shape.
TEST_F(SupportEditEdgeTest, ANewFootTakesTheBodyShapeOnlyOnAPointBase)
{
    const struct
    {
        KivoSupportParam::BaseStyle style;
        KivoSupportParam::SupportShape shape;
    } cases[] = {
        {KivoSupportParam::BASE_STYLE_POINT, KivoSupportParam::SUPPORT_SHAPE_OCTAGON},
        {KivoSupportParam::BASE_STYLE_LINEAR, KivoSupportParam::SUPPORT_SHAPE_ON_BASE},
        {KivoSupportParam::BASE_STYLE_TRIANGULAR, KivoSupportParam::SUPPORT_SHAPE_ON_BASE},
        {KivoSupportParam::BASE_STYLE_FULL, KivoSupportParam::SUPPORT_SHAPE_ON_BASE},
    };
    for (const auto& c : cases) {
        Harness local;
        local.manager.setCurrentOperationMode(6);
        // The octagon is set for every case, so the base style alone decides which shape the foot
        // gets.
        local.params.p->setSupportShape(KivoSupportParam::SUPPORT_SHAPE_OCTAGON);
        local.params.p->setBaseStyle(c.style);
        KivoModelInstance m;
        auto records = modelSupportRecords(0, 0);
        local.add(&m, records);
        // Index 4 is the part between the body at 3 and the lower head at 5, so this press takes
        // hold of the lower end.
        local.manager.onBeginSelectedSupportInEditMode(node(records[4]).data());
        local.manager.modifySelectedFootSupports_DraggingOnTray({5, 5, 0}, true);
        // The foot is not among the records made above, so it has to be reached through the body's
        // link. The two assertions stop the test before a missing or wrong record is read.
        const Record foot = records[3]->nextSupport();
        ASSERT_TRUE(foot);
        ASSERT_EQ(foot->type, T::SUPPORT_DATA_FOOT);
        EXPECT_EQ(foot->baseStyle, c.style);
        EXPECT_EQ(foot->shape, c.shape) << "base style " << c.style;
        EXPECT_TRUE(node(foot)) << "the new foot has a node";
        expectSpanConsistent(records[3], "body on the new foot");
    }
}

TEST_F(SupportEditEdgeTest, ALittleSupportsLowerTouchPointMovesItsLowerEnd)
{
    auto little = record(T::SUPPORT_DATA_LITTLE, {0, 0, 10}, {0, 0, 5}, 0.2f);
    auto list = h.add(&model, {little});
    // Only the little support's own record was passed in; the lower touch point is found in the
    // list that comes back, as a node with a record of its own.
    const auto lowerNode = Harness::nodeOf(list, T::SUPPORT_DATA_MODEL_TOUCH_POINT);
    ASSERT_TRUE(lowerNode);
    const Record lowerTouch = lowerNode->treeRelation();
    // Moving the touch point has to carry the little support's end along. Its span grows from 5 to
    // about 6.08, from (0, 0, 10) to (1, 0, 4), so a length left as it was would show in the last
    // check.
    h.manager.parts().editor().editOnUpdateIntTouchPosOnModel(lowerTouch.data(), {1, 0, 4}, {0, 0, 1});
    EXPECT_EQ(lowerTouch->startPoint, QVector3D(1, 0, 4));
    EXPECT_EQ(little->endPoint, QVector3D(1, 0, 4));
    EXPECT_EQ(little->startPoint, QVector3D(0, 0, 10)) << "the top end stays";
    expectSpanConsistent(little, "little support");
}

// A strut is linked from both sides: each body lists it in connections, and it lists its bodies in
// connectedSupports. Three bodies joined in a triangle show that cutting at one body clears both
// sides of its two struts, also in the neighbours, and leaves the third strut alone.
TEST_F(SupportEditEdgeTest, CuttingTheStrutsOfOneBodyLeavesNoHalfLinks)
{
    auto a = loneSupportRecords(0, 0);
    auto b = loneSupportRecords(6, 0);
    auto c = loneSupportRecords(0, 6);
    const Record ab = connect(a[3], b[3]);
    const Record ac = connect(a[3], c[3]);
    const Record bc = connect(b[3], c[3]);
    h.add(&model, a + b + c + QVector<Record>{ab, ac, bc});
    const auto group = h.manager.parts().store().groups().value(&model);

    h.manager.parts().editor().onRemoveBodySupportConntions(a[3]);
    EXPECT_TRUE(a[3]->connections.isEmpty());
    // The test holds ab and ac itself, so the records can still be examined once the editor has
    // dropped them.
    for (const Record& strut : {ab, ac}) {
        EXPECT_TRUE(strut->connectedSupports.isEmpty());
        EXPECT_FALSE(inGroup(group, node(strut)));
    }
    // Before the cut b listed ab and bc. Only the entry of the cut strut may go.
    EXPECT_EQ(b[3]->connections, QVector<Record>{bc}) << "a strut between two other bodies stays";
    EXPECT_EQ(c[3]->connections, QVector<Record>{bc});
    EXPECT_EQ(bc->connectedSupports.size(), 2);
    EXPECT_TRUE(inGroup(group, node(bc)));
    h.manager.parts().editor().onRemoveBodySupportConntions(a[3]); // nothing left to cut
    EXPECT_EQ(bc->connectedSupports.size(), 2);
}

// The editor's two conversions are called directly, each twice in a row. The second call meets a
// chain that is already converted and has to leave the same links, points and counts as the first,
// with no node listed twice and no second body entry in the foot.
TEST_F(SupportEditEdgeTest, ReplayedConversionsFindTheBodyAndDoNotDuplicate)
{
    auto records = loneSupportRecords(0, 0);
    h.add(&model, records);
    const Record body = records[3], foot = records[4];
    const auto footNode = node(foot);
    h.manager.onBeginSelectedSupportInEditMode(footNode.data());
    QVector3D normal(0, 0, 1);
    // This first drag turns the foot into a lower joint, head and touch point, which gives the
    // test real lower parts to convert back and forth.
    ASSERT_TRUE(h.manager.modifySelectedSupports_DraggingOnModel(&model, {1, 0, 4}, normal));
    const Record lowJoint = body->nextSupport();
    ASSERT_TRUE(lowJoint);
    expectSpanConsistent(body, "body on the new lower joint");
    const Record lowHead = lowJoint->nextSupport();
    const Record lowTouch = lowHead->nextSupport();
    // The same two lists serve both directions: lower parts out and foot in, then the other way
    // round.
    auto lowerParts = spSupportInstanceList::create();
    *lowerParts << node(lowJoint) << node(lowHead) << node(lowTouch);
    auto footParts = spSupportInstanceList::create();
    *footParts << footNode;
    const auto list = h.manager.getAllSupports().value(&model);
    const auto group = h.manager.parts().store().groups().value(&model);
    // Counted while the support stands on its lower parts and the foot is out. Going to the foot
    // removes three nodes and adds one, hence the minus 2 below; going back must reach these
    // numbers again.
    const int listed = list->size();
    const int children = group->getNumChildren();

    // The foot record lost its body entry: the body is found above the lower joint.
    foot->presSupports.clear();
    for (int replay = 0; replay < 2; ++replay) {
        h.manager.parts().editor().onInternalTouchPointToFoot(&model, lowerParts, footParts, {3, 3, 0});
        EXPECT_EQ(body->nextSupport(), foot) << "replay " << replay;
        EXPECT_EQ(foot->presSupports, QVector<Record>{body});
        EXPECT_EQ(foot->endPoint, QVector3D(3, 3, 0));
        expectNear(body->endPoint, {3, 3, 1.0f}, "body end on the foot");
        expectSpanConsistent(body, "body on the foot");
        EXPECT_EQ(list->size(), listed - 2) << "three lower parts out, the foot in, once";
        EXPECT_EQ(group->getNumChildren(), children - 2);
        EXPECT_FALSE(list->contains(node(lowTouch)));
    }
    for (int replay = 0; replay < 2; ++replay) {
        h.manager.parts().editor().onFootToInternalTouchPoint(&model, footParts, lowerParts, {2, 0, 4}, {2, 0, 6});
        // The joint taken out earlier comes back as the same record; the conversion does not build
        // another one.
        EXPECT_EQ(body->nextSupport(), lowJoint) << "replay " << replay;
        EXPECT_EQ(lowTouch->startPoint, QVector3D(2, 0, 4));
        // Joint, head and body meet in one point, so both are compared exactly with the head's
        // end.
        EXPECT_EQ(lowJoint->startPoint, lowHead->endPoint);
        EXPECT_EQ(body->endPoint, lowHead->endPoint);
        expectSpanConsistent(body, "body on the lower joint");
        EXPECT_EQ(list->size(), listed);
        EXPECT_EQ(group->getNumChildren(), children);
        EXPECT_FALSE(list->contains(footNode));
    }
}

// A support of no model is kept in the store's detached list, and a hold on it is filed under a
// null model key. Releasing its foot in empty space deletes the whole support, not just the foot,
// as one undo step that brings back nodes and links alike.
TEST_F(SupportEditEdgeTest, AFootOfNoModelReleasedInEmptySpaceDeletesItsSupport)
{
    auto records = loneSupportRecords(0, 0);
    auto group = h.container;
    auto list = h.manager.generateSupportInstance(group, records);
    *h.manager.parts().store().detached() += *list;
    // Taken before the press, so that the undo is compared with the state before any dragging.
    const int children = h.container->getNumChildren();
    const int detached = h.manager.parts().store().detached()->size();
    const int steps = h.stack.count();

    h.manager.onBeginSelectedSupportInEditMode(node(records[4]).data());
    ASSERT_TRUE(h.manager.parts().editor().movingGroups().contains(nullptr));
    h.manager.modifySelectedFootSupports_DraggingOnTray({4, 0, 3}, false);
    EXPECT_FALSE(h.manager.parts().store().detached()->contains(node(records[4]))) << "hidden while in empty space";
    h.manager.endEditSupport({4, 0, 3}, {0, 0, 1}, false, {});
    EXPECT_EQ(h.stack.count(), steps + 1);
    for (const Record& r : records) {
        EXPECT_FALSE(h.manager.parts().store().detached()->contains(node(r))) << "record " << r->type;
        EXPECT_FALSE(inGroup(h.container, node(r))) << "record " << r->type;
    }
    h.stack.undo();
    EXPECT_EQ(h.manager.parts().store().detached()->size(), detached);
    EXPECT_EQ(h.container->getNumChildren(), children);
    EXPECT_EQ(records[3]->nextSupport(), records[4]);
    // The body's end returns to where it was before the drag, not to where the foot was last seen.
    expectNear(records[3]->endPoint, {0, 0, 1.0f}, "the body's end back on the foot");
}

// Unlike a foot, a top end let go in empty space deletes nothing. The last position on the model
// counts, here (1, 0, 9), and the release point (5, 5, 5) is ignored. Undo goes back to (0, 0,
// 10).
TEST_F(SupportEditEdgeTest, ATopEndReleasedInEmptySpaceKeepsItsTouchPoint)
{
    auto records = loneSupportRecords(0, 0);
    h.add(&model, records);
    const int steps = h.stack.count();
    h.manager.onBeginSelectedSupportInEditMode(node(records[0]).data());
    QVector3D normal(1, 0, -1);
    ASSERT_TRUE(h.manager.modifySelectedSupports_DraggingOnModel(&model, {1, 0, 9}, normal));
    h.manager.endEditSupport({5, 5, 5}, normal, false, {});
    EXPECT_EQ(h.stack.count(), steps + 1);
    EXPECT_EQ(records[0]->startPoint, QVector3D(1, 0, 9));
    h.stack.undo();
    EXPECT_EQ(records[0]->startPoint, QVector3D(0, 0, 10));
    h.stack.redo();
    EXPECT_EQ(records[0]->startPoint, QVector3D(1, 0, 9)) << "the cursor in empty space is not a position";
    // The head starts at the touch point, so redo has to move both records.
    EXPECT_EQ(records[1]->startPoint, QVector3D(1, 0, 9));
}

// Guards the hand-made fixture: if the lower end built by the editor changes its conventions, this
// test fails, and the tests relying on modelSupportRecords need another look.
TEST_F(SupportEditEdgeTest, TheSupportOnTheModelOfTheFixturesIsTheOneTheEditingBuilds)
{
    // A foot dragged onto an upward face gets the lower end the product builds.
    auto lone = loneSupportRecords(20, 0);
    h.add(&model, lone);
    h.manager.onBeginSelectedSupportInEditMode(node(lone[4]).data());
    QVector3D up(0, 0, 1);
    h.manager.modifySelectedSupports_DraggingOnModel(&model, {20, 0, 1}, up);
    const Record built = lone[3]->nextSupport()->nextSupport();
    ASSERT_EQ(built->type, T::SUPPORT_DATA_MODEL_HEAD);

    const auto fixture = modelSupportRecords(0, 0);
    const Record head = fixture[5];
    ASSERT_EQ(head->type, T::SUPPORT_DATA_MODEL_HEAD);
    // The direction is checked from end to start, the reverse of a body. Inside the loop h is a
    // record and hides the harness member.
    for (const Record& h : {built, head}) {
        expectNear(h->direction, (h->startPoint - h->endPoint).normalized(),
                   "a lower head points from its joint to its touch point");
        EXPECT_NEAR(h->length, h->startPoint.distanceToPoint(h->endPoint), 1e-4f);
    }
    expectNear(head->direction, built->direction, "on an upward face both point straight down");
    expectSpanConsistent(fixture[3], "the body");
}
