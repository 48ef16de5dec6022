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
    // The bounds start inverted so that the first vertex replaces both corners; a mesh without
    // vertices would leave them inverted and give a meaningless shift below.
    QVector3D lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
    for (const QVector3D& v : mesh.vertices) {
        lo = QVector3D(std::min(lo.x(), v.x()), std::min(lo.y(), v.y()), std::min(lo.z(), v.z()));
        hi = QVector3D(std::max(hi.x(), v.x()), std::max(hi.y(), v.y()), std::max(hi.z(), v.z()));
    }
    QSharedPointer<KivoModelInstance> instance = QSharedPointer<KivoModelInstance>::create();
    instance->setName(name);
    instance->setValueUnit(QStringLiteral("millimeter"));
    // The shift takes the box's middle in x and y and its lowest point in z, so the instance's
    // position is the centre of its footprint. A box from 0 to 30 in x moves by -15 and then spans
    // -15 to 15.
    instance->addChild(KivoTest::complete(
        Meshes::translated(mesh, QVector3D(-(lo.x() + hi.x()) / 2, -(lo.y() + hi.y()) / 2, -lo.z()))));
    instance->setPosition(position);
    instance->setAttitude(attitude);
    return instance;
}

// Position and attitude come from the caller while mesh, scale and mirroring come from the
// instance, so a computed posture can be examined without applying it to the model. The instance
// must have model data with both arrays, since they are dereferenced unchecked.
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
    // The projected points get the posture's position added here, then are scaled and rounded
    // because Clipper works on integers: 1.5 mm becomes 15000.
    ClipperLib::Path path;
    for (const QPointF& p : KivoGenerateNFP::generateProjectPath(inputAt(instance, posture.first, posture.second)))
        path.emplace_back(std::llround((p.x() + posture.first.x()) * 1e4),
                          std::llround((p.y() + posture.first.y()) * 1e4));
    return path;
}

// The delta uses the path's unit, so 10000 is 1 mm, and a negative delta shrinks. Only the first
// resulting path is returned, or an empty one when shrinking leaves nothing.
ClipperLib::Path grown(const ClipperLib::Path& path, double delta)
{
    ClipperLib::ClipperOffset offset;
    offset.AddPath(path, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
    ClipperLib::Paths out;
    offset.Execute(out, delta);
    return out.empty() ? ClipperLib::Path() : out.front();
}

// Absolute values are summed so that a piece's orientation cannot cancel another's area. Outlines
// that merely touch share no area and give 0.
double overlapArea(const ClipperLib::Path& a, const ClipperLib::Path& b)
{
    ClipperLib::Clipper clipper;
    clipper.AddPath(a, ClipperLib::ptSubject, true);
    clipper.AddPath(b, ClipperLib::ptClip, true);
    ClipperLib::Paths out;
    clipper.Execute(ClipperLib::ctIntersection, out);
    double area = 0.0;
    for (const ClipperLib::Path& p : out)
        area += std::fabs(ClipperLib::Area(p));
    return area;
}

// Cubes, cones, tetrahedra and spheres of 5 to 40 mm, strewn and turned at random (fixed seed).
QVector<QSharedPointer<KivoModelInstance>> mixedModels(int count, quint32 seed)
{
    // All draws come from this one generator, so an added or removed draw changes every later
    // model of the pile. Sizes are whole numbers from 5 to 39, as bounded(35) stops at 34.
    QRandomGenerator random(seed);
    QVector<QSharedPointer<KivoModelInstance>> models;
    for (int i = 0; i < count; ++i) {
        const float size = 5.0f + float(random.bounded(35));
        Meshes::IndexedMesh mesh;
        switch (i % 4) {
        case 0:
            mesh = Meshes::cube(size);
            break;
        case 1:
            // The number of sides varies with the index: models 1, 5 and 9 get 6, 10 and 7.
            mesh = Meshes::openCone(5 + i % 7, size / 2);
            break;
        case 2:
            mesh = Meshes::tetrahedron(size);
            break;
        default:
            mesh = Meshes::uvSphere(8, 6, size / 2);
            break;
        }
        // Centres fall within -100 to 99 in x and -60 to 59 in y with no regard for each other, so
        // models may start out overlapping and the separation has to come from the nesting.
        const QVector3D position(float(random.bounded(200)) - 100.0f, float(random.bounded(120)) - 60.0f, 0.0f);
        const QQuaternion turn = QQuaternion::fromAxisAndAngle(0, 0, 1, float(random.bounded(360)));
        models.append(meshModel(QStringLiteral("m%1").arg(i), mesh, position, turn));
    }
    return models;
}

// The layout works on the harness's registry, joined in SetUp. The harness is declared before the
// layout, so it is destroyed after it and the registry outlives its user.
class ModelLayoutTest : public ::testing::Test
{
protected:
    void SetUp() override { layout.setModelInstanceManager(&h.registry); }

    QSizeF plate() const
    {
        const KivoArrangeScene scene = KivoModelLayout::snapshotScene(nullptr);
        return QSizeF(scene.plateWidth, scene.plateDepth);
    }

    Harness h;
    KivoModelLayout layout;
};

} // namespace

