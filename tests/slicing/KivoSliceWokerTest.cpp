// The slicing job: plane heights, contours, layer parameters, print time, cancel and refusals.
#include "KivoLayerUnionCheck.h"
#include "KivoOpenScan.h"
#include "KivoSliceTestScene.h"
#include "KivoSliceWoker.h"

#include "IKivoJobPackageOutput.h"
#include "KivoCrossOS.h"
#include "KivoLayerFilter.h"
#include "KivoSliceConfigureModel.h"
#include "KivoSliceSettingManager.h"
#include "KivoTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLineF>
#include <QPainterPath>
#include <QSignalSpy>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>

using KivoSliceTest::box;
using KivoSliceTest::FakeScene;
using KivoSliceTest::sliceMesh;
using KivoTest::OpenScan::filled;
using KivoTest::OpenScan::withoutTriangles;
namespace Meshes = KivoTest::Meshes;

namespace {

const QString kPrinter = QStringLiteral("Test Printer"); // not in the table: 2560 × 1600, 75 µm

SliceSegment workerSegment(double thickness, double upRatio = 1.0)
{
    SliceSegment s;
    s.thickness = thickness;
    s.upRatio = upRatio;
    s.exposure = 2.0f;
    s.cooldown = 3;
    s.speed = 5;
    s.height = 8;
    s.infill = 10;
    return s;
}

double area(const QPolygonF& p)
{
    return KivoSliceTest::signedArea(p);
}

QStringList jobFiles()
{
    return KivoSliceTest::historyFiles();
}

class SliceJob : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const QString& path : jobFiles())
            QFile::remove(path);
        worker = std::make_unique<KivoSliceWoker>();
        auto source = std::make_unique<FakeScene>();
        scene = source.get();
        worker->setSliceSource(std::move(source));
        worker->updateType(kPrinter);
        worker->nameChanged(QStringLiteral("job"));
        worker->setThreadCount(2);
    }

    void setRange(double start, double end, QVector<SliceSegment> segments)
    {
        SliderInfo info;
        info.startHeight = start;
        info.endHeight = end;
        info.segments = segments;
        worker->onSliderInfoChanged(info);
    }

    // Runs a whole job on this thread; returns the failure code or 0 with `task` filled.
    int run()
    {
        QSignalSpy finished(worker.get(), &KivoSliceWoker::sliceWorkFinished);
        QSignalSpy failed(worker.get(), &KivoSliceWoker::sliceWorkFailed);
        worker->onSlicingModel();
        EXPECT_EQ(finished.count() + failed.count(), 1) << "exactly one outcome signal";
        if (!failed.isEmpty())
            return failed.first().first().toInt();
        task = finished.first().first().value<KivoSliceWoker::SliceTaskInfo>();
        return 0;
    }

    std::unique_ptr<KivoSliceWoker> worker;
    FakeScene* scene = nullptr;
    KivoSliceWoker::SliceTaskInfo task;
};

} // namespace

TEST_F(SliceJob, CubeGivesTheSameSquareInEveryLayer)
{
    // Two meshes of the same cube whose triangles start at different corners.
    Meshes::IndexedMesh rotated = Meshes::cube(10.0f);
    for (int k = 0; k < rotated.triangleCount(); ++k)
        std::rotate(rotated.indices.begin() + 3 * k, rotated.indices.begin() + 3 * k + 1 + k % 2,
                    rotated.indices.begin() + 3 * k + 3);
    for (const Meshes::IndexedMesh& mesh : {Meshes::cube(10.0f), rotated}) {
        scene->input.models = {sliceMesh(mesh)};
        setRange(0.05, 10.0, {workerSegment(0.1)});
        worker->spawnPreprocessLayers(nullptr);
        const QVector<double> planes = worker->planeHeights();
        ASSERT_EQ(planes.size(), 100);
        EXPECT_DOUBLE_EQ(planes.first(), 0.05);
        EXPECT_NEAR(planes.last(), 9.95, 1e-9);
        ASSERT_EQ(worker->modelLayers().size(), 100);
        for (int k = 0; k < 100; ++k) {
            const QVector<QPolygonF>& layer = worker->modelLayers()[k];
            ASSERT_EQ(layer.size(), 1) << "layer " << k;
            // The closing crossing is computed from the other end of the edge: equal within rounding.
            EXPECT_NEAR(QLineF(layer[0].first(), layer[0].last()).length(), 0.0, 1e-5) << "closed, layer " << k;
            EXPECT_NEAR(area(layer[0]), 100.0, 1e-4) << "counter-clockwise square, layer " << k;
            const QRectF bounds = layer[0].boundingRect();
            EXPECT_NEAR(bounds.left(), 0.0, 1e-6) << "layer " << k;
            EXPECT_NEAR(bounds.top(), 0.0, 1e-6) << "layer " << k;
            EXPECT_NEAR(bounds.right(), 10.0, 1e-6) << "layer " << k;
            EXPECT_NEAR(bounds.bottom(), 10.0, 1e-6) << "layer " << k;
        }
    }
}

TEST_F(SliceJob, SphereLayerAreasFollowTheCircle)
{
    const float r = 10.0f;
    scene->input.models = {sliceMesh(Meshes::translated(Meshes::uvSphere(96, 48, r), QVector3D(0, 0, r)))};
    setRange(0.25, 20.0, {workerSegment(0.5)});
    worker->spawnPreprocessLayers(nullptr);
    const QVector<double> planes = worker->planeHeights();
    for (int k = 0; k < planes.size(); ++k) {
        const double d = planes[k] - r;
        if (std::fabs(d) > 0.9 * r)
            continue; // near the poles the facets dominate
        const double expected = M_PI * (r * r - d * d);
        ASSERT_EQ(worker->modelLayers()[k].size(), 1);
        EXPECT_NEAR(area(worker->modelLayers()[k][0]) / expected, 1.0, 0.01) << "z = " << planes[k];
    }
}

TEST_F(SliceJob, ThreadsDoNotChangeTheContours)
{
    // Large enough (29,000 half edges) for the buckets and planes to be spread over threads.
    scene->input.models = {sliceMesh(Meshes::translated(Meshes::uvSphere(100, 50, 10.0f), QVector3D(0, 0, 10))),
                           sliceMesh(Meshes::withoutTriangle(Meshes::cube(10.0f), 3), false)};
    setRange(0.05, 20.0, {workerSegment(0.05)});
    worker->setThreadCount(1);
    worker->spawnPreprocessLayers(nullptr);
    const QVector<QVector<QPolygonF>> single = worker->modelLayers();
    worker->setThreadCount(3);
    worker->spawnPreprocessLayers(nullptr);
    ASSERT_GE(single.size(), 399);
    EXPECT_TRUE(worker->modelLayers() == single) << "same contours, same order, same starting points";
}

TEST_F(SliceJob, MirroredModelsSliceMirroredWithTheSameOrientation)
{
    // A prism over the right triangle (0,0) (10,0) (0,5).
    Meshes::IndexedMesh prism;
    prism.vertices = {QVector3D(0, 0, 0),  QVector3D(10, 0, 0),  QVector3D(0, 5, 0),
                      QVector3D(0, 0, 10), QVector3D(10, 0, 10), QVector3D(0, 5, 10)};
    prism.indices = {0, 2, 1, 3, 4, 5, 0, 1, 4, 0, 4, 3, 1, 2, 5, 1, 5, 4, 2, 0, 3, 2, 3, 5};
    scene->input.models = {sliceMesh(prism), sliceMesh(KivoSliceTest::mirroredX(prism), true)};
    setRange(0.05, 10.0, {workerSegment(0.5)});
    worker->spawnPreprocessLayers(nullptr);
    for (const QVector<QPolygonF>& layer : worker->modelLayers()) {
        ASSERT_EQ(layer.size(), 2);
        EXPECT_NEAR(area(layer[0]), 25.0, 1e-4);
        EXPECT_NEAR(area(layer[1]), 25.0, 1e-4) << "a mirrored model is traced the other way round";
        EXPECT_NEAR(layer[1].boundingRect().left(), -10.0, 1e-5);
        EXPECT_NEAR(layer[1].boundingRect().right(), 0.0, 1e-5);
    }
}

