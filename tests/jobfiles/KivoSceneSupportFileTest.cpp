// Supports and base in a project: the Support and Foundation elements written from the support
// nodes of a placed model, and the records and nodes the reader rebuilds from them.
#include "KivoCreateSupportStrategy.h"
#include "KivoGeneralSupportFactory1.h"
#include "KivoGroup.h"
#include "KivoSupportInstance.h"
#include "KivoSupportParam.h"
#include "KivoSupportTreeData.h"
#include "SceneFileTestSupport.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace SceneFileTest;
namespace Meshes = KivoTest::Meshes;

namespace {

// The records own the tree through shared pointers, while a connection names its two bodies by raw
// pointer, so the bodies' records have to stay alive as long as the connection is used.
typedef QSharedPointer<KivoSupportTreeData> Record;
typedef KivoSupportTreeData R;

// Length and direction are derived from the two points, so {0,0,10} to {0,0,8} gives length 2 and
// direction (0,0,-1). Point-like kinds pass {} as the end; their length and direction then merely
// measure the way to the origin and mean nothing. An omitted end radius stays at -1.
Record make(R::SupportDataType type, QVector3D start, QVector3D end, float startRadius, float endRadius = -1.0f)
{
    Record r = Record::create();
    r->type = type;
    r->startPoint = start;
    r->endPoint = end;
    r->startRadius = startRadius;
    r->endRadius = endRadius;
    const QVector3D d = end - start;
    r->length = d.length();
    r->direction = d.normalized();
    return r;
}

// Sets both directions of the link, since the tests follow it down through nextSupport() and up
// through presSupports. The upper part comes first: a column is chained from the touch point down
// to the foot or the model.
void link(const Record& upper, const Record& lower)
{
    upper->nextSupportLink = lower;
    lower->presSupports.append(upper);
}

// A column with a head standing on a foot (A), a column without a head that ends on the model
// (B), a column with a head whose body merges into A's body (C), a connection between A and B,
// a little support, and a linear base under the feet. Radii are binary fractions so that the
// head ratios come out whole.
struct SupportScene
{
    SupportScene()
    {
        const float body = 0.75f;
        tA = make(R::SUPPORT_DATA_TOUCH_POINT, {0, 0, 10}, {}, 0.5f);
        hA = make(R::SUPPORT_DATA_HEAD, {0, 0, 10}, {0, 0, 8}, 0.25f, body);
        // make() would leave (0,0,-1) here, from the touch end at z 10 down to the joint end at z
        // 8, so the direction has to be overwritten after the call.
        hA->direction = {0, 0, 1}; // heads point from the joint end up to the touch end
        jA = make(R::SUPPORT_DATA_JOINT, {0, 0, 8}, {}, body);
        bA = make(R::SUPPORT_DATA_BODY, {0, 0, 8}, {0, 0, 1}, body, body);
        fA = make(R::SUPPORT_DATA_FOOT, {0, 0, 1}, {0, 0, 0}, body, body);
        link(tA, hA);
        link(hA, jA);
        link(jA, bA);
        link(bA, fA);

        // B begins directly with a body at z 10, with no touch point, head or joint above it. Its
        // octagon shape is what later appears as Body_Octagon in the written AttachShape.
        bB = make(R::SUPPORT_DATA_BODY, {5, 0, 10}, {5, 0, 6}, body, body);
        bB->shape = KivoSupportParam::SUPPORT_SHAPE_OCTAGON;
        mjB = make(R::SUPPORT_DATA_MODEL_JOINT, {5, 0, 6}, {}, body);
        // The lower head is stored from its touch end at z 5 to its joint end at z 6, so make()
        // computes (0,0,1). The override to (0,0,-1) makes it point at the model below, just as an
        // upper head points at the model above.
        mhB = make(R::SUPPORT_DATA_MODEL_HEAD, {5, 0, 5}, {5, 0, 6}, 0.125f, body);
        mhB->direction = {0, 0, -1};
        mtB = make(R::SUPPORT_DATA_MODEL_TOUCH_POINT, {5, 0, 5}, {}, 0.25f);
        link(bB, mjB);
        link(mjB, mhB);
        link(mhB, mtB);

        tC = make(R::SUPPORT_DATA_TOUCH_POINT, {2, 0, 9}, {}, 0.5f);
        hC = make(R::SUPPORT_DATA_HEAD, {2, 0, 9}, {2, 0, 7.5f}, 0.25f, body);
        hC->direction = {0, 0, 1};
        jC = make(R::SUPPORT_DATA_JOINT, {2, 0, 7.5f}, {}, body);
        // C's body ends at (0,0,5), a point on A's axis between that body's ends at z 8 and z 1.
        // Linking it to bA instead of a foot is what makes it a merging column.
        bC = make(R::SUPPORT_DATA_BODY, {2, 0, 7.5f}, {0, 0, 5}, body, body);
        link(tC, hC);
        link(hC, jC);
        link(jC, bC);
        link(bC, bA);

        // The strut is tied in from both sides: it lists the two bodies, and each body lists the
        // strut. The order A, B given here decides index1 and index2 in the written element.
        connection = make(R::SUPPORT_DATA_CONNECTION, {0, 0, 7}, {5, 0, 7}, body, body);
        connection->shape = KivoSupportParam::SUPPORT_SHAPE_OCTAGON;
        connection->connectedSupports = {bA.data(), bB.data()};
        bA->connections.append(connection);
        bB->connections.append(connection);

        little = make(R::SUPPORT_DATA_LITTLE, {8, 0, 5}, {8, 0, 3}, 0.5f, 0.5f);

        // The base is linked to no other record and gets no points here. Its startRadius of 1.25
        // is written as BaseDiameter without doubling, and its length of 0.6 as BaseThickness.
        Record base = Record::create();
        base->type = R::SUPPORT_DATA_BASE;
        base->baseStyle = KivoSupportParam::BASE_STYLE_LINEAR;
        base->startRadius = 1.25f;
        base->length = 0.6f;
        records = {tA, hA, jA, bA, fA, bB, mjB, mhB, mtB, tC, hC, jC, bC, connection, little, base};

        instance = QSharedPointer<KivoModelInstance>::create();
        // The model and the records must be set before the nodes are generated, and the node list
        // is fetched last because generation is what fills it. Afterwards each record reaches its
        // node through supportInstance(), which the tests rely on.
        strategy.setCurrentModel(instance.data());
        strategy.setTreeDataList(records);
        strategy.GenerateSupportsFromTreeData(&factory, false);
        nodes = strategy.supportInstanceList();
    }

