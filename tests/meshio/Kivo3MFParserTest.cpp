// The 3MF reader: finding the model part, object types, build items and components with their
// transforms, and what a broken package gives.
#include "Kivo3MFParser.h"
#include "ReaderFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

using namespace ReaderFixtures;

namespace {

// The thumbnail relationship comes first on purpose of order: a reader that simply took the first
// target would end up at the picture instead of the model part.
QByteArray rels(const QByteArray& target = "/3D/3dmodel.model")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Relationships "
           "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Target=\"/Metadata/thumbnail.png\" Id=\"rel1\" "
           "Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/thumbnail\"/>"
           "<Relationship Target=\"" + target + "\" Id=\"rel0\" "
           "Type=\"http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel\"/></Relationships>";
}

// A mesh object: one triangle at (0,0,z) (1,0,z) (0,1,z).
QByteArray meshObject(int id, const QByteArray& type = "model", float z = 0.0f)
{
    const QByteArray h = QByteArray::number(z);
    return "<object id=\"" + QByteArray::number(id) + "\" type=\"" + type + "\"><mesh><vertices>"
        "<vertex x=\"0\" y=\"0\" z=\"" + h + "\"/><vertex x=\"1\" y=\"0\" z=\"" + h + "\"/>"
        "<vertex x=\"0\" y=\"1\" z=\"" + h + "\"/></vertices><triangles><triangle v1=\"0\" v2=\"1\" v3=\"2\"/>"
        "</triangles></mesh></object>";
}

// The attributes are appended directly to the tag name, so they must begin with a blank. An empty
// array gives a model without a unit.
QByteArray model(const QByteArray& resources, const QByteArray& build, const QByteArray& attributes = " unit=\"millimeter\"")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<model" + attributes
        + " xmlns=\"http://schemas.microsoft.com/3dmanufacturing/core/2015/02\"><resources>" + resources
        + "</resources><build>" + build + "</build></model>";
}

// The model part is stored under 3D/3dmodel.model whatever the relationships say, which lets a
// test point them at a name the archive does not hold.
QByteArray package(const QByteArray& modelPart, const QByteArray& relationships = rels())
{
    return zip({{"[Content_Types].xml", "<Types/>"}, {"_rels/.rels", relationships}, {"3D/3dmodel.model", modelPart}});
}

// A null transform leaves the attribute out, while an empty but non-null one writes transform="".
// The two are different inputs for the reader, so isNull must not become isEmpty here.
QByteArray item(int id, const QByteArray& transform = QByteArray())
{
    return "<item objectid=\"" + QByteArray::number(id) + "\""
        + (transform.isNull() ? QByteArray() : " transform=\"" + transform + "\"") + "/>";
}

Outcome parse3MF(const QByteArray& bytes, const std::atomic<bool>* cancel = nullptr)
{
    return parseBytes<Kivo3MFParser>(bytes, cancel);
}

} // namespace

// In these tests a status of -1 means that nothing was thrown, 1 is expected for a refused file
// and 0 for a cancelled read.
TEST(Kivo3MFParser, findsTheModelPartThroughTheRelationships)
{
    const QByteArray part = model(meshObject(1), item(1));
    EXPECT_EQ(parse3MF(package(part)).mesh.triangleCount(), 1) << "target with a leading slash";
    EXPECT_EQ(parse3MF(package(part, rels("3D/3dmodel.model"))).mesh.triangleCount(), 1) << "target without it";
    EXPECT_EQ(parse3MF(package(part, rels("/3D/missing.model"))).status, 1) << "target that is not in the archive";
    // The last entry here is readme.txt, whose text names no target, so taking the last entry as
    // the relationships does not help either.
    EXPECT_EQ(parse3MF(zip({{"3D/3dmodel.model", part}, {"readme.txt", "x"}})).status, 1) << "no relationships part";
    // Without "_rels/.rels" the last entry stands in for it.
    EXPECT_EQ(parse3MF(zip({{"3D/3dmodel.model", part}, {"other.rels", rels()}})).mesh.triangleCount(), 1);
    EXPECT_EQ(parse3MF("not a zip archive").status, 1);
}

