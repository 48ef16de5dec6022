// The project file from outside: segment values that would hang the slider or the slicer, texts
// and documents past the reader's bounds, a cancel inside a long text, non-finite corners, support
// connections that would hold each other or be linked into a column; and a save that touches no file but the target.
#include "KivoProgressHandler.h"
#include "SceneFileTestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace SceneFileTest;
namespace Meshes = KivoTest::Meshes;

namespace {

// The list is the one part that differs between the rows; mesh, triangle and object are the frame
// that reads, so a refusal can be laid at the entries.
QByteArray withSegments(const QByteArray& newSegments)
{
    return document(triangleVertexes(), oneTriangle(), plainObject(), "2.4.1.318",
                    "<NewSegments Selected=\"1\">" + newSegments + "</NewSegments>");
}

// The four values are texts, not numbers, so that a row can hold spellings such as "inf", "nan" or
// "1e-12" just as a file would.
QByteArray segment(const char* up, const char* down, const char* thickness, const char* exposure = "2")
{
    // Starting with a QByteArray turns each + into an append; two plain character pointers could
    // not be added.
    return QByteArray("<NewSegment ResinType=\"3\" UpRatio=\"") + up + "\" DownRatio=\"" + down + "\" Thickness=\""
        + thickness + "\" Exposure=\"" + exposure + "\" Cooldown=\"-1\" LEDPower=\"250\" Speed=\"5\" Height=\"8\"/>";
}

// Each bad row is a single change to a list that reads, whose two segments meet at 0.5. The
// refusal covers the whole project: one bad entry is enough, even when the entry after it is
// sound.
TEST(KivoSceneFileBounds, SegmentsNoJobCouldSliceRefuseTheProject)
{
    const struct
    {
        const char* what;
        QByteArray segments;
    } rows[] = {
        {"Thickness 1e-12", segment("0.5", "0", "1e-12") + segment("1", "0.5", "0.1")},
        {"Thickness inf", segment("0.5", "0", "inf") + segment("1", "0.5", "0.1")},
        {"Thickness missing (0)", "<NewSegment UpRatio=\"1\" Exposure=\"2\"/>"},
        {"UpRatio 1e8", segment("1e8", "0", "0.1") + segment("1", "0.5", "0.1")},
        {"UpRatio inf", segment("inf", "0", "0.1")},
        {"UpRatio nan", segment("nan", "0", "0.1")},
        {"lower end above the upper end", segment("0.502", "0.5025", "0.05") + segment("1", "0.502", "0.1")},
        {"Exposure 0", segment("1", "0", "0.1", "0")},
    };
    // The control for the table: if the frame itself were refused, every row below would pass for
    // the wrong reason. -1 stands for a document that read without a loader status.
    EXPECT_EQ(readBytesStatus(withSegments(segment("0.5", "0", "0.05") + segment("1", "0.5", "0.1"))), -1)
        << "the frame of the rows reads";
    for (const auto& row : rows)
        EXPECT_EQ(readBytesStatus(withSegments(row.segments)), int(KivoModelLoader::Unreadable)) << row.what;
}

// Both sides of the shared boundary carry the same value above 1, and that is mended instead of
// refused. With 1.5 the file holds 0 to 1.5 and 1.5 to 1; it reads as 0 to 1 and 1 to 1. The 1e8
// row of the refused table differs in that its second segment starts at 0.5.
TEST(KivoSceneFileBounds, AFirstThreeSegmentSavedAboveALowModelEndsAtItsTop)
{
    // Written for a model lower than three first layers: the first segment ended above the model
    // and the second was inverted.
    for (const char* top : {"1.5", "1e8"}) {
        const KivoSceneReadResult read = readBytes(withSegments(segment(top, "0", "0.1") + segment("1", top, "0.1")));
        ASSERT_EQ(read.segments.size(), 2) << top;
        EXPECT_EQ(read.segments[0].upRatio, 1.0) << top;
        // The second segment shrinks to no height but keeps its place, so the list still has two
        // entries and an index into it means the same segment.
        EXPECT_EQ(read.segments[1].downRatio, 1.0) << top;
        EXPECT_EQ(read.segments[1].upRatio, 1.0) << top;
    }
}

// The bound is tested from both sides: 2 << 20 is 2,097,152 characters and is refused, while
// 100,000 still read. The limit lies somewhere between them, and the test does not pin it more
// closely.
TEST(KivoSceneFileBounds, TextsPastTheBoundAreRefused)
{
    const QByteArray longUnit =
        plainObject().replace("<Unit>millimeter</Unit>", "<Unit>" + QByteArray(2 << 20, 'm') + "</Unit>");
    EXPECT_EQ(readBytesStatus(document(triangleVertexes(), oneTriangle(), longUnit)), int(KivoModelLoader::Unreadable));
    // The same length again, this time in an attribute value instead of the text of an element.
    const QByteArray longAttribute = "<Vertex x=\"" + QByteArray(2 << 20, '1') + "\" y=\"0\" z=\"0\"/>";
    EXPECT_EQ(readBytesStatus(document(longAttribute + triangleVertexes(), oneTriangle(), plainObject())),
              int(KivoModelLoader::Unreadable));
    const QByteArray unit = plainObject().replace("millimeter", QByteArray(100000, 'm'));
    EXPECT_EQ(readBytesStatus(document(triangleVertexes(), oneTriangle(), unit)), -1) << "a long text within it reads";
}

// The single text of 800,000 characters makes up nearly the whole document. A reader that looked
// at the flag between elements alone would have to take in all of it first, and the position check
// at the end would fail.
TEST(KivoSceneFileBounds, ACancelIsSeenInsideALongText)
{
    const QByteArray metadata = "<Metadata>" + QByteArray(800000, 'x') + "</Metadata>";
    QByteArray xml = document(triangleVertexes(), oneTriangle(), plainObject());
    // This works only while the frame spells the empty element exactly so: replace() leaves the
    // bytes as they are when it finds no match.
    xml.replace("<Metadata/>", metadata);
    QBuffer buffer;
    buffer.setData(xml);
    buffer.open(QIODevice::ReadOnly);
    // Raised before the read begins. The reader is given the address, so the flag is declared
    // first and outlives it.
    const std::atomic<bool> cancel{true};
    KivoSceneImporter reader;
    reader.setCancelFlag(&cancel);
    // Stays -1 when nothing is thrown; a document that read to its end is thus told apart from
    // each loader status.
    int status = -1;
    try {
        reader.readDocument(&buffer, xml.size());
    } catch (KivoModelLoader::LoaderStatus thrown) {
        status = int(thrown);
    }
    // The position of the buffer shows how much the reader took. Half the document is over 400,000
    // bytes, a point well inside the long text.
    EXPECT_EQ(status, int(KivoModelLoader::Cancelled));
    EXPECT_LT(buffer.pos(), xml.size() / 2) << "the text was not read to its end";
}

// A vertex that is no point costs only the triangles that use it, as long as one triangle remains.
TEST(KivoSceneFileBounds, TrianglesWithCornersThatAreNoPointAreDropped)
{
    // The frame has three vertices, so the two added here get the indices 3 and 4.
    const QByteArray vertexes =
        triangleVertexes() + "<Vertex x=\"inf\" y=\"0\" z=\"5\"/><Vertex x=\"1\" y=\"nan\" z=\"5\"/>";
    // The bad corner comes last in one triangle and first in the other, so testing a single corner
    // of each would not be enough to drop both.
    const QByteArray triangles =
        oneTriangle() + "<Triangle v1=\"0\" v2=\"1\" v3=\"3\"/><Triangle v1=\"4\" v2=\"1\" v3=\"2\"/>";
    const KivoSceneReadResult read = readBytes(document(vertexes, triangles, plainObject()));
    ASSERT_EQ(read.models.size(), 1);
    EXPECT_EQ(*read.models[0].modelData->getIndexArray(), (QVector<unsigned int>{0, 1, 2}))
        << "only the triangle of finite corners stays";
    // Taking out vertices 3 and 4 would shift whatever followed them, and the triangles that stay
    // would then point at other corners.
    EXPECT_EQ(read.models[0].modelData->getVertexArray()->size(), 5) << "the vertices keep their indices";

    const QByteArray onlyBad = "<Triangle v1=\"0\" v2=\"1\" v3=\"3\"/>";
    EXPECT_EQ(readBytesStatus(document(vertexes, onlyBad, plainObject())), int(KivoModelLoader::Unreadable))
        << "a model left without a triangle";
}

// Supports name each other by index, and a ring of such names would become objects that hold each
// other. The cases close the ring in one step, in two steps and through a column, each beside a
// near twin that is harmless and reads.
TEST(KivoSceneFileBounds, ConnectionsThatJoinThemselvesOrEachOtherAreRefused)
{
    const QByteArray strut = "<Support><TopPoint x=\"0\" y=\"0\" z=\"5\"/><BottomPoint x=\"3\" y=\"0\" z=\"5\"/>"
                             "<Radius top=\"0\" mid=\"0.5\" bottom=\"0\"/><Index>%1</Index>"
                             "<Connections index1=\"%2\" index2=\"%3\"/></Support>";
    // Each arg() fills the lowest numbered marker still left, so the order of the calls is index,
    // first column, second column.
    auto connection = [&strut](int index, int first, int second) {
        return QString::fromLatin1(strut).arg(index).arg(first).arg(second).toLatin1();
    };
    auto read = [](const QByteArray& supports) {
        return readBytesStatus(
            document(triangleVertexes(), oneTriangle(), plainObject("<Supports>" + supports + "</Supports>")));
    };
    EXPECT_EQ(read(connection(3, 3, 3)), int(KivoModelLoader::Unreadable)) << "a connection naming itself";
    // Neither connection names itself here; the ring 3 to 4 to 3 shows only when the names are
    // followed further than one step.
    EXPECT_EQ(read(connection(3, 4, 4) + connection(4, 3, 3)), int(KivoModelLoader::Unreadable))
        << "two connections naming each other";
    EXPECT_EQ(read(connection(3, 1, 2)), -1) << "a connection between columns the file lacks is only left loose";

    // A column whose Next names the connection that joins it: the column would hold the
    // connection and the connection the column.
    const QByteArray column = "<Support><TopPoint x=\"%2\" y=\"0\" z=\"5\"/><BottomPoint x=\"%2\" y=\"0\" z=\"0\"/>"
                              "<Radius top=\"0\" mid=\"0.5\" bottom=\"0\"/><Index>%1</Index>%3</Support>";
    // The second arg() fills both places of %2, so top and bottom share one x and the column
    // stands upright. The last one is either a whole Next element or nothing.
    auto columnAt = [&column](int index, int x, const char* next) {
        return QString::fromLatin1(column).arg(index).arg(x).arg(QLatin1String(next)).toLatin1();
    };
    EXPECT_EQ(read(columnAt(1, 0, "<Next>3</Next>") + columnAt(2, 1, "") + connection(3, 1, 2)),
              int(KivoModelLoader::Unreadable))
        << "a column continued by a connection";
    // The harmless twin: column 1 goes on to column 2 rather than to connection 3, so following
    // the names from any of them comes to an end.
    EXPECT_EQ(read(columnAt(1, 0, "<Next>2</Next>") + columnAt(2, 1, "") + connection(3, 1, 2)), -1)
        << "the same columns linked to each other read";
    // The connection stands before the second column in the file, so the clash of the two 2s can
    // be seen only once the later support has been read.
    EXPECT_EQ(read(columnAt(1, 0, "") + connection(2, 1, 2) + columnAt(2, 1, "")), int(KivoModelLoader::Unreadable))
        << "a column under the index of a connection (the connection would join itself)";
    EXPECT_EQ(read(columnAt(1, 0, "") + columnAt(1, 1, "")), int(KivoModelLoader::Unreadable)) << "two columns, one index";
    const QByteArray unnumbered = "<Support><TopPoint x=\"0\" y=\"0\" z=\"5\"/><BottomPoint x=\"0\" y=\"0\" z=\"0\"/>"
                                  "<Radius top=\"0\" mid=\"0.5\" bottom=\"0\"/></Support>";
    // Two supports lacking an Index must not count as two with the same index, or this file would
    // be refused like the one above.
    EXPECT_EQ(read(unnumbered + unnumbered), -1) << "supports without an index are never named";
}

// The user's file takes the name most likely for a temporary one, the target's own with ".tmp"
// added. The save must work around it, and must leave the replaced project with the permissions it
// had.
TEST(KivoSceneFileBounds, SavingTouchesNoOtherFileAndKeepsThePermissions)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("p.kivo");
    ASSERT_TRUE(putOldProject(path));
    QFile old(path);
    const QFileDevice::Permissions kept = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(old.setPermissions(kept));
    QFile user(path + ".tmp");
    ASSERT_TRUE(user.open(QIODevice::WriteOnly));
    user.write("the user's own file");
    user.close();

