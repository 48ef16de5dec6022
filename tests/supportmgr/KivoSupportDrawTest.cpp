// Drawing supports with the mouse: the starts, a table of whole gestures (start, path, release)
// with their commands and their undo and redo, landings back and forth, snaps, the plate
// projection, little supports and Escape.
#include "KivoSupportDrawer.h"
#include "KivoSupportLooks.h"
#include "KivoSupportStore.h"
#include "SupportDrawFixtures.h"

#include <QtMath>

#include <cmath>
#include <functional>

using namespace SupportManagerTest;
using T = KivoSupportTreeData;

namespace {

// Every test starts from the same scene: two whole supports on one model, at x 20 to draw from and
// at x 10 to snap to, plus a support of no model at x -10. The sizes set here are the ones the
// expected coordinates and gaps are worked out from, so changing one shifts numbers all through
// the tests.
class SupportDrawTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        h.params.p->setGenerateLittleSupport(false);
        h.params.p->setFootHeight(1.0f, false);
        h.params.p->setSupportBodyRadius(0.5f, false);
        h.params.p->setSupportHeadLength(2.0f, false);
        h.params.p->setSupportTouchPointRadius(0.3f, false);
        h.params.p->setCurrentTouchHeadRate(0.5f, false);
        h.params.p->setBaseStyle(KivoSupportParam::BASE_STYLE_POINT);
        h.manager.setCurrentOperationMode(6);
        h.manager.parts().drawer().setMatrix(sideViewMatrix());
        h.manager.parts().drawer().setFacingScreenNormal(QVector3D(0, -1, 0));
        h.manager.parts().looks().setAngleValue(0.0f);
        h.manager.setScreenPosition(sideViewPoint(0, 6));

        startSupport = loneSupportRecords(20, 0);
        targetSupport = loneSupportRecords(10, 0);
        h.add(&model, startSupport);
        h.add(&model, targetSupport);
        // A support of no model, drawn from the plate as a user would.
        h.manager.onDragingStart_GenSup_fromTray(QVector3D(-10, 0, 0), nullptr);
        // The list is taken before the release, because the release clears the drawer's holders.
        // The shared pointer then keeps the drawn nodes reachable for freeBody().
        free = h.manager.parts().drawer().trayDragSupports();
        h.manager.onDraging_GenSup_OnTray(QVector3D(-10, 0, 0), true, nullptr, QVector3D());
        h.manager.onDragingEnd_GenSup_OnTray(QVector3D(-10, 0, 0), true);
        // Drawing the free support has pushed a command of its own. Clearing the stack lets
        // commands() and kinds(0) count from zero in each test.
        h.stack.clear();
    }

    // Lone support records come in the order touch point, head, joint, body, foot, so index 3 is
    // the body.
    Record body(const QVector<Record>& support) const { return support[3]; }
    // A support drawn from the plate lists its body first and its foot second. The raw pointer
    // stays good because the fixture holds the list.
    KivoSupportInstance* freeBody() const { return free->at(0).data(); }

    int commands() const { return h.stack.count(); }
    // Commands are listed in push order from the given index, so a result can be compared directly
    // with a row's expected list.
    QStringList kinds(int from) const
    {
        QStringList out;
        for (int i = from; i < h.stack.count(); ++i)
            out << commandKind(h.stack.command(i));
        return out;
    }

    Harness h;
    KivoModelInstance model;
    KivoModelInstance other;
    QVector<Record> startSupport, targetSupport;
    KivoSupportListPtr free;
};

// Normals handed in with a face hit: a support can start at a face looking down, and its lower end
// stands on a face looking up.
const QVector3D kFacingUp(0, 0, 1);
const QVector3D kFacingDown(0, 0, -1);

} // namespace

