// The AMF reader: plain and zipped files, units, the id table, constellations and their
// transforms, and the guards against references that lead nowhere or in circles.
#include "KivoAMFParser.h"
#include "ReaderFixtures.h"

#include <gtest/gtest.h>

using namespace ReaderFixtures;

namespace {

// An object of one mesh: a unit triangle at height z (or the given vertices and triangles).
QByteArray object(int id, float z = 0.0f)
{
    // number() writes up to six significant digits, so whole heights such as 5 or 7 survive the
    // trip through text and the tests can compare them exactly.
    const QByteArray h = QByteArray::number(z);
    return "<object id=\"" + QByteArray::number(id) + "\"><mesh><vertices>"
        "<vertex><coordinates><x>0</x><y>0</y><z>" + h + "</z></coordinates></vertex>"
        "<vertex><coordinates><x>1</x><y>0</y><z>" + h + "</z></coordinates></vertex>"
        "<vertex><coordinates><x>0</x><y>1</y><z>" + h + "</z></coordinates></vertex>"
        "</vertices><volume><triangle><v1>0</v1><v2>1</v2><v3>2</v3></triangle></volume></mesh></object>";
}

// The children go in as raw markup, unescaped and in the given order, so a case can repeat a child
// or reorder them.
QByteArray instance(int objectId, const QByteArray& children = QByteArray())
{
    return "<instance objectid=\"" + QByteArray::number(objectId) + "\">" + children + "</instance>";
}

// rootAttributes is pasted straight after the tag name, so it has to bring its own leading space,
// as in " unit=\"inch\"".
QByteArray amf(const QByteArray& body, const QByteArray& rootAttributes = QByteArray())
{
    return "<?xml version=\"1.0\"?>\n<amf" + rootAttributes + ">" + body + "</amf>\n";
}

// Runs one whole read and folds its end into a status: the tests below take -1 as a read that
// returned a mesh, 0 as cancelled and 1 as unreadable. Check the status before using the mesh.
Outcome parseAMF(const QByteArray& bytes, const std::atomic<bool>* cancel = nullptr)
{
    return parseBytes<KivoAMFParser>(bytes, cancel);
}

} // namespace

TEST(KivoAMFParser, plainAndZippedGiveTheSameSoup)
{
    // Each object brings three vertices, so object 2 owns 3 to 5 and vertex 4 is its second
    // corner, (1, 0) at height 5.
    const QByteArray text = amf(object(1) + object(2, 5.0f));
    const Outcome plain = parseAMF(text);
    ASSERT_EQ(plain.status, -1);
    ASSERT_EQ(plain.mesh.vertices->size(), 6);
    EXPECT_EQ(*plain.mesh.indices, (QVector<unsigned int>{0, 1, 2, 3, 4, 5})) << "second mesh shifted by the first";
    EXPECT_EQ(plain.mesh.vertices->at(4), QVector3D(1, 0, 5));

    // The first entry is read whatever its name; later entries are ignored.
    const Outcome zipped = parseAMF(zip({{"any-name.xml", text}, {"other.amf", amf(object(7))}}));
    ASSERT_EQ(zipped.status, -1);
    EXPECT_EQ(*zipped.mesh.vertices, *plain.mesh.vertices);
    EXPECT_EQ(*zipped.mesh.indices, *plain.mesh.indices);
}

TEST(KivoAMFParser, emptyArchiveIsUnreadable)
{
    // End-of-central-directory record of an archive without entries.
    const QByteArray empty = QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0');
    // The signature and 18 zero bytes make the 22 bytes of the smallest end record, so the archive
    // itself is well formed and only the first entry is lacking.
    EXPECT_EQ(parseAMF(empty).status, 1);
}