    Record tA, hA, jA, bA, fA, bB, mjB, mhB, mtB, tC, hC, jC, bC, connection, little;
    QList<Record> records;
    // Declared before the strategy, which gets it as a raw pointer: members are destroyed in
    // reverse order, so the model outlives the strategy.
    QSharedPointer<KivoModelInstance> instance;
    KivoCreateSupportStrategy strategy;
    KivoGeneralSupportFactory1 factory;
    spSupportInstanceList nodes;
};

// Hangs the supports on a single placed cube. The list is passed on as it is, so a null pointer
// and an empty list stay two different inputs for the writer.
QByteArray writeWithSupports(const spSupportInstanceList& supports)
{
    KivoDB::KivoSceneWriteInfo info;
    KivoDB::KivoModelInstanceWithSupports record = place(makeMesh(Meshes::cube()), "c.stl");
    record.supports = supports;
    info.instances = {record};
    return writeToBytes(info);
}

// The text of the n-th element named `name` (0-based), start tag to end tag.
QByteArray element(const QByteArray& xml, const QByteArray& name, int n = 0)
{
    // Starting at -1 makes the first search begin at offset 0, and each later round begins one
    // past the previous hit. The search includes the closing bracket, so "Support" does not match
    // the Supports element, and a start tag with attributes is not found either.
    int from = -1;
    for (int k = 0; k <= n; ++k) {
        from = xml.indexOf("<" + name + ">", from + 1);
        if (from < 0)
            return QByteArray();
    }
    // The end tag itself is left out, which is why the expected texts stop after the last child.
    // simplified() folds line breaks and indentation into single spaces, so the comparisons do not
    // depend on the layout of the file.
    const int to = xml.indexOf("</" + name + ">", from);
    return xml.mid(from, to - from).simplified();
}

} // namespace

