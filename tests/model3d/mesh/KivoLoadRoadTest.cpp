// A file's whole road through the loader (real readers, weld, passes) against the plain welding
// rule: the same vertices to the bit, the same triangles in the same order and orientation, on
// the corpus models, the scanned bunny and inputs made to catch a weld that merges or splits
// differently (signed zeros, NaN corners, repeated triangles, corners just inside and just
// outside the tolerance).
#include "KivoGeneratePickColorFunctor.h"
#include "KivoMeshBuilder.h"
#include "KivoModelData.h"
#include "KivoModelInstance.h"
#include "KivoModelLoader.h"
#include "KivoSTLImporter.h"
#include "KivoTestSupport.h"
#include "ReaderFixtures.h"
#include "WeldReference.h"

#include <QFile>
#include <QHash>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

const char* const kBunnyFile = "/usr/share/glmark2/models/bunny.obj";

bool finite(const QVector3D& p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y()) && std::isfinite(p.z());
}

struct Expected
{
    QVector<QVector3D> vertices;
    QVector<unsigned int> indices;
};

// What a load must give by the rule: triangles with a corner that is no number dropped, the
// tolerant ordered-map weld in corner order, triangles left with a repeated corner dropped,
// centred as the mesh centres itself.
Expected byTheRule(const QVector<QVector3D>& soup)
{
    QVector<QVector3D> kept;
    for (int t = 0; t + 2 < soup.size(); t += 3)
        if (finite(soup[t]) && finite(soup[t + 1]) && finite(soup[t + 2]))
            kept << soup[t] << soup[t + 1] << soup[t + 2];
    QVector<QVector3D> vertices;
    QVector<unsigned int> welded;
    WeldReference::weld(kept, vertices, welded);
    Expected expected;
    for (int t = 0; t + 2 < welded.size(); t += 3) {
        const unsigned int a = welded[t], b = welded[t + 1], c = welded[t + 2];
        if (a != b && b != c && a != c)
            expected.indices << a << b << c;
    }
    KivoModelData model;
    model.setVertexArray(QSharedPointer<QVector<QVector3D>>::create(vertices));
    model.correctVertexArray();
    expected.vertices = *model.getVertexArray();
    return expected;
}

QByteArray number(float v)
{
    if (std::isnan(v))
        return "nan";
    // Nine significant digits give every float back exactly; "-0" keeps its sign.
    return std::signbit(v) && v == 0.0f ? QByteArray("-0") : QByteArray::number(double(v), 'g', 9);
}

// An AMF of one object with one mesh and one volume: the soup's positions, distinct by their
// bits in order of first appearance, and the triangles naming them. With `twice`, the odd
// triangles name a second vertex of the same bits, as files that repeat positions do.
QByteArray loneMeshAMF(const QVector<QVector3D>& soup, bool twice)
{
    QHash<QByteArray, unsigned int> seen;
    QByteArray vertices, triangles;
    QVector<unsigned int> corners;
    for (int c = 0; c < soup.size(); ++c) {
        const QVector3D& p = soup[c];
        const QByteArray bits =
            QByteArray(reinterpret_cast<const char*>(&p), int(sizeof p)) + (twice && c / 3 % 2 ? "+" : "");
        auto it = seen.find(bits);
        if (it == seen.end()) {
            it = seen.insert(bits, unsigned(seen.size()));
            vertices += "<vertex><coordinates><x>" + number(p.x()) + "</x><y>" + number(p.y()) + "</y><z>"
                + number(p.z()) + "</z></coordinates></vertex>\n";
        }
        corners << it.value();
    }
    for (int t = 0; t + 2 < corners.size(); t += 3)
        triangles += "<triangle><v1>" + QByteArray::number(corners[t]) + "</v1><v2>"
            + QByteArray::number(corners[t + 1]) + "</v2><v3>" + QByteArray::number(corners[t + 2])
            + "</v3></triangle>\n";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<amf unit=\"millimeter\"><object id=\"0\"><mesh><vertices>\n"
        + vertices + "</vertices><volume>\n" + triangles + "</volume></mesh></object></amf>\n";
}