TEST(KivoAMFParser, unitIsReportedNotApplied)
{
    const Outcome none = parseAMF(amf(object(1)));
    EXPECT_FALSE(none.mesh.hasUnit);
    const Outcome inch = parseAMF(amf(object(1), " unit=\"inch\""));
    EXPECT_TRUE(inch.mesh.hasUnit);
    EXPECT_EQ(inch.mesh.unit, QStringLiteral("inch"));
    EXPECT_EQ(inch.mesh.vertices->at(1), QVector3D(1, 0, 0)) << "coordinates are not scaled";
    // An empty attribute still counts as stated; hasUnit is what tells it from a root without the
    // attribute, since the unit text alone would look the same.
    const Outcome empty = parseAMF(amf(object(1), " unit=\"\""));
    EXPECT_TRUE(empty.mesh.hasUnit);
    EXPECT_TRUE(empty.mesh.unit.isEmpty());
}

TEST(KivoAMFParser, firstEntryOfAnIdStaysAndIdsComeInAscendingOrder)
{
    // Three vertices at height 1 show that the second object 1 is dropped whole, neither merged
    // into the first nor put in its place.
    const Outcome duplicate = parseAMF(amf(object(1, 1.0f) + object(1, 2.0f)));
    ASSERT_EQ(duplicate.mesh.vertices->size(), 3);
    EXPECT_EQ(duplicate.mesh.vertices->at(0).z(), 1.0f);

    // The constellation comes second with id 3, so it loses to the object. Its instance names an
    // object 1 that does not exist, which therefore has no effect on the result.
    const Outcome shared = parseAMF(amf(object(3, 1.0f) + "<constellation id=\"3\">" + instance(1) + "</constellation>"));
    EXPECT_EQ(shared.mesh.vertices->size(), 3) << "objects and constellations share one id space";

    const Outcome order = parseAMF(amf(object(5, 5.0f) + object(2, 2.0f)));
    ASSERT_EQ(order.mesh.vertices->size(), 6);
    EXPECT_EQ(order.mesh.vertices->at(0).z(), 2.0f) << "object 2 comes first";
}

TEST(KivoAMFParser, placedObjectsAreEmittedOnlyThroughTheirConstellation)
{
    const Outcome out = parseAMF(amf(object(1) + object(9, 7.0f) + "<constellation id=\"2\">"
                                     + instance(1, "<deltax>10</deltax>") + instance(1, "<deltax>20</deltax>")
                                     + "</constellation>"));
    ASSERT_EQ(out.status, -1);
    ASSERT_EQ(out.mesh.triangleCount(), 3) << "two placed copies and the unplaced object 9, no copy at the origin";
    // The box mixes both kinds of output: x reaches 20 + 1 = 21 through the second copy, while x =
    // 0 and z = 7 come from the unplaced object 9.
    const Box box = bounds(*out.mesh.vertices);
    EXPECT_EQ(box.min, QVector3D(0, 0, 0));
    EXPECT_EQ(box.max, QVector3D(21, 1, 7));
    // Vertices 0 to 2 are the first copy and 3 to 5 the second, so instances keep their document
    // order within a constellation.
    EXPECT_EQ(out.mesh.vertices->at(0), QVector3D(10, 0, 0)) << "constellation 2 before object 9";
    EXPECT_EQ(out.mesh.vertices->at(3), QVector3D(20, 0, 0));
}

// One instance transform: children is the markup inside the instance, and the point from must come
// out at to.
struct TransformCase
{
    const char* name;
    QByteArray children;
    QVector3D from;
    QVector3D to;
};

class KivoAMFInstanceTransforms : public testing::TestWithParam<TransformCase>
{
};

