// The Delete key: what goes, which record links are cut, and that undo restores every link.
#include "KivoSupportSelection.h"
#include "KivoSupportStore.h"
#include "SupportManagerFixtures.h"

#include <QSignalSpy>

using namespace SupportManagerTest;

namespace {

// The links of every record of the scene, as comparable text.
struct Snapshot
{
    // The keys are record addresses, so two snapshots compare correctly while the same records
    // stay alive; the tests hold them in their own vectors from the first snapshot to the last.
    QMap<KivoSupportTreeData*, QString> links;
    bool operator==(const Snapshot& other) const { return links == other.links; }
};

// An address stands for the identity of a record, not its content. A null pointer gives "0", so a
// cut link reads differently from a kept one.
QString ptr(const void* p)
{
    return QString::number(quintptr(p), 16);
}

// Writes four parts for a record: the records above it, the one below, the struts on it and the
// bodies a strut joins. Order is kept within a part, so a link that comes back in another position
// counts as a difference: upper records {A, B} and {B, A} give different text.
Snapshot snapshot(const QVector<Record>& records)
{
    Snapshot s;
    for (const Record& r : records) {
        QStringList parts;
        QStringList pres;
        for (const auto& p : r->presSupports)
            pres << ptr(p.data());
        parts << "pres:" + pres.join(',') << "next:" + ptr(r->nextSupport().data());
        QStringList conns;
        for (const auto& c : r->connections)
            conns << ptr(c.data());
        parts << "conn:" + conns.join(',');
        QStringList bodies;
        for (auto* b : r->connectedSupports)
            bodies << ptr(b);
        // In order: a strut's first body is its own end for the deletion and the project file.
        parts << "bodies:" + bodies.join(',');
        // One entry per address: a record passed twice would still give a single entry.
        s.links.insert(r.data(), parts.join(' '));
    }
    return s;
}

// GoogleTest builds this fixture anew for each test, so the undo stack, selection and model of one
// test do not reach the next.
class SupportDeleteTest : public ::testing::Test
{
protected:
    void SetUp() override { h.manager.setCurrentOperationMode(6); }

    // Asks the scene group and the model's list together, since a delete or undo has to change
    // both. A model without a group or list gives false instead of a null access.
    bool inScene(const QSharedPointer<KivoSupportInstance>& node)
    {
        const spKivoGroup group = h.manager.parts().store().groups().value(&model);
        const auto list = h.manager.getAllSupports().value(&model);
        return group && group->containsNode(node.data()) && list && list->contains(node);
    }

    Harness h;
    // Its address is the key to the model's group and support list, so one object has to serve the
    // whole test.
    KivoModelInstance model;
};

} // namespace