// Corners that a weld differing from the rule would treat differently: a signed zero after its
// positive twin, a triangle listed twice, corners 0.5e-5 apart (one vertex) and 2e-5 apart (two),
// a triangle the weld makes degenerate, and, with `nan`, a triangle with a corner that is no
// number (the reader drops it).
QVector<QVector3D> adversarialSoup(bool nan)
{
    const float z = -0.0f;
    QVector<QVector3D> soup{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    soup << QVector3D(z, z, z) << QVector3D(0, 0, 1) << QVector3D(1, 0, 0);
    soup << QVector3D(0, 0, 0) << QVector3D(1, 0, 0) << QVector3D(0, 1, 0);
    soup << QVector3D(2, 0, 0) << QVector3D(2.000005f, 1, 0) << QVector3D(2, 0, 1);
    soup << QVector3D(2.000005f, 0, 0) << QVector3D(2, 1, 0) << QVector3D(2.00002f, 0, 1);
    soup << QVector3D(3, 0, 0) << QVector3D(3.000004f, 0, 0) << QVector3D(3, 1, 0);
    if (nan)
        soup << QVector3D(4, 0, 0) << QVector3D(std::numeric_limits<float>::quiet_NaN(), 0, 0) << QVector3D(4, 1, 0);
    soup << QVector3D(z, 1, z) << QVector3D(1, z, 0) << QVector3D(0, 0, 1);
    return soup;
}

// The bunny three times side by side with the adversarial corners between the copies: a soup
// large enough for the two-thread weld.
QVector<QVector3D> bunnyRow()
{
    const QVector<QVector3D> bunny = WeldReference::objSoup(QString::fromLatin1(kBunnyFile));
    QVector<QVector3D> soup;
    for (int copy = 0; copy < 3; ++copy) {
        for (const QVector3D& p : bunny)
            soup << p + QVector3D(0.5f * float(copy), 0, 0);
        soup << adversarialSoup(false);
    }
    return soup;
}

KivoModelLoader::ModelInfo load(const QString& path)
{
    KivoModelLoader loader;
    QSignalSpy finished(&loader, &KivoModelLoader::loadModelFinished);
    loader.loadModels({path});
    return finished.count() ? finished.at(0).at(0).value<KivoModelLoader::ModelInfo>() : KivoModelLoader::ModelInfo();
}

void expectTheRule(const QString& path, const Expected& expected)
{
    SCOPED_TRACE(path.toStdString());
    const KivoModelLoader::ModelInfo info = load(path);
    ASSERT_EQ(info.items.size(), 1);
    ASSERT_TRUE(info.items[0].loaded) << info.items[0].failure.toStdString();
    const KivoModelData* mesh = info.items[0].instance->getModelData();
    const QVector<QVector3D>& vertices = *mesh->getVertexArray();
    const QVector<unsigned int>& indices = *mesh->getIndexArray();
    ASSERT_EQ(vertices.size(), expected.vertices.size()) << "the weld merged or split differently";
    for (int v = 0; v < vertices.size(); ++v)
        ASSERT_EQ(std::memcmp(&vertices[v], &expected.vertices[v], sizeof(QVector3D)), 0)
            << "vertex " << v << " is not the first position the rule keeps";
    ASSERT_EQ(indices, expected.indices) << "triangles in another order or orientation";
    // The per-triangle arrays follow the triangles the weld kept, whatever count the file
    // announced.
    const int triangles = indices.size() / 3;
    const QVector<QVector4D>& colors = *mesh->getColorArray();
    ASSERT_EQ(colors.size(), 3 * triangles);
    for (int t = 0; t < triangles; ++t)
        ASSERT_EQ(colors[3 * t + 2], KivoGeneratePickColorFunctor::colorOf(t)) << t;
    const std::vector<HalfEdge>& halfEdges = *mesh->getHalfEdgeArray();
    ASSERT_EQ(halfEdges.size(), std::size_t(3 * triangles));
    for (int h = 0; h < 3 * triangles; ++h) {
        const HalfEdge& edge = halfEdges[std::size_t(h)];
        ASSERT_EQ(edge.vertex, indices[h]) << h;
        ASSERT_EQ(edge.next, unsigned(h % 3 == 2 ? h - 2 : h + 1)) << h;
        ASSERT_EQ(edge.flag, 0) << h;
    }
    // The twins and the closed flag as the half edges of the rule's arrays give them, built alone.
    KivoModelData reference;
    reference.setVertexArray(QSharedPointer<QVector<QVector3D>>::create(expected.vertices));
    reference.setIndiceArray(QSharedPointer<QVector<unsigned int>>::create(expected.indices));
    TriangleIndexFunctor<KivoTopologyFunctor> topology;
    EXPECT_EQ(info.items[0].closed, KivoMeshBuilder::buildHalfEdges(reference, topology));
    for (int h = 0; h < 3 * triangles; ++h)
        ASSERT_EQ(halfEdges[std::size_t(h)].twin, (*reference.getHalfEdgeArray())[std::size_t(h)].twin) << h;
    const std::vector<FacetTri>& faces = *mesh->getFaceArray();
    ASSERT_EQ(faces.size(), std::size_t(triangles));
    for (int t = 0; t < triangles; ++t)
        ASSERT_EQ(faces[std::size_t(t)].firstHalfEdge, unsigned(3 * t)) << t;
    EXPECT_EQ(mesh->getNormalArray()->size(), 3 * triangles);
}

void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Writes each case's bytes (`name`, `bytes`) to "<name>.stl" in a fresh folder and hands one
// importer, the path and the case to `check`, in order.
template <class Cases, class Check> void forEachSTLFile(const Cases& cases, Check&& check)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    KivoSTLImporter importer;
    for (const auto& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name) + ".stl");
        write(path, c.bytes);
        check(importer, path, c);
    }
}

} // namespace