TEST_F(SliceJob, PlanesFollowTheSegments)
{
    scene->input.models = {sliceMesh(Meshes::cube(10.0f))};
    setRange(0.05, 10.0, {workerSegment(0.1, 0.5), workerSegment(0.05)});
    worker->spawnPreprocessLayers(nullptr);
    const QVector<double> planes = worker->planeHeights();
    ASSERT_EQ(planes.size(), 50 + 99);
    EXPECT_NEAR(planes[49], 4.95, 1e-9);
    EXPECT_NEAR(planes[50], 5.05, 1e-9) << "the first plane at or above the workerSegment's lower end";
    EXPECT_NEAR(planes[51], 5.10, 1e-9);

    // A first workerSegment entirely below the start height adds nothing.
    setRange(6.0, 10.0, {workerSegment(0.1, 0.1), workerSegment(0.5)});
    worker->spawnPreprocessLayers(nullptr);
    EXPECT_EQ(worker->planeHeights(), QVector<double>({6, 6.5, 7, 7.5, 8, 8.5, 9, 9.5}));

    // A plane through vertices: the bottom face's vertices count as below the plane. The height
    // the ratios refer to lies above the model, so a plane meets its top face.
    setRange(0.0, 10.5, {workerSegment(0.5)});
    worker->spawnPreprocessLayers(nullptr);
    ASSERT_EQ(worker->modelLayers().size(), 21);
    EXPECT_EQ(worker->modelLayers()[0].size(), 1) << "edges starting on the plane upwards are cut";
    EXPECT_EQ(worker->modelLayers()[20].size(), 0) << "edges ending on the plane are not";
}

// A model that no plane cuts would give a job that prints nothing of it: a plate thinner than
// half a layer (its first plane lies above its top), or a range that starts at or above its end.
// It is refused by name, with its thickness, and no job file is left.
TEST_F(SliceJob, AModelNoPlaneCutsIsRefusedByName)
{
    struct Case
    {
        const char* name;
        float thickness;
        double start, end, layer;
    };
    const Case cases[] = {
        {"a plate 0.02 mm thick at 0.05 mm layers", 0.02f, 0.025, 0.02, 0.05},
        {"a plate 0.001 mm thick at 0.05 mm layers", 0.001f, 0.025, 0.001, 0.05},
        {"a plate 0.02 mm thick under a taller range", 0.02f, 0.025, 10.0, 0.05},
        {"a range that starts at its end", 10.0f, 5.0, 5.0, 0.1},
    };
    for (const Case& c : cases) {
        KivoSliceMesh plate = sliceMesh(box(0, 0, 0, 10, 10, c.thickness));
        plate.name = QStringLiteral("plate");
        scene->input.models = {plate};
        if (QByteArray(c.name).contains("taller"))
            scene->input.models << sliceMesh(box(20, 0, 0, 30, 10, 10));
        setRange(c.start, c.end, {workerSegment(c.layer)});
        QSignalSpy errors(worker.get(), &KivoSliceWoker::sliceWorkError);
        EXPECT_EQ(run(), KivoSliceWoker::FlatModel) << c.name;
        ASSERT_EQ(errors.count(), 1) << c.name;
        const QString told = errors.first().first().toString();
        EXPECT_TRUE(told.contains(QLatin1String("\"plate\"")) && told.contains(QLatin1String("no layer")))
            << c.name << ": " << told.toStdString();
        EXPECT_TRUE(jobFiles().isEmpty()) << c.name << ": " << jobFiles().join(", ").toStdString();
    }
    // The same plate thick enough for one plane is sliced.
    scene->input.models = {sliceMesh(box(0, 0, 0, 10, 10, 0.03f))};
    setRange(0.025, 0.03, {workerSegment(0.05)});
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(task.layerCount, 1);
    EXPECT_NEAR(task.volume, 100 * 0.05 / 1000.0, 1e-6);
}

// A job that would expose nothing is never written: a model whose sections all fall between the
// pixels' centres (a sphere 46 µm across: a model saved in metres) is named with its size, and a
// job whose layers the pixel shrink erodes away is refused as a whole.
TEST_F(SliceJob, AJobThatLightsNoPixelIsRefused)
{
    const struct
    {
        const char* name;
        Meshes::IndexedMesh mesh;
        double shrink;
        const char* told;
    } cases[] = {
        {"a sphere 46 um across", Meshes::translated(Meshes::sphere(800, 0.023f), {0, 0, 0.023f}), 0.0,
         "\"model\", 0.04"},
        {"a bar 0.3 mm wide that a 0.2 mm shrink erodes", box(0, 0, 0, 10, 0.3f, 1), 0.2, "No layer of this job"},
    };
    for (const auto& c : cases) {
        KivoSliceMesh model = sliceMesh(c.mesh);
        model.name = QStringLiteral("model");
        scene->input.models = {model};
        SliceSegment segment = workerSegment(0.05);
        segment.pixelShrink = float(c.shrink);
        setRange(0.025, 1.0, {segment});
        QSignalSpy errors(worker.get(), &KivoSliceWoker::sliceWorkError);
        EXPECT_EQ(run(), KivoSliceWoker::FlatModel) << c.name;
        ASSERT_EQ(errors.count(), 1) << c.name;
        const QString told = errors.first().first().toString();
        EXPECT_TRUE(told.contains(QLatin1String(c.told)) && told.contains(QLatin1String("pixel")))
            << c.name << ": " << told.toStdString();
        EXPECT_TRUE(jobFiles().isEmpty()) << c.name << ": " << jobFiles().join(", ").toStdString();
    }
    // The same bar without the shrink is sliced.
    scene->input.models = {sliceMesh(box(0, 0, 0, 10, 0.3f, 1))};
    setRange(0.025, 1.0, {workerSegment(0.05)});
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(task.layerCount, 20);
}

// The first triangle whose corners all satisfy `onFace` and whose centre lies at height z.
int triangleAt(const Meshes::IndexedMesh& m, const std::function<bool(const QVector3D&)>& onFace, float z)
{
    for (int k = 0; k < m.triangleCount(); ++k) {
        const QVector3D a = m.vertices[m.indices[3 * k]], b = m.vertices[m.indices[3 * k + 1]],
                        c = m.vertices[m.indices[3 * k + 2]];
        if (onFace(a) && onFace(b) && onFace(c) && std::min({a.z(), b.z(), c.z()}) < z
            && z < std::max({a.z(), b.z(), c.z()}))
            return k;
    }
    return -1;
}

