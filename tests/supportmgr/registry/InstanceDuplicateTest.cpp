// Duplicating placed models with their support trees: every part and record copied once, moved
// by the model's displacement, linked only to copies, and the whole duplication one undo step.
#include "InstanceTestSupport.h"
#include "KivoSupportBase.h"
#include "KivoSupportBody.h"
#include "KivoSupportFoot.h"
#include "KivoSupportHead.h"
#include "KivoSupportTreeData.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace InstanceTest;

namespace {

typedef QSharedPointer<KivoSupportTreeData> Record;

// Covers the fields the tests share. The start radius is fixed at 0.4, and links, base points and
// the node are left for the caller to fill in.
Record record(KivoSupportTreeData::SupportDataType type, QVector3D start, QVector3D end)
{
    Record r = Record::create();
    r->type = type;
    r->startPoint = start;
    r->endPoint = end;
    r->startRadius = 0.4f;
    return r;
}

// Joins two records in both directions. Call it once per pair, as a second call would append the
// upper record to presSupports again.
void link(const Record& upper, const Record& lower)
{
    upper->nextSupportLink = lower;
    lower->presSupports.append(upper);
}

// A touch point, head, body and foot chain under the model, a connection from the body to a
// second body, and a base under the foot.
struct Tree
{
    // The group and the list receive the same nodes in the same order; both are handed to the
    // support manager together.
    QSharedPointer<KivoGroup> group = QSharedPointer<KivoGroup>::create();
    KivoSupportListPtr list = KivoSupportListPtr::create();
    // Holds a shared pointer to each record once. That keeps the records alive for the raw
    // pointers in connectedSupports and gives the number of copies to expect.
    QVector<Record> records;

    // Ties a node and its record to each other in both directions, as the copy is later checked
    // the same way: its record must name its own node.
    void add(const QSharedPointer<KivoSupportInstance>& node, const Record& r, KivoModelInstance* model)
    {
        node->setTreeRelation(r);
        node->setInstance(model);
        // Set before the append, so the index equals the node's place in the list: 0 for the
        // first, 6 for the base, which is the seventh.
        node->setIndex(list->size());
        r->supportInstanceLink = node;
        group->addChild(node);
        list->append(node);
        // A record may stand for more than one node, so it is noted the first time only.
        if (!records.contains(r))
            records.append(r);
    }

    // Seven records for seven nodes. The second body has no upper or next part and is tied to the
    // chain through the connection alone, so a copy that followed just the vertical links from the
    // chain would not reach it.
    explicit Tree(KivoModelInstance* model)
    {
        const Record touch = record(KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT, {1, 1, 0}, {1, 1, 0});
        const Record head = record(KivoSupportTreeData::SUPPORT_DATA_HEAD, {1, 1, 0}, {1, 1, -2});
        const Record body = record(KivoSupportTreeData::SUPPORT_DATA_BODY, {1, 1, -2}, {1, 1, -8});
        const Record body2 = record(KivoSupportTreeData::SUPPORT_DATA_BODY, {3, 1, -2}, {3, 1, -8});
        const Record foot = record(KivoSupportTreeData::SUPPORT_DATA_FOOT, {1, 1, -8}, {1, 1, -10});
        const Record connection = record(KivoSupportTreeData::SUPPORT_DATA_CONNECTION, {1, 1, -4}, {3, 1, -5});
        const Record base = record(KivoSupportTreeData::SUPPORT_DATA_BASE, {}, {});
        // The base is linked to no other record. Its place is given by its own points, not by a
        // start and an end, which is why the test treats its position apart.
        base->basePoints = {{1, 1, -10}, {3, 1, -10}};
        base->length = 1.0f;
        link(touch, head);
        link(head, body);
        link(body, foot);
        // A connection is held from both ends: it keeps raw pointers to the two bodies, and each
        // body keeps a shared pointer to it. Copying must redirect both kinds, or a copied strut
        // would still point into the source tree.
        connection->connectedSupports = {body.data(), body2.data()};
        body->connections.append(connection);
        body2->connections.append(connection);

        add(QSharedPointer<KivoTouchSupportInstance>::create(touch->startPoint, 0.4f), touch, model);
        add(QSharedPointer<KivoSupportHead>::create(head->startPoint, head->endPoint, 0.4f, 0.6f), head, model);
        add(QSharedPointer<KivoSupportBody>::create(KivoSupportParam::SUPPORT_SHAPE_PLUS, body->startPoint,
                                                    body->endPoint, 0.6f),
            body, model);
        add(QSharedPointer<KivoSupportBody>::create(KivoSupportParam::SUPPORT_SHAPE_OCTAGON, body2->startPoint,
                                                    body2->endPoint, 0.6f),
            body2, model);
        add(QSharedPointer<KivoSupportFoot>::create(KivoSupportParam::SUPPORT_SHAPE_PLUS, foot->startPoint,
                                                    foot->endPoint, 0.8f),
            foot, model);
        // The connection's node has the same class as a body. What tells them apart is the record
        // type, so the class alone is not enough to sort the parts.
        add(QSharedPointer<KivoSupportBody>::create(KivoSupportParam::SUPPORT_SHAPE_PLUS, connection->startPoint,
                                                    connection->endPoint, 0.3f),
            connection, model);
        // Added last on purpose: the test finds the base again as the last of the copies.
        add(QSharedPointer<KivoSupportBase>::create(base->basePoints, QVector3D(), KivoSupportParam::BASE_STYLE_FULL,
                                                    1.0f, 0.4f),
            base, model);
    }
};

} // namespace