    KivoSceneExporter exporter;
    KivoDB::KivoSceneWriteInfo info;
    info.fileName = path;
    info.instances = {place(makeMesh(Meshes::cube()), "c.stl")};
    QSignalSpy written(&exporter, &KivoSceneExporter::writeFileFinished);
    exporter.onWriteSceneFile(info);
    ASSERT_EQ(written.count(), 1);

    ASSERT_TRUE(user.open(QIODevice::ReadOnly));
    EXPECT_EQ(user.readAll(), QByteArray("the user's own file"));
    user.close();
    // The listing is sorted by name, so it can be compared as a whole; a leftover under any other
    // name would show as a third entry.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"p.kivo", "p.kivo.tmp"}))
        << "no temporary file is left";
    // The owner, group and other bits (the user bits say what this process may do).
    const QFileDevice::Permissions bits(0x7077);
    // Owner read and write plus group read are 0x4000, 0x2000 and 0x0040, so both sides should
    // come to 0x6040 under the mask.
    EXPECT_EQ(QFile(path).permissions() & bits, kept & bits) << "the old file's permissions";
    KivoSceneImporter reader;
    // Reading the new name back shows that the old content was in fact replaced; a save that did
    // nothing would also have kept the permissions.
    EXPECT_EQ(reader.readScene(path).models.value(0).name, QStringLiteral("c.stl"));
}

} // namespace