TEST(Kivo3MFParser, objectTypesDecideWhatIsPrinted)
{
    // All four objects are placed by the build, so only their type can keep one out. The support
    // triangle fills vertices 0 to 2 and the untyped one 3 to 5, so vertex 3 must be at z = 2; a z
    // of 5 would mean that the "other" object got through.
    const Outcome out = parse3MF(package(model(meshObject(1, "support") + meshObject(2, "other", 5.0f)
                                                   + meshObject(3, "surface") + meshObject(4, "", 2.0f),
                                               item(1) + item(2) + item(3) + item(4))));
    ASSERT_EQ(out.status, -1);
    ASSERT_EQ(out.mesh.triangleCount(), 2) << "support and untyped objects are printed, other and surface are not";
    EXPECT_EQ(out.mesh.vertices->at(3).z(), 2.0f);
}

// One build item transform with a point before and after it. The twelve numbers are three rows of
// a matrix followed by the translation, and the point is multiplied as a row: x' = x * m0 + y * m3
// + z * m6 + m9. For the quarter turn, (0, 1, 0) takes m3 = -1 as its x and becomes (-1, 0, 0).
struct ItemTransformCase
{
    const char* name;
    QByteArray transform;
    QVector3D from;
    QVector3D to;
};

class Kivo3MFItemTransforms : public testing::TestWithParam<ItemTransformCase>
{
};

// The object has one vertex and no triangle, and the reader still passes the vertex on, so the
// transform can be checked on a single point. The values are small whole numbers, which floats
// hold exactly, so no tolerance is needed.
TEST_P(Kivo3MFItemTransforms, mapThePoint)
{
    const ItemTransformCase& c = GetParam();
    const QByteArray point = "<object id=\"1\" type=\"model\"><mesh><vertices><vertex x=\"" + QByteArray::number(c.from.x())
        + "\" y=\"" + QByteArray::number(c.from.y()) + "\" z=\"" + QByteArray::number(c.from.z())
        + "\"/></vertices></mesh></object>";
    const Outcome out = parse3MF(package(model(point, item(1, c.transform))));
    ASSERT_EQ(out.mesh.vertices->size(), 1) << c.name;
    EXPECT_EQ(out.mesh.vertices->at(0), c.to) << c.name;
}

// A malformed transform is dropped as a whole: with eleven numbers (1, 2, 3) stays as it is,
// although the leading 2s would have scaled it. The cases are named by index because their
// descriptions contain blanks, which GoogleTest does not accept in test names.
INSTANTIATE_TEST_SUITE_P(
    Cases, Kivo3MFItemTransforms,
    testing::Values(
        ItemTransformCase{"translation", "1 0 0 0 1 0 0 0 1 10 20 30", {1, 2, 3}, {11, 22, 33}},
        ItemTransformCase{"quarter turn x", "0 1 0 -1 0 0 0 0 1 0 0 0", {1, 0, 0}, {0, 1, 0}},
        ItemTransformCase{"quarter turn y", "0 1 0 -1 0 0 0 0 1 0 0 0", {0, 1, 0}, {-1, 0, 0}},
        ItemTransformCase{"eleven numbers are the identity", "2 0 0 0 2 0 0 0 2 10 20", {1, 2, 3}, {1, 2, 3}},
        ItemTransformCase{"thirteen numbers are the identity", "2 0 0 0 2 0 0 0 2 10 20 30 40", {1, 2, 3}, {1, 2, 3}},
        ItemTransformCase{"a word that is no number gives the identity", "2 0 0 0 2 0 0 0 x 1 1 1", {1, 2, 3}, {1, 2, 3}},
        ItemTransformCase{"extra blanks are only separators", " 1  0 0 0 1 0 0 0 1 5 0 0 ", {1, 2, 3}, {6, 2, 3}},
        ItemTransformCase{"empty text", "", {1, 2, 3}, {1, 2, 3}}),
    [](const testing::TestParamInfo<ItemTransformCase>& info) { return std::to_string(info.index); });

