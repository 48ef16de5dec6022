// Ending a drag: one undo step for a drag that ended on a model or the plate, a whole-support
// deletion for a lower end released in empty space, and the struts of the dragged support.
#include "KivoSupportDragEditor.h"
#include "KivoSupportStore.h"
#include "SupportEditFixtures.h"

using namespace SupportManagerTest;
using T = KivoSupportTreeData;

namespace {

// Snapshot of a set of records and of the model's counts in the scene, compared before and after
// undo and redo. Links are held as raw addresses, so two snapshots match only when the very same
// record objects are joined again; an equal-looking replacement fails. The snapshot owns nothing,
// so the records must stay alive in the test while it is compared.
struct State
{
    // Two entries per record, start then end, in the order of the records passed to state().
    QVector<QVector3D> points;
    // Two entries per record: the next support, then the first upper one, or null where there is
    // none. Further upper supports are not captured.
    QVector<const KivoSupportTreeData*> links;
    // Two counts per record: the struts on it, then the bodies it joins. A count shows a strut
    // that was joined twice, which a yes-or-no check would miss.
    QVector<int> struts;
    int children = 0;
    int listed = 0;
    bool operator==(const State& o) const
    {
        // Sizes are compared ahead of the loop, which indexes o.points with the bounds of this
        // snapshot.
        if (links != o.links || struts != o.struts || children != o.children || listed != o.listed
            || points.size() != o.points.size())
            return false;
        for (int i = 0; i < points.size(); ++i) {
            // Positions may differ by up to 1e-4 in distance, so float rounding on the way there
            // and back does not fail the comparison; links and counts must match exactly.
            if ((points[i] - o.points[i]).length() > 1e-4f)
                return false;
        }
        return true;
    }
};

// Entries are told apart by position alone, so compare only snapshots made from the same records
// in the same order.
State state(const Harness& h, KivoModelInstance* model, const QVector<Record>& records)
{
    State s;
    for (const auto& r : records) {
        s.points << r->startPoint << r->endPoint;
        // value(0) gives a null pointer for a record with nothing above it, where indexing an
        // empty vector would be out of range.
        s.links << r->nextSupport().data() << r->presSupports.value(0).data();
        s.struts << r->connections.size() << r->connectedSupports.size();
    }
    // Without a group, or without a list below, the count stays at 0, so a model whose supports
    // are all gone can be captured too.
    if (auto g = h.manager.parts().store().groups().value(model))
        s.children = g->getNumChildren();
    if (auto l = h.manager.getAllSupports().value(model))
        s.listed = l->size();
    return s;
}

// googletest builds a new fixture for each test, so the mode, the scene and the undo stack start
// afresh and no test sees the commands of another.
class SupportReleaseTest : public ::testing::Test
{
protected:
    void SetUp() override { h.manager.setCurrentOperationMode(6); }
    Harness h;
    KivoModelInstance model;
};

} // namespace