// Builds one model with a full tree, duplicates it and checks the copy from three sides: the
// model's settings, the nodes pairwise against the source, and then the links between the copied
// records.
TEST(InstanceDuplicate, CopiesEverySupportOnceAndLinksOnlyCopies)
{
    RegistryHarness h;
    QSharedPointer<KivoModelInstance> a = makeModel("a", {10, 10, 10});
    h.add({a});
    // Mirror flag, unit and scale are set on the source so that their presence on the copy shows
    // they were carried over.
    a->setMirrorFlag(2);
    a->setValueUnit("inch");
    a->setUnitScale(25.4f);
    Tree tree(a.data());
    h.supports.onAddSupportToTheInstance(a.data(), tree.group, tree.list);
    h.registry.selectInstances(QVector<KivoModelInstance*>{a.data()});
    // Read after adding and selecting, so that just the commands of the duplication are counted.
    const int steps = h.stack.count();

    h.registry.duplicate();
    EXPECT_EQ(h.stack.count(), steps + 1);
    ASSERT_EQ(h.registry.getAllInstances().size(), 2);
    KivoModelInstance* copy = h.registry.getAllInstances().at(1);
    EXPECT_EQ(h.registry.getSelectedInstance(), QVector<KivoModelInstance*>{copy}) << "the copy is selected";
    EXPECT_EQ(copy->getMirrorFlag(), 2);
    EXPECT_EQ(copy->getValueUnit(), "inch");
    EXPECT_FLOAT_EQ(copy->getUnitScale(), 25.4f);
    EXPECT_EQ(h.registry.getInstanceNameByInstance(copy), "/models/a.stl");
    const QVector3D offset = copy->getPosition() - a->getPosition();
    // The model is 10 wide, so a shift of 14 leaves a gap of 4 between source and copy. The same
    // offset must then appear in the supports.
    EXPECT_EQ(offset, QVector3D(-14, 0, 0)) << "placed beside the source";

    const KivoSupportListPtr copies = h.supports.getSupportsByInstance(copy);
    ASSERT_EQ(copies->size(), tree.list->size());
    // Addresses of the source records, to catch a copied node that still uses one of them.
    QSet<KivoSupportTreeData*> sourceRecords;
    for (const Record& r : tree.records)
        sourceRecords.insert(r.data());
    QSet<KivoSupportTreeData*> copiedRecords;
    QSet<KivoSupportInstance*> copiedNodes;
    // Pairs copy and source by index, so the copies must keep the order of the source list.
    for (int i = 0; i < copies->size(); ++i) {
        const QSharedPointer<KivoSupportInstance> c = copies->at(i);
        const QSharedPointer<KivoSupportInstance> n = tree.list->at(i);
        EXPECT_NE(c, n);
        EXPECT_EQ(c->instance(), copy);
        EXPECT_EQ(c->index(), n->index());
        EXPECT_TRUE(c->treeRelation());
        EXPECT_FALSE(sourceRecords.contains(c->treeRelation().data())) << "no record is shared with the source";
        copiedRecords.insert(c->treeRelation().data());
        copiedNodes.insert(c.data());
        EXPECT_EQ(c->treeRelation()->supportInstance(), c) << "each copied record names its copied node";
        // The base is left out here; its shift is checked on the record's points and on the node's
        // points below.
        if (c->treeRelation()->type != KivoSupportTreeData::SUPPORT_DATA_BASE) {
            EXPECT_EQ(c->getPosition(), n->getPosition() + offset) << "part " << i;
        }
    }
    // Seven distinct records are expected. Fewer would mean that two copied nodes share one record
    // although their sources did not.
    EXPECT_EQ(copiedRecords.size(), tree.records.size()) << "every record copied once";

    // Follows the four kinds of link from each copied record: upper parts, next part, connections,
    // and the bodies a connection joins. An address outside the set would let an edit of the copy
    // reach the source's tree.
    for (KivoSupportTreeData* r : copiedRecords) {
        for (const Record& p : r->presSupports)
            EXPECT_TRUE(copiedRecords.contains(p.data()));
        if (r->nextSupport()) {
            EXPECT_TRUE(copiedRecords.contains(r->nextSupport().data()));
        }
        for (const Record& c : r->connections)
            EXPECT_TRUE(copiedRecords.contains(c.data()));
        for (KivoSupportTreeData* c : r->connectedSupports)
            EXPECT_TRUE(copiedRecords.contains(c));
        if (r->type == KivoSupportTreeData::SUPPORT_DATA_BASE) {
            // With the offset of (-14, 0, 0) the points become (-13, 1, -10) and (-11, 1, -10).
            EXPECT_EQ(r->basePoints, (QVector<QVector3D>{QVector3D(1, 1, -10) + offset, QVector3D(3, 1, -10) + offset}));
        }
        // Membership alone would also hold for a link that was dropped, so the head must in
        // addition have exactly one upper part, and that must be the touch point.
        if (r->type == KivoSupportTreeData::SUPPORT_DATA_HEAD) {
            ASSERT_EQ(r->presSupports.size(), 1);
            EXPECT_EQ(r->presSupports.first()->type, KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT);
            EXPECT_EQ(r->startPoint, QVector3D(1, 1, 0) + offset);
        }
    }
    const QSharedPointer<KivoSupportBase> baseCopy = copies->last().dynamicCast<KivoSupportBase>();
    ASSERT_TRUE(baseCopy);
    // The node keeps points of its own beside those in the record, so both must be moved.
    EXPECT_EQ(baseCopy->getPoints().first(), QVector3D(1, 1, -10) + offset);

    h.stack.undo();
    EXPECT_EQ(h.registry.getAllInstances(), QVector<KivoModelInstance*>{a.data()}) << "one undo removes the copies";
    EXPECT_FALSE(h.supports.hasSupportGroup(copy));
    EXPECT_TRUE(h.supports.hasSupportGroup(a.data()));
}