TEST_F(SliceJob, OpenMeshesSliceIntoClosedLoops)
{
    // Small holes (one triangle of 1.25 mm legs) in a side face: the planes through them come in
    // pieces that must join into the outline the closed mesh gives, the rim bridged along the
    // face, never by a chord across the model.
    const Meshes::IndexedMesh cube = Meshes::subdivided(Meshes::cube(10.0f), 3);
    const Meshes::IndexedMesh tetrahedron = Meshes::subdivided(Meshes::tetrahedron(10.0f), 3);
    const auto side = [](const QVector3D& v) { return v.y() == 0.0f; };
    const auto slanted = [](const QVector3D& v) { return std::fabs(v.x() + v.y() + v.z() - 10.0f) < 1e-4f; };
    Meshes::IndexedMesh twoHoles = Meshes::withoutTriangle(cube, triangleAt(cube, side, 5.1f));
    twoHoles = Meshes::withoutTriangle(twoHoles, triangleAt(twoHoles, side, 2.1f));
    const struct
    {
        const char* name;
        Meshes::IndexedMesh closed, open;
        bool mirrored;
    } rows[] = {
        {"cube, one hole", cube, Meshes::withoutTriangle(cube, triangleAt(cube, side, 5.1f)), false},
        {"cube, two holes", cube, twoHoles, false},
        {"tetrahedron, hole in the slanted face", tetrahedron,
         Meshes::withoutTriangle(tetrahedron, triangleAt(tetrahedron, slanted, 3.1f)), false},
        {"mirrored cube", KivoSliceTest::mirroredX(cube),
         KivoSliceTest::mirroredX(Meshes::withoutTriangle(cube, triangleAt(cube, side, 5.1f))), true},
    };
    for (const auto& row : rows) {
        ASSERT_LT(row.open.triangleCount(), row.closed.triangleCount()) << row.name;
        setRange(0.05, 10.0, {workerSegment(0.1)});
        scene->input.models = {sliceMesh(row.closed, row.mirrored)};
        worker->spawnPreprocessLayers(nullptr);
        const QVector<QVector<QPolygonF>> closed = worker->modelLayers();
        scene->input.models = {sliceMesh(row.open, row.mirrored)};
        worker->spawnPreprocessLayers(nullptr);
        const QVector<QVector<QPolygonF>>& open = worker->modelLayers();
        ASSERT_EQ(open.size(), closed.size()) << row.name;
        for (int k = 0; k < open.size(); ++k) {
            if (closed[k].isEmpty())
                continue;
            ASSERT_EQ(open[k].size(), 1) << row.name << ": one loop, layer " << k;
            const QPolygonF& loop = open[k].first();
            EXPECT_LT(QLineF(loop.first(), loop.last()).length(), 1e-5) << row.name << ": closed, layer " << k;
            EXPECT_NEAR(area(loop), area(closed[k].first()), 1e-3 * std::fabs(area(closed[k].first())))
                << row.name << ": the closed mesh's area and orientation, layer " << k;
        }
    }
}

namespace {

// A 60 mm tall egg (semi-axes 22, 16 and 30 mm), closed.
Meshes::IndexedMesh egg()
{
    Meshes::IndexedMesh m;
    const int rings = 60, segments = 72;
    m.vertices << QVector3D(0, 0, 60);
    for (int r = 1; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const double t = M_PI * r / rings, f = 2 * M_PI * s / segments;
            m.vertices << QVector3D(float(22 * std::sin(t) * std::cos(f)), float(16 * std::sin(t) * std::sin(f)),
                                    float(30 + 30 * std::cos(t)));
        }
    m.vertices << QVector3D(0, 0, 0);
    const auto at = [&](int r, int s) { return unsigned(1 + (r - 1) * segments + (s + segments) % segments); };
    const unsigned bottom = unsigned(m.vertices.size() - 1);
    for (int s = 0; s < segments; ++s) {
        m.indices << 0 << at(1, s) << at(1, s + 1);
        for (int r = 1; r + 1 < rings; ++r)
            m.indices << at(r, s) << at(r + 1, s) << at(r + 1, s + 1) << at(r, s) << at(r + 1, s + 1) << at(r, s + 1);
        m.indices << at(rings - 1, s) << bottom << at(rings - 1, s + 1);
    }
    return m;
}

// Turned about the y axis by `degrees` and set down on z = 0.
Meshes::IndexedMesh tilted(Meshes::IndexedMesh m, float degrees)
{
    const double a = degrees * M_PI / 180;
    float low = FLT_MAX;
    for (QVector3D& v : m.vertices) {
        v = QVector3D(float(v.x() * std::cos(a) + v.z() * std::sin(a)), v.y(),
                      float(v.z() * std::cos(a) - v.x() * std::sin(a)));
        low = std::min(low, v.z());
    }
    for (QVector3D& v : m.vertices)
        v.setZ(v.z() - low);
    return m;
}

} // namespace

TEST_F(SliceJob, UnrepairedModelsSliceAsTheirRepair)
{
    // An unrepaired scan: its base cut away and the model set down tilted, so that the open base's
    // rim spans a band of planes, and a hole of about 2.9 mm in its side. Chains are closed
    // whatever the gap where the pairing is plain: the rims of the side hole, and across the base
    // inside the band, where the repair's flat cap meets the plane along the same chord.
    const auto cut = [](const QVector3D& c) { return c.z() < 4.0f || (c - QVector3D(22, 0, 30)).length() < 1.6f; };
    const Meshes::IndexedMesh open = tilted(withoutTriangles(egg(), cut), 8);
    const Meshes::IndexedMesh repaired = tilted(filled(withoutTriangles(egg(), cut)), 8);
    float rimLow = 60, rimHigh = 0;
    for (int k = 0; k < repaired.triangleCount(); ++k) {
        const QVector3D c = repaired.vertices[int(repaired.indices[3 * k + 2])];
        if (int(repaired.indices[3 * k + 2]) >= open.vertices.size() && c.z() < 10)
            for (int d = 0; d < 2; ++d) {
                rimLow = std::min(rimLow, repaired.vertices[int(repaired.indices[3 * k + d])].z());
                rimHigh = std::max(rimHigh, repaired.vertices[int(repaired.indices[3 * k + d])].z());
            }
    }
    ASSERT_LT(rimLow, rimHigh) << "the base is open along a slanted rim";
    for (const bool mirrored : {false, true}) {
        setRange(0.05, 60.0, {workerSegment(0.1)});
        scene->input.models = {sliceMesh(mirrored ? KivoSliceTest::mirroredX(repaired) : repaired, mirrored)};
        worker->spawnPreprocessLayers(nullptr);
        const QVector<QVector<QPolygonF>> expected = worker->modelLayers();
        scene->input.models = {sliceMesh(mirrored ? KivoSliceTest::mirroredX(open) : open, mirrored)};
        EXPECT_EQ(run(), 0) << "the unrepaired model is sliced, mirrored " << mirrored;
        worker->spawnPreprocessLayers(nullptr);
        const QVector<QVector<QPolygonF>>& layers = worker->modelLayers();
        const QVector<double> planes = worker->planeHeights();
        ASSERT_EQ(layers.size(), expected.size());
        int inBand = 0;
        for (int k = 0; k < layers.size(); ++k) {
            double got = 0, want = 0;
            for (const QPolygonF& loop : layers[k])
                got += area(loop);
            for (const QPolygonF& loop : expected[k])
                want += area(loop);
            const bool band = planes[k] >= rimLow && planes[k] <= rimHigh;
            inBand += band;
            EXPECT_EQ(layers[k].size(), expected[k].size()) << "loops at " << planes[k] << " mm";
            // A chord across the body would cut off or double whole parts of a section.
            EXPECT_NEAR(got, want, 0.02 * std::fabs(want)) << "area at " << planes[k] << " mm, mirrored " << mirrored;
        }
        EXPECT_GT(inBand, 20) << "the band is sliced too";
    }
}