// Presses one part, takes four steps over the model and releases. The undo stack grows by one
// command in all, and the strut cut belongs to that command, so one undo must restore positions
// and strut together.
TEST_F(SupportReleaseTest, ADragOnTheModelIsOneUndoStepAndStrutsAreCutOnce)
{
    auto a = loneSupportRecords(0, 0);
    auto b = loneSupportRecords(6, 0);
    const Record strut = connect(a[3], b[3]);
    const QVector<Record> all = a + b + QVector<Record>{strut};
    h.add(&model, all);
    const State pressed = state(h, &model, all);
    // Adding the supports may itself push commands, so the test counts from here and not from
    // zero.
    const int steps = h.stack.count();

    h.manager.onBeginSelectedSupportInEditMode(node(a[1]).data());
    QVector3D normal;
    for (int i = 0; i < 4; ++i) {
        // Set anew in each pass, so that a value the call before may have left in it does not
        // reach the next step.
        normal = QVector3D(1, 0, -1);
        ASSERT_TRUE(h.manager.modifySelectedSupports_DraggingOnModel(&model, {1, 0.5f * i, 9}, normal));
        // Called after each step as part of the drag, yet the strut keeps both its ends until the
        // release, as the check after the loop shows.
        h.manager.removeConnection();
    }
    EXPECT_EQ(strut->connectedSupports.size(), 2) << "the struts stay while the drag runs";
    // The release point is that of the last step: i = 3 gives y = 0.5 * 3 = 1.5.
    h.manager.endEditSupport({1, 1.5f, 9}, normal, true, {});
    EXPECT_EQ(h.stack.count(), steps + 1);
    EXPECT_TRUE(strut->connectedSupports.isEmpty()) << "cut by the push";
    // A strut is recorded on both sides, in its own connectedSupports and in the connections of
    // each body. Both sides must be cleared, or a body would still lead to a strut that joins
    // nothing.
    EXPECT_TRUE(a[3]->connections.isEmpty());
    EXPECT_TRUE(b[3]->connections.isEmpty());
    EXPECT_TRUE(h.manager.parts().editor().movingGroups().isEmpty());
    EXPECT_EQ(h.manager.parts().editor().pressedType(), T::SUPPORT_DATA_NONE);
    // Taken after the release, so it includes the cut; a redo that moved the parts but left the
    // strut joined would not match it.
    const State dragged = state(h, &model, all);

    h.stack.undo();
    EXPECT_TRUE(state(h, &model, all) == pressed) << "undo: the press state, the strut back once";
    h.stack.redo();
    EXPECT_TRUE(state(h, &model, all) == dragged) << "redo: the last step, the strut cut again";
    // A second undo checks that the redo left the command able to join the strut again.
    h.stack.undo();
    EXPECT_TRUE(state(h, &model, all) == pressed);
}

// The release gets default points and no step came before it. It must then push no command, or a
// plain click would cost the user an undo step, and it must not write the default point into the
// support.
TEST_F(SupportReleaseTest, PressAndReleaseWithoutAStepChangesNothing)
{
    auto a = loneSupportRecords(0, 0);
    h.add(&model, a);
    const int steps = h.stack.count();
    const State before = state(h, &model, a);
    h.manager.onBeginSelectedSupportInEditMode(node(a[0]).data());
    h.manager.onEndSelectedSupportCustormerMode({}, {}, true, {});
    EXPECT_EQ(h.stack.count(), steps);
    EXPECT_TRUE(state(h, &model, a) == before);
}

// The foot leaves the chain and a model joint with parts below it takes its place under the body.
// Undo and redo must switch between the same record objects, not build new ones, since the checks
// compare pointers.
TEST_F(SupportReleaseTest, FootDraggedOntoTheModelUndoesToTheSameFoot)
{
    auto a = loneSupportRecords(0, 0);
    h.add(&model, a);
    const State pressed = state(h, &model, a);
    const Record body = a[3], foot = a[4];
    h.manager.onBeginSelectedSupportInEditMode(node(foot).data());
    QVector3D normal(0, 0, 1);
    h.manager.modifySelectedSupports_DraggingOnModel(&model, {1, 0, 4}, normal);
    h.manager.endEditSupport({1, 0, 4}, normal, true, {});
    // The joint is there only once the drag has converted the lower end; holding it here lets the
    // redo be checked against the same object.
    const Record lowJoint = body->nextSupport();
    ASSERT_EQ(lowJoint->type, T::SUPPORT_DATA_MODEL_JOINT);

    h.stack.undo();
    EXPECT_EQ(body->nextSupport(), foot);
    EXPECT_TRUE(state(h, &model, a) == pressed);
    h.stack.redo();
    EXPECT_EQ(body->nextSupport(), lowJoint);
    // Two links below the joint comes the part at the contact, which starts at the release point.
    EXPECT_EQ(lowJoint->nextSupport()->nextSupport()->startPoint, QVector3D(1, 0, 4));
}

