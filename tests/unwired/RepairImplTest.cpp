// The standalone repair tool on generated meshes: the written file byte by byte, holes filled
// and left, non-manifold edges, output names, suffixes and the failure box.
#include "KivoModalAnswerer.h"
#include "KivoRepairTool.h"
#include "RepairImpl.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <vector>

namespace {

using Triangle = std::array<QVector3D, 3>;

// Small meshes are written to a temporary folder, given to RepairImpl by path and checked in one
// of two ways. onRepairMesh() handles a list of files and announces the output names through
// sig_finished, while open() followed by repairMesh() leaves the result in memory for mesh() to
// show. Triangles pass through binarySTL() both as input and as expected output, and isClosed()
// judges the repaired topology. The last test goes through KivoRepairTool and its static progress
// callback instead.
std::vector<Triangle> cube()
{
    const QVector3D p[8] = {{0, 0, 0},  {10, 0, 0},  {10, 10, 0},  {0, 10, 0},
                            {0, 0, 10}, {10, 0, 10}, {10, 10, 10}, {0, 10, 10}};
    // Two triangles per side, wound so that the normals point outwards: {0, 2, 1} on the bottom
    // gives a normal along -z. Entries 2 and 3 are the top, and the hole test erases them by
    // position.
    const int f[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                          {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
    std::vector<Triangle> result;
    for (const auto& t : f)
        result.push_back({p[t[0]], p[t[1]], p[t[2]]});
    return result;
}

// STL numbers are little-endian whatever the byte order of the machine.
void putFloat(QByteArray& out, float v)
{
    char b[4];
    qToLittleEndian<float>(v, b);
    out.append(b, 4);
}

// A binary STL written here independently of the tool.
QByteArray binarySTL(const std::vector<Triangle>& triangles, const QByteArray& header = QByteArray(80, ' '))
{
    // The format fixes the header at 80 bytes, so a header passed in must already have that
    // length.
    QByteArray out = header;
    char count[4];
    qToLittleEndian<quint32>(quint32(triangles.size()), count);
    out.append(count, 4);
    for (const Triangle& t : triangles) {
        QVector3D n = QVector3D::crossProduct(t[1] - t[0], t[2] - t[0]);
        // A triangle without area keeps a zero normal, which avoids a division by zero.
        if (n.length() > 0)
            n /= n.length();
        for (const QVector3D& p : {n, t[0], t[1], t[2]}) {
            putFloat(out, p.x());
            putFloat(out, p.y());
            putFloat(out, p.z());
        }
        // The attribute field ends each record at 50 bytes: twelve floats and these two. The cube
        // therefore takes 80 + 4 + 12 * 50 = 684 bytes.
        out.append(2, '\0');
    }
    return out;
}

// A short write counts as a failure too, not just a file that cannot be opened.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Every undirected edge has two triangles and no directed edge repeats.
bool isClosed(const KivoRepairMesh& mesh)
{
    std::map<std::pair<quint32, quint32>, int> directed;
    // Keeps the direction, so 2-5 and 5-2 are separate keys; two neighbours wound against each
    // other would count the same key twice.
    for (const auto& f : mesh.faces)
        for (int k = 0; k < 3; ++k)
            ++directed[{f[k], f[(k + 1) % 3]}];
    // Each edge must occur once in its direction and have its reverse: a missing reverse is a rim,
    // a count of 2 is a flipped neighbour or an extra face.
    for (const auto& e : directed)
        if (e.second != 1 || !directed.count({e.first.second, e.first.first}))
            return false;
    // A mesh without faces passes the loop, so it is refused here.
    return !mesh.faces.empty();
}

class RepairImplTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }

    QTemporaryDir dir;
    RepairImpl impl;
};

} // namespace

TEST_F(RepairImplTest, aClosedCubeIsWrittenByteForByte)
{
    ASSERT_TRUE(writeFile(path("cube.stl"), binarySTL(cube())));
    QSignalSpy finished(&impl, &RepairImpl::sig_finished);
    // The run is synchronous: the signal has been emitted by the time the call returns, so no
    // event loop is needed.
    impl.onRepairMesh({path("cube.stl")});
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.first().first().toStringList(), QStringList{path("cube_repaired.stl")});

    QByteArray header("COLOR=\x7f\x7f\x7f MATERIAL=\x7f\x7f\x7f \x7f\x7f\x7f \x7f\x7f\x7f");
    header = header.leftJustified(80, ' ');
    QFile out(path("cube_repaired.stl"));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    // The input header was all spaces, so the tool writes its own. Equality also requires the
    // order of triangles and corners and the normals to stay as they were.
    EXPECT_EQ(out.readAll(), binarySTL(cube(), header));
    EXPECT_EQ(impl.getDir(), QDir(dir.path()).absolutePath());
}