TEST(Kivo3MFParser, componentTransformComesBeforeTheItemTransform)
{
    // Component: quarter turn about z; item: move by (10, 0, 0). (1,0,0) -> (0,1,0) -> (10,1,0);
    // the other order would give (0,11,0).
    const QByteArray assembly = "<object id=\"5\" type=\"model\"><components>"
                                "<component objectid=\"1\" transform=\"0 1 0 -1 0 0 0 0 1 0 0 0\"/>"
                                "<component objectid=\"2\"/></components></object>";
    const Outcome out = parse3MF(package(model(meshObject(1) + meshObject(2, "model", 3.0f) + assembly,
                                               item(5, "1 0 0 0 1 0 0 0 1 10 0 0"))));
    ASSERT_EQ(out.status, -1);
    ASSERT_EQ(out.mesh.vertices->size(), 6);
    EXPECT_EQ(out.mesh.vertices->at(1), QVector3D(10, 1, 0));
    // The second component has no transform of its own, so its vertex (1, 0, 3) is moved only by
    // the item, to (11, 0, 3).
    EXPECT_EQ(out.mesh.vertices->at(4), QVector3D(11, 0, 3));
    // The indices of the second component must be raised by the three vertices already written, or
    // both triangles would use the first three.
    EXPECT_EQ(*out.mesh.indices, (QVector<unsigned int>{0, 1, 2, 3, 4, 5}));
}

TEST(Kivo3MFParser, itemsUsingOneObjectEmitItEachTime)
{
    // Only the second item has a transform, a move by 7 along z, so vertex 5, the last corner of
    // the second copy, tells whether each placement uses its own transform.
    const Outcome out = parse3MF(package(model(meshObject(1), item(1) + item(1, "1 0 0 0 1 0 0 0 1 0 0 7"))));
    ASSERT_EQ(out.mesh.triangleCount(), 2);
    EXPECT_EQ(out.mesh.indices->mid(3), (QVector<unsigned int>{3, 4, 5})) << "second copy shifted by the first";
    EXPECT_EQ(out.mesh.vertices->at(5).z(), 7.0f);
}

TEST(Kivo3MFParser, firstDefinitionOfAnIdStays)
{
    // Both definitions share id 1 and differ only in height, so z = 1 shows that the later one
    // neither replaced the first nor was added to it.
    const Outcome out = parse3MF(package(model(meshObject(1, "model", 1.0f) + meshObject(1, "model", 2.0f), item(1))));
    ASSERT_EQ(out.mesh.vertices->size(), 3);
    EXPECT_EQ(out.mesh.vertices->at(0).z(), 1.0f);
}

TEST(Kivo3MFParser, referencesThatLeadNowhere)
{
    EXPECT_EQ(parse3MF(package(model(meshObject(1), item(2)))).status, 1) << "item naming an undefined object";
    // The object has vertex 0 only, so its triangle names two vertices that do not exist.
    const QByteArray bad = "<object id=\"1\" type=\"model\"><mesh><vertices><vertex x=\"0\" y=\"0\" z=\"0\"/></vertices>"
                           "<triangles><triangle v1=\"0\" v2=\"1\" v3=\"2\"/></triangles></mesh></object>";
    EXPECT_EQ(parse3MF(package(model(bad, item(1)))).status, 1) << "every triangle names a missing vertex";
    // The broken triangle is dropped without failing the file, as long as another item still
    // supplies a usable one.
    const Outcome mixed = parse3MF(package(model(bad + meshObject(2), item(1) + item(2))));
    ASSERT_EQ(mixed.status, -1);
    EXPECT_EQ(mixed.mesh.triangleCount(), 1);
}