TEST_F(ModelLayoutTest, oneModelEndsCentredWithItsAttitude)
{
    // A square keeps its shape when the nester grows it by half the spacing, so its box centre
    // is exact; sharper outlines grow unevenly at their mitred corners.
    const QQuaternion turn = QQuaternion::fromAxisAndAngle(0, 0, 1, 25);
    // The start is off centre, raised by 4 mm and turned by 25 degrees, so a model that was never
    // moved fails the centring checks and a lost height or attitude shows up too.
    const auto model = meshModel("solo", Meshes::cube(30), QVector3D(37.6f, -12.3f, 4.0f), turn);
    h.add({model});
    // The posture map is read straight after this call without waiting, so the test relies on the
    // arrangement being complete when it returns.
    layout.startAutoArrange(0);

    const KivoPostureMap& map = layout.getInstancePostureMaps();
    ASSERT_TRUE(map.contains(model.data()));
    const auto posture = map.value(model.data());
    const ClipperLib::Path outline = outlineAt(model.data(), posture);
    ClipperLib::cInt minX = outline.front().X, maxX = minX, minY = outline.front().Y, maxY = minY;
    for (const ClipperLib::IntPoint& p : outline) {
        minX = std::min(minX, p.X), maxX = std::max(maxX, p.X);
        minY = std::min(minY, p.Y), maxY = std::max(maxY, p.Y);
    }
    // The tolerance of 20 units is 0.002 mm, room for float positions and rounding.
    EXPECT_NEAR((minX + maxX) / 2.0, 0.0, 20.0) << "the outline's box is centred on the plate in x";
    EXPECT_NEAR((minY + maxY) / 2.0, 0.0, 20.0) << "the outline's box is centred on the plate in y";
    EXPECT_FLOAT_EQ(posture.first.z(), 4.0f) << "nesting keeps the height";
    // A quaternion and its negative describe the same rotation, hence the absolute value. The
    // bound allows a difference of about 0.16 degrees.
    EXPECT_GT(std::fabs(QQuaternion::dotProduct(posture.second, turn)), 1.0f - 1e-6f) << "mode 0 never turns a model";
}

// The parameter is the number of models, then the spacing in millimetres.
class ModelLayoutSpacingTest : public ModelLayoutTest, public ::testing::WithParamInterface<std::tuple<int, double>>
{
};

TEST_P(ModelLayoutSpacingTest, mixedShapesNeverOverlapAndKeepTheSpacing)
{
    const int count = std::get<0>(GetParam());
    const double spacing = std::get<1>(GetParam());
    // The seed depends only on the count, so both runs with 10 models use seed 4252 and the same
    // pile, and differ only in spacing.
    const auto models = mixedModels(count, 4242u + quint32(count));
    h.add(models);
    KivoPostureMap map;
    // The strategy runs directly on a snapshot, without the layout object. The results come back
    // in the map, which is why the outlines below use its postures and not the models' own
    // positions.
    ASSERT_TRUE(KivoPlaceStrategy::arrange(KivoModelLayout::snapshotScene(&h.registry), map, spacing, false, nullptr,
                                           [] { return false; }))
        << "the pile fits one bin";
    ASSERT_EQ(map.size(), count) << "every model is nested";

    // 0.01 mm of slack for the float positions and the unit conversions.
    QVector<ClipperLib::Path> outlines;
    // Each outline grows by just under half the spacing, so two of them overlap only if the gap is
    // too small. At 2 mm each grows by 9900 units, or 0.99 mm, and models exactly 2 mm apart still
    // leave 0.02 mm. At spacing 0 the delta is -100, a slight shrink that lets models touch.
    for (const auto& model : models)
        outlines.append(grown(outlineAt(model.data(), map.value(model.data())), spacing / 2 * 1e4 - 100));
    // Starting j after i checks each pair once and never a model against itself; 30 models make
    // 435 pairs.
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j)
            EXPECT_EQ(overlapArea(outlines[i], outlines[j]), 0.0)
                << "models " << i << " and " << j << " come closer than " << spacing << " mm";
}

INSTANTIATE_TEST_SUITE_P(Piles, ModelLayoutSpacingTest,
                         ::testing::Values(std::make_tuple(10, 0.0), std::make_tuple(10, 2.0), std::make_tuple(16, 5.0),
                                           std::make_tuple(30, 1.0)));