TEST(KivoLoadRoad, BinarySTLAndAMFWeldAsTheRuleOnCorpusAndAdversarialSoups)
{
    struct Case
    {
        const char* name;
        QVector<QVector3D> soup;
        bool amf; // the two-thread soup is loaded as STL only, to keep the test short
    };
    ASSERT_TRUE(QFile::exists(QString::fromLatin1(kBunnyFile))) << "glmark2-data is not installed";
    QVector<Case> cases{{"adversarial", adversarialSoup(false), true},
                        {"adversarial-nan", adversarialSoup(true), true},
                        {"bunny-row", bunnyRow(), false}};
    for (const char* model : {"spot", "cow", "teapot", "suzanne"}) {
        const QString path = KivoTest::corpusDir() + "/obj/" + model + ".obj";
        ASSERT_TRUE(QFile::exists(path)) << "corpus file missing: " << path.toStdString();
        cases.append({model, WeldReference::objSoup(path), true});
    }
    ASSERT_GT(cases.last().soup.size() / 3, 0);
    ASSERT_GT(cases[2].soup.size(), 1 << 19) << "the bunny row must take the two-thread weld";

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Expected expected = byTheRule(c.soup);
        const QString stl = dir.filePath(QString::fromLatin1(c.name) + ".stl");
        write(stl, ReaderFixtures::binarySTL(c.soup));
        expectTheRule(stl, expected);
        if (!c.amf)
            continue;
        for (const bool twice : {false, true}) {
            const QString amf = dir.filePath(QString::fromLatin1(c.name) + (twice ? "-twice.amf" : ".amf"));
            write(amf, ReaderFixtures::zip({{"model.amf", loneMeshAMF(c.soup, twice)}}));
            expectTheRule(amf, expected);
        }
    }
}

TEST(KivoLoadRoad, OnlyABinarySTLWhoseSizeMatchesItsHeaderAnnouncesItsTriangles)
{
    const QVector<QVector3D> cube = ReaderFixtures::cubeSoup();
    const QByteArray binary = ReaderFixtures::binarySTL(cube);
    struct Case
    {
        const char* name;
        QByteArray bytes;
        qint64 announced;
    };
    const Case cases[] = {
        {"binary", binary, 12},
        {"ascii", ReaderFixtures::asciiSTL(cube), -1},
        {"cut short", binary.left(binary.size() - 50), -1},
        {"padded", binary + QByteArray(10, '\0'), -1},
        {"no triangles", ReaderFixtures::binarySTL({}), -1},
        {"header only", binary.left(80), -1},
        {"empty", QByteArray(), -1},
    };
    forEachSTLFile(cases, [](KivoSTLImporter& importer, const QString& path, const Case& c) {
        EXPECT_EQ(importer.announcedTriangles(path), c.announced) << c.name;
    });
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    EXPECT_EQ(KivoSTLImporter().announcedTriangles(empty.filePath("missing.stl")), -1);
}

// The weld skips its own look for coordinates that are not finite only where the read looked at
// every one: a binary STL whose coordinates are all finite. Each read tells afresh.
TEST(KivoLoadRoad, OnlyABinarySTLReadWithEveryCoordinateFiniteSparesTheWeldItsLook)
{
    const QVector<QVector3D> cube = ReaderFixtures::cubeSoup();
    QVector<QVector3D> withNaN = cube;
    withNaN[4].setZ(std::numeric_limits<float>::quiet_NaN());
    QVector<QVector3D> withInfinity = cube;
    withInfinity[30].setX(-std::numeric_limits<float>::infinity());
    struct Case
    {
        const char* name;
        QByteArray bytes;
        bool finite;
    };
    const Case cases[] = {
        {"binary", ReaderFixtures::binarySTL(cube), true},
        {"binary with a NaN", ReaderFixtures::binarySTL(withNaN), false},
        {"binary again", ReaderFixtures::binarySTL(cube), true},
        {"binary with an infinity", ReaderFixtures::binarySTL(withInfinity), false},
        {"ascii", ReaderFixtures::asciiSTL(cube), false},
    };
    forEachSTLFile(cases, [](KivoSTLImporter& importer, const QString& path, const Case& c) {
        KivoModelData mesh;
        importer.readFile(path, &mesh);
        EXPECT_EQ(importer.lastReadFinite(), c.finite) << c.name;
    });
}

TEST(KivoLoadRoad, ColoursMadeBesideTheReadStopAtTheLoadersCancel)
{
    std::atomic<bool> cancel{true};
    EXPECT_TRUE(KivoMeshBuilder::countArrays(1 << 22, &cancel).colors.isNull())
        << "a cancelled load does not wait for the arrays of the count it was announced";
    cancel = false;
    const QSharedPointer<QVector<QVector4D>> colors = KivoMeshBuilder::pickColors(70000, &cancel);
    ASSERT_FALSE(colors.isNull());
    ASSERT_EQ(colors->size(), 3 * 70000);
    for (const int t : {0, 65535, 65536, 69999})
        EXPECT_EQ(colors->at(3 * t + 1), KivoGeneratePickColorFunctor::colorOf(t)) << t;
}