// Two branches meet in one joint. Pressing head A takes touch A and head A, while the joint, the
// trunk below it and branch B stay, so the cut falls between head A and the joint.
TEST_F(SupportDeleteTest, BranchOfATreeIsCutFromTheSharedJointAndUndoRelinksIt)
{
    const QVector3D j(0, 0, 8);
    auto touchA = record(KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT, {-2, 0, 10}, {-2, 0, 10}, 0.3f);
    auto headA = record(KivoSupportTreeData::SUPPORT_DATA_HEAD, {-2, 0, 10}, j, 0.15f);
    auto touchB = record(KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT, {2, 0, 10}, {2, 0, 10}, 0.3f);
    auto headB = record(KivoSupportTreeData::SUPPORT_DATA_HEAD, {2, 0, 10}, j, 0.15f);
    auto joint = record(KivoSupportTreeData::SUPPORT_DATA_JOINT, j, j, 1.0f);
    auto body = record(KivoSupportTreeData::SUPPORT_DATA_BODY, j, {0, 0, 1}, 1.0f);
    auto foot = record(KivoSupportTreeData::SUPPORT_DATA_FOOT, {0, 0, 1.001f}, {0, 0, 0}, 1.0f);
    // The order of these calls matters: head A is linked to the joint before head B, which gives
    // the upper list {headA, headB} that the check after the undo expects.
    link(touchA, headA);
    link(headA, joint);
    link(touchB, headB);
    link(headB, joint);
    link(joint, body);
    link(body, foot);
    const QVector<Record> all{touchA, headA, touchB, headB, joint, body, foot};
    auto nodes = h.add(&model, all);
    const Snapshot before = snapshot(all);

    h.manager.onSelectedSupport(headA->supportInstance().data());
    h.manager.onDeletedSelectedSupportInstance();
    EXPECT_FALSE(inScene(headA->supportInstance()));
    EXPECT_FALSE(inScene(touchA->supportInstance()));
    EXPECT_TRUE(inScene(joint->supportInstance()));
    EXPECT_EQ(joint->presSupports, QVector<Record>{headB}) << "the shared joint keeps only branch B";
    // The cut has two sides: the joint drops head A from its upper list, and head A drops its
    // pointer down to the joint.
    EXPECT_FALSE(headA->nextSupport());
    EXPECT_TRUE(h.manager.parts().selection().selected().isEmpty()) << "deleted nodes leave the selection";

    h.stack.undo();
    EXPECT_TRUE(inScene(headA->supportInstance()));
    EXPECT_EQ(headA->nextSupport(), joint);
    // An undo that appended head A at the end would give {headB, headA} and fail here, although
    // both links would exist.
    EXPECT_EQ(joint->presSupports, (QVector<Record>{headA, headB})) << "branch A back in its own place";
    EXPECT_EQ(nodes->size(), 7);
    EXPECT_TRUE(snapshot(all) == before);
}

TEST_F(SupportDeleteTest, UndoPutsEveryLinkBackInItsOldPlace)
{
    // Support C's body merges into A's body, so A's body has its joint and C's body above it;
    // the first upper record is the one the project writer and the size edits take as A's own.
    auto a = loneSupportRecords(0, 0);
    auto c = loneSupportRecords(3, 0, 12);
    const Record bodyA = a[3], bodyC = c[3];
    // C gives up its own foot. The body's link down is cleared before it is tied to A's body, so
    // it no longer points to the foot taken out of the list.
    c.removeLast();
    bodyC->nextSupportLink.clear();
    link(bodyC, bodyA);
    auto b = loneSupportRecords(6, 0);
    auto d = loneSupportRecords(-6, 0);
    // A's body is passed first for one strut and second for the other, so the cases cover it in
    // both roles.
    const Record toB = connect(bodyA, b[3]);
    const Record toD = connect(d[3], bodyA);
    const QVector<Record> all = a + b + c + d + QVector<Record>{toB, toD};
    h.add(&model, all);
    // The last check of the loop rests on this order, so the test stops here if the scene was not
    // built that way.
    ASSERT_EQ(bodyA->presSupports, (QVector<Record>{a[2], bodyC}));
    const Snapshot before = snapshot(all);

    // All cases run on one scene, one after another. A link that one undo failed to restore would
    // also show up in the cases after it, because the snapshot to compare with is taken once.
    const struct
    {
        const char* name;
        Record pressed;
    } cases[] = {
        {"A's top, cut from its shared body", a[0]},
        {"C, merged into A", c[0]},
        {"B, one of A's struts", b[0]},
        {"the second strut alone", toD},
        {"A's body with its struts", bodyA},
    };
    for (const auto& k : cases) {
        h.manager.onSelectedSupport(k.pressed->supportInstance().data());
        h.manager.onDeletedSelectedSupportInstance();
        h.stack.undo();
        const Snapshot after = snapshot(all);
        // Comparing record by record lets a failure name the case and the kind of record, which
        // one comparison of whole snapshots could not.
        for (const Record& r : all)
            EXPECT_EQ(after.links.value(r.data()), before.links.value(r.data()))
                << k.name << ": record of kind " << r->type;
        // value(0) gives a null record when the list is empty, so a lost link fails the check
        // instead of reading out of range.
        EXPECT_EQ(bodyA->presSupports.value(0), a[2]) << k.name << ": A's joint is still the first above its body";
        // Leaves nothing selected, so that the next case deletes what its own press selects and no
        // more.
        h.manager.onInternalDeselectSupport();
    }
}