TEST(KivoSceneSupportFile, ColumnsConnectionLittleSupportAndBaseAreWrittenAsTheirElements)
{
    SupportScene scene;
    ASSERT_TRUE(scene.nodes);
    const QByteArray xml = writeWithSupports(scene.nodes);
    // The numbers are taken from the nodes rather than written as constants, because Index, Next
    // and Connections refer to a column by the index of its body's node.
    const int indexA = scene.bA->supportInstance()->index();
    const int indexB = scene.bB->supportInstance()->index();

    // The whole element is compared, so the order of the children counts too. Top length 2 is the
    // head from z 10 to z 8, bottom length 1 is the foot from z 1 to z 0, and top penetration 1 is
    // twice the touch point's radius of 0.5.
    const QByteArray a = element(xml, "Support", 0);
    EXPECT_EQ(
        a,
        QByteArray("<Support> <TopPoint x=\"0\" y=\"0\" z=\"10\"/> <BottomPoint x=\"0\" y=\"0\" z=\"0\"/> "
                   "<TopNormal x=\"0\" y=\"0\" z=\"1\"/> <BottomNormal x=\"0\" y=\"0\" z=\"-1\"/> "
                   "<HeadType>5</HeadType> <AngleFactor top=\"1\" bottom=\"1\"/> <Length top=\"2\" bottom=\"1\"/> "
                   "<Penetration top=\"1\" bottom=\"0.001\"/> <Radius top=\"0.75\" mid=\"0.75\" bottom=\"0.75\"/> "
                   "<Type>0</Type> <Grounded>1</Grounded> <AttachShape top=\"\" mid=\"Body\" bottom=\"\"/> "
                   "<Index>"
                   + QByteArray::number(indexA) + "</Index>"))
        << "a column on a foot standing on the base";

    const QByteArray b = element(xml, "Support", 1);
    // The bottom point is the touch point on the model at z 5, not the end of the body at z 6; the
    // bottom length of 1 covers the lower head between them.
    EXPECT_TRUE(b.contains("<BottomPoint x=\"5\" y=\"0\" z=\"5\"/>")) << b.constData();
    EXPECT_TRUE(b.contains("<Length top=\"0\" bottom=\"1\"/> <Penetration top=\"0.5\" bottom=\"0.0001\"/>"))
        << b.constData();
    EXPECT_TRUE(b.contains("<Grounded>0</Grounded> <HeadType>5</HeadType> "
                           "<AttachShape top=\"\" mid=\"Body_Octagon\" bottom=\"Head\"/>"))
        << "a headless column on the model states its lower head after Grounded: " << b.constData();
    // Next is for a body that runs into another body. B's body is followed by a model joint, so
    // there is none.
    EXPECT_FALSE(b.contains("<Next>"));

    const QByteArray c = element(xml, "Support", 2);
    // C ends on A's body, so it names A's index and has bottom length 0. Its top length of 1.5 is
    // the head from z 9 to z 7.5.
    EXPECT_TRUE(c.contains("<Next>" + QByteArray::number(indexA) + "</Next>")) << c.constData();
    EXPECT_TRUE(c.contains("<Length top=\"1.5\" bottom=\"0\"/>")) << c.constData();

    const QByteArray strut = element(xml, "Support", 3);
    // The strut runs from (0,0,7) to (5,0,7), so its direction is (1,0,0) and the bottom normal is
    // the opposite, pointing back from the end to the start.
    EXPECT_TRUE(strut.contains("<BottomNormal x=\"-1\" y=\"0\" z=\"0\"/>")) << strut.constData();
    EXPECT_TRUE(strut.contains("<Connections index1=\"" + QByteArray::number(indexA) + "\" index2=\""
                               + QByteArray::number(indexB) + "\"/>"))
        << strut.constData();
    const QByteArray small = element(xml, "Support", 4);
    EXPECT_TRUE(small.contains("<Type>1</Type>")) << small.constData();
    // Five Support elements stand for all the nodes: three columns, the strut and the little
    // support. The parts of a column are folded into its one element, so a sixth would mean that
    // some part was written separately.
    EXPECT_TRUE(element(xml, "Support", 5).isEmpty()) << "touch balls of the little support write nothing";

    // One Data point is expected, because A's foot is the only one on the plate: B ends on the
    // model and C runs into A. The thickness is written with two decimals, hence 0.60.
    EXPECT_EQ(element(xml, "Foundation"),
              QByteArray("<Foundation> <Info BaseType=\"2\" BaseThickness=\"0.60\" BaseDiameter=\"1.25\"/> "
                         "<Data x=\"0\" y=\"0\" z=\"0\"/>"));
}