TEST(Kivo3MFParser, unitAndMissingBuild)
{
    const Outcome none = parse3MF(package(model(meshObject(1), item(1), QByteArray())));
    EXPECT_FALSE(none.mesh.hasUnit);
    const Outcome inch = parse3MF(package(model(meshObject(1), item(1), " unit=\"inch\"")));
    EXPECT_EQ(inch.mesh.unit, QStringLiteral("inch"));
    EXPECT_EQ(inch.mesh.vertices->at(1), QVector3D(1, 0, 0)) << "coordinates are not scaled";

    // The helper always writes a build element, so it is cut out afterwards. The search text must
    // match the helper's output exactly, or the element would stay and the case would test an
    // empty build instead.
    QByteArray noBuild = model(meshObject(1), QByteArray());
    noBuild.replace("<build></build>", "");
    const Outcome out = parse3MF(package(noBuild));
    ASSERT_EQ(out.status, -1);
    EXPECT_TRUE(out.mesh.vertices.isNull()) << "no build: the model keeps its arrays";
}

// One parser reads three files in turn. Object 2 is at z = 0 in the first file and at z = 9 in the
// second. Since the first definition of an id stays, an object left over from the first read would
// win and show up as z = 0.
TEST(Kivo3MFParser, secondReadSeesNothingOfTheFirst)
{
    KivoReadControl control(QStringLiteral("memory"), nullptr, nullptr);
    Kivo3MFParser parser(control);
    QByteArray first = package(model(meshObject(1, "model", 1.0f) + meshObject(2), item(1) + item(2)));
    QByteArray second = package(model(meshObject(2, "model", 9.0f), item(2)));
    QBuffer a(&first), b(&second);
    parser.read(a);
    const KivoRawMesh out = parser.read(b);
    ASSERT_EQ(out.vertices->size(), 3);
    EXPECT_EQ(out.vertices->at(0).z(), 9.0f);
    // This file defines no object at all, so its item could only be resolved by an object 1 kept
    // from the first read.
    QByteArray third = package(model(QByteArray(), item(1)));
    QBuffer c(&third);
    EXPECT_THROW(parser.read(c), KivoMeshReadStatus) << "object 1 of the first file is gone";
}

TEST(Kivo3MFParser, cancelFlagThrowsCancelled)
{
    // The flag is already set when parsing starts, so the file, valid in itself, must end in
    // status 0 instead of a mesh.
    const std::atomic<bool> cancel{true};
    EXPECT_EQ(parse3MF(package(model(meshObject(1), item(1))), &cancel).status, 0);
}

namespace {

// Object k (k > 1) holds object k - 1 twice as components: 2^levels triangles from a kilobyte.
QByteArray doubling3MF(int levels, int items = 1)
{
    // With two levels the objects are 1, 2 and 3, holding 1, 2 and 4 triangles. Each level adds
    // one short object to the text but doubles the triangles; the second copy is shifted by 1
    // along x.
    QByteArray resources = meshObject(1);
    for (int k = 2; k <= levels + 1; ++k)
        resources += "<object id=\"" + QByteArray::number(k) + "\" type=\"model\"><components><component objectid=\""
            + QByteArray::number(k - 1) + "\"/><component objectid=\"" + QByteArray::number(k - 1)
            + "\" transform=\"1 0 0 0 1 0 0 0 1 1 0 0\"/></components></object>";
    // Every item places the topmost object, so the triangle total is items * 2^levels.
    QByteArray build;
    for (int i = 0; i < items; ++i)
        build += item(levels + 1);
    return package(model(resources, build));
}

} // namespace