TEST_F(SliceJob, AmbiguousOpenLayersAreRefusedWithTheirHeight)
{
    // A 10 mm box without its x = 0 and x = 10 faces: every plane leaves two walls whose ends are
    // as near their own starts as each other's, so no pairing is plain.
    Meshes::IndexedMesh walls = Meshes::cube(10.0f);
    walls.indices = walls.indices.mid(0, 24);
    scene->input.models = {sliceMesh(walls)};
    setRange(0.25, 10.0, {workerSegment(0.5)});
    QSignalSpy error(worker.get(), &KivoSliceWoker::sliceWorkError);
    EXPECT_EQ(run(), KivoSliceWoker::OpenModel);
    ASSERT_EQ(error.count(), 1);
    const QString reason = error.first().first().toString();
    EXPECT_TRUE(reason.contains(QStringLiteral("Repair"))) << reason.toStdString();
    EXPECT_TRUE(reason.contains(QStringLiteral("0.250 mm"))) << "the lowest open plane: " << reason.toStdString();
    EXPECT_TRUE(jobFiles().isEmpty()) << "no job file is left";

    // An open support is never the user's to repair: its open outline is left out, the job runs.
    Meshes::IndexedMesh supportWalls = box(20, 20, 0, 30, 30, 10);
    supportWalls.indices = supportWalls.indices.mid(0, 24);
    scene->input.models = {sliceMesh(Meshes::cube(10.0f))};
    scene->input.supports = {sliceMesh(supportWalls)};
    EXPECT_EQ(run(), 0);
}

namespace {

// A plate standing on its side, `width` × `thick` × `height` mm (x, y, z), with a rectangular hole
// through it from (hx0, hz0) to (hx1, hz1) (none when hx0 == hx1), whose two large faces (y = 0
// and y = thick, as a loader leaves faces it could not read) are missing: only its rims are left.
Meshes::IndexedMesh rimsOfAPlate(float width, float thick, float height, float hx0, float hz0, float hx1, float hz1)
{
    Meshes::IndexedMesh m;
    // One rectangle of the rim from (x0, z0) to (x1, z1) across the thickness, facing `outward`.
    auto wall = [&m, thick](QVector3D a, QVector3D b, bool flip) {
        const unsigned base = unsigned(m.vertices.size());
        m.vertices << a << b << b + QVector3D(0, thick, 0) << a + QVector3D(0, thick, 0);
        const unsigned quad[] = {0, 1, 2, 0, 2, 3};
        for (int i = 0; i < 6; ++i)
            m.indices << base + quad[flip ? 5 - i : i];
    };
    // The outline counter-clockwise seen from y < 0 walks the rims so they face outward; the hole
    // runs the other way.
    auto ring = [&wall](float x0, float z0, float x1, float z1, bool flip) {
        const QVector3D c[] = {{x0, 0, z0}, {x1, 0, z0}, {x1, 0, z1}, {x0, 0, z1}};
        for (int i = 0; i < 4; ++i)
            wall(c[i], c[(i + 1) % 4], flip);
    };
    ring(0, 0, width, height, false);
    if (hx0 != hx1)
        ring(hx0, hz0, hx1, hz1, true);
    return m;
}

} // namespace

// A model open on both sides of a wall leaves, on every plane, short pieces across the wall that
// lie far apart: each would close onto its own start, a loop of no area. They count as open, and
// a model whose every layer is open so prints nothing is refused, naming the lowest open plane.
TEST_F(SliceJob, PiecesThatCloseOntoNothingAreOpen)
{
    const struct
    {
        const char* name;
        Meshes::IndexedMesh mesh;
    } cases[] = {
        {"a 40 x 5 x 40 mm slab without its two large faces", rimsOfAPlate(40, 5, 40, 0, 0, 0, 0)},
        {"a plate with a hole on its side, without its two large faces", rimsOfAPlate(60, 4, 40, 20, 10, 40, 30)},
    };
    for (const auto& c : cases) {
        scene->input.models = {sliceMesh(c.mesh)};
        setRange(0.025, 40.0, {workerSegment(0.05)});
        QSignalSpy error(worker.get(), &KivoSliceWoker::sliceWorkError);
        EXPECT_EQ(run(), KivoSliceWoker::OpenModel) << c.name << ": " << task.volume << " mL offered";
        ASSERT_EQ(error.count(), 1) << c.name;
        const QString reason = error.first().first().toString();
        EXPECT_TRUE(reason.contains(QStringLiteral("0.025 mm")) && reason.contains(QStringLiteral("Repair")))
            << c.name << ": " << reason.toStdString();
        EXPECT_TRUE(jobFiles().isEmpty()) << c.name << ": no job file is left";
    }

    // Beside a closed model the slab is refused all the same, by its name: the job would print
    // nothing of it.
    KivoSliceMesh slab = sliceMesh(rimsOfAPlate(40, 5, 40, 0, 0, 0, 0));
    slab.name = QStringLiteral("slab");
    scene->input.models = {sliceMesh(box(50, 0, 0, 60, 10, 40)), slab};
    setRange(0.025, 40.0, {workerSegment(0.05)});
    EXPECT_EQ(run(), KivoSliceWoker::OpenModel);
    EXPECT_TRUE(worker->lastError().contains(QStringLiteral("\"slab\""))) << worker->lastError().toStdString();
    EXPECT_TRUE(jobFiles().isEmpty());
}

namespace {

// An open sheet of no thickness standing on the plate: 40 mm along x, 10 mm tall, waving in y by
// 3 mm over two periods of its length (a vertex every 0.5 mm, so the zero crossings at x = 0, 10,
// 20, 30 and 40 are vertices). Every plane cuts it in the same open wave, which closes along its
// chord y = 0 into four lobes of alternate sense: their signed areas cancel.
Meshes::IndexedMesh wavySheet()
{
    Meshes::IndexedMesh m;
    constexpr int columns = 80, rows = 10;
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= columns; ++i) {
            const double x = 0.5 * i;
            m.vertices << QVector3D(float(x), float(3.0 * std::sin(M_PI * x / 10.0)), float(j));
        }
    const auto at = [](int i, int j) { return unsigned(j * (columns + 1) + i); };
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i)
            m.indices << at(i, j) << at(i + 1, j) << at(i + 1, j + 1) << at(i, j) << at(i + 1, j + 1) << at(i, j + 1);
    return m;
}

} // namespace

// Identical sections get identical answers: a loop whose lobes wind both ways encloses their
// area, whatever its net signed area rounds to on a given plane.
TEST_F(SliceJob, TheWavySheetsLayersAreAllJudgedAlike)
{
    const Meshes::IndexedMesh sheet = wavySheet();
    // The area between the sampled wave and its chord, lobe by lobe.
    double lobes = 0.0;
    for (int i = 0; i < 80; ++i)
        lobes += 0.5 * (std::fabs(sheet.vertices[i].y()) + std::fabs(sheet.vertices[i + 1].y())) / 2.0;
    ASSERT_NEAR(lobes, 76.4, 0.5);
    scene->input.models = {sliceMesh(sheet)};
    setRange(0.025, 10.0, {workerSegment(0.05)});
    worker->spawnPreprocessLayers(nullptr);
    const QVector<QVector<QPolygonF>>& layers = worker->modelLayers();
    ASSERT_EQ(layers.size(), 200);
    QStringList otherwise;
    for (int k = 0; k < layers.size(); ++k) {
        double enclosed = 0.0;
        KivoLayerFilter::unionLayer(layers[k], enclosed);
        if (std::fabs(enclosed - lobes) > 2e-3 * lobes)
            otherwise << QStringLiteral("%1: %2 loops enclosing %3 mm²").arg(k).arg(layers[k].size()).arg(enclosed);
    }
    EXPECT_TRUE(otherwise.isEmpty()) << "the four lobes on every layer, not on " << otherwise.size() << ": "
                                     << otherwise.mid(0, 8).join(", ").toStdString();
    EXPECT_TRUE(worker->openLayers().isEmpty())
        << worker->openLayers().size() << " layers named open, the first " << worker->openLayers().value(0);

    ASSERT_EQ(run(), 0);
    EXPECT_EQ(task.layerCount, 200);
    EXPECT_TRUE(task.openLayers.isEmpty());
    EXPECT_FALSE(task.hasEmptyLayer) << "first empty layer at " << task.emptyLayerZ << " mm";
    EXPECT_NEAR(task.volume, 200 * 0.05 * lobes / 1000.0, 0.002 * 200 * 0.05 * lobes / 1000.0)
        << "every layer lights the four lobes";
}