TEST(KivoSceneSupportFile, ReadBackGivesTheSameRecordsLinksAndBase)
{
    SupportScene scene;
    const KivoSceneReadResult result = readBytes(writeWithSupports(scene.nodes));
    ASSERT_EQ(result.models.size(), 1);
    const KivoDB::KivoModelInstanceWithSupports& object = result.models[0].objects.value(0);
    ASSERT_TRUE(object.supports);
    ASSERT_TRUE(object.supportContainer);
    const QList<QSharedPointer<KivoSupportInstance>>& written = *scene.nodes;
    const QList<QSharedPointer<KivoSupportInstance>>& read = *object.supports;
    // Everything below pairs nodes by position, so the reader has to rebuild them in the order
    // they had when written. Stopping here on a different count also keeps the indexing in range.
    ASSERT_EQ(read.size(), written.size());
    for (int i = 0; i < read.size(); ++i) {
        const Record w = written[i]->treeRelation(), r = read[i]->treeRelation();
        ASSERT_TRUE(w && r);
        EXPECT_EQ(r->type, w->type) << "node " << i;
        EXPECT_EQ(read[i]->index(), i);
        // A base is described by its points, style, thickness and radius. It has no start or end
        // to compare, so it leaves the loop before those checks.
        if (w->type == R::SUPPORT_DATA_BASE) {
            EXPECT_EQ(r->basePoints, w->basePoints);
            EXPECT_EQ(r->baseStyle, KivoSupportParam::BASE_STYLE_LINEAR);
            EXPECT_FLOAT_EQ(r->length, 0.6f);
            EXPECT_FLOAT_EQ(r->startRadius, 1.25f);
            continue;
        }
        EXPECT_EQ(r->startPoint, w->startPoint) << "node " << i << " of kind " << w->type;
        EXPECT_FLOAT_EQ(r->startRadius, w->startRadius) << "node " << i << " of kind " << w->type;
        // Only these kinds stretch between two points. For touch points and joints the end was an
        // unused {} in the scene, so comparing it would test nothing that the project stores.
        if (w->type == R::SUPPORT_DATA_HEAD || w->type == R::SUPPORT_DATA_BODY || w->type == R::SUPPORT_DATA_FOOT
            || w->type == R::SUPPORT_DATA_MODEL_HEAD || w->type == R::SUPPORT_DATA_CONNECTION
            || w->type == R::SUPPORT_DATA_LITTLE) {
            EXPECT_EQ(r->endPoint, w->endPoint) << "node " << i << " of kind " << w->type;
            EXPECT_EQ(r->shape, w->shape) << "node " << i << " of kind " << w->type;
        }
    }
    // Links: C's body merges into A's body; the connection joins A and B (index2 first).
    auto readRecord = [&](const Record& original) {
        // Finds the counterpart of a scene record: the position of its node among the written ones
        // is the position of the rebuilt node. This holds because the loop above has checked size
        // and kinds.
        return read[written.indexOf(original->supportInstance())]->treeRelation();
    };
    const Record bA = readRecord(scene.bA), bB = readRecord(scene.bB), bC = readRecord(scene.bC);
    EXPECT_EQ(bC->nextSupport(), bA);
    EXPECT_TRUE(bA->presSupports.contains(bC));
    const Record connection = readRecord(scene.connection);
    // Vector equality is ordered, so this also fixes the sequence: the scene listed A before B,
    // and the reader returns B before A.
    EXPECT_EQ(connection->connectedSupports, (QVector<KivoSupportTreeData*>{bB.data(), bA.data()}));
    EXPECT_TRUE(bA->connections.contains(connection));
    EXPECT_EQ(bB->nextSupport()->type, R::SUPPORT_DATA_MODEL_JOINT);
}