TEST_F(RepairImplTest, holesUnderTheLimitCloseAndLargerOnesStay)
{
    std::vector<Triangle> open = cube();
    // Leaves ten triangles around a square hole of four edges.
    open.erase(open.begin() + 2, open.begin() + 4); // the top face
    ASSERT_TRUE(writeFile(path("open.stl"), binarySTL(open)));
    QString error;
    ASSERT_TRUE(impl.open(path("open.stl"), error, nullptr, nullptr)) << error.toStdString();
    // Makes sure that opening alone does not close the hole, so the later check tests
    // repairMesh().
    EXPECT_FALSE(isClosed(impl.mesh()));
    ASSERT_TRUE(impl.repairMesh(error, nullptr)) << error.toStdString();
    EXPECT_TRUE(isClosed(impl.mesh())) << "the missing face is filled, consistently oriented";
    // Ten remaining triangles plus two that fill the square, with no extra vertices in the middle
    // of the patch.
    EXPECT_EQ(impl.mesh().faces.size(), 12u);

    // A disc of 320 rim edges: one hole past the limit, which the repair leaves and accepts.
    std::vector<Triangle> disc;
    const int rim = 320;
    for (int i = 0; i < rim; ++i) {
        const double a = 2 * M_PI * i / rim, b = 2 * M_PI * (i + 1) / rim;
        disc.push_back({QVector3D(0, 0, 0), QVector3D(float(20 * std::cos(a)), float(20 * std::sin(a)), 0),
                        QVector3D(float(20 * std::cos(b)), float(20 * std::sin(b)), 0)});
    }
    ASSERT_TRUE(writeFile(path("disc.stl"), binarySTL(disc)));
    ASSERT_TRUE(impl.open(path("disc.stl"), error, nullptr, nullptr));
    EXPECT_TRUE(impl.repairMesh(error, nullptr)) << "a hole of 320 edges is not treated";
    // No triangle is added across the rim and none is lost.
    EXPECT_EQ(impl.mesh().faces.size(), std::size_t(rim));
}

TEST_F(RepairImplTest, anEdgeOfThreeFacesLosesTheSmallest)
{
    std::vector<Triangle> mesh = cube();
    // The fin's area is about 3.5 (base 10, height about 0.71) against 50 for each cube triangle,
    // so it is clearly the smallest of the three at that edge.
    const QVector3D apex(5, -0.5f, -0.5f); // a small fin on the edge (0,0,0)-(10,0,0)
    mesh.push_back({QVector3D(0, 0, 0), QVector3D(10, 0, 0), apex});
    ASSERT_TRUE(writeFile(path("fin.stl"), binarySTL(mesh)));
    QString error;
    ASSERT_TRUE(impl.open(path("fin.stl"), error, nullptr, nullptr));
    ASSERT_TRUE(impl.repairMesh(error, nullptr)) << error.toStdString();
    EXPECT_TRUE(isClosed(impl.mesh()));
    // Thirteen triangles went in; only the fin may go, since losing a cube face would open a hole.
    EXPECT_EQ(impl.mesh().faces.size(), 12u);
    for (const QVector3D& v : impl.mesh().vertices)
        EXPECT_NE(v, apex) << "the fin and its vertex are gone";
}

TEST_F(RepairImplTest, outputNamesReplaceTheLastSuffixOfTheFileName)
{
    const struct
    {
        QString in, out;
    } cases[] = {
        {"/m/part.STL", "/m/part_repaired.stl"},
        {"/m/part.old.obj", "/m/part.old_repaired.stl"},
        {"/m.d/part", "/m.d/part_repaired.stl"},
        {"part.qobj", "part_repaired.stl"},
    };
    // Only a dot in the file name starts a suffix: "part.old.obj" loses just ".obj", and the dot
    // in the folder "/m.d" is left alone. None of these paths is created.
    for (const auto& c : cases)
        EXPECT_EQ(RepairImpl::outputName(c.in), c.out) << c.in.toStdString();
}