TEST_F(SliceJob, TheOpenTeapotKeepsItsPotOnEveryLayer)
{
    // The corpus teapot, unrepaired, lying on its side at 60 mm: the planes near the pot's opening
    // cut both the pot and its lid open along the opening's rim, four ends on one line that pair
    // as well pot to lid as each to itself. Either way the same ground is filled; leaving them open
    // dropped the whole pot from three layers on each side.
    KivoTest::Meshes::IndexedMesh teapot = KivoTest::OpenScan::objFile(KivoTest::corpusDir() + "/obj/teapot.obj");
    ASSERT_EQ(teapot.triangleCount(), 6320) << "the corpus teapot";
    QVector3D low(FLT_MAX, FLT_MAX, FLT_MAX), high = -low;
    for (const QVector3D& v : teapot.vertices)
        for (int i = 0; i < 3; ++i) {
            low[i] = std::min(low[i], v[i]);
            high[i] = std::max(high[i], v[i]);
        }
    const float scale = 60.0f / std::max({high.x() - low.x(), high.y() - low.y(), high.z() - low.z()});
    for (QVector3D& v : teapot.vertices)
        v = (v - QVector3D((low.x() + high.x()) / 2, (low.y() + high.y()) / 2, low.z())) * scale;
    scene->input.models = {sliceMesh(teapot)};
    setRange(0.05, double(high.z() - low.z()) * scale, {workerSegment(0.05)});
    ASSERT_EQ(run(), 0) << worker->lastError().toStdString();
    EXPECT_TRUE(task.openLayers.isEmpty()) << task.openLayers.size() << " layers left open, the first "
                                           << (task.openLayers.isEmpty() ? -1 : task.openLayers.first());
    EXPECT_TRUE(task.notes.isEmpty()) << task.notes.join(QLatin1Char('\n')).toStdString();
    worker->spawnPreprocessLayers(nullptr);
    const QVector<QVector<QPolygonF>>& layers = worker->modelLayers();
    const QVector<double> planes = worker->planeHeights();
    ASSERT_GT(layers.size(), 700);
    // The sections of a teapot grow and shrink smoothly at this spacing: no layer loses or gains
    // more than a twentieth of its area (and a few square millimetres) against the one below.
    double below = 0;
    for (int k = 0; k < layers.size(); ++k) {
        double sum = 0;
        for (const QPolygonF& loop : layers[k])
            sum += area(loop);
        EXPECT_LE(std::fabs(std::fabs(sum) - below), 0.05 * std::max(std::fabs(sum), below) + 5.0)
            << "area " << std::fabs(sum) << " mm2 against " << below << " below, at " << planes[k] << " mm";
        below = std::fabs(sum);
    }
}

// Keeps the layers a package job hands over, writes nothing.
class RecordingPackage : public IKivoJobPackageOutput
{
public:
    explicit RecordingPackage(QVector<QVector<QPolygonF>>* layers)
        : m_layers(layers)
    {
    }
    bool prepare(const QString&, const QString&, const KivoPrinterProperty&, const QString&, QString*) override
    {
        return true;
    }
    QString previewImagePath() const override { return QString(); }
    bool addLayer(int, const QVector<QPolygonF>& contours, const KivoSliceWoker::LayerInfo&, const SliceSegment&,
                  double, QString*) override
    {
        m_layers->append(contours);
        return true;
    }
    bool finish(const KivoSliceWoker::SliceTaskInfo&, const QVector<SliceSegment>&, KivoSliceProgress*,
                const std::atomic<bool>&, QString*) override
    {
        return true;
    }
    void discard() override {}

private:
    QVector<QVector<QPolygonF>>* m_layers;
};

TEST_F(SliceJob, AnOpenScanSlicesLayerByLayer)
{
    // The scanned bunny with its base cut away by two planes, a few faces taken out near the cut
    // and a hole through an ear: on the planes through the ear's hole the open ends can pair more
    // than one way. The job is made in every format with those layers holding what closed, the
    // summary names them and why, and every other layer is its repaired twin's: the whole scan's
    // section inside the band the cuts keep, the cut's band included, where the ends lie on the
    // cut's line.
    const KivoTest::OpenScan::CutScan scan = KivoTest::OpenScan::cutScan();
    ASSERT_GT(scan.open.triangleCount(), 60000) << "the scan is read from " << KivoTest::OpenScan::kBunnyFile;
    float top = 0;
    for (const unsigned i : scan.open.indices)
        top = std::max(top, scan.open.vertices[int(i)].z());
    setRange(0.025, top, {workerSegment(0.05)});

    QVector<QVector<QPolygonF>> written;
    worker->setPackageOutputFactory([&written]() { return std::make_unique<RecordingPackage>(&written); });
    scene->input.models = {sliceMesh(scan.open)};
    for (const char* printer : {"Test Printer", "MORVO PRO", "MORVO C"}) {
        worker->updateType(QString::fromLatin1(printer));
        QSignalSpy error(worker.get(), &KivoSliceWoker::sliceWorkError);
        ASSERT_EQ(run(), 0) << printer << ": " << worker->lastError().toStdString();
        EXPECT_EQ(error.count(), 0) << printer;
        ASSERT_FALSE(task.openLayers.isEmpty()) << printer << ": the layers left open are named";
        ASSERT_GE(task.notes.size(), 1) << printer;
        const QString note = task.notes.first();
        EXPECT_TRUE(note.contains(QStringLiteral("more than one way"))) << "the cause: " << note.toStdString();
        EXPECT_FALSE(note.contains(QStringLiteral("wider"))) << note.toStdString();
        EXPECT_TRUE(note.contains(QString::number(task.openLayers.first() + 1))) << note.toStdString();
        // The chords along the flat cuts are no guess; the ear's hole has a ragged rim, and the
        // planes through it that close are closed by guessing across it.
        ASSERT_EQ(task.notes.size(), task.chordLayers.isEmpty() ? 1 : 2) << printer;
        for (const int k : task.chordLayers)
            EXPECT_LE(std::fabs(worker->planeHeights()[k] - double(scan.earHole.z())),
                      double(KivoTest::OpenScan::kEarHoleRadius))
                << "a chord guessed only through the ear's hole, at layer " << k;
    }

    worker->updateType(kPrinter);
    scene->input.models = {sliceMesh(scan.whole)};
    worker->spawnPreprocessLayers(nullptr);
    const QVector<QVector<QPolygonF>> whole = worker->modelLayers();
    scene->input.models = {sliceMesh(scan.open)};
    worker->spawnPreprocessLayers(nullptr);
    const QVector<QVector<QPolygonF>>& layers = worker->modelLayers();
    const QVector<int> openLayers = worker->openLayers();
    const QVector<double> planes = worker->planeHeights();
    ASSERT_EQ(layers.size(), whole.size());
    EXPECT_LT(openLayers.size(), layers.size() / 20) << "a few layers only";
    // Loops are counted as a print sees them: under three points or a few pixels of area is none.
    const auto loops = [](const auto& list) {
        return std::count_if(list.begin(), list.end(),
                             [](const QPolygonF& loop) { return loop.size() >= 3 && std::fabs(area(loop)) > 0.01; });
    };
    int band = 0;
    for (int k = 0; k < layers.size(); ++k) {
        QPainterPath section;
        for (const QPolygonF& loop : whole[k])
            section.addPolygon(loop);
        QPainterPath kept;
        kept.addPolygon(scan.kept(planes[k]));
        const QPainterPath twin = section.intersected(kept);
        QPainterPath sliced;
        for (const QPolygonF& loop : layers[k])
            sliced.addPolygon(loop);
        sliced.setFillRule(Qt::WindingFill);
        const auto areaOf = [](const QPainterPath& path) {
            double sum = 0;
            for (const QPolygonF& loop : path.toSubpathPolygons())
                sum += area(loop);
            return std::fabs(sum);
        };
        // Where the cut's line crosses the section, a chord may join the rim of a hollow in the
        // base to the outer rim: the same region as the twin's hole, drawn as one loop.
        const bool crossed = scan.kept(planes[k]).boundingRect().right() < section.boundingRect().right();
        if (openLayers.contains(k)) {
            EXPECT_LE(std::fabs(planes[k] - double(scan.earHole.z())), double(KivoTest::OpenScan::kEarHoleRadius))
                << "left open only through the ear's hole, at " << planes[k] << " mm";
            continue;
        }
        band += crossed;
        const double want = areaOf(twin);
        EXPECT_LE(areaOf(sliced.subtracted(twin)), 0.02 * want) << "no chord adds area at " << planes[k] << " mm";
        EXPECT_LE(areaOf(twin.subtracted(sliced)), 0.02 * want) << "nothing is lost at " << planes[k] << " mm";
        if (!crossed) {
            EXPECT_EQ(loops(layers[k]), loops(twin.toSubpathPolygons())) << "loops at " << planes[k] << " mm";
        }
    }
    EXPECT_GT(band, 20) << "layers through the cut are compared too";
}