// The object has a single vertex and no volume. Its vertex is still emitted, so the transform can
// be checked on one point without a triangle around it.
TEST_P(KivoAMFInstanceTransforms, mapThePoint)
{
    const TransformCase& c = GetParam();
    const QByteArray point = "<object id=\"1\"><mesh><vertices><vertex><coordinates><x>" + QByteArray::number(c.from.x())
        + "</x><y>" + QByteArray::number(c.from.y()) + "</y><z>" + QByteArray::number(c.from.z())
        + "</z></coordinates></vertex></vertices></mesh></object>";
    const Outcome out = parseAMF(amf(point + "<constellation id=\"2\">" + instance(1, c.children) + "</constellation>"));
    ASSERT_EQ(out.mesh.vertices->size(), 1) << c.name;
    const QVector3D got = out.mesh.vertices->at(0);
    // The rotations go through sines and cosines, so a right angle may leave a tiny remainder
    // where an exact comparison would fail.
    EXPECT_NEAR(got.x(), c.to.x(), 1e-5) << c.name;
    EXPECT_NEAR(got.y(), c.to.y(), 1e-5) << c.name;
    EXPECT_NEAR(got.z(), c.to.z(), 1e-5) << c.name;
}

// Rotation comes before translation whatever the order of the children: (1, 0, 0) turns to (0, 1,
// 0) and then moves to (10, 1, 0); moving first would give (0, 11, 0). Likewise rx acts before ry
// although ry is written first: (0, 1, 0) goes to (0, 0, 1) and then to (1, 0, 0). The cases are
// named by index because test names may not hold the spaces found in name.
INSTANTIATE_TEST_SUITE_P(
    Cases, KivoAMFInstanceTransforms,
    testing::Values(TransformCase{"deltax 10 and rz 90", "<rz>90</rz><deltax>10</deltax>", {1, 0, 0}, {10, 1, 0}},
                    TransformCase{"rx 90 then ry 90", "<ry>90</ry><rx>90</rx>", {0, 1, 0}, {1, 0, 0}},
                    TransformCase{"a repeated child overrides", "<deltaz>1</deltaz><deltaz>4</deltaz>", {0, 0, 0}, {0, 0, 4}},
                    TransformCase{"no children", "", {1, 2, 3}, {1, 2, 3}}),
    [](const testing::TestParamInfo<TransformCase>& info) { return std::to_string(info.index); });

// Vertex 1 starts at (1, 0, 0), the inner rz takes it to (0, 1, 0) and the outer deltax to (5, 1,
// 0). With the order swapped it would end at (0, 6, 0).
TEST(KivoAMFParser, nestedConstellationsMultiplyOuterAfterInner)
{
    const Outcome out = parseAMF(amf(object(1) + "<constellation id=\"2\">" + instance(1, "<rz>90</rz>")
                                     + "</constellation><constellation id=\"3\">" + instance(2, "<deltax>5</deltax>")
                                     + "</constellation>"));
    ASSERT_EQ(out.mesh.vertices->size(), 3) << "constellation 2 is placed by 3, so emitted once";
    EXPECT_NEAR(out.mesh.vertices->at(1).x(), 5.0f, 1e-5);
    EXPECT_NEAR(out.mesh.vertices->at(1).y(), 1.0f, 1e-5);
}

TEST(KivoAMFParser, twoVolumesShareTheirMeshVertices)
{
    const QByteArray obj = "<object id=\"1\"><mesh><vertices>"
                           "<vertex><coordinates><x>0</x></coordinates></vertex><vertex><coordinates><x>1</x></coordinates></vertex>"
                           "<vertex><coordinates><y>1</y></coordinates></vertex><vertex><coordinates><z>1</z></coordinates></vertex>"
                           "</vertices><volume><triangle><v1>0</v1><v2>1</v2><v3>2</v3></triangle></volume>"
                           "<volume materialid=\"2\"><triangle><v1>0</v1><v2>2</v2><v3>3</v3></triangle></volume></mesh></object>";
    // Object 0 takes vertices 0 to 2, so both volumes of object 1 are shifted by the same 3: 0,1,2
    // becomes 3,4,5 and 0,2,3 becomes 3,5,6. Shifting again for the second volume would break the
    // shared vertices.
    const Outcome out = parseAMF(amf(object(0) + obj));
    ASSERT_EQ(out.status, -1);
    EXPECT_EQ(*out.mesh.indices, (QVector<unsigned int>{0, 1, 2, 3, 4, 5, 3, 5, 6}));
}