// Feeds hand-written elements to the reader to pin down which parts it builds at its limits. In
// the expected lists 1 to 3 are touch point, head and joint, 4 and 5 body and foot, 6 to 8 the
// model joint, head and touch point, 9 a connection, 10 a little support and 11 the base.
TEST(KivoSceneSupportFile, SupportElementsByCase)
{
    // An empty list writes an empty Supports element and no Foundation; no list writes neither.
    const QByteArray empty = writeWithSupports(spSupportInstanceList::create());
    EXPECT_TRUE(empty.contains("<Supports/>"));
    EXPECT_FALSE(empty.contains("Foundation"));
    // A default-constructed pointer is no list at all, unlike the empty list above, and the writer
    // must keep the two apart.
    const QByteArray none = writeWithSupports(spSupportInstanceList());
    EXPECT_FALSE(none.contains("Supports"));

    auto readSupports = [](const QByteArray& supports) {
        // The argument is pasted between the Supports tags as plain text, so a caller can close
        // that element, add siblings such as a Foundation and open it again.
        const KivoSceneReadResult result = readBytes(
            document(triangleVertexes(), oneTriangle(), plainObject("<Supports>" + supports + "</Supports>")));
        QList<Record> records;
        // value() yields a default entry when nothing was read, so a refused document ends as an
        // empty list of records instead of an access out of range.
        const auto& object = result.models.value(0).objects.value(0);
        if (object.supports) {
            for (const auto& node : *object.supports)
                records.append(node->treeRelation());
        }
        return records;
    };
    auto kinds = [](const QList<Record>& records) {
        QVector<int> out;
        for (const Record& r : records)
            out.append(r->type);
        return out;
    };
    // The placeholders are, in order, top length, bottom length, top penetration and the bottom
    // attach shape. All else stays fixed, so a difference in the result comes from these four.
    const QByteArray column =
        "<Support><TopPoint x=\"0\" y=\"0\" z=\"10\"/><BottomPoint x=\"0\" y=\"0\" z=\"0\"/>"
        "<TopNormal x=\"0\" y=\"0\" z=\"1\"/><BottomNormal x=\"0\" y=\"0\" z=\"-1\"/><HeadType>5</HeadType>"
        "<Length top=\"%1\" bottom=\"%2\"/><Penetration top=\"%3\" bottom=\"0\"/>"
        "<Radius top=\"0\" mid=\"0.75\" bottom=\"0\"/><AttachShape top=\"\" mid=\"Body\" bottom=\"%4\"/>"
        "<Index>1</Index></Support>";
    auto columnWith = [&column](const char* top, const char* bottom, const char* penetration, const char* attach) {
        return QString::fromLatin1(column).arg(top, bottom, penetration, attach).toLatin1();
    };
    // Without a head the touch point and the joint go too, leaving body and foot.
    EXPECT_EQ(kinds(readSupports(columnWith("0.0001", "1", "1", "Foot"))), (QVector<int>{4, 5}))
        << "no head at a top length of 0.0001";
    EXPECT_EQ(kinds(readSupports(columnWith("2", "0", "1", "Head"))), (QVector<int>{1, 2, 3, 4, 6, 7, 8}))
        << "Head at the bottom builds the model end whatever its length";
    EXPECT_EQ(kinds(readSupports(columnWith("2", "0.0001", "1", "Foot"))), (QVector<int>{1, 2, 3, 4}))
        << "no foot at a bottom length of 0.0001";
    // The first record is the touch point, whose radius is half the top penetration: 10 gives 5.
    // At 10.5 the value is no longer taken and the radius is 0 rather than 5.25.
    EXPECT_FLOAT_EQ(readSupports(columnWith("2", "1", "10", "Foot")).value(0)->startRadius, 5.0f);
    EXPECT_FLOAT_EQ(readSupports(columnWith("2", "1", "10.5", "Foot")).value(0)->startRadius, 0.0f);

    const QByteArray strut = "<Support><TopPoint x=\"0\" y=\"0\" z=\"5\"/><BottomPoint x=\"3\" y=\"0\" z=\"5\"/>"
                             "<Radius top=\"0\" mid=\"0.5\" bottom=\"0\"/><Type>1</Type><Index>-1</Index>%1</Support>";
    // The two indexes name supports that do not exist in this document, yet the element still
    // becomes a connection: the choice depends on the numbers, not on finding their targets.
    EXPECT_EQ(
        kinds(readSupports(QString::fromLatin1(strut).arg("<Connections index1=\"1\" index2=\"2\"/>").toLatin1())),
        QVector<int>{9})
        << "Connections win over Type 1";
    QVector<int> little =
        kinds(readSupports(QString::fromLatin1(strut).arg("<Connections index1=\"-1\" index2=\"2\"/>").toLatin1()));
    // Sorted because this case is about which parts are built, not about their order.
    std::sort(little.begin(), little.end());
    EXPECT_EQ(little, (QVector<int>{1, 8, 10}))
        << "a negative index is no connection: a little support with its two balls";

    // A Foundation without Info takes the endpoints on the plate; with Info but no Data, nothing.
    const QByteArray onPlate = columnWith("2", "1", "1", "Foot");
    // Closes the wrapper's Supports, places the Foundation beside it and reopens Supports, so that
    // the end tag added by readSupports still has a partner.
    QList<Record> withBase = readSupports(onPlate + "</Supports><Foundation/><Supports>");
    EXPECT_EQ(kinds(withBase).last(), 11) << "a base built around the foot";
    withBase = readSupports(onPlate
                            + "</Supports><Foundation><Info BaseType=\"7\" BaseThickness=\"1\" BaseDiameter=\"1\"/>"
                              "</Foundation><Supports>");
    EXPECT_NE(kinds(withBase).last(), 11) << "Info without Data: no base record, so no base";
}