TEST_F(SliceJob, AScanOpenAtItsBaseNamesTheLayersClosedByAGuess)
{
    // The upright bunny with its lowest 2 % taken away: its hollow base leaves a ragged rim, and
    // the planes through it find one open outline whose two ends lie up to 25 mm apart. The chord
    // that closes it is a guess at the missing base; where the layer then differs from its
    // repaired twin (the holes closed by fans), the summary names it, as it names the layers left
    // open.
    const Meshes::IndexedMesh open = KivoTest::OpenScan::openBase();
    ASSERT_GT(open.triangleCount(), 60000) << "the scan is read from " << KivoTest::OpenScan::kBunnyFile;
    float top = 0;
    for (const unsigned i : open.indices)
        top = std::max(top, open.vertices[int(i)].z());
    setRange(0.025, top, {workerSegment(0.05)});
    scene->input.models = {sliceMesh(filled(open))};
    worker->spawnPreprocessLayers(nullptr);
    const QVector<QVector<QPolygonF>> twin = worker->modelLayers();
    scene->input.models = {sliceMesh(open)};
    ASSERT_EQ(run(), 0) << worker->lastError().toStdString();
    worker->spawnPreprocessLayers(nullptr);
    const QVector<QVector<QPolygonF>>& layers = worker->modelLayers();
    const QVector<double> planes = worker->planeHeights();
    ASSERT_EQ(layers.size(), twin.size());
    const auto areaOf = [](const QVector<QPolygonF>& loops) {
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        for (const QPolygonF& loop : loops)
            path.addPolygon(loop);
        double sum = 0;
        for (const QPolygonF& loop : path.simplified().toSubpathPolygons())
            sum += area(loop);
        return std::fabs(sum);
    };
    const QString notes = task.notes.join(QLatin1Char('\n'));
    int chorded = 0;
    for (int k = 0; k < layers.size(); ++k) {
        // The scan's own edges are under 2 mm; a longer side of a loop is a chord across the base.
        double longest = 0;
        for (const QPolygonF& loop : layers[k])
            for (int i = 0; i + 1 < loop.size(); ++i)
                longest = std::max(longest, QLineF(loop[i], loop[i + 1]).length());
        if (longest < 9.0)
            continue;
        ++chorded;
        const double sliced = areaOf(layers[k]), repaired = areaOf(twin[k]);
        if (std::fabs(sliced - repaired) <= 0.02 * repaired)
            continue;
        EXPECT_TRUE(task.openLayers.contains(k) || task.chordLayers.contains(k))
            << "layer " << k + 1 << " at " << planes[k] << " mm, closed by a " << longest << " mm chord to " << sliced
            << " mm2 against the repaired " << repaired << " mm2, is not named:\n"
            << notes.toStdString();
    }
    EXPECT_GE(chorded, 10) << "planes through the ragged rim are compared";
    ASSERT_FALSE(task.chordLayers.isEmpty());
    const QString named = QString::number(task.chordLayers.first() + 1);
    EXPECT_TRUE(std::any_of(task.notes.cbegin(), task.notes.cend(), [&named](const QString& note) {
        return note.contains(QStringLiteral("guesses at the missing surface")) && note.contains(named);
    })) << notes.toStdString();
}

TEST_F(SliceJob, ModelAndSupportsAreOneRegionPerLayer)
{
    // A 2 × 4 mm column half inside the cube's x = 10 face, up to 12 mm: below 10 mm the layer is
    // the 10 mm square with a 2 × 2 mm tab (104 mm²), above it the column alone (8 mm²).
    scene->input.models = {sliceMesh(Meshes::cube(10.0f))};
    scene->input.supports = {sliceMesh(box(8, 4, 0, 12, 6, 12))};
    setRange(0.25, 12.0, {workerSegment(0.5)});
    ASSERT_EQ(run(), 0) << worker->lastError().toStdString();
    ASSERT_EQ(task.layerCount, 24);
    EXPECT_NEAR(task.volume, (20 * 0.5 * 104.0 + 4 * 0.5 * 8.0) / 1000.0, 1e-5)
        << "the union's volume, the overlap counted once";

    // The package printer's layers as written: one outline per layer, counter-clockwise, so
    // the non-zero and the even-odd fill expose the same region.
    QVector<QVector<QPolygonF>> written;
    worker->setPackageOutputFactory([&written]() { return std::make_unique<RecordingPackage>(&written); });
    worker->updateType(QStringLiteral("MORVO C"));
    ASSERT_EQ(run(), 0) << worker->lastError().toStdString();
    ASSERT_EQ(written.size(), 24);
    for (int k = 0; k < written.size(); ++k) {
        const double expected = k < 20 ? 104.0 : 8.0;
        ASSERT_EQ(written[k].size(), 1) << "layer " << k;
        EXPECT_EQ(written[k][0].first(), written[k][0].last()) << "layer " << k;
        EXPECT_NEAR(area(written[k][0]), expected, 1e-6) << "layer " << k;
    }
}

TEST_F(SliceJob, AutomaticValuesFollowTheLayerArea)
{
    struct Case
    {
        const char* name;
        float side;
        int speed, lift, cooldown;
    };
    const Case cases[] = {{"3000 mm²", 54.772256f, 10, 15, 4}, {"50 mm²", 7.0710678f, 3, 3, 2}};
    for (const Case& c : cases) {
        scene->input.models = {sliceMesh(box(0, 0, 0, c.side, c.side, 1))};
        SliceSegment automatic = workerSegment(0.5);
        automatic.speed = automatic.height = automatic.cooldown = -1;
        setRange(0.25, 1.0, {automatic});
        ASSERT_EQ(run(), 0) << c.name;
        ASSERT_EQ(task.layers->size(), 2);
        const KivoSliceWoker::LayerInfo& layer = task.layers->first();
        EXPECT_EQ(layer.speed, c.speed) << c.name;
        EXPECT_EQ(layer.liftHeight, c.lift) << c.name;
        EXPECT_EQ(layer.cooldown, c.cooldown) << c.name;
    }
}