namespace {

// The names are numbered because XML forbids the same attribute twice in a tag. A count of 2 gives
// a0 and a1, each with the value 1.
QByteArray manyAttributes(const char* tag, int count)
{
    QByteArray out = "<" + QByteArray(tag);
    for (int i = 0; i < count; ++i)
        out += " a" + QByteArray::number(i) + "=\"1\"";
    return out + "/>";
}

// All the openings come first, then all the closings: a depth of 2 with <x> gives <x><x></x></x>.
// A depth of 0 gives nothing.
QByteArray nested(int depth, const QByteArray& open, const QByteArray& close)
{
    return open.repeated(depth) + close.repeated(depth);
}

// Different prefixes for one URI, each with a leading space, so that the result can be put
// straight after a tag name or another attribute.
QByteArray declarations(int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += " xmlns:n" + QByteArray::number(i) + "=\"urn:n\"";
    return out;
}

QByteArray withMetadata(const QByteArray& inner)
{
    return document(triangleVertexes(), oneTriangle(), plainObject())
        .replace("<Metadata/>", "<Metadata>" + inner + "</Metadata>");
}

// A document type before the root, with `count` attribute-list declarations whose defaults the XML
// reader would add to each of `count` elements (quadratic work within one call).
QByteArray withDocumentType(int count)
{
    QByteArray subset;
    for (int i = 0; i < count; ++i)
        subset += "<!ATTLIST e a" + QByteArray::number(i) + " CDATA \"v\">\n";
    // The pattern "<Scene" matches the opening tag but not "</Scene>", so the document type goes
    // in once, ahead of the root. With a count of 20,000 the defaults would come to 400 million
    // attributes.
    return withMetadata(QByteArray("<e/>").repeated(count))
        .replace("<Scene", "<!DOCTYPE Scene [\n" + subset + "]>\n<Scene");
}

} // namespace