// A model part that declares far more text than its packed bytes can hold (a few kilobytes
// unpacking to 4 GB, as a part of one vertex repeated 190 million times does) is refused from
// its declared sizes, before it is inflated, saying both; a small part is read whatever it
// declares, and so is one that packs as model text packs.
TEST(Kivo3MFParser, aPartUnpackingFarBeyondItsPackedSizeIsRefusedFromItsSizes)
{
    const QByteArray honest = package(model(meshObject(1), item(1)));
    ASSERT_EQ(parse3MF(honest).status, -1);
    // The returned text is thrown away on purpose: it clears what an earlier read may have left,
    // so the message taken below belongs to the refused file.
    KivoReadControl::takeLastFailure();
    EXPECT_EQ(parse3MF(withDeclaredSize(honest, "3D/3dmodel.model", 0xF0000000u)).status, 1) << "4 GB declared";
    const QString told = KivoReadControl::takeLastFailure();
    // The declared size has to appear in decimal, 4026531840 for 0xF0000000, along with the
    // wording about the packed size.
    EXPECT_TRUE(told.startsWith(QLatin1String(" is too large: a part of it would unpack from "))
                && told.contains(QString::number(0xF0000000u)))
        << told.toStdString();
    EXPECT_EQ(parse3MF(withDeclaredSize(honest, "3D/3dmodel.model", 1u << 20)).status, -1)
        << "a megabyte is below the floor";
    // Three objects make the part a little longer, though only object 10 is placed. With a
    // megabyte declared it must still load.
    QByteArray vertices;
    for (int i = 0; i < 3; ++i)
        vertices += meshObject(10 + i, "model", float(i));
    EXPECT_EQ(parse3MF(withDeclaredSize(package(model(vertices, item(10))), "3D/3dmodel.model", 1u << 20)).status, -1);
}

TEST(Kivo3MFParser, amplifyingComponentTreesAreRefusedBeforeEmission)
{
    // Forty levels stay under 4 KB of package. The total has to be worked out from the component
    // tree without visiting each placement, since walking 2^40 of them would not end in reasonable
    // time.
    const QByteArray hostile = doubling3MF(40);
    ASSERT_LT(hostile.size(), 4 * 1024);
    EXPECT_EQ(parse3MF(hostile).status, 1) << "2^40 triangles is too large";
    // Ten levels give 2^10 = 1024 triangles, which shows that nested doubling is not refused as
    // such, only its size.
    const Outcome fine = parse3MF(doubling3MF(10));
    ASSERT_EQ(fine.status, -1);
    EXPECT_EQ(fine.mesh.triangleCount(), 1024);
    // Items add up: 2^25 triangles each is within the limit, three times that is not.
    EXPECT_EQ(parse3MF(doubling3MF(25, 3)).status, 1);
}

TEST(Kivo3MFParser, cancelReachesTheComponentEmission)
{
    // Three vertex and one triangle poll while parsing; the rest come from emitting 65536
    // placements, which must stop at the first.
    int polls = 0;
    // The set-up hook runs before the parser is built, so the control can be swapped for one with
    // a counting callback. The first four polls answer false and let parsing finish; the fifth,
    // the first one of the emission, answers true.
    const Outcome out = parseBytes<Kivo3MFParser>(doubling3MF(16), nullptr, [&](KivoReadControl& c) {
        c = KivoReadControl(c.fileName(), nullptr, [&polls] { return ++polls > 4; });
    });
    EXPECT_EQ(out.status, 0) << "a cancelled read never returns a mesh";
    // The bound is loose on purpose, but far below the 65536 polls that would come from carrying
    // on through all placements.
    EXPECT_LT(polls, 1000);
}

TEST(Kivo3MFParser, nonFiniteCoordinatesDropTheirTriangles)
{
    // Vertex 0 has an infinite x and vertex 2 a z that is not a number, while vertex 1 is finite.
    // The triangle uses all three and must go, and the finite triangle of the other object stays.
    const QByteArray inf = "<object id=\"2\" type=\"model\"><mesh><vertices><vertex x=\"inf\" y=\"0\" z=\"0\"/>"
                           "<vertex x=\"1\" y=\"0\" z=\"0\"/><vertex x=\"0\" y=\"1\" z=\"nan\"/></vertices>"
                           "<triangles><triangle v1=\"0\" v2=\"1\" v3=\"2\"/></triangles></mesh></object>";
    const Outcome mixed = parse3MF(package(model(meshObject(1) + inf, item(1) + item(2))));
    ASSERT_EQ(mixed.status, -1);
    EXPECT_EQ(mixed.mesh.triangleCount(), 1);
    EXPECT_EQ(parse3MF(package(model(inf, item(2)))).status, 1) << "nothing usable remains";
}

