// Turning one model's support records into scene nodes and a base, as a generation ends and as a
// project rebuild does it.
#include "KivoCreateSupportStrategy.h"
#include "KivoCreateSupports.h"
#include "KivoGeneralSupportFactory1.h"
#include "KivoGroup.h"
#include "KivoModelInstance.h"
#include "KivoSupportBase.h"
#include "KivoSupportBody.h"
#include "KivoSupportInstance.h"
#include "KivoSupportParam.h"
#include "KivoSupportTreeData.h"
#include "KivoTouchSupportInstance.h"

#include <gtest/gtest.h>

namespace {

// Records are shared pointers, so a list of them copied into the strategy still names the same
// objects. The tests rely on this: after a run they read merged, baseStyle and shape from the
// records they made themselves.
typedef QSharedPointer<KivoSupportTreeData> Record;
typedef KivoSupportTreeData R;

// Gives both ends the same radius; a test that needs a taper overwrites endRadius afterwards. A
// point passed as {} becomes (0, 0, 0), which is how the touch points and joints below leave their
// unused end.
Record make(R::SupportDataType type, QVector3D start, QVector3D end, float radius)
{
    Record r = Record::create();
    r->type = type;
    r->startPoint = start;
    r->endPoint = end;
    r->startRadius = r->endRadius = radius;
    return r;
}

// Sets both directions of the link, so a chain can be followed down through nextSupportLink and
// back up through presSupports. Setting just one would leave the two disagreeing.
void link(const Record& upper, const Record& lower)
{
    upper->nextSupportLink = lower;
    lower->presSupports.append(upper);
}

// Two supports on the plate in the order the pipeline leaves them: T1 K1 J1 B1 T2 K2 J2 B2 F1 F2.
QList<Record> twoSupports()
{
    // The first support stands at x = 0 and the second at x = 5. The base points and the base
    // position expected further down come from these two values.
    QList<Record> chain[2];
    for (int i = 0; i < 2; ++i) {
        const float x = 5.0f * float(i);
        chain[i] = {make(R::SUPPORT_DATA_TOUCH_POINT, {x, 0, 10}, {}, 0.3f),
                    make(R::SUPPORT_DATA_HEAD, {x, 0, 10}, {x, 0, 8}, 0.2f),
                    make(R::SUPPORT_DATA_JOINT, {x, 0, 8}, {}, 0.5f),
                    make(R::SUPPORT_DATA_BODY, {x, 0, 8}, {x, 0, 1}, 0.5f),
                    make(R::SUPPORT_DATA_FOOT, {x, 0, 1}, {x, 0, 0}, 0.5f)};
        // Five records take four links, from the touch point down to the foot. Linking happens
        // before the lists are cut and joined, so each body stays linked to its own foot even
        // though the two are not neighbours in the result.
        for (int k = 0; k + 1 < chain[i].size(); ++k)
            link(chain[i][k], chain[i][k + 1]);
    }
    // Four records of each chain come first, then both feet: T1 is at index 0, T2 at 4 and the
    // feet at 8 and 9. The tests address records by these fixed numbers.
    return chain[0].mid(0, 4) + chain[1].mid(0, 4) + QList<Record>{chain[0][4], chain[1][4]};
}

// Holds what one run needs, but leaves the run itself to the test, which picks the flag. The
// strategy is handed a plain pointer to the model, so the model is declared first and thereby
// destroyed after it.
struct Rebuild
{
    KivoModelInstance model;
    KivoCreateSupportStrategy strategy;
    KivoGeneralSupportFactory1 factory;

    // The base style the run's parameters name; the rebuild from stored records reads none.
    explicit Rebuild(const QList<Record>& records,
                     KivoSupportParam::BaseStyle style = KivoSupportParam::BASE_STYLE_FULL)
    {
        KivoSupportSettings settings;
        settings.baseStyle = style;
        // Matches the foot records, which reach from z = 1 down to z = 0.
        settings.footHeight = 1.0f;
        strategy.setSupportSettings(settings);
        // A position away from the origin shows whether it leaks into the results: the base points
        // are still expected at x = 0 and x = 5, not at 3 and 8.
        model.setPosition({3, 4, 0});
        strategy.setCurrentModel(&model);
        strategy.setTreeDataList(records);
    }
};

} // namespace