TEST_F(SupportDrawTest, StartFromModelBuildsTheTemporarySupportAndRefusesUpwardFaces)
{
    // The two rows just above the horizontal bracket the tolerance: a normal tilted up by 1e-6
    // radians still starts a support, one tilted by 1e-4 does not. Rows that do not start leave
    // the angle at 0, which is not read.
    const struct
    {
        const char* name;
        QVector3D normal;
        bool starts;
        float headBelowHorizontal; // degrees
    } cases[] = {
        {"face down", {0, 0, -1}, true, 90.0f},
        {"vertical wall", {1, 0, 0}, true, 30.0f},
        {"1e-6 above the horizontal", {1, 0, float(std::tan(1e-6))}, true, 30.0f},
        {"1e-4 above the horizontal", {1, 0, float(std::tan(1e-4))}, false, 0.0f},
        {"facing up", {0, 0, 1}, false, 0.0f},
    };
    for (const auto& c : cases) {
        // A harness per row keeps the container's child count down to what this one start has
        // added.
        Harness local;
        local.params.p->setGenerateLittleSupport(false);
        local.params.p->setSupportHeadLength(2.0f, false);
        local.params.p->setSupportBodyRadius(0.5f, false);
        local.manager.onDragingStart_GenSup_fromModel(&model, QVector3D(1, 2, 10), c.normal);
        EXPECT_EQ(local.manager.isGeneratingSupportByMouse(), c.starts) << c.name;
        const KivoSupportListMap drawn = local.manager.parts().drawer().modelDragSupports();
        // A refused start must leave neither a list in the drawer nor a node in the scene.
        if (!c.starts) {
            EXPECT_TRUE(drawn.isEmpty()) << c.name;
            EXPECT_EQ(local.container->getNumChildren(), 0) << c.name;
            continue;
        }
        ASSERT_EQ(drawn.size(), 1) << c.name;
        const KivoSupportListPtr list = drawn.value(&model);
        ASSERT_TRUE(list && list->size() == 4) << c.name;
        EXPECT_EQ(local.container->getNumChildren(), 4) << c.name << ": the nodes hang under the container";
        const Record head = list->at(1)->treeRelation();
        const Record stub = list->at(3)->treeRelation();
        EXPECT_EQ(head->type, T::SUPPORT_DATA_HEAD);
        EXPECT_EQ(head->startPoint, QVector3D(1, 2, 10));
        EXPECT_NEAR(head->startPoint.distanceToPoint(head->endPoint), 2.0f, 1e-5f) << c.name;
        // The arcsine gives the angle because the direction has unit length. For the wall, 30
        // degrees means a z of 0.5, so the 2 mm head drops 1 mm and its joint end lies at z 9; for
        // the face looking down it drops the full 2 mm, to z 8.
        EXPECT_NEAR(qRadiansToDegrees(std::asin(head->direction.z())), c.headBelowHorizontal, 1e-2f)
            << c.name << ": the head points from the joint up to the touch point";
        EXPECT_EQ(stub->type, T::SUPPORT_DATA_BODY);
        EXPECT_EQ(stub->startPoint, head->endPoint);
        EXPECT_EQ(stub->endPoint, head->endPoint - QVector3D(0, 0, 0.5f)) << c.name << ": a stub one radius long";
        EXPECT_EQ(list->at(0)->instance(), &model);
    }
}