// Varies how many ends of a strut are deleted with it: one, both or none, and once two struts
// between the same pair of bodies.
TEST_F(SupportDeleteTest, LinkSnapshotsMatchAfterDeleteAndUndo)
{
    struct Case
    {
        const char* name;
        int selectedBodies; // 1: the first support; 2: both; 0: the connection alone
        int connections;
    };
    const Case cases[] = {
        {"body with a strut to a survivor", 1, 1},
        {"two bodies sharing a strut", 2, 1},
        {"a lone strut", 0, 1},
        {"a body with two struts", 1, 2},
    };
    for (const Case& c : cases) {
        Harness fresh;
        KivoModelInstance m;
        // SetUp prepared the fixture's own harness; this one is new for the case and needs the
        // mode set again.
        fresh.manager.setCurrentOperationMode(6);
        QVector<Record> first = loneSupportRecords(0, 0);
        QVector<Record> second = loneSupportRecords(6, 0);
        QVector<Record> struts;
        for (int i = 0; i < c.connections; ++i)
            struts << connect(first[3], second[3]);
        QVector<Record> all = first + second + struts;
        fresh.add(&m, all);
        const Snapshot before = snapshot(all);

        if (c.selectedBodies == 0) {
            fresh.manager.onSelectedSupport(struts.first()->supportInstance().data());
        } else {
            fresh.manager.beginBoxSelecteSupports();
            QVector<KivoSupportInstance*> band{first[3]->supportInstance().data()};
            if (c.selectedBodies == 2)
                band << second[3]->supportInstance().data();
            fresh.manager.boxSelectingSupports(band);
            fresh.manager.endBoxSelecteSupports();
        }
        // Created after the selecting, so that signals sent while selecting are not counted and
        // the delete alone has to account for the one expected.
        QSignalSpy changed(&fresh.manager, &KivoSupportManager::sig_supportChanged);
        fresh.manager.onDeletedSelectedSupportInstance();
        EXPECT_EQ(changed.count(), 1) << c.name;
        const auto list = fresh.manager.getAllSupports().value(&m);
        for (const Record& s : struts) {
            EXPECT_FALSE(list->contains(s->supportInstance())) << c.name << ": the strut goes";
            EXPECT_FALSE(second[3]->connections.contains(s) || first[3]->connections.contains(s))
                << c.name << ": no body lists the strut";
            // With one body selected this passes whatever the strut still lists. With none or both
            // selected, the strut must list no body.
            EXPECT_TRUE(s->connectedSupports.isEmpty() || c.selectedBodies == 1)
                << c.name << ": a strut between deleted bodies or a lone strut lists no body";
        }
        if (c.selectedBodies == 0) {
            // Two supports of five records and one strut make 11 nodes; without the strut 10
            // remain.
            EXPECT_EQ(list->size(), 10) << c.name << ": both supports stay";
        }

        fresh.stack.undo();
        const Snapshot after = snapshot(all);
        for (const Record& r : all)
            EXPECT_EQ(after.links.value(r.data()), before.links.value(r.data()))
                << c.name << ": record of kind " << r->type;
        EXPECT_EQ(fresh.manager.getAllSupports().value(&m)->size(), all.size()) << c.name;
    }
}