TEST(SupportsFromRecords, TenRecordsInContainerAndListOrder)
{
    const QList<Record> records = twoSupports();
    Rebuild r(records);
    // With true the base follows the style in the settings; with false, as the rebuild tests below
    // use it, it comes from a stored base record.
    r.strategy.GenerateSupportsFromTreeData(&r.factory, true);

    const spSupportInstanceList list = r.strategy.supportInstanceList();
    ASSERT_EQ(list->size(), 11) << "ten nodes and the base";
    for (int i = 0; i < 10; ++i) {
        const QSharedPointer<KivoSupportInstance> node = list->at(i);
        EXPECT_EQ(node->index(), i) << "numbered in build order";
        EXPECT_EQ(node->treeRelation(), records[i]) << "list in record order";
        EXPECT_EQ(records[i]->supportInstance(), node) << "each record names its node";
        EXPECT_EQ(node->instance(), &r.model);
        EXPECT_TRUE(records[i]->merged) << "every record passed through is marked";
    }
    const QVector<QSharedPointer<KivoNode>>& children = r.strategy.supportContainer()->getChildren();
    ASSERT_EQ(children.size(), 11);
    EXPECT_EQ(children[0], records[4]->supportInstance()) << "T2's ball first: touch balls go to the front";
    EXPECT_EQ(children[1], records[0]->supportInstance()) << "then T1's ball";
    // The record numbers left once the touch points 0 and 4 are taken out. These nodes keep their
    // record order and fill children 2 to 9, which leaves place 10 for the base.
    const int rest[] = {1, 2, 3, 5, 6, 7, 8, 9};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(children[2 + i], records[rest[i]]->supportInstance()) << "child " << 2 + i;

    const auto base = list->last().dynamicCast<KivoSupportBase>();
    ASSERT_TRUE(base) << "the base comes last";
    EXPECT_EQ(base->index(), 10);
    EXPECT_EQ(children.last(), base);
    const Record baseRecord = base->treeRelation();
    ASSERT_TRUE(baseRecord);
    EXPECT_EQ(baseRecord->type, R::SUPPORT_DATA_BASE);
    EXPECT_FLOAT_EQ(baseRecord->length, 1.001f) << "foot height plus a micron";
    EXPECT_FLOAT_EQ(baseRecord->startRadius, r.strategy.supportSettings().bodyRadius);
    // One point for each foot, at the foot's lower end on the plate.
    EXPECT_EQ(baseRecord->basePoints, (QVector<QVector3D>{{0, 0, 0}, {5, 0, 0}}));
    EXPECT_EQ(baseRecord->supportInstance(), base);
    EXPECT_FALSE(r.strategy.treeDataList().contains(baseRecord)) << "the base record is held by its node only";
    for (int i : {8, 9}) {
        EXPECT_EQ(records[i]->baseStyle, KivoSupportParam::BASE_STYLE_FULL);
        EXPECT_EQ(records[i]->shape, KivoSupportParam::SUPPORT_SHAPE_ON_BASE) << "feet on a base get shape 0";
    }
}

TEST(SupportsFromRecords, PointStyleBuildsNoBase)
{
    const QList<Record> records = twoSupports();
    // Starts one foot with a different style, so that finding the point style on it afterwards
    // proves the run wrote it.
    records[8]->baseStyle = KivoSupportParam::BASE_STYLE_FULL;
    Rebuild r(records, KivoSupportParam::BASE_STYLE_POINT);
    r.strategy.GenerateSupportsFromTreeData(&r.factory, true);
    EXPECT_EQ(r.strategy.supportInstanceList()->size(), 10) << "no base node";
    EXPECT_EQ(records[8]->baseStyle, KivoSupportParam::BASE_STYLE_POINT);
    EXPECT_EQ(records[9]->shape, KivoSupportParam::SUPPORT_SHAPE_PLUS) << "feet keep their shape";
}

TEST(SupportsFromRecords, RebuildTakesTheBaseFromTheStoredRecord)
{
    QList<Record> records = twoSupports();
    // Style, thickness and radius all differ from what the settings would lead to, so each check
    // below can tell the stored record from the parameters.
    Record stored = make(R::SUPPORT_DATA_BASE, {}, {}, 0.7f);
    stored->baseStyle = KivoSupportParam::BASE_STYLE_LINEAR;
    stored->length = 2.5f;
    records.append(stored);
    Rebuild r(records);
    r.strategy.GenerateSupportsFromTreeData(&r.factory, false);
    ASSERT_EQ(r.strategy.supportInstanceList()->size(), 11) << "no node for the stored base record itself";
    const auto base = r.strategy.supportInstanceList()->last().dynamicCast<KivoSupportBase>();
    ASSERT_TRUE(base);
    EXPECT_EQ(base->getBaseType(), KivoSupportParam::BASE_STYLE_LINEAR) << "the stored style, not the parameter";
    EXPECT_FLOAT_EQ(base->getThickness(), 2.5f);
    EXPECT_FLOAT_EQ(base->getRadius(), 0.7f);
    // Halfway between the feet, (0 + 5) / 2 = 2.5 in X, and raised by half the thickness, 2.5 / 2
    // = 1.25, so that the underside lies on the plate.
    EXPECT_EQ(base->getPosition(), QVector3D(2.5f, 0, 1.25f));
    EXPECT_NE(base->treeRelation(), stored) << "a new base record";

    Rebuild without(twoSupports());
    without.strategy.GenerateSupportsFromTreeData(&without.factory, false);
    EXPECT_EQ(without.strategy.supportInstanceList()->size(), 10) << "no stored base record, no base";
}