// The bad value goes into the x of both end points, the bottom normal, the middle radius and both
// base sizes. A second, ordinary column and a base are included so that a rebuild would have to
// combine good and bad input.
TEST(KivoSceneSupportFile, NonFiniteSupportValuesDoNotCrashTheRebuild)
{
    // 1e30 differs from the others: it is a finite number that fits a float, but its square, as
    // needed for a length, does not. That is why it may be either read or refused below, while the
    // other three must be refused.
    for (const char* bad : {"nan", "inf", "-inf", "1e30"}) {
        const QByteArray value(bad);
        const QByteArray supports = "<Supports><Support><TopPoint x=\"" + value
            + "\" y=\"0\" z=\"10\"/><BottomPoint x=\"" + value
            + "\" y=\"0\" z=\"0\"/><TopNormal x=\"0\" y=\"0\" z=\"1\"/><BottomNormal x=\"0\" y=\"" + value
            + "\" z=\"-1\"/><HeadType>5</HeadType><Length top=\"2\" bottom=\"1\"/><Penetration top=\"1\" bottom=\"0\"/>"
              "<Radius top=\"0\" mid=\""
            + value
            + "\" bottom=\"0\"/><AttachShape top=\"\" mid=\"Body\" bottom=\"Foot\"/>"
              "<Index>1</Index></Support>"
              "<Support><TopPoint x=\"3\" y=\"0\" z=\"10\"/><BottomPoint x=\"3\" y=\"0\" z=\"0\"/>"
              "<BottomNormal x=\"0\" y=\"0\" z=\"-1\"/><Length top=\"0\" bottom=\"1\"/>"
              "<Radius top=\"0\" mid=\"0.5\" bottom=\"0\"/><AttachShape top=\"\" mid=\"Body\" bottom=\"Foot\"/>"
              "<Index>2</Index></Support></Supports>"
              "<Foundation><Info BaseType=\"4\" BaseThickness=\""
            + value + "\" BaseDiameter=\"" + value + "\"/><Data x=\"0\" y=\"0\" z=\"0\"/></Foundation>";
        const int status = readBytesStatus(document(triangleVertexes(), oneTriangle(), plainObject(supports)));
        if (value == "1e30")
            EXPECT_TRUE(status == -1 || status == int(KivoModelLoader::Unreadable))
                << "read or refused, never thrown on";
        else
            EXPECT_EQ(status, int(KivoModelLoader::Unreadable)) << bad << " is no support value";
    }
}