TEST(InstanceDuplicate, TwoModelsWithoutSupports)
{
    RegistryHarness h;
    QSharedPointer<KivoModelInstance> a = makeModel("a", {10, 10, 10});
    QSharedPointer<KivoModelInstance> b = makeModel("b", {10, 10, 10});
    h.add({a, b});
    // Moved well away from the first model, so that the two sources do not overlap and the places
    // of the copies can be told apart.
    b->setPosition({40, 0, 0});
    h.registry.selectInstances(QVector<KivoModelInstance*>{a.data(), b.data()});
    h.registry.duplicate();
    ASSERT_EQ(h.registry.getAllInstances().size(), 4);
    KivoModelInstance* copyA = h.registry.getAllInstances().at(2);
    KivoModelInstance* copyB = h.registry.getAllInstances().at(3);
    EXPECT_EQ(copyA->getPosition(), QVector3D(-14, 0, 0));
    // The first copy takes x = -14, so the second goes to the other side at x = 14. With models 10
    // wide, both keep a gap of 4 to the source at the origin.
    EXPECT_EQ(copyB->getPosition(), QVector3D(14, 0, 0)) << "the second copy avoids the first";
    // A model without supports yields an empty list here, not a null pointer.
    EXPECT_TRUE(h.supports.getSupportsByInstance(copyA)->isEmpty());
    EXPECT_EQ(h.registry.getSelectedInstance(), (QVector<KivoModelInstance*>{copyA, copyB}));
}

