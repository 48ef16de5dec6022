// Faces far larger than the ear search takes, through the real loader and on to the slicer: a
// gear lying on its side, its two caps one 6,000-corner toothed face each, loads closed and slices
// to its full volume, and so does a plate whose faces are keyholes (outline, bridge, hole, bridge
// back); a face that crosses itself is left out and the record says how many were.
#include "KivoLoadedModel.h"
#include "KivoMeshFixtures.h"
#include "KivoModelData.h"
#include "KivoModelInstance.h"
#include "KivoModelLoader.h"
#include "KivoSliceTestScene.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cfloat>

namespace LargeFaceLoad {

constexpr double kRoot = 14.0, kTip = 15.0, kWidth = 10.0;

// The gear's axis along y; each cap is one face of the whole toothed outline (in x and z), the
// flanks one quad per outline edge, every face wound outward.
QByteArray gearObj(const QVector<std::pair<double, double>>& outline)
{
    const int n = outline.size();
    QByteArray text;
    for (const double y : {0.0, kWidth})
        for (const auto& p : outline)
            text += "v " + QByteArray::number(p.first, 'g', 9) + " " + QByteArray::number(y) + " "
                + QByteArray::number(p.second + kTip, 'g', 9) + "\n";
    QByteArray near = "f", far = "f";
    for (int i = 0; i < n; ++i) {
        near += " " + QByteArray::number(i + 1);
        far += " " + QByteArray::number(2 * n - i);
    }
    text += near + "\n" + far + "\n";
    for (int i = 0; i < n; ++i) {
        const int a = i + 1, b = (i + 1) % n + 1;
        text += "f " + QByteArray::number(b) + " " + QByteArray::number(a) + " " + QByteArray::number(a + n) + " "
            + QByteArray::number(b + n) + "\n";
    }
    return text;
}

KivoModelLoader::ModelInfo loadGenerated(const QString& path)
{
    KivoModelLoader loader;
    QSignalSpy finished(&loader, &KivoModelLoader::loadModelFinished);
    loader.loadModels({path});
    return finished.count() ? finished.at(0).at(0).value<KivoModelLoader::ModelInfo>() : KivoModelLoader::ModelInfo();
}

QString writeGenerated(const QTemporaryDir& dir, const QString& name, const QByteArray& text)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return path;
}

// The loaded mesh as the slicer takes it, standing on the plate.
KivoSliceMesh onThePlate(const KivoModelData& mesh)
{
    KivoTest::Meshes::IndexedMesh m;
    m.vertices = *mesh.getVertexArray();
    m.indices = *mesh.getIndexArray();
    float bottom = FLT_MAX;
    for (const QVector3D& v : m.vertices)
        bottom = std::min(bottom, v.z());
    for (QVector3D& v : m.vertices)
        v.setZ(v.z() - bottom);
    return KivoSliceTest::sliceMesh(m);
}

// The same gear built in code with each cap fanned from its centre, standing on the plate: what
// the slicer makes of the outline when no face is lost.
KivoTest::Meshes::IndexedMesh referenceGear(const QVector<std::pair<double, double>>& outline)
{
    KivoTest::Meshes::IndexedMesh m;
    const unsigned n = unsigned(outline.size());
    for (const double y : {0.0, kWidth})
        for (const auto& p : outline)
            m.vertices << QVector3D(float(p.first), float(y), float(p.second + kTip));
    m.vertices << QVector3D(0, 0, float(kTip)) << QVector3D(0, float(kWidth), float(kTip));
    for (unsigned i = 0; i < n; ++i) {
        const unsigned j = (i + 1) % n;
        m.indices << 2 * n << i << j;             // near cap, facing -y
        m.indices << 2 * n + 1 << j + n << i + n; // far cap, facing +y
        m.indices << j << i << i + n << j << i + n << j + n;
    }
    return m;
}

