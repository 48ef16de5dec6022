// Automatic arrangement end to end: scene snapshot, lay flat and turn, nesting, the posture map,
// cancellation, progress, the worker thread and the one undo step.
#include "InstanceTestSupport.h"
#include "KivoGenerateNFP.h"
#include "KivoInstanceRedirection.h"
#include "KivoModelLayout.h"
#include "KivoPlaceStrategy.h"
#include "KivoTestModels.h"

#include <polyclipping/clipper.hpp>

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QThread>
#include <QtMath>

#include <gtest/gtest.h>

#include <cmath>

using namespace InstanceTest;
namespace Meshes = KivoTest::Meshes;

namespace {

// A placed model over a real mesh (with normals), centred on its origin in x and y.
QSharedPointer<KivoModelInstance> meshModel(const QString& name, const Meshes::IndexedMesh& mesh,
                                            const QVector3D& position, const QQuaternion& attitude = QQuaternion())
{
    // The limits start inverted so that the first vertex replaces them. They are taken in mesh
    // coordinates, before position and attitude apply.
    QVector3D lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
    for (const QVector3D& v : mesh.vertices) {
        lo = QVector3D(std::min(lo.x(), v.x()), std::min(lo.y(), v.y()), std::min(lo.z(), v.z()));
        hi = QVector3D(std::max(hi.x(), v.x()), std::max(hi.y(), v.y()), std::max(hi.z(), v.z()));
    }
    QSharedPointer<KivoModelInstance> instance = QSharedPointer<KivoModelInstance>::create();
    instance->setName(name);
    instance->setValueUnit(QStringLiteral("millimeter"));
    // The shift puts the middle of the x and y extents at 0 and the lowest z at 0. An x extent of
    // 0 to 30 becomes -15 to 15, so turning about z keeps the box centre on the model's position.
    instance->addChild(KivoTest::complete(
        Meshes::translated(mesh, QVector3D(-(lo.x() + hi.x()) / 2, -(lo.y() + hi.y()) / 2, -lo.z()))));
    instance->setPosition(position);
    instance->setAttitude(attitude);
    return instance;
}

// Geometry, scale and mirroring come from the model, but the posture comes from the caller. A
// planned posture can thus be measured without moving the model. The model must have both a vertex
// and a normal array, since they are dereferenced unchecked.
KivoArrangeInput inputAt(KivoModelInstance* instance, const QVector3D& position, const QQuaternion& attitude)
{
    KivoArrangeInput input;
    input.vertices = *instance->getModelData()->getVertexArray();
    input.normals = *instance->getModelData()->getNormalArray();
    input.position = position;
    input.attitude = attitude;
    input.scale = instance->getScale();
    input.mirrorFlag = instance->getMirrorFlag();
    return input;
}

// The model's outline at a posture, on the plate, in 1e-4 mm.
ClipperLib::Path outlineAt(KivoModelInstance* instance, const QPair<QVector3D, QQuaternion>& posture)
{
    ClipperLib::Path path;
    // The projected path is relative to the model's position, so the position is added before
    // rounding. Clipper works on integers: 1.23456 mm becomes 12346.
    for (const QPointF& p : KivoGenerateNFP::generateProjectPath(inputAt(instance, posture.first, posture.second)))
        path.emplace_back(std::llround((p.x() + posture.first.x()) * 1e4),
                          std::llround((p.y() + posture.first.y()) * 1e4));
    return path;
}

// A positive delta widens the outline and a negative one shrinks it, in the same 1e-4 mm units. An
// outline that shrinks away gives an empty path.
ClipperLib::Path grown(const ClipperLib::Path& path, double delta)
{
    ClipperLib::ClipperOffset offset;
    offset.AddPath(path, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
    ClipperLib::Paths out;
    offset.Execute(out, delta);
    return out.empty() ? ClipperLib::Path() : out.front();
}

double overlapArea(const ClipperLib::Path& a, const ClipperLib::Path& b)
{
    ClipperLib::Clipper clipper;
    clipper.AddPath(a, ClipperLib::ptSubject, true);
    clipper.AddPath(b, ClipperLib::ptClip, true);
    ClipperLib::Paths out;
    clipper.Execute(ClipperLib::ctIntersection, out);
    // Clipper signs an area by the direction of its path, so the absolute values are summed to
    // stop pieces from cancelling out. Outlines that merely touch share no area and give 0.
    double area = 0.0;
    for (const ClipperLib::Path& p : out)
        area += std::fabs(ClipperLib::Area(p));
    return area;
}

// Cubes, cones, tetrahedra and spheres of 5 to 40 mm, strewn and turned at random (fixed seed).
QVector<QSharedPointer<KivoModelInstance>> mixedModels(int count, quint32 seed)
{
    // The seed fixes the whole sequence of draws, so equal count and seed give equal models.
    // Adding or reordering a draw changes the models that follow.
    QRandomGenerator random(seed);
    QVector<QSharedPointer<KivoModelInstance>> models;
    for (int i = 0; i < count; ++i) {
        // The draw gives 0 to 34, so sizes run from 5 to 39 in whole steps.
        const float size = 5.0f + float(random.bounded(35));
        Meshes::IndexedMesh mesh;
        // The shapes take turns by index: ten models are three cubes, three cones, two tetrahedra
        // and two spheres.
        switch (i % 4) {
        case 0:
            mesh = Meshes::cube(size);
            break;
        case 1:
            mesh = Meshes::openCone(5 + i % 7, size / 2);
            break;
        case 2:
            mesh = Meshes::tetrahedron(size);
            break;
        default:
            mesh = Meshes::uvSphere(8, 6, size / 2);
            break;
        }
        // Whole millimetres from -100 to 99 in x and -60 to 59 in y. Models may start on top of
        // each other, which the arrangement has to resolve.
        const QVector3D position(float(random.bounded(200)) - 100.0f, float(random.bounded(120)) - 60.0f, 0.0f);
        const QQuaternion turn = QQuaternion::fromAxisAndAngle(0, 0, 1, float(random.bounded(360)));
        models.append(meshModel(QStringLiteral("m%1").arg(i), mesh, position, turn));
    }
    return models;
}

class ModelLayoutTest : public ::testing::Test
{
protected:
    // The layout reads its models from the registry of the same fixture, so models added to h are
    // what a run arranges.
    void SetUp() override { layout.setModelInstanceManager(&h.registry); }

    QSizeF plate() const
    {
        // Without a registry the snapshot still carries the plate size, which is all that is
        // needed here.
        const KivoArrangeScene scene = KivoModelLayout::snapshotScene(nullptr);
        return QSizeF(scene.plateWidth, scene.plateDepth);
    }

    // The registry is declared before the layout that points to it, so it is destroyed after the
    // layout.
    RegistryHarness h;
    KivoModelLayout layout;
};

} // namespace

TEST_F(ModelLayoutTest, oneModelEndsCentredWithItsAttitude)
{
    // A square keeps its shape when the nester grows it by half the spacing, so its box centre
    // is exact; sharper outlines grow unevenly at their mitred corners.
    const QQuaternion turn = QQuaternion::fromAxisAndAngle(0, 0, 1, 25);
    // The model starts off the centre, turned and lifted, so that a result left at the start would
    // fail the centring checks.
    const auto model = meshModel("solo", Meshes::cube(30), QVector3D(37.6f, -12.3f, 4.0f), turn);
    h.add({model});
    layout.startAutoArrange(0);

    const KivoPostureMap& map = layout.getInstancePostureMaps();
    ASSERT_TRUE(map.contains(model.data()));
    const auto posture = map.value(model.data());
    const ClipperLib::Path outline = outlineAt(model.data(), posture);
    // The box is measured on the projected outline rather than taken from the model's position,
    // because the outline is what gets nested.
    ClipperLib::cInt minX = outline.front().X, maxX = minX, minY = outline.front().Y, maxY = minY;
    for (const ClipperLib::IntPoint& p : outline) {
        minX = std::min(minX, p.X), maxX = std::max(maxX, p.X);
        minY = std::min(minY, p.Y), maxY = std::max(maxY, p.Y);
    }
    // The tolerance of 20 units is 0.002 mm.
    EXPECT_NEAR((minX + maxX) / 2.0, 0.0, 20.0) << "the outline's box is centred on the plate in x";
    EXPECT_NEAR((minY + maxY) / 2.0, 0.0, 20.0) << "the outline's box is centred on the plate in y";
    EXPECT_FLOAT_EQ(posture.first.z(), 4.0f) << "nesting keeps the height";
    // A quaternion and its negative describe the same turn, so the absolute dot product is
    // compared. A value near 1 means equal attitudes.
    EXPECT_GT(std::fabs(QQuaternion::dotProduct(posture.second, turn)), 1.0f - 1e-6f) << "mode 0 never turns a model";
}

// The first parameter is the number of models and the second the spacing in millimetres.
class ModelLayoutSpacingTest : public ModelLayoutTest, public ::testing::WithParamInterface<std::tuple<int, double>>
{
};

TEST_P(ModelLayoutSpacingTest, mixedShapesNeverOverlapAndKeepTheSpacing)
{
    const int count = std::get<0>(GetParam());
    const double spacing = std::get<1>(GetParam());
    // The seed depends on the count alone, so both piles of ten hold the same models and differ
    // only in spacing.
    const auto models = mixedModels(count, 4242u + quint32(count));
    h.add(models);
    KivoPostureMap map;
    // A pile larger than the plate goes on over further plates beside it; none may overlap.
    KivoPlaceStrategy::arrange(KivoModelLayout::snapshotScene(&h.registry), map, spacing, false, nullptr,
                               [] { return false; });
    // This must stop the test, because looking up a missing model would return a default posture
    // and the outlines would be checked at the wrong place.
    ASSERT_EQ(map.size(), count) << "every model is nested";

    // 0.01 mm of slack for the float positions and the unit conversions.
    QVector<ClipperLib::Path> outlines;
    // Growing both outlines by half the spacing turns a gap that is too small into an overlap. At
    // 2 mm each grows by 10000 - 100 = 9900 units, or 0.99 mm. At 0 mm each shrinks by 0.01 mm, so
    // touching models pass.
    for (const auto& model : models)
        outlines.append(grown(outlineAt(model.data(), map.value(model.data())), spacing / 2 * 1e4 - 100));
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j)
            EXPECT_EQ(overlapArea(outlines[i], outlines[j]), 0.0)
                << "models " << i << " and " << j << " come closer than " << spacing << " mm";
}