// A start from the plate yields a body and a foot at once, while a start from a support yields
// only a body, since its upper end is already held. Neither may touch the undo stack.
TEST_F(SupportDrawTest, StartFromPlateAndFromSupport)
{
    const struct
    {
        KivoSupportParam::BaseStyle base;
        KivoSupportParam::SupportShape footShape;
    } styles[] = {{KivoSupportParam::BASE_STYLE_POINT, KivoSupportParam::SUPPORT_SHAPE_OCTAGON},
                  {KivoSupportParam::BASE_STYLE_LINEAR, KivoSupportParam::SUPPORT_SHAPE_ON_BASE}};
    for (const auto& s : styles) {
        h.params.p->setBaseStyle(s.base);
        // The shape is set back to octagon for both rows, so the on-base foot in the linear row
        // can only come from the base style.
        h.params.p->setSupportShape(KivoSupportParam::SUPPORT_SHAPE_OCTAGON);
        h.manager.onDragingStart_GenSup_fromTray(QVector3D(4, 5, 0), nullptr);
        const KivoSupportListPtr list = h.manager.parts().drawer().trayDragSupports();
        ASSERT_TRUE(list && list->size() == 2);
        const Record b = list->at(0)->treeRelation(), f = list->at(1)->treeRelation();
        EXPECT_EQ(b->startPoint, QVector3D(4, 5, 3.0f));
        EXPECT_EQ(b->endPoint, QVector3D(4, 5, 1.0f));
        EXPECT_FLOAT_EQ(b->length, 2.0f) << "the length is the span, so a later edit and its undo agree";
        // The foot's top lies 0.001 above the body's lower end at z 1, so the two parts overlap
        // slightly instead of just touching.
        EXPECT_NEAR(f->startPoint.z(), 1.001f, 1e-6f);
        EXPECT_EQ(f->endPoint, QVector3D(4, 5, 0));
        EXPECT_EQ(f->shape, s.footShape) << "base style " << int(s.base);
        EXPECT_EQ(b->nextSupport(), f);
        // The drawing is dropped before the next row starts its own. The final check for zero
        // commands therefore covers cancelling too.
        h.manager.onCancelDragingGenerateSupport();
    }

    // From a support body: the new body starts on its axis at the hit point's distance.
    const Record onto = body(startSupport); // (20, 0, 8) down to (20, 0, 1)
    h.manager.onDragingStart_GenSup_fromSupport(drawnNode(onto).data(), QVector3D(20.4f, 0.3f, 5));
    const KivoSupportListPtr list = h.manager.parts().drawer().supportDragSupports();
    ASSERT_TRUE(list && list->size() == 1);
    const Record drawn = list->at(0)->treeRelation();
    // The full distance from the body's top to the hit point is used, not its height alone. Here
    // it is sqrt(0.16 + 0.09 + 9) = 3.041, so the new body starts at z 4.959 and not at the hit's
    // z 5.
    const float dist = QVector3D(20, 0, 8).distanceToPoint(QVector3D(20.4f, 0.3f, 5));
    EXPECT_NEAR(drawn->startPoint.distanceToPoint(QVector3D(20, 0, 8 - dist)), 0.0f, 1e-5f);
    // The new body belongs to the model of the support it was started on.
    EXPECT_EQ(list->at(0)->instance(), &model);
    EXPECT_TRUE(h.manager.isGeneratingSupportByMouse());
    EXPECT_EQ(commands(), 0) << "a start pushes nothing";
}

// Declared ahead because Gesture's callback takes a pointer to the test class, while the class
// itself needs Gesture as its parameter type.
class SupportGestureTest;

namespace {

// One gesture: a start, a path of moves, a release, and what it must leave.
struct Gesture
{
    // Also used as the suffix of the generated test's name, so it has to be unique and made of
    // letters, digits and underscores.
    const char* name;
    std::function<void(SupportGestureTest*)> run;
    // Kinds of the commands on the stack after the release, in push order; empty when the gesture
    // must leave no undo step.
    QStringList commands;
    // Net change in the number of parts in the model's list, counted after the release and before
    // any undo.
    int modelListGrowth;
    // Net change in the parts of no model. It is negative when a free support is taken over by a
    // model.
    int detachedGrowth;
};

} // namespace

// Each helper is one mouse step with fixed coordinates, so a table row reads as a script. They are
// public because the table's lambdas call them from outside the class. SetUp is inherited and runs
// for each row, so rows cannot affect one another.
class SupportGestureTest : public SupportDrawTest, public ::testing::WithParamInterface<Gesture>
{
public:
    // The start at z 12 is 9 mm above the face at z 3 that overModel() uses, well over the 4 mm
    // that the two heads take up.
    void fromModel() { h.manager.onDragingStart_GenSup_fromModel(&model, QVector3D(0, 0, 12), kFacingDown); }
    void fromPlate() { h.manager.onDragingStart_GenSup_fromTray(QVector3D(5, 5, 0), nullptr); }
    void fromSupport() { fromSupportNode(drawnNode(body(startSupport)).data()); }
    void fromFreeSupport() { fromSupportNode(freeBody()); }
    void fromSupportNode(KivoSupportInstance* n)
    {
        // High enough on the body for a lower end on the model's face at z 3 below it.
        h.manager.onDragingStart_GenSup_fromSupport(n, n->treeRelation()->endPoint + QVector3D(0, 0, 4.5f));
    }
    void overModel(float x = 2)
    {
        h.manager.onDraging_GenSup_OnModel(&model, QVector3D(x, 0, 3), kFacingUp, nullptr, QVector3D());
    }
    void overOtherModel()
    {
        // This model owns no supports in the fixture; only its address sets it apart from the one
        // being drawn on.
        h.manager.onDraging_GenSup_OnModel(&other, QVector3D(24, 0, 3), kFacingUp, nullptr, QVector3D());
    }
    void overPlate(float x = 3) { h.manager.onDraging_GenSup_OnTray(QVector3D(x, 0, 0), true, nullptr, QVector3D()); }
    // The false flag says the pointer has left the plate, which is a different case from a point
    // on it.
    void offPlate() { h.manager.onDraging_GenSup_OnTray(QVector3D(3, 0, -50), false, nullptr, QVector3D()); }
    // The move reports two things at once: a face of the model at (2, 0, 3) and the support hit in
    // front of it. The hit on the target lies 3 mm below its body's top, well inside the body's
    // span.
    void snap()
    {
        KivoSupportInstance* const target = drawnNode(body(targetSupport)).data();
        const Record r = target->treeRelation();
        h.manager.onDraging_GenSup_OnModel(&model, QVector3D(2, 0, 3), kFacingUp, target,
                                           r->startPoint - QVector3D(0, 0, 3));
    }
    void releaseModel() { h.manager.onDragingEnd_GenSup_OnModel(&model); }
    void releaseOtherModel() { h.manager.onDragingEnd_GenSup_OnModel(&other); }
    void releasePlate() { h.manager.onDragingEnd_GenSup_OnTray(QVector3D(3, 0, 0), true); }
    void releaseOff() { h.manager.onDragingEnd_GenSup_OnTray(QVector3D(3, 0, -50), false); }
    // No support or point is handed over here, yet the snap rows still expect a command: the
    // landing is settled by the last move, not by the release.
    void releaseSupport() { h.manager.onDragingEnd_GenSup_onSupport(nullptr, QVector3D()); }
};