double slicedVolume(const KivoSliceMesh& mesh, KivoSliceWoker::SliceTaskInfo* info = nullptr)
{
    KivoSliceWoker worker;
    auto source = std::make_unique<KivoSliceTest::FakeScene>();
    source->input.models = {mesh};
    float top = 0;
    for (const QVector3D& v : *mesh.vertices)
        top = std::max(top, v.z());
    worker.setSliceSource(std::move(source));
    worker.nameChanged(QStringLiteral("gear"));
    worker.setThreadCount(2);
    SliderInfo slider;
    slider.startHeight = 0.025;
    slider.endHeight = top;
    slider.segments = {KivoSliceTest::segment(0.05)};
    worker.onSliderInfoChanged(slider);
    QSignalSpy finished(&worker, &KivoSliceWoker::sliceWorkFinished);
    worker.onSlicingModel();
    EXPECT_EQ(finished.count(), 1) << worker.lastError().toStdString();
    if (finished.isEmpty())
        return 0;
    const auto task = finished.first().first().value<KivoSliceWoker::SliceTaskInfo>();
    if (info)
        *info = task;
    return task.volume;
}

} // namespace LargeFaceLoad

using namespace LargeFaceLoad;

// The caps were left out (no fan covers a toothed outline), so the gear loaded open and sliced to
// a fifth of its volume with most of its layers empty.
TEST(KivoLargeFaceLoad, aGearWithToothedCapsLoadsClosedAndSlicesWhole)
{
    const auto outline = KivoTest::Meshes::gearOutline(1500, kRoot, kTip);
    ASSERT_EQ(outline.size(), 6000);
    QTemporaryDir dir;
    const KivoModelLoader::ModelInfo info = loadGenerated(writeGenerated(dir, "gear.obj", gearObj(outline)));
    ASSERT_EQ(info.items.size(), 1);
    const KivoLoadedModel& record = info.items[0];
    ASSERT_TRUE(record.loaded) << record.failure.toStdString();
    EXPECT_TRUE(record.closed) << "both caps are in the mesh";
    EXPECT_EQ(record.lostFaces.total(), 0);
    const KivoModelData& mesh = *record.instance->getModelData();
    EXPECT_EQ(mesh.getIndexArray()->size(), 3 * (2 * (6000 - 2) + 2 * 6000));

    KivoSliceWoker::SliceTaskInfo task;
    const double volume = slicedVolume(onThePlate(mesh), &task);
    // The slicer keeps no contour point within 0.035 mm of the one before, which rounds off the
    // 0.02 mm tips of these teeth by about 1 %; the gear built in code slices the same, within the
    // points that other cuts of the caps add to a contour and that rule drops.
    const double expected = KivoTest::Meshes::outlineArea(outline) * kWidth / 1000.0; // mL
    EXPECT_NEAR(volume, expected, 0.02 * expected) << "the whole gear, every layer through it filled";
    EXPECT_NEAR(volume, slicedVolume(KivoSliceTest::sliceMesh(referenceGear(outline))), 5e-3 * expected)
        << "as the gear whose caps are fanned from their centres";
    EXPECT_EQ(task.layerCount, 600);
    EXPECT_FALSE(task.hasEmptyLayer) << "at " << task.emptyLayerZ;
    EXPECT_TRUE(task.openLayers.isEmpty());
}

