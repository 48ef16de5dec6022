// Reading part STL files into a support mesh and finishing it: the accepted and rejected
// layouts, what a rejected file leaves behind, and the finished arrays of a known cube.
#include "KivoScopedDiagnostics.h"
#include "KivoSupportData.h"
#include "SupportMeshChecks.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace SupportTest;

namespace {

// Writes small binary STL files to temporary directories, reads them through initDataFromStl, and
// checks the result, the logged messages and the finished arrays. Rejections differ by their
// message, so a test swaps Qt's message handler for one that fills this list. The list is global
// because Qt takes a plain function as handler, with no object to pass along; each MessageCapture
// empties it, so two captures must not overlap.
QStringList g_messages;

void collect(QtMsgType, const QMessageLogContext&, const QString& text)
{
    g_messages.append(text);
}

// Debug messages emitted while it lives.
class MessageCapture
{
public:
    // Clearing comes first, so saw() reports only what is logged from here on. The earlier handler
    // is kept because the destructor has to put it back.
    MessageCapture()
    {
        g_messages.clear();
        m_previous = qInstallMessageHandler(collect);
    }
    ~MessageCapture() { qInstallMessageHandler(m_previous); }
    bool saw(const QString& text) const
    {
        for (const QString& m : g_messages)
            if (m.contains(text))
                return true;
        return false;
    }

private:
    QtMessageHandler m_previous;
};

// The QFile closes on return, which flushes the bytes, so the caller can read the path at once.
QString writeFile(const QTemporaryDir& dir, const QByteArray& bytes)
{
    const QString path = dir.filePath("part.stl");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

QByteArray truncated(QByteArray bytes, int drop)
{
    bytes.chop(drop);
    return bytes;
}

} // namespace

TEST(SupportDataStl, LayoutsAcceptedAndRejected)
{
    // The messages read here are debug and info ones, off unless switched on.
    KivoTest::ScopedDiagnostics diagnostics;
    const QVector<Triangle> two = {cube()[0], cube()[1]};
    QByteArray withExtra = stlBytes(cube(), 11);
    struct Case
    {
        const char* title;
        QByteArray bytes; // empty: no file at all
        bool ok;
        int triangles;
        const char* message;
    };
    // A binary STL is an 80-byte header, a 4-byte count and 50 bytes per triangle. The count may
    // be lower than the whole records that follow: 11 before 12 records still gives 12 triangles.
    // It may not be higher, as with 3 before 2 records, and 30 bytes left over after the whole
    // records are refused.
    const Case cases[] = {
        {"missing file", QByteArray(), false, 0, "open support File is error!"},
        {"under 84 bytes", QByteArray(83, '\0'), false, 0, "ModelLoader: error reading binary header triangle count"},
        {"count larger than the records", stlBytes(two, 3), false, 0, "support attachment not legal!"},
        {"one whole extra record", withExtra, true, 12, "read support File is finished"},
        {"partial trailing record", stlBytes(two, 1).append(QByteArray(30, '\0')), false, 0,
         "ModelLoader: end of file before triangle done reading"},
        {"empty 84-byte file", stlBytes({}), true, 0, "read support File is finished"},
        {"exact file", stlBytes(two), true, 2, "support attachment file is legal!"},
        {"missing attribute word of the last record", truncated(stlBytes(two), 2), false, 0,
         "support attachment not legal!"},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString path = c.bytes.isNull() ? dir.filePath("absent.stl") : writeFile(dir, c.bytes);
        KivoSupportData mesh;
        // Made inside the loop, so a case cannot pass on a message logged by the case before it.
        MessageCapture capture;
        const bool ok = KivoSupportData::initDataFromStl(&mesh, path);
        EXPECT_EQ(ok, c.ok) << c.title;
        EXPECT_TRUE(capture.saw(c.message)) << c.title << ": expected the message " << c.message;
        if (!c.ok) {
            EXPECT_EQ(mesh.getVertexArray(), nullptr) << c.title << ": a rejected file installs nothing";
            EXPECT_EQ(mesh.getIndexArray(), nullptr) << c.title;
            continue;
        }
        ASSERT_NE(mesh.getIndexArray(), nullptr) << c.title << ": the arrays exist, even when empty";
        EXPECT_EQ(mesh.getIndexArray()->size(), 3 * c.triangles) << c.title;
        EXPECT_EQ(mesh.getNormalArray()->size(), 3 * c.triangles) << c.title;
        EXPECT_EQ(mesh.getColorArray()->size(), 3 * c.triangles) << c.title;
    }
    EXPECT_FALSE(KivoSupportData::initDataFromStl(nullptr, QStringLiteral("/no/such/part.stl")))
        << "a missing file never reaches the target";
}

TEST(SupportDataStl, CubeFinishesWeldedCentredColouredAndTwinned)
{
    QTemporaryDir dir;
    // The stored normals point inward on purpose: only the winding decides.
    const QString path = writeFile(dir, stlBytes(cube(2.0f), -1, QVector3D(0, 0, -1)));
    KivoSupportData mesh;
    ASSERT_TRUE(KivoSupportData::initDataFromStl(&mesh, path));
    EXPECT_EQ(mesh.getVertexArray()->size(), 8) << "corners weld to the cube's eight vertices";
    // Twelve triangles have 36 corners. Normals and colours are held per corner, not per welded
    // vertex, hence 36 entries beside 8 positions.
    EXPECT_EQ(mesh.getIndexArray()->size(), 36);
    EXPECT_EQ(mesh.getNormalArray()->size(), 36);
    ASSERT_EQ(mesh.getColorArray()->size(), 36);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(mesh.getColorArray()->at(i), QVector4D(0, 0, 0, 1)) << "triangle 0's colour";
        EXPECT_EQ(mesh.getColorArray()->at(3 + i), QVector4D(1.0f / 255.0f, 0, 0, 1)) << "triangle 1's colour";
    }
    ASSERT_EQ(mesh.getHalfEdges()->size(), 36u);
    EXPECT_EQ(openHalfEdges(mesh), 0) << "a closed cube twins every half edge";
    const KivoBoundingBoxf b = box(mesh);
    EXPECT_EQ(b.min, QVector3D(-1, -1, -1)) << "centred on its bounding box";
    EXPECT_EQ(b.max, QVector3D(1, 1, 1));
    // Corner i belongs to triangle i / 3, so entries 0 and 6 open triangles 0 and 2. The file's
    // normal (0, 0, -1) already fits the bottom face; the top face is where the winding has to
    // override it.
    EXPECT_EQ(mesh.getNormalArray()->at(0), QVector3D(0, 0, -1)) << "bottom face normal from its winding";
    EXPECT_EQ(mesh.getNormalArray()->at(6), QVector3D(0, 0, 1)) << "top face normal from its winding";
    EXPECT_GT(signedVolume(mesh), 0.0);
}