// The first delete takes five nodes and the strut, 11 - 6 = 5. The second finds nothing selected
// but still adds a step, so the first undo takes back that empty step and the second one restores
// the support.
TEST_F(SupportDeleteTest, DeleteTwiceThenTwoUndosRestoresAll)
{
    QVector<Record> first = loneSupportRecords(0, 0);
    QVector<Record> second = loneSupportRecords(6, 0);
    auto strut = connect(first[3], second[3]);
    QVector<Record> all = first + second + QVector<Record>{strut};
    h.add(&model, all);
    const Snapshot before = snapshot(all);

    h.manager.onSelectedSupport(first[0]->supportInstance().data());
    h.manager.onDeletedSelectedSupportInstance();
    h.manager.onDeletedSelectedSupportInstance();
    EXPECT_EQ(h.manager.getAllSupports().value(&model)->size(), 5) << "the second support alone stays";
    h.stack.undo();
    h.stack.undo();
    EXPECT_TRUE(snapshot(all) == before);
    EXPECT_EQ(h.manager.getAllSupports().value(&model)->size(), 11);
    for (const Record& r : all)
        EXPECT_TRUE(inScene(r->supportInstance())) << "kind " << r->type;
}

TEST_F(SupportDeleteTest, LoneSupportRecordsThePreNextOfTheFoot)
{
    auto records = loneSupportRecords(0, 0);
    auto nodes = h.add(&model, records);
    h.manager.onSelectedSupport(nodes->first().data());
    h.manager.onDeletedSelectedSupportInstance();
    EXPECT_TRUE(h.manager.getAllSupports().value(&model)->isEmpty());
    EXPECT_EQ(h.manager.parts().store().groups().value(&model)->getNumChildren(), 0);
    // No link crosses the border of the deleted set here, so none needs cutting; in the branch
    // test the link from head A to the joint does cross it.
    EXPECT_EQ(records[1]->nextSupport(), records[2]) << "links inside the deleted support stay";
    h.stack.undo();
    EXPECT_EQ(h.manager.getAllSupports().value(&model)->size(), 5);
}

TEST_F(SupportDeleteTest, DetachedSupportsRemovalUsesACopyOfTheList)
{
    // Two supports of no model, drawn from the plate.
    auto group = h.container;
    auto firstRecords = loneSupportRecords(0, 0);
    auto secondRecords = loneSupportRecords(6, 0);
    // The nodes are created under the container, and both lists are then added to the detached
    // list by hand, so scene and store agree on ten nodes before the first delete.
    auto first = h.manager.generateSupportInstance(group, firstRecords);
    auto second = h.manager.generateSupportInstance(group, secondRecords);
    *h.manager.parts().store().detached() += *first + *second;
    ASSERT_EQ(h.container->getNumChildren(), 10);

    // Delete one with the key, remove every detached support, then undo both.
    h.manager.onSelectedSupport(first->first().data());
    h.manager.onDeletedSelectedSupportInstance();
    EXPECT_EQ(h.manager.parts().store().detached()->size(), 5) << "the first support went";
    EXPECT_EQ(h.container->getNumChildren(), 5);
    // Removes the five nodes still listed and empties the list, so its undo needs those nodes
    // remembered apart from the list.
    h.manager.onRemoveSupportsDetached();
    EXPECT_EQ(h.manager.parts().store().detached()->size(), 0);
    EXPECT_EQ(h.container->getNumChildren(), 0);
    h.stack.undo();
    EXPECT_EQ(h.manager.parts().store().detached()->size(), 5)
        << "undoing the removal does not bring back what the still-applied Delete removed";
    EXPECT_FALSE(h.container->containsNode(first->first().data()));
    // Undo runs backwards: the removal gave back the second support's five, and the delete now
    // gives back the first support's five.
    h.stack.undo();
    EXPECT_EQ(h.manager.parts().store().detached()->size(), 10);
    EXPECT_EQ(h.container->getNumChildren(), 10) << "no node is added twice";
}

// An empty delete still takes one undo step, which DeleteTwiceThenTwoUndosRestoresAll counts on.
// The signal comes once for the delete and once for the undo, hence two.
TEST_F(SupportDeleteTest, NothingSelectedStillPushesAnEmptyStep)
{
    QSignalSpy changed(&h.manager, &KivoSupportManager::sig_supportChanged);
    h.manager.onDeletedSelectedSupportInstance();
    EXPECT_EQ(h.stack.count(), 1);
    h.stack.undo();
    EXPECT_EQ(changed.count(), 2);
}