// Runs one row, then walks the whole undo stack back and forward again, comparing snapshots of
// manager and scene. Undo has to give the state before the start, and redo the state right after
// the release.
TEST_P(SupportGestureTest, CommitsUndoesAndRedoes)
{
    const Gesture& g = GetParam();
    const DrawSnapshot start = drawSnapshot(h.manager, h.container);
    const int listed = h.manager.getAllSupports().value(&model)->size();
    const int detached = h.manager.parts().store().detached()->size();

    g.run(this);
    EXPECT_EQ(kinds(0), g.commands) << g.name;
    // The list is checked for null, because a lookup for a model without an entry gives a null
    // pointer; that counts as zero parts.
    const KivoSupportListPtr list = h.manager.getAllSupports().value(&model);
    EXPECT_EQ((list ? list->size() : 0) - listed, g.modelListGrowth) << g.name << ": the model's list";
    EXPECT_EQ(h.manager.parts().store().detached()->size() - detached, g.detachedGrowth)
        << g.name << ": the supports of no model";
    EXPECT_EQ(orphansUnderContainer(h.manager, h.container), 0) << g.name << ": after the release";
    EXPECT_TRUE(h.manager.parts().drawer().modelDragSupports().isEmpty()
                && !h.manager.parts().drawer().trayDragSupports() && !h.manager.parts().drawer().supportDragSupports())
        << g.name << ": the release clears the holders";
    const DrawSnapshot end = drawSnapshot(h.manager, h.container);

    // The loops fit rows with any number of commands. With none they do nothing, so the snapshot
    // check then demands that the release itself brought the scene back to its start.
    while (h.stack.canUndo())
        h.stack.undo();
    EXPECT_TRUE(drawSnapshot(h.manager, h.container) == start) << g.name << ": undo of everything";
    EXPECT_EQ(orphansUnderContainer(h.manager, h.container), 0) << g.name << ": after undo";
    while (h.stack.canRedo())
        h.stack.redo();
    EXPECT_TRUE(drawSnapshot(h.manager, h.container) == end) << g.name << ": redo of everything";
    EXPECT_EQ(orphansUnderContainer(h.manager, h.container), 0) << g.name << ": after redo";
}