INSTANTIATE_TEST_SUITE_P(Piles, ModelLayoutSpacingTest,
                         ::testing::Values(std::make_tuple(10, 0.0), std::make_tuple(10, 2.0), std::make_tuple(16, 5.0),
                                           std::make_tuple(30, 1.0)));

TEST_F(ModelLayoutTest, spacingKeepsItsValueForZeroOrLess)
{
    EXPECT_DOUBLE_EQ(layout.getModelSpance(), 2.0) << "a new layout spaces models 2 mm apart";
    // A value other than the default is set first, so that keeping the old value can be told from
    // falling back to 2.
    layout.setModelSpance(3.5);
    for (const double ignored : {0.0, -1.0})
        layout.setModelSpance(ignored);
    EXPECT_DOUBLE_EQ(layout.getModelSpance(), 3.5) << "0 and negative spacings keep the old value";
}

TEST_F(ModelLayoutTest, modelsTooLargeForTheBinAreMovedBehindThePlate)
{
    const QSizeF area = plate();
    // Wider than ten plates; 20 mm deep and 6 mm tall, so the y extent and z extent differ.
    auto huge = meshModel("huge", Meshes::cube(1.0f), QVector3D(12.0f, 3.0f, 7.0f));
    // The mesh is a unit cube, so the scale factors are its extents in millimetres.
    huge->setScale(QVector3D(float(area.width() * 10 + 5), 20.0f, 6.0f));
    auto small = meshModel("small", Meshes::cube(10.0f), QVector3D(50.0f, 50.0f, 0.0f));
    h.add({huge, small});
    layout.startAutoArrange(0);

    const KivoPostureMap& map = layout.getInstancePostureMaps();
    ASSERT_TRUE(map.contains(huge.data()));
    const QVector3D aside = map.value(huge.data()).first;
    EXPECT_FLOAT_EQ(aside.x(), 12.0f) << "x is kept";
    // Half of the 20 mm depth is 10. Taking the z extent by mistake would give 3, and a plate 200
    // mm deep would put the model at 100 + 10 + 1 = 111.
    EXPECT_FLOAT_EQ(aside.y(), float(area.height() / 2 + 10 + 1)) << "behind the plate by half the y extent + 1";
    EXPECT_FLOAT_EQ(aside.z(), 7.0f) << "z is kept";
    EXPECT_TRUE(map.contains(small.data())) << "the others are nested as usual";
}