// A single item placing a mesh object gives the same soup as the first of two items placing it,
// which copies it point by point: signed zeros, dropped triangles and transforms alike.
TEST(Kivo3MFParser, aSingleItemGivesWhatEachOfTwoItemsGives)
{
    // Builds four vertices, several with negative zeros, and three triangles of which the middle
    // one is supplied by the caller.
    auto signedZeros = [](const QByteArray& secondTriangle) {
        return "<object id=\"1\" type=\"model\"><mesh><vertices>"
               "<vertex x=\"-0\" y=\"0\" z=\"-0.0\"/><vertex x=\"1\" y=\"-0\" z=\"0\"/>"
               "<vertex x=\"0\" y=\"1\" z=\"-0\"/><vertex x=\"1\" y=\"1\" z=\"-0\"/></vertices>"
               "<triangles><triangle v1=\"0\" v2=\"1\" v3=\"2\"/><triangle "
            + secondTriangle
            + "/>"
              "<triangle v1=\"1\" v2=\"3\" v3=\"2\"/></triangles></mesh></object>";
    };
    // The broken variant names vertex 7 where only 0 to 3 exist. Putting it in the middle means
    // that a usable triangle follows the dropped one, so the indices after the gap are checked as
    // well.
    const QByteArray usable = signedZeros("v1=\"3\" v2=\"0\" v3=\"1\""),
                     broken = signedZeros("v1=\"1\" v2=\"7\" v3=\"2\"");
    // Turns the floats into their bit patterns, because == treats -0 and +0 as equal and would
    // hide the difference this test looks for. The memcpy reads the bits without breaking the
    // aliasing rules.
    auto bits = [](const QVector<QVector3D>& points) {
        std::vector<std::uint32_t> out;
        for (const QVector3D& p : points)
            for (int axis = 0; axis < 3; ++axis) {
                const float v = p[axis];
                std::uint32_t b;
                std::memcpy(&b, &v, sizeof b);
                out.push_back(b);
            }
        return out;
    };
    for (const QByteArray& object : {usable, broken})
        for (const QByteArray& transform :
             {QByteArray(), QByteArray("1 0 0 0 1 0 0 0 1 0 0 0"), QByteArray("1 0 0 0 1 0 0 0 1 5 0 0"),
              QByteArray("1 0 0 0 1 0 0 0 1 -20 5 0"), QByteArray("2 0 0 0 2 0 0 0 2 -0 0 0"),
              QByteArray("not a transform")}) {
            SCOPED_TRACE(testing::Message()
                         << (object == usable ? "usable" : "broken") << " " << transform.constData());
            const Outcome single = parse3MF(package(model(object, item(1, transform))));
            const Outcome twice = parse3MF(package(model(object, item(1, transform) + item(1, transform))));
            ASSERT_EQ(single.status, -1);
            ASSERT_EQ(twice.status, -1);
            // The sizes are compared first, so that the first half of the doubled result is
            // exactly the part that belongs to the first item.
            ASSERT_EQ(2 * single.mesh.vertices->size(), twice.mesh.vertices->size());
            ASSERT_EQ(2 * single.mesh.indices->size(), twice.mesh.indices->size());
            EXPECT_EQ(bits(*single.mesh.vertices), bits(twice.mesh.vertices->mid(0, single.mesh.vertices->size())));
            EXPECT_EQ(*single.mesh.indices, twice.mesh.indices->mid(0, single.mesh.indices->size()));
            EXPECT_EQ(single.mesh.triangleCount(), object == usable ? 3 : 2)
                << "a triangle naming no vertex is dropped";
        }
    // Corner 0 has x = -0. Without a transform the value passes through untouched, but an explicit
    // identity computes a sum in which -0 meets +0, and that gives +0. Skipping the arithmetic for
    // an identity matrix would therefore change the result.
    const Outcome plain = parse3MF(package(model(usable, item(1))));
    const Outcome identity = parse3MF(package(model(usable, item(1, "1 0 0 0 1 0 0 0 1 0 0 0"))));
    EXPECT_TRUE(std::signbit((*plain.mesh.vertices)[0].x())) << "no transform keeps -0";
    EXPECT_FALSE(std::signbit((*identity.mesh.vertices)[0].x())) << "an explicit identity computes +0";
}