// A drawing from a downward face onto a face below it: with 2 mm heads, two faces 4 mm or less
// apart leave no room for a body running down between them (it would climb, and the upper head
// would enter the lower face), so the drawing does not land there and is not kept; farther
// apart it stands on the lower face with its body running down.
TEST_F(SupportDrawTest, ADrawingOntoAFaceTooCloseBelowItsTopDoesNotLand)
{
    const struct
    {
        float gap;
        bool lands;
    } rows[] = {{1.0f, false}, {3.0f, false}, {4.0f, false}, {4.5f, true}, {6.0f, true}};
    // The rows share one scene and landed drawings stay in it, so the list size and the command
    // count are read afresh for each row.
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "faces " << row.gap << " mm apart");
        const int listed = h.manager.getAllSupports().value(&model)->size();
        const int before = commands();
        const QVector3D top(0, 0, 12);
        h.manager.onDragingStart_GenSup_fromModel(&model, top, kFacingDown);
        // Copied while the drawing is open, since the release empties the drawer. The lists are
        // shared, so the records can still be read afterwards.
        const KivoSupportListMap drawing = h.manager.parts().drawer().modelDragSupports();
        h.manager.onDraging_GenSup_OnModel(&model, QVector3D(1, 0, 12 - row.gap), kFacingUp, nullptr, QVector3D());
        // A second move over the same face has to adjust the landing already made, or be refused
        // again; it must not add a step.
        h.manager.onDraging_GenSup_OnModel(&model, QVector3D(1.5f, 0, 12 - row.gap), kFacingUp, nullptr, QVector3D());
        h.manager.onDragingEnd_GenSup_OnModel(&model);
        EXPECT_EQ(orphansUnderContainer(h.manager, h.container), 0);
        const int grown = h.manager.getAllSupports().value(&model)->size() - listed;
        if (!row.lands) {
            EXPECT_EQ(commands(), before) << "no landing";
            EXPECT_EQ(grown, 0) << "nothing kept";
            continue;
        }
        EXPECT_EQ(commands(), before + 1);
        // Seven parts are the four of the start plus three for the lower end on the model.
        EXPECT_EQ(grown, 7);
        Record bodyRecord, lowTouch;
        // The parts are picked by type, so the check does not depend on their order in the list.
        for (const auto& node : *drawing.first()) {
            const Record r = node->treeRelation();
            if (r->type == T::SUPPORT_DATA_BODY)
                bodyRecord = r;
            if (r->type == T::SUPPORT_DATA_MODEL_TOUCH_POINT)
                lowTouch = r;
        }
        ASSERT_TRUE(bodyRecord && lowTouch);
        EXPECT_LT(bodyRecord->endPoint.z(), bodyRecord->startPoint.z()) << "the body runs down";
        EXPECT_GT(bodyRecord->startPoint.z(), lowTouch->startPoint.z()) << "the upper head stays above the lower face";
    }

    // Over the close face first, then over a farther one: it lands on the farther one.
    const int before = commands();
    // Gaps of 1, 9 and 0.5 mm follow one another in a single drawing: refused, landed, refused. A
    // refused move must neither push a command nor undo the landing before it, so one command
    // remains.
    h.manager.onDragingStart_GenSup_fromModel(&model, QVector3D(0, 0, 12), kFacingDown);
    const KivoSupportListPtr drawn = h.manager.parts().drawer().modelDragSupports().first();
    h.manager.onDraging_GenSup_OnModel(&model, QVector3D(1, 0, 11), kFacingUp, nullptr, QVector3D());
    EXPECT_EQ(commands(), before);
    h.manager.onDraging_GenSup_OnModel(&model, QVector3D(1, 0, 3), kFacingUp, nullptr, QVector3D());
    h.manager.onDraging_GenSup_OnModel(&model, QVector3D(1, 0, 11.5f), kFacingUp, nullptr, QVector3D());
    h.manager.onDragingEnd_GenSup_OnModel(&model);
    EXPECT_EQ(commands(), before + 1);
    Record low;
    for (const auto& node : *drawn) {
        if (node->treeRelation()->type == T::SUPPORT_DATA_MODEL_TOUCH_POINT)
            low = node->treeRelation();
    }
    ASSERT_TRUE(low);
    EXPECT_NEAR(low->startPoint.z(), 3.0f, 1e-4f) << "the move onto the close face left the lower end where it was";
}