TEST(KivoAMFParser, referenceCyclesEndAndKeepTheirObjects)
{
    // Constellation 2 places itself and object 1. The reference to itself adds nothing, and the
    // object is still emitted once, moved by 3.
    const Outcome self = parseAMF(amf(object(1) + "<constellation id=\"2\">" + instance(2) + instance(1, "<deltax>3</deltax>")
                                      + "</constellation>"));
    ASSERT_EQ(self.status, -1);
    EXPECT_EQ(self.mesh.triangleCount(), 1);
    EXPECT_EQ(self.mesh.vertices->at(0), QVector3D(3, 0, 0));

    // Constellations 2 and 3 place each other, so neither is unplaced and a search for unplaced
    // roots alone would lose object 1. Starting at 2, the way through 3 leads back to 2 and ends
    // there, leaving the one triangle that 2 places directly.
    const Outcome loop = parseAMF(amf(object(1) + "<constellation id=\"2\">" + instance(3) + instance(1)
                                      + "</constellation><constellation id=\"3\">" + instance(2) + "</constellation>"));
    ASSERT_EQ(loop.status, -1);
    EXPECT_EQ(loop.mesh.triangleCount(), 1) << "the cycle is entered once, at its lowest id";
}

TEST(KivoAMFParser, triangleNamingAMissingVertexIsDropped)
{
    // The mesh has only vertex 0, so corners 1 and 7 both point past its end. Only that triangle
    // goes; the sound object beside it is kept.
    const QByteArray bad = "<object id=\"4\"><mesh><vertices><vertex><coordinates/></vertex></vertices>"
                           "<volume><triangle><v1>0</v1><v2>1</v2><v3>7</v3></triangle></volume></mesh></object>";
    const Outcome mixed = parseAMF(amf(object(1) + bad));
    ASSERT_EQ(mixed.status, -1);
    EXPECT_EQ(mixed.mesh.triangleCount(), 1);
    EXPECT_EQ(parseAMF(amf(bad)).status, 1) << "nothing usable remains";
}

TEST(KivoAMFParser, xmlErrorsKeepWhatWasReadBefore)
{
    // Text that is not XML ends as a finished read with an empty mesh, unlike a document whose
    // triangles were all dropped, which gives status 1.
    const Outcome notXml = parseAMF("this is not xml at all");
    ASSERT_EQ(notXml.status, -1);
    EXPECT_TRUE(notXml.mesh.vertices->isEmpty());
    EXPECT_TRUE(notXml.mesh.indices->isEmpty());

    const QByteArray whole = amf(object(1) + object(2, 4.0f));
    // The 40 bytes reach just into the first vertex of object 2, so object 1 is complete and
    // object 2 has no triangle yet.
    const Outcome truncated = parseAMF(whole.left(whole.indexOf("<object id=\"2\"") + 40));
    ASSERT_EQ(truncated.status, -1);
    EXPECT_EQ(truncated.mesh.triangleCount(), 1);
}

TEST(KivoAMFParser, secondReadSeesNothingOfTheFirst)
{
    // One parser serves both reads. If its id table outlived the first, the old object 1 would win
    // over the new one, giving height 1, and object 2 would add three more vertices.
    KivoReadControl control(QStringLiteral("memory"), nullptr, nullptr);
    KivoAMFParser parser(control);
    // The buffers only point at these arrays, so both must stay alive and unchanged until the
    // reads are done.
    QByteArray first = amf(object(1, 1.0f) + object(2, 2.0f));
    QByteArray second = amf(object(1, 9.0f));
    QBuffer a(&first), b(&second);
    parser.read(a);
    const KivoRawMesh out = parser.read(b);
    ASSERT_EQ(out.vertices->size(), 3);
    EXPECT_EQ(out.vertices->at(0).z(), 9.0f);
}