TEST(InstanceDuplicate, PartWhoseClassDisagreesWithItsRecordIsSkipped)
{
    // Records come from project files: a record may name a kind its node is not. The copy must
    // look at the node's real class instead of trusting the record.
    RegistryHarness h;
    QSharedPointer<KivoModelInstance> a = makeModel("a", {10, 10, 10});
    h.add({a});
    QSharedPointer<KivoGroup> group = QSharedPointer<KivoGroup>::create();
    KivoSupportListPtr list = KivoSupportListPtr::create();
    struct Row
    {
        KivoSupportTreeData::SupportDataType type;
        QSharedPointer<KivoSupportInstance> node;
    };
    // Five mismatched pairs. The body type appears twice, with a head and with a touch point as
    // the node, so more than one wrong class is tried for it.
    const Row rows[] = {
        {KivoSupportTreeData::SUPPORT_DATA_HEAD, QSharedPointer<KivoTouchSupportInstance>::create(QVector3D(1, 1, 0), 0.4f)},
        {KivoSupportTreeData::SUPPORT_DATA_BODY,
         QSharedPointer<KivoSupportHead>::create(QVector3D(1, 1, 0), QVector3D(1, 1, -2), 0.4f, 0.6f)},
        {KivoSupportTreeData::SUPPORT_DATA_FOOT,
         QSharedPointer<KivoSupportBody>::create(KivoSupportParam::SUPPORT_SHAPE_PLUS, QVector3D(1, 1, -2),
                                                 QVector3D(1, 1, -8), 0.6f)},
        {KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT,
         QSharedPointer<KivoSupportFoot>::create(KivoSupportParam::SUPPORT_SHAPE_PLUS, QVector3D(1, 1, -8),
                                                 QVector3D(1, 1, -10), 0.8f)},
        {KivoSupportTreeData::SUPPORT_DATA_BODY, QSharedPointer<KivoTouchSupportInstance>::create(QVector3D(2, 1, 0), 0.4f)},
    };
    // Apart from the wrong class the parts are set up like valid ones, tied both ways and given
    // their model, so the mismatch is what gets them skipped.
    for (const Row& row : rows) {
        Record r = record(row.type, {1, 1, 0}, {1, 1, -2});
        row.node->setTreeRelation(r);
        row.node->setInstance(a.data());
        r->supportInstanceLink = row.node;
        group->addChild(row.node);
        list->append(row.node);
    }
    // One part whose record matches its class is still copied.
    Record good = record(KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT, {5, 5, 0}, {5, 5, 0});
    QSharedPointer<KivoTouchSupportInstance> touch = QSharedPointer<KivoTouchSupportInstance>::create(good->startPoint, 0.4f);
    touch->setTreeRelation(good);
    touch->setInstance(a.data());
    good->supportInstanceLink = touch;
    group->addChild(touch);
    // Appended behind the five mismatched parts, so it is copied only if a skipped part does not
    // end the whole pass.
    list->append(touch);
    h.supports.onAddSupportToTheInstance(a.data(), group, list);

    h.registry.selectInstances(QVector<KivoModelInstance*>{a.data()});
    h.registry.duplicate();
    ASSERT_EQ(h.registry.getAllInstances().size(), 2);
    const KivoSupportListPtr copies = h.supports.getSupportsByInstance(h.registry.getAllInstances().at(1));
    // Six parts go in and one comes out. The model itself must still be duplicated, as the two
    // instances above show.
    ASSERT_EQ(copies->size(), 1) << "only the part whose class matches its record is copied";
    EXPECT_TRUE(copies->first().dynamicCast<KivoTouchSupportInstance>());
}