// A ring plate standing on its side whose two faces are written as keyholes: the outline, an edge
// over to the hole, the hole the other way round, and the same edge back, so that both ends of
// the bridge are corners twice. 4,502 corners a face, past the ear search. The faces were refused
// by the sweep and left out, and the plate loaded open at two thirds of its volume.
TEST(KivoLargeFaceLoad, aPlateWhoseFacesAreKeyholesLoadsClosedAndSlicesWhole)
{
    constexpr int kOuter = 3000, kInner = 1500;
    constexpr double kPi = 3.14159265358979323846, kOuterRadius = 20.0, kHoleRadius = 8.0;
    QVector<std::pair<double, double>> outline, hole; // both counter-clockwise in (x, z)
    for (int i = 0; i < kOuter; ++i)
        outline.append({kOuterRadius * std::cos(2 * kPi * i / kOuter), kOuterRadius * std::sin(2 * kPi * i / kOuter)});
    for (int i = 0; i < kInner; ++i)
        hole.append({kHoleRadius * std::cos(2 * kPi * i / kInner), kHoleRadius * std::sin(2 * kPi * i / kInner)});
    // Corners 0 .. kOuter - 1 the outline, then the hole; the face runs the hole clockwise.
    QVector<int> keyhole;
    for (int i = 0; i < kOuter; ++i)
        keyhole << i;
    keyhole << 0 << kOuter;
    for (int i = kInner - 1; i > 0; --i)
        keyhole << kOuter + i;
    keyhole << kOuter;
    const int n = kOuter + kInner;
    QByteArray text;
    for (const double y : {0.0, kWidth}) {
        for (const auto& p : outline + hole)
            text += "v " + QByteArray::number(p.first, 'g', 12) + " " + QByteArray::number(y) + " "
                + QByteArray::number(p.second + kOuterRadius, 'g', 12) + "\n";
    }
    QByteArray near = "f", far = "f";
    for (int i = 0; i < keyhole.size(); ++i) {
        near += " " + QByteArray::number(keyhole[i] + 1);
        far += " " + QByteArray::number(keyhole[keyhole.size() - 1 - i] + 1 + n);
    }
    text += near + "\n" + far + "\n";
    // Flanks along both rings, each edge in the face's own direction, so the walls face away from
    // the solid.
    const auto flank = [&text, n](int a, int b) {
        text += "f " + QByteArray::number(b + 1) + " " + QByteArray::number(a + 1) + " " + QByteArray::number(a + 1 + n)
            + " " + QByteArray::number(b + 1 + n) + "\n";
    };
    for (int i = 0; i < kOuter; ++i)
        flank(i, (i + 1) % kOuter);
    for (int i = 0; i < kInner; ++i)
        flank(kOuter + (i + 1) % kInner, kOuter + i);
    ASSERT_EQ(keyhole.size(), 4502);

    QTemporaryDir dir;
    const KivoModelLoader::ModelInfo info = loadGenerated(writeGenerated(dir, "keyhole.obj", text));
    ASSERT_EQ(info.items.size(), 1);
    const KivoLoadedModel& record = info.items[0];
    ASSERT_TRUE(record.loaded) << record.failure.toStdString();
    EXPECT_EQ(record.lostFaces.total(), 0);
    EXPECT_TRUE(record.closed) << "both faces are in the mesh";
    const KivoModelData& mesh = *record.instance->getModelData();
    EXPECT_EQ(mesh.getIndexArray()->size(), 3 * (2 * n + 2 * n)) << "n - 2 + 2 triangles a face, two a flank";

    KivoSliceWoker::SliceTaskInfo task;
    const double volume = slicedVolume(onThePlate(mesh), &task);
    const double expected =
        (KivoTest::Meshes::outlineArea(outline) - KivoTest::Meshes::outlineArea(hole)) * kWidth / 1000.0; // mL
    EXPECT_NEAR(volume, expected, 0.01 * expected) << "the whole plate, its hole open";
    EXPECT_TRUE(task.openLayers.isEmpty());
}

// A cap that crosses itself (the outline wound twice) is no polygon any cut covers: it is left
// out, the rest loads, and the record counts it for the message that names the model.
TEST(KivoLargeFaceLoad, aFaceThatCrossesItselfIsLeftOutAndCounted)
{
    QVector<std::pair<double, double>> twice;
    for (int i = 0; i < 6000; ++i)
        twice.append({15 * std::cos(4 * 3.14159265358979323846 * i / 6000),
                      15 * std::sin(4 * 3.14159265358979323846 * i / 6000)});
    QTemporaryDir dir;
    const KivoModelLoader::ModelInfo info = loadGenerated(writeGenerated(dir, "wound.obj", gearObj(twice)));
    ASSERT_EQ(info.items.size(), 1);
    ASSERT_TRUE(info.items[0].loaded) << info.items[0].failure.toStdString();
    EXPECT_EQ(info.items[0].lostFaces.selfCrossing, 2) << "both caps";
    EXPECT_EQ(info.items[0].lostFaces.total(), 2);
    EXPECT_FALSE(info.items[0].closed);
}