TEST(KivoAMFParser, cancelFlagThrowsCancelled)
{
    // The flag is already set when the read starts, and the result must be 0, distinct from the 1
    // of an unreadable file.
    const std::atomic<bool> cancel{true};
    EXPECT_EQ(parseAMF(amf(object(1)), &cancel).status, 0);
}

namespace {

// Constellation k + 1 places constellation k twice, above object 1 (one triangle): 2^levels
// triangles from a few kilobytes.
QByteArray doublingAMF(int levels)
{
    QByteArray body = object(1);
    // Ids start at 2 because object 1 is the base. Each constellation but the last is placed by
    // the next one, so only the last is a root: with 10 levels, constellation 11 yields 2^10 =
    // 1024 triangles.
    for (int k = 2; k <= levels + 1; ++k)
        body += "<constellation id=\"" + QByteArray::number(k) + "\">" + instance(k - 1)
            + instance(k - 1, "<deltax>1</deltax>") + "</constellation>";
    return amf(body);
}

} // namespace

TEST(KivoAMFParser, amplifyingConstellationsAreRefusedBeforeAssembly)
{
    const QByteArray hostile = doublingAMF(40);
    // Guards the fixture: the document has to stay small, so that its refusal can only come from
    // what it expands to and not from its own length.
    ASSERT_LT(hostile.size(), 8 * 1024);
    // The production limit, as the importer runs it: counted, not assembled.
    EXPECT_EQ(parseAMF(hostile).status, 1) << "2^40 triangles is too large";
    const Outcome fine = parseAMF(doublingAMF(10));
    ASSERT_EQ(fine.status, -1);
    EXPECT_EQ(fine.mesh.triangleCount(), 1024) << "an honest nest below the limit is assembled";
    // The callback adjusts the control before the read. The same nest was assembled just above, so
    // the lower limit alone causes this refusal.
    const Outcome lowered = parseBytes<KivoAMFParser>(doublingAMF(10), nullptr,
                                                      [](KivoReadControl& c) { c.setOutputLimit(1000); });
    EXPECT_EQ(lowered.status, 1) << "1024 triangles pass a limit of 1000";
}

// A zipped AMF whose document declares far more text than its packed bytes can hold is refused
// from its declared sizes, before it is inflated.
TEST(KivoAMFParser, aZippedDocumentUnpackingFarBeyondItsPackedSizeIsRefused)
{
    // The untouched archive must read well first; then the patched size is the only possible cause
    // of the failure below.
    const QByteArray zipped = zip({{"part.amf", amf(object(7))}});
    ASSERT_EQ(parseAMF(zipped).status, -1);
    EXPECT_EQ(parseAMF(withDeclaredSize(zipped, "part.amf", 0xF0000000u)).status, 1);
    EXPECT_TRUE(KivoReadControl::takeLastFailure().startsWith(QLatin1String(" is too large: a part of it")));
}

TEST(KivoAMFParser, cancelReachesTheAssembly)
{
    // Parsing polls once per vertex and per triangle (four times here); every later poll is in
    // the assembly of 65536 placements, which must stop there.
    int polls = 0;
    // Replaces the control by one with the same file name and a polling function that turns true
    // on its fifth call, one after the 3 vertices and 1 triangle of object 1. It holds polls by
    // reference, so the counter must outlive the read.
    const Outcome out = parseBytes<KivoAMFParser>(doublingAMF(16), nullptr, [&](KivoReadControl& c) {
        c = KivoReadControl(c.fileName(), nullptr, [&polls] { return ++polls > 4; });
    });
    EXPECT_EQ(out.status, 0) << "a cancelled read never returns a mesh";
    EXPECT_LT(polls, 1000) << "the assembly stops at the first poll after the flag";
}