TEST_F(RepairImplTest, objSuffixesInAnyCaseReadAsObj)
{
    // The same cube as cube(), but OBJ counts vertices from 1: "f 1 3 2" is {0, 2, 1} there.
    QByteArray obj = "v 0 0 0\nv 10 0 0\nv 10 10 0\nv 0 10 0\nv 0 0 10\nv 10 0 10\nv 10 10 10\nv 0 10 10\n"
                     "f 1 3 2\nf 1 4 3\nf 5 6 7\nf 5 7 8\nf 1 2 6\nf 1 6 5\nf 2 3 7\nf 2 7 6\nf 3 4 8\nf 3 8 7\n"
                     "f 4 1 5\nf 4 5 8\n";
    for (const char* name : {"a.Obj", "b.qobj", "c.OBJ"}) {
        ASSERT_TRUE(writeFile(path(name), obj));
        QString error;
        ASSERT_TRUE(impl.open(path(name), error, nullptr, nullptr)) << name << ' ' << error.toStdString();
        EXPECT_EQ(impl.mesh().faces.size(), 12u) << name;
        // The twelve faces share their corners, so the eight vertices must not be multiplied per
        // face.
        EXPECT_EQ(impl.mesh().vertices.size(), 8u) << name;
    }
}

TEST_F(RepairImplTest, failuresShowTheLoadTemplateAndEndTheRun)
{
    ASSERT_TRUE(writeFile(path("good.stl"), binarySTL(cube())));
    ASSERT_TRUE(writeFile(path("model.ply"), "ply\n"));
    const struct
    {
        const char* file;
        QString reason;
    } cases[] = {{"missing.stl", QStringLiteral("Can't open file")},
                 {"model.ply", QStringLiteral("Unknown file format")}};
    for (const auto& c : cases) {
        // A new spy for each case, so the count below covers this run alone.
        QSignalSpy finished(&impl, &RepairImpl::sig_finished);
        QString shown;
        // onRepairMesh() stays inside the modal box until it closes, so the answerer has to be
        // waiting beforehand. It collects the label texts first and then closes the box, which
        // lets the call return.
        new KivoTest::ModalAnswerer([&shown](QWidget* box) {
            for (const QLabel* label : box->findChildren<QLabel*>())
                shown += label->text() + QLatin1Char('\n');
            box->close();
        });
        // The valid file comes second, so an output for it would show that the run had gone on
        // after the failure.
        impl.onRepairMesh({path(c.file), path("good.stl")});
        // The box names the file without folder or suffix: "missing.stl" appears as "missing".
        const QString base = QFileInfo(QString::fromLatin1(c.file)).completeBaseName();
        EXPECT_TRUE(shown.contains(QStringLiteral("Error encountered while loading file:\"%1\"").arg(base)))
            << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("Error details: ") + c.reason)) << shown.toStdString();
        EXPECT_EQ(finished.size(), 0) << "no result after a failure";
        EXPECT_FALSE(QFile::exists(path("good_repaired.stl"))) << "the run ends at the failing file";
    }
}

TEST(KivoRepairTool, relaysAnEmptyRunAndThrottlesProgress)
{
    KivoRepairTool tool;
    EXPECT_EQ(tool.size(), QSize(400, 50));
    // The callback is static and reaches the progress bar through this pointer, so a tool must
    // have been built before QCallBack() is used.
    ASSERT_NE(KivoRepairTool::qb, nullptr);
    QSignalSpy finished(&tool, &KivoRepairTool::sig_finished);
    // Emitting the tool's own signal starts the run, and the result comes back before the emit
    // returns.
    emit tool.sig_repairMesh(QStringList());
    ASSERT_EQ(finished.size(), 1) << "an empty list gives an empty result at once";
    EXPECT_TRUE(finished.first().first().toStringList().isEmpty());
    const int before = KivoRepairTool::qb->value();
    // A true result is expected whether or not the bar moves.
    EXPECT_TRUE(KivoRepairTool::QCallBack(42, ""));
    EXPECT_TRUE(KivoRepairTool::QCallBack(42, ""));
    EXPECT_EQ(KivoRepairTool::qb->value(), before) << "the first position only starts the clock; a repeat is ignored";
}