TEST_F(SliceJob, ParametersTimeAndVolume)
{
    scene->input.models = {sliceMesh(Meshes::cube(10.0f))};
    scene->input.supports = {sliceMesh(box(20, 20, 0, 22, 22, 3))};
    SliceSegment paused = workerSegment(0.1);
    paused.pause = true;
    paused.flicker = true;
    setRange(0.05, 10.0, {workerSegment(0.1, 0.5), paused});
    ASSERT_EQ(run(), 0);
    ASSERT_EQ(task.layerCount, 100);
    EXPECT_FALSE(task.layers->at(0).sameAsPrevious) << "the first layer always carries its parameters";
    for (int i = 1; i < 100; ++i)
        EXPECT_TRUE(task.layers->at(i).sameAsPrevious) << "pause and flicker do not count, layer " << i;
    EXPECT_TRUE(task.layers->at(60).pause);
    EXPECT_NEAR(task.volume, (1000.0 + 12.0) / 1000.0, 1e-4) << "models and supports below 3 mm";
    EXPECT_FLOAT_EQ(task.modelHeight, 10.0f);
    EXPECT_FALSE(task.hasEmptyLayer);

    const double table =
        KivoSliceSettingManager::getInstance()->getSliceConfigModel()->searchPrintTime(kPrinter, 0.1, 5, 8);
    double expected = 0;
    for (int i = 0; i < 100; ++i)
        expected += table + 5.0;
    EXPECT_EQ(task.printTime, static_cast<int>(expected)) << "truncated once, at the end";

    ASSERT_EQ(run(), 0);
    EXPECT_FALSE(task.layers->at(0).sameAsPrevious) << "also after a job that ended with the same values";
}

// A layer is reported empty where the models leave nothing between the plate and their top: a
// gap between two parts, or the layers under a model lifted without supports. Planes above the
// models' top (a slider taller than the scene) and a plane a hair under a pointed top, where the
// section is narrower than the slicer keeps, are not.
TEST_F(SliceJob, EmptyLayersAreReportedBetweenThePlateAndTheModelsTop)
{
    struct Case
    {
        const char* name;
        QVector<Meshes::IndexedMesh> models;
        double start, end, thickness;
        bool warned;
        double emptyZ;
        int emptyCount;
    };
    const float apex = 60.0004f; // a tetrahedron's tip 0.4 µm above the plane at 60 mm
    const Case cases[] = {
        {"two boxes with a gap from 4 to 6 mm",
         {box(0, 0, 0, 10, 10, 4), box(0, 0, 6, 10, 10, 10)},
         0.25,
         10.0,
         0.5,
         true,
         4.25,
         4},
        {"a cube lifted 5 mm without supports", {box(0, 0, 5, 10, 10, 15)}, 0.025, 15.0, 0.05, true, 0.025, 100},
        {"a range above the model's top", {Meshes::cube(10.0f)}, 0.25, 13.0, 0.5, false, 0, 0},
        {"a pointed top 0.4 µm above the last plane", {Meshes::tetrahedron(apex)}, 0.05, apex, 0.05, false, 0, 0},
        {"a closed box whose top is 0.4 µm above the last plane",
         {box(0, 0, 0, 20, 20, apex)},
         0.05,
         apex,
         0.05,
         false,
         0,
         0},
    };
    for (const Case& c : cases) {
        scene->input.models.clear();
        for (const Meshes::IndexedMesh& m : c.models)
            scene->input.models << sliceMesh(m);
        setRange(c.start, c.end, {workerSegment(c.thickness)});
        ASSERT_EQ(run(), 0) << c.name;
        EXPECT_EQ(task.hasEmptyLayer, c.warned) << c.name << ": first empty plane at " << task.emptyLayerZ;
        EXPECT_EQ(task.emptyLayers.size(), c.emptyCount) << c.name;
        const bool named = std::any_of(task.notes.cbegin(), task.notes.cend(), [&](const QString& note) {
            return note.startsWith(QLatin1String("Layers with nothing to print"))
                && note.contains(QString::number(c.emptyZ, 'f', 3));
        });
        EXPECT_EQ(named, c.warned) << c.name << ": " << task.notes.join(" | ").toStdString();
        if (c.warned) {
            EXPECT_DOUBLE_EQ(task.emptyLayerZ, c.emptyZ) << c.name;
        }
    }
    // The last layer is where the model ends, within a layer.
    EXPECT_NEAR(task.layers->last().planeHeight, 60.0, 1e-4);
}

TEST_F(SliceJob, HollowSegmentsKeepAWall)
{
    scene->input.models = {sliceMesh(Meshes::cube(10.0f))};
    SliceSegment hollow = workerSegment(0.5);
    hollow.infill = 0;
    setRange(0.25, 10.0, {hollow});
    ASSERT_EQ(run(), 0);
    EXPECT_NEAR(task.volume, 10 * (100.0 - 4.0) / 1000.0, 1e-4) << "a 4 mm wall around a 2 mm hollow";
}

TEST_F(SliceJob, CancelStopsTheJobAndLeavesNoFile)
{
    scene->input.models = {sliceMesh(Meshes::cube(10.0f))};
    setRange(0.05, 10.0, {workerSegment(0.1)});
    scene->onCollect = [this] { worker->cancel(); };
    EXPECT_EQ(run(), KivoSliceWoker::Canceled) << "while tracing";

    scene->onCollect = nullptr;
    SliceSegment filled = workerSegment(0.1);
    filled.infill = 5;
    setRange(0.05, 10.0, {filled});
    scene->onBoundingBox = [this] { worker->cancel(); }; // after the job file is opened
    EXPECT_EQ(run(), KivoSliceWoker::Canceled) << "while filtering layers";
    EXPECT_TRUE(jobFiles().isEmpty()) << jobFiles().join(", ").toStdString();

    scene->onBoundingBox = nullptr;
    ASSERT_EQ(run(), 0) << "the next job starts with the flag cleared";
    EXPECT_EQ(task.layerCount, 100);
}

TEST_F(SliceJob, RefusedJobsNameTheReason)
{
    EXPECT_EQ(run(), KivoSliceWoker::NoModel);

    scene->input.models = {sliceMesh(Meshes::cube(10.0f))};
    QSignalSpy errors(worker.get(), &KivoSliceWoker::sliceWorkError);
    for (const double thickness : {0.0, -0.1, std::nan("")}) {
        setRange(0.05, 10.0, {workerSegment(thickness)});
        EXPECT_EQ(run(), KivoSliceWoker::InvalidParameter) << thickness;
    }
    ASSERT_EQ(errors.count(), 3);
    EXPECT_TRUE(errors.first().first().toString().contains(QStringLiteral("thickness")));

    SliceSegment tooLong = workerSegment(0.1);
    tooLong.exposure = 25.6f;
    setRange(0.05, 10.0, {tooLong});
    EXPECT_EQ(run(), KivoSliceWoker::InvalidParameter) << "256 tenths do not fit one byte";
    EXPECT_TRUE(worker->lastError().contains(QStringLiteral("exposure"))) << worker->lastError().toStdString();
    EXPECT_TRUE(jobFiles().isEmpty());

    scene->onCollect = [] { throw std::runtime_error("out of memory"); };
    setRange(0.05, 10.0, {workerSegment(0.1)});
    EXPECT_EQ(run(), KivoSliceWoker::Failed) << "an exception ends the job instead of leaving the slot";
    EXPECT_TRUE(worker->lastError().contains(QStringLiteral("out of memory")));
    scene->onCollect = nullptr;

    worker->nameChanged(QStringLiteral("no/such/folder/job"));
    setRange(0.05, 10.0, {workerSegment(0.1)});
    EXPECT_EQ(run(), KivoSliceWoker::WriteFailed) << "a job file that cannot be created fails the job";
}