TEST(Kivo3MFParser, componentsLeadingBackToTheirObjectAreRefused)
{
    // Each character of the parts text is one component id, so "31" means object 3 and then object
    // 1. Ids in these rows must be single digits.
    const auto assembly = [](int id, const QByteArray& parts) {
        QByteArray components;
        for (const char part : parts)
            components += "<component objectid=\"" + QByteArray(1, part) + "\"/>";
        return "<object id=\"" + QByteArray::number(id) + "\" type=\"model\"><components>" + components
            + "</components></object>";
    };
    // The refusal names the object that is reached again, not the one the item places. In the
    // fourth row item 3 leads to 5, 5 to 6 and 6 back to 5, so the name is 5. The last row reuses
    // objects without a cycle: 4 holds 3 twice and 3 holds 1 twice, giving 2 * 2 = 4 triangles.
    const struct
    {
        const char* what;
        QByteArray resources;
        int item;
        const char* named; // the object the refusal names; null when the file loads
    } rows[] = {
        {"an object that is its own component", meshObject(1) + assembly(3, "31"), 3, "3"},
        {"its own component after a mesh part", meshObject(1) + assembly(3, "13"), 3, "3"},
        {"two objects holding each other", meshObject(1) + assembly(3, "41") + assembly(4, "3"), 3, "3"},
        {"a cycle below the item's object", meshObject(1) + assembly(3, "5") + assembly(5, "61") + assembly(6, "5"), 3,
         "5"},
        {"one object used twice, no cycle", meshObject(1) + assembly(3, "11") + assembly(4, "33"), 4, nullptr},
    };
    for (const auto& row : rows) {
        // Clears the text of the row before, so that a row without a new message cannot pass on an
        // old one.
        KivoReadControl::takeLastFailure();
        const Outcome out = parse3MF(package(model(row.resources, item(row.item))));
        const QString failure = KivoReadControl::takeLastFailure();
        if (!row.named) {
            ASSERT_EQ(out.status, -1) << row.what;
            EXPECT_EQ(out.mesh.triangleCount(), 4) << row.what;
            continue;
        }
        EXPECT_EQ(out.status, int(KivoMeshReadStatus::Unreadable)) << row.what << ": a cycle is refused, not cut";
        EXPECT_EQ(failure.toStdString(),
                  " has a component that leads back to its own object " + std::string(row.named) + ".")
            << row.what;
    }
}

TEST(Kivo3MFParser, documentTypesAreRefusedAndNamed)
{
    const QByteArray part = model(meshObject(1), item(1));
    ASSERT_EQ(parse3MF(package(part)).mesh.triangleCount(), 1);
    // Each row pairs a label with a changed model part. The unchanged part loaded just above, so
    // the refusal comes from the added declaration.
    for (const auto& row : withDocumentTypes(part, "model")) {
        KivoReadControl::takeLastFailure();
        EXPECT_EQ(parse3MF(package(row.second)).status, int(KivoMeshReadStatus::Unreadable)) << row.first;
        EXPECT_EQ(KivoReadControl::takeLastFailure().toStdString(),
                  " declares a document type, which no mesh file holds.")
            << row.first;
    }
    // The relationships part comes from the same package.
    QByteArray typedRels = rels();
    // The search text occurs once, at the root's opening tag: the inner tags have no "s" after
    // "Relationship" and the closing tag has a slash. The declaration therefore lands between the
    // XML header and the root element.
    typedRels.replace("<Relationships", "<!DOCTYPE Relationships>\n<Relationships");
    EXPECT_EQ(parse3MF(package(part, typedRels)).status, int(KivoMeshReadStatus::Unreadable));
}