TEST(KivoSceneSupportFile, SupportsOfNoModelGoUnderResourceAndComeBackWithoutAModel)
{
    // Two supports standing on the plate for no model, joined by a strut.
    const float r = 0.5f;
    const Record bodyA = make(R::SUPPORT_DATA_BODY, {20, 0, 6}, {20, 0, 1}, r, r);
    // The foot starts at 1.001 while the body ends at 1, so the two overlap by 0.001.
    const Record footA = make(R::SUPPORT_DATA_FOOT, {20, 0, 1.001f}, {20, 0, 0}, r, r);
    const Record bodyB = make(R::SUPPORT_DATA_BODY, {24, 0, 6}, {24, 0, 1}, r, r);
    const Record footB = make(R::SUPPORT_DATA_FOOT, {24, 0, 1.001f}, {24, 0, 0}, r, r);
    link(bodyA, footA);
    link(bodyB, footB);
    const Record strut = make(R::SUPPORT_DATA_CONNECTION, {20, 0, 3}, {24, 0, 4}, r, r);
    strut->connectedSupports = {bodyA.data(), bodyB.data()};
    bodyA->connections.append(strut);
    bodyB->connections.append(strut);
    KivoCreateSupportStrategy strategy;
    // No model is set, so these nodes belong to none; after reading, instance() has to be null
    // again.
    strategy.setCurrentModel(nullptr);
    strategy.setTreeDataList({bodyA, footA, bodyB, footB, strut});
    KivoGeneralSupportFactory1 factory;
    strategy.GenerateSupportsFromTreeData(&factory, false);
    const spSupportInstanceList free = strategy.supportInstanceList();
    // Five records give five nodes: with no heads and no little support, nothing is added to them.
    ASSERT_EQ(free->size(), 5);

    KivoDB::KivoSceneWriteInfo info;
    // A model is written alongside, so the test can show that the supports are not attributed to
    // it although it is the only one.
    info.instances = {place(makeMesh(Meshes::cube()), "c.stl")};
    info.detachedSupports = free;
    const QByteArray xml = writeToBytes(info);
    const int slice = xml.indexOf("<Slice");
    const int supports = xml.indexOf("<Supports>");
    EXPECT_TRUE(slice > 0 && supports > slice && supports < xml.indexOf("</Resource>"))
        << "after everything an older reader knows, inside Resource";
    EXPECT_FALSE(element(xml, "Object").contains("Supports")) << "the model writes none of them";
    // Five nodes become three elements because each body and its foot share one.
    EXPECT_EQ(xml.count("<Support>"), 3) << "two columns and the strut";

    const KivoSceneReadResult result = readBytes(xml);
    ASSERT_EQ(result.models.size(), 1);
    EXPECT_FALSE(result.models[0].objects.value(0).supports) << "the model gets none of them";
    ASSERT_TRUE(result.detachedSupports);
    ASSERT_EQ(result.detachedSupports->size(), 5);
    QVector<Record> bodies;
    Record readStrut;
    for (const auto& node : *result.detachedSupports) {
        EXPECT_EQ(node->instance(), nullptr);
        EXPECT_TRUE(node->getParents().isEmpty()) << "the nodes hang in no group yet";
        const Record read = node->treeRelation();
        // The parts are picked by kind, so this test does not depend on the order in which the
        // reader lists them.
        if (read->type == R::SUPPORT_DATA_BODY)
            bodies.append(read);
        if (read->type == R::SUPPORT_DATA_CONNECTION)
            readStrut = read;
    }
    ASSERT_EQ(bodies.size(), 2);
    ASSERT_TRUE(readStrut);
    EXPECT_EQ(readStrut->connectedSupports.size(), 2);
    for (const Record& body : bodies) {
        // The raw pointers must be those of the bodies just read, which shows that the strut was
        // joined to the rebuilt records.
        EXPECT_TRUE(readStrut->connectedSupports.contains(body.data()));
        EXPECT_EQ(body->nextSupport()->type, R::SUPPORT_DATA_FOOT);
    }

    // A project without them reads none; one written without them holds no such element.
    info.detachedSupports = spSupportInstanceList::create();
    // An empty detached list leaves no trace, unlike a model's empty list, which writes an empty
    // Supports element.
    const QByteArray plain = writeToBytes(info);
    EXPECT_FALSE(plain.contains("<Supports"));
    // Nothing read means a null pointer, not an empty list.
    EXPECT_FALSE(readBytes(plain).detachedSupports);
}