TEST(KivoAMFParser, nonFiniteCoordinatesDropTheirTriangles)
{
    // Corner 0 is infinite in x and corner 2 is not a number in y, so the one triangle is unusable
    // although all its indices are valid.
    const QByteArray inf = "<object id=\"2\"><mesh><vertices>"
                           "<vertex><coordinates><x>inf</x><y>0</y><z>0</z></coordinates></vertex>"
                           "<vertex><coordinates><x>1</x><y>0</y><z>0</z></coordinates></vertex>"
                           "<vertex><coordinates><x>0</x><y>nan</y><z>0</z></coordinates></vertex>"
                           "</vertices><volume><triangle><v1>0</v1><v2>1</v2><v3>2</v3></triangle></volume></mesh></object>";
    const Outcome mixed = parseAMF(amf(object(1) + inf));
    ASSERT_EQ(mixed.status, -1);
    EXPECT_EQ(mixed.mesh.triangleCount(), 1);
    EXPECT_EQ(parseAMF(amf(inf)).status, 1) << "nothing usable remains";
}

TEST(KivoAMFParser, numberTextKeepsTheWhitespaceAfterCommentsAndInstructions)
{
    // Whitespace inside a number's text is part of it, whatever markup stands before it: such a
    // text is no number (0, as Qt's reader gives), never the digits run together. Whitespace
    // around the number does not count.
    struct Case
    {
        const char* x;
        float expected;
    };
    // The text pieces around markup are joined before conversion: "1" and "5" give 15, but "1" and
    // "  5" give "1  5", which is no number. Dropping whitespace piece by piece would wrongly turn
    // that into 15.
    const Case cases[] = {
        {"1<!-- c -->  5", 0.0f},
        {"-<?p?> 7", 0.0f},
        {"1<!-- c -->5", 15.0f},
        {"  <!-- c --> 2.5 <?p?> ", 2.5f},
        {"\n\t-3\n", -3.0f},
    };
    for (const Case& c : cases) {
        const QByteArray body = "<object id=\"1\"><mesh><vertices>"
                                "<vertex><coordinates><x>" + QByteArray(c.x) + "</x><y>0</y><z>0</z></coordinates></vertex>"
                                "<vertex><coordinates><x>1</x><y>0</y><z>0</z></coordinates></vertex>"
                                "<vertex><coordinates><x>0</x><y>1</y><z>0</z></coordinates></vertex>"
                                "</vertices><volume><triangle><v1>0</v1><v2>1</v2><v3>2</v3></triangle></volume>"
                                "</mesh></object>";
        const Outcome read = parseAMF(amf(body));
        // A text that is no number does not fail the read or cost the triangle; the coordinate
        // simply becomes 0.
        ASSERT_EQ(read.status, -1) << c.x;
        EXPECT_EQ(read.mesh.vertices->at(0).x(), c.expected) << c.x;
    }
}

TEST(KivoAMFParser, documentTypesAreRefusedAndNamed)
{
    const QByteArray text = amf(object(1) + "<constellation id=\"2\">" + instance(1) + "</constellation>");
    // Shows that the document reads well without a document type, so the refusals below are due to
    // the added declaration.
    ASSERT_EQ(parseAMF(text).mesh.triangleCount(), 1);
    for (const auto& row : withDocumentTypes(text, "amf")) {
        for (const bool zipped : {false, true}) {
            // Discards any reason left by an earlier read, so the message compared below belongs
            // to this one.
            KivoReadControl::takeLastFailure();
            const QByteArray file = zipped ? zip({{"model.amf", row.second}}) : row.second;
            EXPECT_EQ(parseAMF(file).status, int(KivoMeshReadStatus::Unreadable)) << row.first << " zipped " << zipped;
            EXPECT_EQ(KivoReadControl::takeLastFailure().toStdString(),
                      " declares a document type, which no mesh file holds.")
                << row.first << " zipped " << zipped;
        }
    }
}