TEST(SupportsFromRecords, LittleSupportBecomesThreeNodes)
{
    Record little = make(R::SUPPORT_DATA_LITTLE, {0, 0, 5}, {0, 0, 2}, 1.0f);
    // The two radii must differ for the checks to mean something: the nodes take a quarter of the
    // start radius, 1.0 / 4 = 0.25, while the ball records carry 0.8.
    little->endRadius = 0.8f;
    little->shape = KivoSupportParam::SUPPORT_SHAPE_OCTAGON;
    // Two records that must be passed over without a node: one of type NONE, and one whose number
    // is cast into the enum to stand for an unknown type.
    Rebuild r({little, make(R::SUPPORT_DATA_NONE, {}, {}, 1.0f), make(R::SupportDataType(42), {}, {}, 1.0f)});
    r.strategy.GenerateSupportsFromTreeData(&r.factory, false);
    const spSupportInstanceList list = r.strategy.supportInstanceList();
    ASSERT_EQ(list->size(), 3) << "ball, body, ball; nothing for fresh or unknown records";
    const auto upper = list->at(0).dynamicCast<KivoTouchSupportInstance>();
    const auto body = list->at(1).dynamicCast<KivoSupportBody>();
    const auto lower = list->at(2).dynamicCast<KivoTouchSupportInstance>();
    ASSERT_TRUE(upper && body && lower);
    EXPECT_FLOAT_EQ(upper->getRadius(), 0.25f) << "a quarter of the start radius";
    EXPECT_FLOAT_EQ(body->radius(), 0.25f);
    EXPECT_EQ(body->shape(), KivoSupportParam::SUPPORT_SHAPE_OCTAGON);
    EXPECT_EQ(lower->getCenter(), QVector3D(0, 0, 2));
    EXPECT_EQ(body->treeRelation(), little);
    const Record u = upper->treeRelation();
    const Record w = lower->treeRelation();
    ASSERT_TRUE(u && w);
    EXPECT_EQ(u->type, R::SUPPORT_DATA_TOUCH_POINT);
    EXPECT_EQ(w->type, R::SUPPORT_DATA_MODEL_TOUCH_POINT);
    EXPECT_FLOAT_EQ(u->startRadius, 0.8f) << "ball records carry the end radius";
    EXPECT_FLOAT_EQ(w->endRadius, 0.8f);
    EXPECT_EQ(u->startPoint, QVector3D(0, 0, 5));
    // The little support started without links, so the run itself must have placed it between its
    // two balls, with both directions set.
    EXPECT_EQ(u->nextSupport(), little);
    EXPECT_EQ(little->nextSupport(), w);
    EXPECT_TRUE(little->presSupports.contains(u));
    EXPECT_TRUE(w->presSupports.contains(little));
    // These are the three records handed in. That three nodes were also built is a coincidence.
    EXPECT_EQ(r.strategy.treeDataList().size(), 3) << "the ball records are not added to the records";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(list->at(i)->index(), i);
}

TEST(SupportsFromRecords, CancelDuringNodeBuildingThrows)
{
    Rebuild r(twoSupports());
    // Raised before the run starts, yet one node is still expected: the flag takes effect after a
    // record has been handled, not ahead of the first.
    r.strategy.setTaskCanceled(true);
    bool thrown = false;
    try {
        r.strategy.GenerateSupportsFromTreeData(&r.factory, true);
    } catch (const KivoCreateSupports::WorkStatus& status) {
        thrown = status == KivoCreateSupports::SUPPORT_WORK_CANCELED;
    }
    EXPECT_TRUE(thrown) << "a cancel throws SUPPORT_WORK_CANCELED";
    EXPECT_EQ(r.strategy.supportInstanceList()->size(), 1) << "after the first record";
}

TEST(SupportsFromRecords, FreshStrategyAndNoRecords)
{
    KivoCreateSupportStrategy strategy;
    EXPECT_TRUE(strategy.supportContainer() && strategy.supportInstanceList()) << "made by the constructor";
    EXPECT_EQ(strategy.supportContainer()->getNumChildren(), 0);
    Rebuild r({});
    // The settings ask for a full base and the flag allows one, so it is the lack of feet that
    // leaves the list empty.
    r.strategy.GenerateSupportsFromTreeData(&r.factory, true);
    EXPECT_TRUE(r.strategy.supportInstanceList()->isEmpty()) << "no records, no feet, no base";
}