TEST(SupportDataStl, WeldToleranceIsTenMicrons)
{
    struct Case
    {
        float shift;
        int vertices;
    };
    // The triangles share the edge from b to c2, and nudge shifts the second one's copy of both
    // ends. At 0.5e-5 they merge and 6 corners become 4 vertices; at 2e-5 all 6 remain.
    for (const Case& c : {Case{0.5e-5f, 4}, Case{2e-5f, 6}}) {
        QTemporaryDir dir;
        const QVector3D a(0, 0, 0), b(1, 0, 0), c2(0, 1, 0), d(1, 1, 0);
        const QVector3D nudge(c.shift, 0, 0);
        const QString path = writeFile(dir, stlBytes({{a, b, c2}, {b + nudge, d, c2 + nudge}}));
        KivoSupportData mesh;
        ASSERT_TRUE(KivoSupportData::initDataFromStl(&mesh, path));
        EXPECT_EQ(mesh.getVertexArray()->size(), c.vertices) << "corners " << c.shift << " apart";
    }
}

TEST(SupportDataStl, CentringTwiceChangesNothing)
{
    KivoSupportData mesh;
    mesh.setVertexArray(QSharedPointer<QVector<QVector3D>>::create(QVector<QVector3D>{{0, 0, 0}, {2, 4, 6}}));
    mesh.correctVertexArray();
    // A copy of the values, not of the shared pointer, as centring may rewrite the same array. The
    // first call subtracts the box's middle, (1, 2, 3); by the second call the middle is zero.
    const QVector<QVector3D> once = *mesh.getVertexArray();
    mesh.correctVertexArray();
    EXPECT_EQ(*mesh.getVertexArray(), once);
    EXPECT_EQ(once.first(), QVector3D(-1, -2, -3));
    EXPECT_EQ(mesh.getOwnBoundBox().max, QVector3D(1, 2, 3));
}
