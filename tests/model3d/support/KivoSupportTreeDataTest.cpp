// The support record: initial values, and who keeps whom alive along a chain.
#include "KivoSupportTreeData.h"
#include "KivoTouchSupportInstance.h"

#include <gtest/gtest.h>

namespace {

typedef QSharedPointer<KivoSupportTreeData> Record;

Record make(KivoSupportTreeData::SupportDataType type)
{
    Record r = Record::create();
    r->type = type;
    return r;
}

// Joins two records in both directions. The lower one owns the upper through presSupports, while
// nextSupportLink must not own the lower one, or the pair would keep each other alive for good.
void link(const Record& upper, const Record& lower)
{
    upper->nextSupportLink = lower;
    lower->presSupports.append(upper);
}

} // namespace

TEST(SupportTreeData, FreshRecordHasTheInitialValues)
{
    // The radii and the length start at -1, a value no real size can have, so an unset size can be
    // told from a size of 0.
    const KivoSupportTreeData r;
    EXPECT_EQ(r.type, KivoSupportTreeData::SUPPORT_DATA_NONE);
    EXPECT_EQ(r.startRadius, -1.0f);
    EXPECT_EQ(r.endRadius, -1.0f);
    EXPECT_EQ(r.length, -1.0f);
    EXPECT_FALSE(r.merged);
    EXPECT_EQ(r.shape, KivoSupportParam::SUPPORT_SHAPE_PLUS);
    EXPECT_EQ(r.baseStyle, KivoSupportParam::BASE_STYLE_POINT);
    EXPECT_EQ(r.startPoint, QVector3D());
    EXPECT_TRUE(r.presSupports.isEmpty() && r.basePoints.isEmpty() && r.connections.isEmpty()
                && r.connectedSupports.isEmpty());
    EXPECT_FALSE(r.nextSupport()) << "no record below";
    EXPECT_FALSE(r.supportInstance()) << "no node built";
}

TEST(SupportTreeData, BottomRecordKeepsTheChainAboveAlive)
{
    Record foot = make(KivoSupportTreeData::SUPPORT_DATA_FOOT);
    // Weak pointers watch the two records without owning them, so they can't prolong the chain
    // they are meant to check.
    QWeakPointer<KivoSupportTreeData> touch;
    QWeakPointer<KivoSupportTreeData> body;
    {
        Record t = make(KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT);
        Record h = make(KivoSupportTreeData::SUPPORT_DATA_HEAD);
        Record j = make(KivoSupportTreeData::SUPPORT_DATA_JOINT);
        Record b = make(KivoSupportTreeData::SUPPORT_DATA_BODY);
        link(t, h);
        link(h, j);
        link(j, b);
        // Ownership now runs upward from the foot: foot, body, joint, head, touch point. When the
        // block ends the local pointers go, and foot is the one outside reference left.
        link(b, foot);
        touch = t;
        body = b;
    }
    ASSERT_TRUE(touch.toStrongRef()) << "the foot holds the chain above it";
    EXPECT_EQ(touch.toStrongRef()->nextSupport()->type, KivoSupportTreeData::SUPPORT_DATA_HEAD);
    EXPECT_EQ(body.toStrongRef()->nextSupport(), foot);
    EXPECT_FALSE(foot->nextSupport()) << "a foot has nothing below";
    // Dropping the foot releases the body, whose list releases the joint, and so on up to the
    // touch point.
    foot.reset();
    EXPECT_FALSE(touch.toStrongRef()) << "without the foot the whole chain goes";
    EXPECT_FALSE(body.toStrongRef());
}

TEST(SupportTreeData, DeadNodeLeavesTheRecordWithoutNode)
{
    Record r = make(KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT);
    {
        auto node = QSharedPointer<KivoTouchSupportInstance>::create(QVector3D(1, 2, 3), 0.3f);
        node->setTreeRelation(r);
        // This link from record to node doesn't own the node, so when the block ends the node dies
        // and supportInstance() turns null.
        r->supportInstanceLink = node;
        EXPECT_EQ(r->supportInstance(), node);
    }
    EXPECT_FALSE(r->supportInstance()) << "the node is gone, the record lives on";
    EXPECT_EQ(r->type, KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT);
}

// A merge shows only in the lower record: its presSupports holds both bodies, while each upper
// body still has a single record below it.
TEST(SupportTreeData, MergedBodyHasBothUpperBodies)
{
    Record left = make(KivoSupportTreeData::SUPPORT_DATA_BODY);
    Record right = make(KivoSupportTreeData::SUPPORT_DATA_BODY);
    Record merged = make(KivoSupportTreeData::SUPPORT_DATA_BODY);
    link(left, merged);
    link(right, merged);
    EXPECT_EQ(merged->presSupports.size(), 2);
    EXPECT_EQ(left->nextSupport(), merged);
    EXPECT_EQ(right->nextSupport(), merged);
}