// A part the scene no longer lists must not come back through a link of one it still lists: the
// save fails, says why, and leaves the old project as it was.
TEST(KivoSceneSupportFile, ALinkToAPartOutOfTheSceneFailsTheSaveAndWritesNothing)
{
    struct Case
    {
        const char* name;
        // Returns the records to drop from the list. It takes the scene as an argument because
        // every case builds its own.
        std::function<QVector<Record>(const SupportScene&)> unlisted;
    };
    // The links left dangling differ. The seat and the foot are reached downwards from a body that
    // stays, the touch point upwards from C's head through presSupports, and B's body through the
    // strut's connectedSupports. B's lower parts go with it, so that the strut is what still leads
    // to the column.
    const Case cases[] = {
        {"a body's seat on the model",
         [](const SupportScene& s) {
             return QVector<Record>{s.mjB, s.mhB, s.mtB};
         }},
        {"a body's foot", [](const SupportScene& s) { return QVector<Record>{s.fA}; }},
        {"a head's touch point", [](const SupportScene& s) { return QVector<Record>{s.tC}; }},
        {"a strut's body",
         [](const SupportScene& s) {
             return QVector<Record>{s.bB, s.mjB, s.mhB, s.mtB};
         }},
    };
    for (const Case& c : cases) {
        SupportScene scene;
        // A copy of the list, so that removing nodes leaves scene.nodes whole for the second save.
        // The records and their links are not touched, which is exactly what makes the links
        // dangle.
        spSupportInstanceList listed = spSupportInstanceList::create(*scene.nodes);
        for (const Record& r : c.unlisted(scene))
            listed->removeAll(r->supportInstance());

        QTemporaryDir dir;
        const QString path = dir.filePath("p.kivo");
        ASSERT_TRUE(putOldProject(path));
        QFile old(path);
        KivoDB::KivoSceneWriteInfo info;
        info.fileName = path;
        KivoDB::KivoModelInstanceWithSupports placed = place(makeMesh(Meshes::cube()), "c.stl");
        placed.supports = listed;
        info.instances = {placed};
        KivoSceneExporter exporter;
        QSignalSpy finished(&exporter, &KivoSceneExporter::writeFileFinished);
        QSignalSpy failed(&exporter, &KivoSceneExporter::writeFileFailed);
        exporter.onWriteSceneFile(info);
        // The counts are read straight after the call, so the outcome has to be signalled before
        // onWriteSceneFile() returns.
        EXPECT_EQ(failed.count(), 1) << c.name;
        EXPECT_EQ(finished.count(), 0) << c.name;
        EXPECT_TRUE(exporter.errorString().contains("not in the scene")) << c.name;
        ASSERT_TRUE(old.open(QIODevice::ReadOnly));
        EXPECT_EQ(old.readAll(), QByteArray("old project")) << c.name;
        // Closed before the next save, since some platforms refuse to replace a file that is still
        // open.
        old.close();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"p.kivo"}) << c.name << ": no temporary left";

        // The whole list saves as before, and the message goes with the failure.
        info.instances[0].supports = scene.nodes;
        // The same exporter and the same path are used again, so this also shows that a failure
        // does not block later saves. The spies keep counting: finished goes from 0 to 1.
        exporter.onWriteSceneFile(info);
        EXPECT_EQ(finished.count(), 1) << c.name;
        EXPECT_TRUE(exporter.errorString().isEmpty()) << c.name;
    }
}