TEST_F(SupportReleaseTest, LowerEndReleasedInEmptySpaceDeletesAWholeSupportThatUndoRestores)
{
    auto a = modelSupportRecords(0, 0);
    auto b = loneSupportRecords(6, 0);
    const Record strut = connect(a[3], b[3]);
    const QVector<Record> all = a + b + QVector<Record>{strut};
    h.add(&model, all);
    const State pressed = state(h, &model, all);
    const int steps = h.stack.count();

    h.manager.onBeginSelectedSupportInEditMode(node(a[5]).data());
    // The false flag goes with a point at height 5, off the plate; the conversion test further
    // down passes true with a point at height 0 and gets a foot.
    h.manager.modifySelectedFootSupports_DraggingOnTray({3, 3, 5}, false);
    h.manager.removeConnection();
    h.manager.modifySelectedFootSupports_DraggingOnTray({4, 3, 5}, false);
    h.manager.removeConnection();
    EXPECT_EQ(a[3]->endPoint, QVector3D(4, 3, 5)) << "the body hangs at the cursor";
    h.manager.endEditSupport({4, 3, 5}, {0, 0, 1}, false, {});
    EXPECT_EQ(h.stack.count(), steps + 1);
    // Before the release 7 + 5 + 1 = 13 parts are listed; taking the seven parts and the strut
    // leaves the 5 of the other support.
    EXPECT_EQ(h.manager.getAllSupports().value(&model)->size(), 5 + 1 - 1)
        << "the seven parts and their strut went, the other support stays";
    EXPECT_TRUE(b[3]->connections.isEmpty()) << "no strut left on the survivor";

    h.stack.undo();
    EXPECT_TRUE(state(h, &model, all) == pressed) << "the whole support comes back as it stood";

    // Push the deletion off the stack, then delete the survivor: no strut may point at a freed body.
    h.stack.redo();
    for (int i = 0; i < 8; ++i) {
        h.manager.onSelectedSupport(node(b[0]).data());
        h.manager.onInternalDeselectSupport();
    }
    // The body is the part that carried the strut, so deleting through it would meet a link left
    // behind in its connections.
    h.manager.onSelectedSupport(node(b[3]).data());
    h.manager.onDeletedSelectedSupportInstance();
    EXPECT_TRUE(h.manager.getAllSupports().value(&model) == nullptr
                || h.manager.getAllSupports().value(&model)->isEmpty());
}

// One record is added, yet the scene holds a touch point node for it as well. Pressing that node
// must drag the little support, so the pressed type is the support's and not that of the node that
// was hit.
TEST_F(SupportReleaseTest, ALittleSupportsDragIsUndoneAndRedone)
{
    auto little = record(T::SUPPORT_DATA_LITTLE, {0, 0, 10}, {0, 0, 5}, 0.2f);
    auto list = h.add(&model, {little});
    const auto touch = Harness::nodeOf(list, T::SUPPORT_DATA_TOUCH_POINT);
    ASSERT_TRUE(touch);
    h.manager.onBeginSelectedSupportInEditMode(touch.data());
    EXPECT_EQ(h.manager.parts().editor().pressedType(), T::SUPPORT_DATA_LITTLE);
    QVector3D normal(1, 0, 0);
    ASSERT_TRUE(h.manager.modifySelectedSupports_DraggingOnModel(&model, {2, 0, 9}, normal));
    EXPECT_EQ(little->startPoint, QVector3D(2, 0, 9));
    h.manager.endEditSupport({2, 0, 9}, normal, true, {});

    h.stack.undo();
    EXPECT_EQ(little->startPoint, QVector3D(0, 0, 10));
    // The touch point is checked through its own relation, as it must follow the support back to
    // its old place.
    EXPECT_EQ(touch->treeRelation()->startPoint, QVector3D(0, 0, 10));
    EXPECT_EQ(little->endPoint, QVector3D(0, 0, 5)) << "the lower end stays";
    h.stack.redo();
    EXPECT_EQ(little->startPoint, QVector3D(2, 0, 9));
}