// For attributes, depth and declarations there are rows past the limit and rows at it, so that a
// limit set too tight fails as well as one that is not kept. The refusal must also name the right
// limit and come early in the document.
TEST(KivoSceneFileBounds, MarkupPastTheReadersLimitsIsRefusedWithinABlock)
{
    // Scene and Metadata hold the nested rows: two levels of the depth.
    const int depthLeft = KivoSceneImporter::kMaxDepth - 2;
    const int attributes = KivoSceneImporter::kMaxAttributesPerTag;
    // Counted while in scope, not per tag or per document. Two nested elements with half the limit
    // plus 2 each exceed it together, though neither does alone. Fifty elements in a row with
    // exactly the limit each pass, since each gives its declarations back when it closes.
    const int declared = KivoSceneImporter::kMaxNamespaceDeclarations;
    // In the row of closed nesting the outer y takes one level, the inner ones depthLeft - 2, and
    // the z put between the tags one more: exactly the depth, a hundred times over. The quoted >
    // and />, the comment, the CDATA and the instruction would upset a count that took every angle
    // bracket for a tag.
    const struct
    {
        const char* what;
        QByteArray xml;
        bool refused;
        const char* named; // the limit the refusal names
    } rows[] = {
        {"one Vertex of 20,000 attributes (quadratic in the XML reader)",
         document(triangleVertexes() + manyAttributes("Vertex", 20000), oneTriangle(), plainObject()), true,
         "attributes"},
        {"20,000 nested prefix re-declarations", withMetadata(nested(20000, "<p:x xmlns:p=\"urn:p\">", "</p:x>")), true,
         "namespace"},
        {"namespace declarations piled up in scope at a small depth",
         withMetadata(nested(2, "<p:x xmlns:p=\"urn:p\"" + declarations(declared / 2 + 1) + ">", "</p:x>")), true,
         "namespace"},
        {"a tag one attribute past the limit",
         document(triangleVertexes() + manyAttributes("Vertex", attributes + 1), oneTriangle(), plainObject()), true,
         "attributes"},
        {"a tag at the limit",
         document(triangleVertexes() + manyAttributes("Vertex", attributes), oneTriangle(), plainObject()), false, ""},
        {"one level past the depth", withMetadata(nested(depthLeft + 1, "<x>", "</x>")), true, "deep"},
        {"nesting at the depth, closed again many times, markup that opens no element",
         withMetadata(nested(depthLeft, "<x>", "</x>")
                      + ("<y a='>'>" + nested(depthLeft - 2, "<y>", "</y>").replace("><", "><z b=\"/>\"/><") + "</y>")
                            .repeated(100)
                      + "<!-- <x><x> --><![CDATA[<x>]]><?p <x>?>"),
         false, ""},
        {"20,000 attribute-list declarations and 20,000 elements", withDocumentType(20000), true, "document type"},
        {"a document type without declarations",
         withMetadata("").replace("<Scene", "<!DOCTYPE Scene SYSTEM \"scene.dtd\">\n<Scene"), true, "document type"},
        {"declarations at the limit, released by their elements",
         withMetadata(nested(1, "<p:x xmlns:p=\"urn:p\"" + declarations(declared - 1) + ">", "</p:x>").repeated(50)),
         false, ""},
    };
    for (const auto& row : rows) {
        // A long tail after the root: the bound on the work below is far from the end of every row.
        const QByteArray xml = row.xml + "<!--" + QByteArray(3 << 16, 'x') + "-->";
        QBuffer buffer;
        buffer.setData(xml);
        buffer.open(QIODevice::ReadOnly);
        KivoSceneImporter reader;
        int status = -1;
        try {
            reader.readDocument(&buffer, xml.size());
        } catch (KivoModelLoader::LoaderStatus thrown) {
            status = int(thrown);
        }
        if (!row.refused) {
            EXPECT_EQ(status, -1) << row.what << ": " << reader.lastRefusal().toStdString();
            continue;
        }
        EXPECT_EQ(status, int(KivoModelLoader::Unreadable)) << row.what;
        EXPECT_TRUE(reader.lastRefusal().contains(QLatin1String(row.named)))
            << row.what << ": the refusal says " << reader.lastRefusal().toStdString();
        // The work done is the document handed to the XML reader: the refusal comes within a block
        // of the offending markup, which every row has near its start.
        EXPECT_LE(buffer.pos(), 2 << 16) << row.what;
    }
}