// Moving oversized models aside does not depend on the nesting, so it still happens in a run that
// is stopped from the outset.
TEST_F(ModelLayoutTest, cancelledRunKeepsOnlyTheModelsMovedAsideAndStillAnnounces)
{
    auto huge = meshModel("huge", Meshes::cube(1.0f), QVector3D(0.0f, 0.0f, 0.0f));
    huge->setScale(QVector3D(float(plate().width() * 11), 1.0f, 1.0f));
    const auto models = mixedModels(6, 7u);
    h.add(models);
    h.add({huge});
    // The spies have to exist before the run, as the signals are sent while it is going on.
    QSignalSpy done(&layout, &KivoModelLayout::emitStartLayoutInstances);
    QSignalSpy progress(&layout, &KivoModelLayout::emitRedirectedProgress);

    layout.cancelAutoArrange();
    // run respects a cancel made before it, while startAutoArrange below completes in spite of the
    // same cancel. Using startAutoArrange here would not test a stopped run.
    layout.run(0, 2.0);
    EXPECT_EQ(done.count(), 1) << "the end is announced also for a stopped run";
    EXPECT_EQ(layout.getInstancePostureMaps().keys(), QList<KivoModelInstance*>{huge.data()})
        << "a stopped run gives postures only to the models moved aside";

    // A full run of n = 7 models reports at most 100 − 100/7 during the nesting.
    progress.clear();
    layout.startAutoArrange(0);
    ASSERT_FALSE(progress.isEmpty());
    int highest = 0;
    for (const QList<QVariant>& args : progress)
        highest = std::max(highest, args.at(0).toInt());
    // The division is in integers: 600 / 7 gives 85. The count of 7 includes the model moved
    // aside, not just the six that are nested.
    EXPECT_EQ(highest, (7 * 100 - 100) / 7) << "the last placement reports 100 − 100/n";
    EXPECT_EQ(layout.getInstancePostureMaps().size(), 7);
}