// A selection made before a drag can hold a strut that the drag then cuts. The strut must leave
// the selection, or a later Delete would take it up and the undo would put back a strut without
// bodies.
TEST_F(SupportReleaseTest, StrutsTheReleaseCutsLeaveTheSelection)
{
    auto a = loneSupportRecords(0, 0);
    auto b = loneSupportRecords(6, 0);
    const Record strut = connect(a[3], b[3]);
    h.add(&model, a + b + QVector<Record>{strut});
    // A band over the strut and support B (the Advanced style keeps it while A is dragged).
    h.manager.beginBoxSelecteSupports();
    h.manager.boxSelectingSupports({node(strut).data(), node(b[0]).data()});
    h.manager.endBoxSelecteSupports();
    ASSERT_TRUE(h.manager.hasSelectedThisSupport(node(strut).data()));

    h.manager.onBeginSelectedSupportInEditMode(node(a[0]).data());
    QVector3D normal(1, 0, -1);
    ASSERT_TRUE(h.manager.modifySelectedSupports_DraggingOnModel(&model, {1, 1, 9}, normal));
    h.manager.removeConnection();
    h.manager.onEndSelectedSupportCustormerMode({1, 1, 9}, normal, true, {});
    ASSERT_TRUE(strut->connectedSupports.isEmpty()) << "the release cut the strut";
    EXPECT_FALSE(h.manager.hasSelectedThisSupport(node(strut).data())) << "a cut strut is no longer selected";
    EXPECT_TRUE(h.manager.hasSelectedThisSupport(node(b[0]).data())) << "the rest of the selection stays";

    // Delete and its undo bring back no strut joined to nothing.
    h.manager.onDeletedSelectedSupportInstance();
    // Undo runs in reverse: this first one takes back the deletion alone, so the strut must still
    // be out, because the drag that cut it is still applied.
    h.stack.undo();
    // The pointer is fetched once and read again after the next undo, so the checks need the
    // manager to change this list in place instead of replacing it.
    const KivoSupportListPtr list = h.manager.getAllSupports().value(&model);
    EXPECT_FALSE(list->contains(node(strut)));
    for (const auto& n : *list) {
        if (n->treeRelation()->type == T::SUPPORT_DATA_CONNECTION) {
            EXPECT_EQ(n->treeRelation()->connectedSupports.size(), 2) << "every strut in the scene joins two bodies";
        }
    }
    // Undoing the drag joins the strut again.
    h.stack.undo();
    EXPECT_TRUE(list->contains(node(strut)));
    EXPECT_EQ(strut->connectedSupports.size(), 2);
}

namespace {

// Links from records listed in the scene to records that are not: what a save would follow to
// parts nobody sees.
QStringList danglingLinks(const Harness& h, KivoModelInstance* model)
{
    // The listed records are collected first, so that a link can be tested against the whole
    // scene; as a set, it also visits a record shared by several nodes once.
    QSet<const KivoSupportTreeData*> listed;
    const KivoSupportListPtr list = h.manager.getAllSupports().value(model);
    if (list) {
        for (const auto& n : *list)
            listed.insert(n->treeRelation().data());
    }
    QStringList out;
    for (const KivoSupportTreeData* r : qAsConst(listed)) {
        // Links are followed down through nextSupport and up through presSupports, since either
        // may be broken alone. Struts are not followed, and a link to a listed record that does
        // not point back is not reported.
        if (r->nextSupport() && !listed.contains(r->nextSupport().data()))
            out << QString("type %1 -> next type %2").arg(r->type).arg(r->nextSupport()->type);
        for (const auto& pre : r->presSupports) {
            if (pre && !listed.contains(pre.data()))
                out << QString("type %1 <- upper type %2").arg(r->type).arg(pre->type);
        }
    }
    return out;
}

struct ConversionCase
{
    const char* name;
    bool fromPlate; // a foot onto the model, or a seat on the model onto the plate
};

class ConversionBesideASelectionTest : public ::testing::TestWithParam<ConversionCase>
{
protected:
    void SetUp() override { h.manager.setCurrentOperationMode(6); }
    Harness h;
    KivoModelInstance model;
};

} // namespace