TEST(KivoSceneFileBounds, ACancelIsSeenWithinABlockOfTagsAtTheLimits)
{
    // Tags at the attribute limit are the most work per byte the reader still takes.
    // Progress is reported after some twenty thousand elements; the cancel is set at that report.
    const QByteArray tags = QByteArray("<p/>").repeated(30000)
        + manyAttributes("P", KivoSceneImporter::kMaxAttributesPerTag).repeated(3000);
    const QByteArray xml = withMetadata(tags);
    QBuffer buffer;
    buffer.setData(xml);
    buffer.open(QIODevice::ReadOnly);

    // Called by the reader in the middle of its work, so the cancel falls at a known point of the
    // document instead of depending on the timing of another thread.
    struct CancelOnFirstReport : KivoProgressHandler
    {
        QBuffer* buffer = nullptr;
        std::atomic<bool> cancel{false};
        qint64 positionAtCancel = -1;
        void update(float) override {}
        void updateStep(float) override
        {
            // Only the first report sets the position. If later ones moved it along, the distance
            // measured at the end would look short however late the reader stopped.
            if (positionAtCancel < 0)
                positionAtCancel = buffer->pos();
            cancel.store(true);
        }
    } handler;
    handler.buffer = &buffer;
    KivoSceneImporter reader;
    reader.setProgressHandler(&handler);
    reader.setCancelFlag(&handler.cancel);
    int status = -1;
    try {
        reader.readDocument(&buffer, xml.size());
    } catch (KivoModelLoader::LoaderStatus thrown) {
        status = int(thrown);
    }
    EXPECT_EQ(status, int(KivoModelLoader::Cancelled));
    // Without a report the position would still be -1 and the distance below would mean nothing,
    // so the test ends here.
    ASSERT_GE(handler.positionAtCancel, 0) << "the reader reported progress";
    EXPECT_LE(buffer.pos() - handler.positionAtCancel, 2 << 16) << "read on after the cancel";
    EXPECT_LT(buffer.pos(), xml.size() / 2);
}