TEST(ModelLayoutLayFlat, mostCommonNormalTurnsDownWithTiesToTheLowest)
{
    // A cube's six faces tie at two triangles each; the lowest z (its bottom) wins.
    auto cube = meshModel("cube", Meshes::cube(10.0f), QVector3D());
    KivoArrangeInput input = inputAt(cube.data(), QVector3D(), QQuaternion());
    KivoInstanceRedirection::calculateBottomPlane(input);
    EXPECT_GT(std::fabs(QQuaternion::dotProduct(input.attitude, QQuaternion())), 1.0f - 1e-6f)
        << "a model already standing on its most common face keeps its attitude";

    const QQuaternion tipped = QQuaternion::fromAxisAndAngle(1, 0, 0, 90);
    // Tipped by 90 degrees about x, the model's bottom face looks along +y and its -y face looks
    // down. The tie must be settled by the normals in model coordinates; settled by the current
    // pose, the -y face would win and the model would stay tipped.
    input = inputAt(cube.data(), QVector3D(), tipped);
    KivoInstanceRedirection::calculateBottomPlane(input);
    const QVector3D down = input.attitude.rotatedVector(QVector3D(0, 0, -1));
    EXPECT_LT((down - QVector3D(0, 0, -1)).length(), 1e-5f) << "the tie goes to the model's bottom face";

    // Three triangles facing +x outnumber everything else: +x ends facing down.
    Meshes::IndexedMesh wedge = Meshes::tetrahedron(10.0f);
    // The normals are written by hand, in triples with only the first one set. They count +x three
    // times and -z and +y once. If the other two of a triple counted as well, the null vector
    // would lead with ten. As +x is not the lowest normal, the count must come before the tie
    // rule.
    KivoArrangeInput counted;
    counted.vertices = wedge.vertices;
    counted.normals = {QVector3D(1, 0, 0),  {}, {}, QVector3D(1, 0, 0), {}, {}, QVector3D(1, 0, 0), {}, {},
                       QVector3D(0, 0, -1), {}, {}, QVector3D(0, 1, 0), {}, {}};
    KivoInstanceRedirection::calculateBottomPlane(counted);
    EXPECT_LT((counted.attitude.rotatedVector(QVector3D(1, 0, 0)) - QVector3D(0, 0, -1)).length(), 1e-5f)
        << "the normal counted most often points down";
}