using G = SupportGestureTest;
// Growth follows from the parts. A model start has 4, a plate start 2 and a support start 1; a
// lower end on a model adds 3, a foot on the plate 1, a snap none. So model to model is 4 + 3 = 7
// and support to plate is 1 + 1 = 2. A free support that joins a model brings its own 2 along: 2 +
// 1 + 3 = 6, with -2 detached.
const Gesture kGestures[] = {
    {"model_overModel",
     [](G* t) {
         t->fromModel();
         t->overModel();
         t->overModel(3);
         t->releaseModel();
     },
     {"single"},
     7,
     0},
    {"model_overPlate",
     [](G* t) {
         t->fromModel();
         t->overPlate();
         t->overPlate(4);
         t->releasePlate();
     },
     {"single"},
     5,
     0},
    {"model_offPlate",
     [](G* t) {
         // A drawing from a model that never found a lower end is thrown away, with no undo step.
         t->fromModel();
         t->offPlate();
         t->releaseOff();
     },
     {},
     0,
     0},
    {"model_landedThenOffPlate",
     [](G* t) {
         // The landing's command stays on the stack although leaving the plate takes the parts
         // away again. Redo must therefore end with nothing added as well.
         t->fromModel();
         t->overModel();
         t->offPlate();
         t->releaseOff();
     },
     {"single"},
     0,
     0},
    {"model_snapBeforeLanding",
     [](G* t) {
         // With no landing before it, the snap itself commits the four parts of the start; the
         // target's body stands in for a lower end.
         t->fromModel();
         t->snap();
         t->releaseSupport();
     },
     {"single"},
     4,
     0},
    // Released over the model with the body aimed at the support in front of it: the drawing
    // stands on that support, one step after its landing's.
    {"model_landedThenSnapped",
     [](G* t) {
         t->fromModel();
         t->overModel();
         t->snap();
         t->releaseModel();
     },
     {"single", "single"},
     4,
     0},
    {"model_modelPlateModel",
     [](G* t) {
         // Each change between model and plate is a step of its own, hence three. The count still
         // ends at 7, so no parts of the earlier landings may be left behind.
         t->fromModel();
         t->overModel();
         t->overPlate();
         t->overModel(4);
         t->releaseModel();
     },
     {"single", "single", "single"},
     7,
     0},
    {"plate_overModel",
     [](G* t) {
         // A drawing from the plate stays with no model, even when it is moved and released over
         // one. All four plate rows end with the same two detached parts.
         t->fromPlate();
         t->overModel();
         t->releaseModel();
     },
     {"detach"},
     0,
     2},
    {"plate_overPlate",
     [](G* t) {
         t->fromPlate();
         t->overPlate();
         t->releasePlate();
     },
     {"detach"},
     0,
     2},
    {"plate_offPlate",
     [](G* t) {
         // Leaving the plate does not discard this drawing, unlike one started from a model: its
         // body and foot have been whole since the start.
         t->fromPlate();
         t->offPlate();
         t->releaseOff();
     },
     {"detach"},
     0,
     2},
    {"plate_onSupport",
     [](G* t) {
         t->fromPlate();
         t->snap();
         t->releaseSupport();
     },
     {"detach"},
     0,
     2},
    {"support_overModel",
     [](G* t) {
         t->fromSupport();
         t->overModel(22);
         t->overModel(23);
         t->releaseModel();
     },
     {"attach"},
     4,
     0},
    {"support_overPlate",
     [](G* t) {
         t->fromSupport();
         t->overPlate(22);
         t->overPlate(23);
         t->releasePlate();
     },
     {"attach"},
     2,
     0},
    // Another model's face is passed by: a seat there would stay behind when either model moves.
    {"support_overOtherModel",
     [](G* t) {
         t->fromSupport();
         t->overOtherModel();
         t->releaseOtherModel();
     },
     {},
     0,
     0},
    {"support_offPlate",
     [](G* t) {
         // A lone body with no lower end cannot stand, so nothing is kept.
         t->fromSupport();
         t->offPlate();
         t->releaseOff();
     },
     {},
     0,
     0},
    {"support_snap",
     [](G* t) {
         t->fromSupport();
         t->snap();
         t->releaseSupport();
     },
     {"connection"},
     1,
     0},
    {"freeSupport_overModel",
     [](G* t) {
         t->fromFreeSupport();
         t->overModel(-8);
         t->releaseModel();
     },
     {"attach"},
     6,
     -2},
    {"freeSupport_overPlate",
     [](G* t) {
         // The free support joins no model here, so the new body and foot are added to the
         // detached parts, yet the command is still an attach.
         t->fromFreeSupport();
         t->overPlate(-7);
         t->releasePlate();
     },
     {"attach"},
     0,
     2},
    {"freeSupport_snap",
     [](G* t) {
         t->fromFreeSupport();
         t->snap();
         t->releaseSupport();
     },
     {"connection"},
     3,
     -2},
};

// The generator turns the row's name into the test's suffix, so a failing gesture can be found and
// run by name.
INSTANTIATE_TEST_SUITE_P(Gestures, SupportGestureTest, ::testing::ValuesIn(kGestures),
                         [](const ::testing::TestParamInfo<Gesture>& info) { return std::string(info.param.name); });