TEST_F(SliceJob, ASegmentThePackageRatiosWouldEmptyIsRefused)
{
    // A package states each segment's ends in steps of 0.001 of the model's height (0.06 mm on
    // this 60 mm column). The middle band, 0.132 to 0.168 mm, widens to 0.18 mm at both ends.
    scene->input.models = {sliceMesh(box(0, 0, 0, 2, 2, 60))};
    SliceSegment bottom = workerSegment(0.05, 0.0022);
    SliceSegment band = workerSegment(0.05, 0.0028);
    band.downRatio = 0.0022;
    band.exposure = 9.0f;
    SliceSegment rest = workerSegment(0.1, 1.0);
    rest.downRatio = 0.0028;
    setRange(0.0, 60.0, {bottom, band, rest});
    QVector<QVector<QPolygonF>> written;
    worker->setPackageOutputFactory([&written]() { return std::make_unique<RecordingPackage>(&written); });
    worker->updateType(QStringLiteral("MORVO C"));
    ASSERT_EQ(run(), int(KivoSliceWoker::InvalidParameter)) << "a package job would lose the band's exposure";
    EXPECT_TRUE(worker->lastError().contains(QLatin1String("0.132"))) << worker->lastError().toStdString();
    EXPECT_TRUE(worker->lastError().contains(QLatin1String("0.168"))) << worker->lastError().toStdString();

    worker->updateType(QStringLiteral("MORVO"));
    EXPECT_EQ(run(), 0) << "a layer job file keeps the band's own ratios: " << worker->lastError().toStdString();
}

TEST_F(SliceJob, ASegmentLeftWithoutAPlaneIsRefusedForEveryPrinterKind)
{
    // A 60 mm box: the bottom segment's two planes at 0.1 mm (0.05 and 0.15 mm) reach 0.25 mm,
    // past the end of the band above it (0.18 to 0.21 mm), so the band's exposure of 9 s would
    // reach no layer.
    scene->input.models = {sliceMesh(box(0, 0, 0, 10, 10, 60))};
    SliceSegment bottom = workerSegment(0.1, 0.003);
    SliceSegment band = workerSegment(0.1, 0.0035);
    band.downRatio = 0.003;
    band.exposure = 9.0f;
    SliceSegment rest = workerSegment(0.1, 1.0);
    rest.downRatio = 0.0035;
    QVector<QVector<QPolygonF>> written;
    worker->setPackageOutputFactory([&written]() { return std::make_unique<RecordingPackage>(&written); });
    const struct
    {
        const char* printer;
        const char* kind;
    } rows[] = {
        {"Test Printer", "layer job file, format two"},
        {"MORVO PRO", "layer job file, format one"},
        {"MORVO J", "format one, slice scale 4"},
        {"MORVO C", "job package"},
    };
    for (const auto& row : rows) {
        worker->updateType(QString::fromLatin1(row.printer));
        setRange(0.05, 60.0, {bottom, band, rest});
        QSignalSpy errors(worker.get(), &KivoSliceWoker::sliceWorkError);
        ASSERT_EQ(run(), int(KivoSliceWoker::InvalidParameter)) << row.kind << ": the band's exposure is lost";
        ASSERT_EQ(errors.count(), 1) << row.kind;
        const QString reason = errors.first().first().toString();
        EXPECT_TRUE(reason.contains(QLatin1String("Layer segment 2"))) << row.kind << ": " << reason.toStdString();
        EXPECT_TRUE(reason.contains(QLatin1String("no layer"))) << row.kind << ": " << reason.toStdString();
        EXPECT_TRUE(jobFiles().isEmpty()) << row.kind << ": nothing is left behind";

        // The band one plane higher gets that plane, and its exposure reaches it.
        band.upRatio = 0.0045;
        rest.downRatio = 0.0045;
        setRange(0.05, 60.0, {bottom, band, rest});
        ASSERT_EQ(run(), 0) << row.kind << ": " << worker->lastError().toStdString();
        ASSERT_EQ(task.layerCount, 600) << row.kind;
        EXPECT_EQ(task.layers->at(2).exposure, 9.0f) << row.kind << ": the plane at 0.25 mm is the band's";
        band.upRatio = 0.0035;
        rest.downRatio = 0.0035;
        for (const QString& path : jobFiles())
            QFile::remove(path);
    }
}

TEST_F(SliceJob, TheBottomLayerCountAskedAndSlicedAreBothReported)
{
    // Three 0.05 mm bottom layers (to 0.15 mm) on a 60 mm model: a package widens the ratio 0.0025
    // to 0.003 (0.18 mm), a fourth plane.
    scene->input.models = {sliceMesh(box(0, 0, 0, 2, 2, 60))};
    SliceSegment rest = workerSegment(0.1, 1.0);
    rest.downRatio = 0.0025;
    setRange(0.0, 60.0, {workerSegment(0.05, 0.0025), rest});
    QVector<QVector<QPolygonF>> written;
    worker->setPackageOutputFactory([&written]() { return std::make_unique<RecordingPackage>(&written); });
    const struct
    {
        const char* printer;
        int sliced;
    } rows[] = {{"MORVO C", 4}, {"MORVO", 3}};
    for (const auto& row : rows) {
        worker->updateType(QLatin1String(row.printer));
        ASSERT_EQ(run(), 0) << row.printer << ": " << worker->lastError().toStdString();
        EXPECT_EQ(task.bottomLayersAsked, 3) << row.printer;
        EXPECT_EQ(task.bottomLayers, row.sliced) << row.printer;
    }
}

// Every layer of corpus models fills, with the shortcut for outlines that keep clear of each
// other taken wherever it can be (real layers rarely have rows wide enough to need it), exactly
// the pixels and the area of Clipper's union of the whole layer.
TEST_F(SliceJob, CorpusLayersUniteAsClipperUnitesThem)
{
    const auto placed = [](KivoTest::Meshes::IndexedMesh mesh, float size) {
        QVector3D low(FLT_MAX, FLT_MAX, FLT_MAX), high = -low;
        for (const QVector3D& v : mesh.vertices)
            for (int i = 0; i < 3; ++i) {
                low[i] = std::min(low[i], v[i]);
                high[i] = std::max(high[i], v[i]);
            }
        const float scale = size / std::max({high.x() - low.x(), high.y() - low.y(), high.z() - low.z()});
        for (QVector3D& v : mesh.vertices)
            v = (v - QVector3D((low.x() + high.x()) / 2, (low.y() + high.y()) / 2, low.z())) * scale;
        return std::make_pair(mesh, (high.z() - low.z()) * scale);
    };
    for (const char* name : {"teapot", "cow", "rocker-arm"}) {
        const auto model = placed(KivoTest::OpenScan::objFile(KivoTest::corpusDir() + "/obj/" + name + ".obj"), 40.0f);
        ASSERT_GT(model.first.triangleCount(), 0) << name;
        scene->input.models = {sliceMesh(model.first)};
        setRange(0.05, double(model.second), {workerSegment(0.05)});
        ASSERT_EQ(run(), 0) << name << ": " << worker->lastError().toStdString();
        worker->spawnPreprocessLayers(nullptr);
        const QVector<QVector<QPolygonF>>& layers = worker->modelLayers();
        ASSERT_GT(layers.size(), 200) << name;
        int differing = 0;
        for (int k = 0; k < layers.size(); ++k) {
            const KivoLayerUnionCheck::Difference d = KivoLayerUnionCheck::compare(layers[k], 10.0, 0);
            differing += d.pixels != 0 || d.areaGap != 0.0;
            EXPECT_EQ(d.pixels, 0) << name << ", layer " << k;
            EXPECT_EQ(d.areaGap, 0.0) << name << ", layer " << k;
        }
        EXPECT_EQ(differing, 0) << name;
    }
}