TEST_F(ModelLayoutTest, layFlatTurnsDropsAndOneUndoRestoresEveryModel)
{
    const auto models = mixedModels(5, 99u);
    // The tilts run from 30 to 70 degrees and the lifts from 5 to 9 mm, so no model starts out
    // flat on the plate.
    for (int i = 0; i < models.size(); ++i) {
        models[i]->setAttitude(QQuaternion::fromAxisAndAngle(1, 1, 0, 30.0f + 10 * i) * models[i]->getAttitude());
        models[i]->setPosition(models[i]->getPosition() + QVector3D(0, 0, 5.0f + i));
    }
    h.add(models);
    QVector<QPair<QVector3D, QQuaternion>> before;
    for (const auto& model : models)
        before.append(qMakePair(model->getPosition(), model->getAttitude()));

    layout.startAutoArrange(1);
    // The map is copied so that the postures checked here are the very ones handed to
    // updateArrange below.
    KivoPostureMap map = layout.getInstancePostureMaps();
    ASSERT_EQ(map.size(), models.size());
    for (int i = 0; i < models.size(); ++i) {
        const auto posture = map.value(models[i].data());
        // A dot product below 1 - 1e-4 means a turn of more than about 1.6 degrees.
        EXPECT_LT(std::fabs(QQuaternion::dotProduct(posture.second, before[i].second)), 1.0f - 1e-4f)
            << "mode 1 turns model " << i;
        const KivoArrangeInput posed = inputAt(models[i].data(), posture.first, posture.second);
        float lowest = 1e9f;
        // The posture matrix leaves out the position, so the lowest mapped vertex is relative to
        // it. A lowest point at -5 requires a position z of 5 to stand on the plate.
        for (const QVector3D& v : posed.vertices)
            lowest = std::min(lowest, KivoGenerateNFP::postureMatrix(posed).map(v).z());
        EXPECT_NEAR(posture.first.z() + lowest, 0.0f, 1e-3f) << "model " << i << " stands on the plate";
    }

    const int steps = h.stack.count();
    // The run has only filled the map. The models move here, which is why undoing this one step
    // leads back to the state saved before the run.
    h.registry.updateArrange(map);
    ASSERT_EQ(h.stack.count(), steps + 1) << "the whole arrangement is one undo step";
    for (const auto& model : models)
        EXPECT_EQ(model->getPosition(), map.value(model.data()).first);
    h.stack.undo();
    for (int i = 0; i < models.size(); ++i) {
        EXPECT_LT((models[i]->getPosition() - before[i].first).length(), 1e-4f) << "undo puts model " << i << " back";
        EXPECT_GT(std::fabs(QQuaternion::dotProduct(models[i]->getAttitude(), before[i].second)), 1.0f - 1e-6f)
            << "undo turns model " << i << " back";
    }
}

TEST_F(ModelLayoutTest, runsOnAWorkerThreadAgainstASnapshot)
{
    const auto models = mixedModels(8, 5u);
    h.add(models);
    QThread worker;
    worker.setObjectName(QStringLiteral("arrange test worker"));
    // The layout has to belong to the worker before the call is queued, since a queued call runs
    // in the thread that owns the object.
    layout.moveToThread(&worker);
    worker.start();
    // The spy is connected before the call is queued, so the end of a short run cannot be missed.
    QSignalSpy done(&layout, &KivoModelLayout::emitStartLayoutInstances);
    QMetaObject::invokeMethod(&layout, "startAutoArrange", Qt::QueuedConnection, Q_ARG(int, 0));
    ASSERT_TRUE(done.wait(60000)) << "the run ends and announces itself";
    QThread* gui = QThread::currentThread();
    // An object can be moved only from the thread it lives in, so the worker hands the layout back
    // itself. The blocking call needs the worker's event loop and must come before quit.
    QMetaObject::invokeMethod(
        &layout, [this, gui] { layout.moveToThread(gui); }, Qt::BlockingQueuedConnection);
    worker.quit();
    // The thread object is local and must have finished before it is destroyed.
    worker.wait();
    EXPECT_EQ(layout.getInstancePostureMaps().size(), models.size()) << "every model got a posture";
}

TEST_F(ModelLayoutTest, modelsRemovedDuringTheRunAreLeftOut)
{
    const auto models = mixedModels(3, 11u);
    h.add(models);
    layout.startAutoArrange(0);
    KivoPostureMap map = layout.getInstancePostureMaps();
    ASSERT_EQ(map.size(), 3);
    const QVector3D removedAt = models[0]->getPosition();
    // The map still holds the removed model as a key. The shared pointer in models keeps the
    // object alive, so its position can be compared afterwards.
    h.registry.removeInstanceEntry(models[0]);

    h.registry.updateArrange(map);
    EXPECT_EQ(models[0]->getPosition(), removedAt) << "a model removed meanwhile is not moved";
    EXPECT_EQ(models[1]->getPosition(), map.value(models[1].data()).first) << "the others take their postures";
}