// The Advanced style: a press does not select, so another support may stay selected while one is
// converted. A Delete then must take that selection only, and leave no link to what it took.
TEST_P(ConversionBesideASelectionTest, TheConvertedPartsStayOutOfTheSelectionAndDeleteLeavesNoLink)
{
    const auto a = loneSupportRecords(0, 0);
    // Both chains have the body at index 3, so the rest of the test can be shared; last() gives
    // the part to press at the lower end of either one.
    const auto d = GetParam().fromPlate ? loneSupportRecords(6, 0) : modelSupportRecords(6, 0);
    h.add(&model, a + d);
    h.manager.onSelectedSupport(node(a[0]).data());
    ASSERT_TRUE(h.manager.hasSelectedThisSupport(node(a[0]).data()));

    const Record body = d[3];
    const Record lowest = d.last();
    h.manager.onBeginSelectedSupportInEditMode(node(lowest).data());
    if (GetParam().fromPlate) {
        QVector3D normal(0, 0, 1);
        h.manager.modifySelectedSupports_DraggingOnModel(&model, {6.5f, 0.5f, 3}, normal);
        h.manager.removeConnection();
        h.manager.onEndSelectedSupportCustormerMode({6.5f, 0.5f, 3}, normal, true, {});
        ASSERT_EQ(body->nextSupport()->type, T::SUPPORT_DATA_MODEL_JOINT);
    } else {
        // The release gets this plate point a second time as its last argument, while the model
        // case passes an empty one.
        const QVector3D to(7, 1, 0);
        h.manager.modifySelectedFootSupports_DraggingOnTray(to, true);
        h.manager.removeConnection();
        h.manager.onEndSelectedSupportCustormerMode(to, {0, 0, 1}, false, to);
        ASSERT_EQ(body->nextSupport()->type, T::SUPPORT_DATA_FOOT);
    }
    // Walks from the first part under the body down to where nextSupport is null. If one of these
    // parts were selected, the Delete below would take it from D and leave the body standing on
    // nothing.
    for (Record r = body->nextSupport(); r; r = r->nextSupport())
        EXPECT_FALSE(h.manager.hasSelectedThisSupport(node(r).data())) << "a new lower part of D joined A's selection";

    h.manager.onDeletedSelectedSupportInstance();
    // Joined into one string so that a failure prints the broken links themselves and not just
    // their number.
    EXPECT_EQ(danglingLinks(h, &model).join("; ").toStdString(), "") << "after the Delete";
    EXPECT_NE(body->nextSupport(), nullptr) << "D keeps its lower end";
    h.stack.undo();
    EXPECT_EQ(danglingLinks(h, &model).join("; ").toStdString(), "") << "after its undo";
}

INSTANTIATE_TEST_SUITE_P(Conversions, ConversionBesideASelectionTest,
                         ::testing::Values(ConversionCase{"FootOntoTheModel", true},
                                           ConversionCase{"SeatOntoThePlate", false}),
                         [](const ::testing::TestParamInfo<ConversionCase>& info) {
                             // googletest builds the test name from this, so the names of the
                             // cases must differ and hold only letters, digits or underscores.
                             return std::string(info.param.name);
                         });

// Whatever a selection holds, a Delete leaves nothing standing on a part it takes: a selection of a
// support's lower end alone (or one made before another support was drawn onto it) takes the parts
// above too, and the undo brings every part back linked as it was.
TEST_F(SupportReleaseTest, DeletingALowerEndAloneTakesThePartsStandingOnIt)
{
    auto d = modelSupportRecords(0, 0);
    h.add(&model, d);
    const Record body = d[3], lowJoint = d[4];
    const int before = h.manager.getAllSupports().value(&model)->size();
    KivoSupportListPtr seat = KivoSupportListPtr::create();
    // Indexes 4 to 6, the three parts below the body, so the selection leaves out the four parts
    // above them.
    for (int i = 4; i < d.size(); ++i)
        seat->append(node(d[i]));
    h.manager.onInternalSelectedSupport(&model, seat);
    h.manager.onDeletedSelectedSupportInstance();
    const KivoSupportListPtr left = h.manager.getAllSupports().value(&model);
    // A missing list counts as zero, so the check holds whether the manager keeps an empty list or
    // drops it.
    EXPECT_EQ(left ? left->size() : 0, 0) << "parts left standing on nothing";
    EXPECT_EQ(danglingLinks(h, &model).join("; ").toStdString(), "");
    h.stack.undo();
    EXPECT_EQ(h.manager.getAllSupports().value(&model)->size(), before);
    // The two directions are stored apart, so both are checked: the body's link down, and the
    // joint's upper parts, which must name the body exactly once.
    EXPECT_EQ(body->nextSupport(), lowJoint);
    EXPECT_EQ(lowJoint->presSupports, QVector<Record>{body});
    EXPECT_EQ(danglingLinks(h, &model).join("; ").toStdString(), "") << "after the undo";
    h.stack.redo();
    const KivoSupportListPtr again = h.manager.getAllSupports().value(&model);
    EXPECT_EQ(again ? again->size() : 0, 0);
}