TEST_F(ModelLayoutTest, copiesOfOneMeshAreAdjacentInTheSnapshot)
{
    const auto a = meshModel("a", Meshes::cube(10.0f), QVector3D(0, 0, 0));
    const auto b = meshModel("b", Meshes::tetrahedron(10.0f), QVector3D(20, 0, 0));
    const auto copy = QSharedPointer<KivoModelInstance>::create();
    copy->setName("a copy");
    copy->setValueUnit(QStringLiteral("millimeter"));
    // The copy shares the mesh node of a instead of getting its own, and that sharing is what the
    // snapshot groups by.
    copy->addChild(a->getChildren().front());
    copy->setPosition(QVector3D(-20, 0, 0));
    // The other mesh is added between the two, so keeping the registry's order would leave a and
    // its copy two places apart.
    h.add({a, b, copy});

    const KivoArrangeScene scene = KivoModelLayout::snapshotScene(&h.registry);
    ASSERT_EQ(scene.items.size(), 3);
    QVector<KivoModelInstance*> order;
    for (const KivoArrangeInput& input : scene.items)
        order.append(input.instance);
    const int first = order.indexOf(a.data());
    const int second = order.indexOf(copy.data());
    EXPECT_EQ(std::abs(first - second), 1) << "instances of one mesh follow each other";
    EXPECT_EQ(scene.items[first].mesh, scene.items[second].mesh);
    EXPECT_GT(scene.plateWidth, 0.0) << "the plate size comes from the current printer";
}

namespace {

KivoArrangeInput cubeInput(float size, int key)
{
    KivoArrangeInput input;
    input.vertices = Meshes::translated(Meshes::cube(size), QVector3D(-size / 2, -size / 2, 0)).vertices;
    // The made-up address serves as a map key and must not be dereferenced. Keys 1 to 3 give the
    // distinct addresses 16, 32 and 48.
    input.instance = reinterpret_cast<KivoModelInstance*>(quintptr(key) * 16);
    return input;
}

} // namespace

TEST(ModelLayoutStrategy, degenerateOutlinesAreMovedAsideAndOverflowingBinsLandBesideThePlate)
{
    // A 100 × 100 mm plate holds one 60 mm cube: three need three plates.
    KivoArrangeScene scene;
    scene.plateWidth = 100.0;
    scene.plateDepth = 100.0;
    // Two cubes side by side need 120 mm, more than the plate has in either direction, so each
    // takes a plate of its own.
    for (int i = 0; i < 3; ++i)
        scene.items.append(cubeInput(60.0f, i + 1));
    KivoArrangeInput flat; // two vertices: no outline at all
    flat.vertices = {QVector3D(0, 0, 0), QVector3D(1, 0, 0)};
    flat.position = QVector3D(3, 4, 5);
    flat.instance = reinterpret_cast<KivoModelInstance*>(quintptr(99) * 16);
    scene.items.append(flat);

    KivoPostureMap map;
    EXPECT_FALSE(KivoPlaceStrategy::arrange(scene, map, 2.0, false, nullptr, [] { return false; }))
        << "more than one bin is reported";
    ASSERT_EQ(map.size(), 4);
    // The y is half the plate depth of 100, plus half of a y extent of 0, plus 1, which makes 51.
    // The old x and z stay.
    EXPECT_EQ(map.value(flat.instance).first, QVector3D(3, 50 + 0 + 1, 5))
        << "a model the nester cannot place is moved behind the plate";
    QVector<float> xs;
    for (int i = 0; i < 3; ++i)
        xs.append(map.value(scene.items[i].instance).first.x());
    // Which cube goes to which plate is left open, so the positions are sorted and only the gaps
    // are checked.
    std::sort(xs.begin(), xs.end());
    EXPECT_NEAR(xs[1] - xs[0], 120.0f, 0.01f) << "each further plate lands 1.2 plate widths along x";
    EXPECT_NEAR(xs[2] - xs[1], 120.0f, 0.01f);

    // The map is emptied so that its size counts this run alone: one cube on the first plate and
    // the flat model moved aside.
    map.clear();
    KivoPlaceStrategy::arrange(scene, map, 2.0, true, nullptr, [] { return false; });
    EXPECT_EQ(map.size(), 2) << "only the first bin (and the model moved aside) with firstBinOnly";
}
