// The 3D layer viewer under Xvfb, pixels read back: the slab at the layer height, the models cut
// above it, zoom limits, and which buttons orbit and pan.
#include "KivoClipGroup.h"
#include "KivoGroup.h"
#include "KivoMeshFixtures.h"
#include "KivoModelInstance.h"
#include "KivoPrinterType.h"
#include "KivoSlice3DViewer.h"
#include "KivoSliceLayer.h"
#include "KivoSliceView.h"
#include "KivoTestModels.h"
#include "KivoWorldViewTransfrom.h"

#include <QApplication>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QPainterPath>
#include <QQuaternion>
#include <QSurfaceFormat>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

namespace {

bool near(const QColor& a, const QColor& b, int tolerance = 8)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance;
}

std::string describe(const QColor& c)
{
    return QStringLiteral("(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue()).toStdString();
}

const QColor kClear = QColor::fromRgbF(0.917, 0.917, 0.917);
const QColor kSlab(0, 163, 164);

QSharedPointer<KivoModelInstance> box(const QVector3D& size, const QVector3D& bottomCentre)
{
    auto instance = QSharedPointer<KivoModelInstance>::create();
    instance->addChild(KivoTest::complete(KivoTest::Meshes::cube(1.0f)));
    instance->setScale(size);
    instance->setPosition(bottomCentre - QVector3D(size.x() / 2, size.y() / 2, 0));
    instance->setValueUnit(QStringLiteral("millimeter"));
    return instance;
}

QVector<QVector3D> square(float half, float z)
{
    return {{-half, -half, z}, {half, -half, z}, {half, half, z}, {-half, half, z}};
}

// A regular polygon of `sides` corners, counter-clockwise, as a tagged layer's prism section.
QVector<QVector3D> ring(const QVector3D& centre, float radius, int sides)
{
    QVector<QVector3D> points;
    for (int i = 0; i < sides; ++i) {
        const double angle = 2.0 * M_PI * i / sides;
        points.append(centre + QVector3D(float(radius * std::cos(angle)), float(radius * std::sin(angle)), 0.0f));
    }
    return points;
}

// A grid of sixteen-sided prism sections, `columns` by `rows`, 3 mm across.
QVector<QVector<QVector3D>> prismLayer(int columns, int rows, float z)
{
    QVector<QVector<QVector3D>> polygons;
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r)
            polygons.append(ring(QVector3D(-30.0f + 8.0f * c, -20.0f + 5.5f * r, z), 1.5f, 16));
    }
    return polygons;
}

// The zoom goes toward the last mouse position, so the cursor is moved there first; (200, 225)
// is the plate origin of a 400 x 300 page, which then stays in place.
void wheelOn(KivoSlice3DViewer& viewer, int delta, const QPoint& at = QPoint(200, 225))
{
    QMouseEvent move(QEvent::MouseMove, at, viewer.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&viewer, &move);
    QWheelEvent event(QPointF(at), QPointF(viewer.mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&viewer, &event);
}

void dragOn(KivoSlice3DViewer& viewer, Qt::MouseButton button, const QPoint& from, const QPoint& to)
{
    QMouseEvent press(QEvent::MouseButtonPress, from, viewer.mapToGlobal(from), button, button, Qt::NoModifier);
    QApplication::sendEvent(&viewer, &press);
    QMouseEvent move(QEvent::MouseMove, to, viewer.mapToGlobal(to), Qt::NoButton, button, Qt::NoModifier);
    QApplication::sendEvent(&viewer, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, viewer.mapToGlobal(to), button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&viewer, &release);
}

class Slice3DViewerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        viewer.setPrinterType(KivoPrinterType::MORVO);
        viewer.resize(400, 300);
        viewer.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
        ASSERT_TRUE(viewer.isValid());
    }

    QImage frame() { return viewer.grabFramebuffer().scaled(viewer.size()); }

    void wheel(int delta, const QPoint& at = QPoint(200, 225)) { wheelOn(viewer, delta, at); }
    void drag(Qt::MouseButton button, const QPoint& from, const QPoint& to) { dragOn(viewer, button, from, to); }

    KivoSlice3DViewer viewer;
};

TEST_F(Slice3DViewerTest, SlabAtTheLayerHeightAndModelsCutAboveIt)
{
    // Zoom in so the model covers many pixels.
    for (int i = 0; i < 30; ++i)
        wheel(120);
    auto model = box(QVector3D(20, 20, 40), QVector3D(0, 0, 0));
    viewer.setSlicedInst({model});
    frame();
    const QPoint high = viewer.pixelOf(QVector3D(0, -10, 35));
    const QPoint low = viewer.pixelOf(QVector3D(0, -10, 5));
    QImage image = frame();
    ASSERT_TRUE(image.rect().contains(high) && image.rect().contains(low))
        << high.x() << "," << high.y() << " " << low.x() << "," << low.y() << " d " << viewer.currentDistance();
    const QColor uncutHigh = image.pixelColor(high);
    const QColor uncutLow = image.pixelColor(low);
    EXPECT_FALSE(near(uncutHigh, kClear)) << "uncut, the model's top part shows";

    // A slab inside the model's outline: only the cut changes the picture.
    viewer.setLayerPolygons({square(8, 10)}, 10.0f);
    image = frame();
    EXPECT_FALSE(near(image.pixelColor(high), uncutHigh))
        << "above the layer the model's front is cut away, still " << describe(image.pixelColor(high));
    EXPECT_TRUE(near(image.pixelColor(low), uncutLow)) << "below the layer the model stays";

    viewer.setLayerPolygons({square(40, 10)}, 10.0f);
    image = frame();
    const QPoint slab = viewer.pixelOf(QVector3D(30, -30, 10));
    ASSERT_TRUE(image.rect().contains(slab));
    EXPECT_TRUE(near(image.pixelColor(slab), kSlab))
        << "the slab at height 10, got " << describe(image.pixelColor(slab));
    EXPECT_EQ(viewer.clipGroup()->getClipPlane(), QVector4D(0, 0, -1, 10));

    // A package layer: the image slab over the whole build area, black pixels left out.
    QImage layer(64, 40, QImage::Format_RGB888);
    layer.fill(Qt::white);
    viewer.setImage(layer, 20.0f);
    image = frame();
    EXPECT_EQ(viewer.clipGroup()->getClipPlane(), QVector4D(0, 0, -1, 20));
    const QPoint imageSlab = viewer.pixelOf(QVector3D(30, -30, 20));
    ASSERT_TRUE(image.rect().contains(imageSlab));
    EXPECT_TRUE(near(image.pixelColor(imageSlab), kSlab, 20)) << describe(image.pixelColor(imageSlab));
    viewer.setSlicedInst({});
    EXPECT_EQ(viewer.modelGroup()->getNumChildren(), 0);
}

// Pixels of two frames of one size whose colours differ visibly.
int differingPixels(const QImage& a, const QImage& b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x)
            count += near(a.pixelColor(x, y), b.pixelColor(x, y), 24) ? 0 : 1;
    }
    return count;
}

// Stepping up draws only the band between the last layer and the new one over the kept scene,
// leaving a copy of it behind now and then; a step down starts from such a copy below its cut and
// draws the band above it; an orbit, a resize or new models draw it all again. Whatever the path, the frame is
// the one a page showing that layer from the start draws: the reference only ever draws in full.
// Without samples (what a software renderer takes) and with the 4 hardware takes, as the kept
// scene must be copied between buffers of one kind.
class Slice3DViewerSteppingTest : public ::testing::TestWithParam<int>
{
protected:
    void open(KivoSlice3DViewer& viewer)
    {
        QSurfaceFormat format = viewer.format();
        format.setSamples(GetParam());
        viewer.setFormat(format);
        viewer.setPrinterType(KivoPrinterType::MORVO);
        viewer.resize(400, 300);
        viewer.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
        for (int i = 0; i < 30; ++i)
            wheelOn(viewer, 120);
    }
    // The page showing a tagged layer at `height`, as its frame.
    static QImage layerFrame(KivoSlice3DViewer& page, float height)
    {
        page.setLayerPolygons({square(6, height)}, height);
        return page.grabFramebuffer().scaled(page.size());
    }
    // The middle of layer n of 0.05 mm.
    static float heightOf(int layer) { return 0.025f + 0.05f * float(layer); }
    // A step within half a pixel of a rung shows the rung: its rim may cross other pixel centres
    // than the reference's, and the dense sphere's rim is long.
    static int rimTolerance(const KivoSlice3DViewer& page) { return page.width() * page.height() / 500; }
    // Both pages opened on a sphere of 700k triangles, 20 mm across, standing on the plate; its
    // triangle count.
    long long openWithDenseSphere(KivoSlice3DViewer& viewer, KivoSlice3DViewer& reference)
    {
        open(viewer);
        open(reference);
        auto model = QSharedPointer<KivoModelInstance>::create();
        const KivoTest::Meshes::IndexedMesh sphere = KivoTest::Meshes::uvSphere(1200, 300, 10.0f);
        model->addChild(KivoTest::complete(sphere));
        model->setPosition(QVector3D(0, 0, 10));
        model->setValueUnit(QStringLiteral("millimeter"));
        viewer.setSlicedInst({model});
        reference.setSlicedInst({model});
        return sphere.triangleCount();
    }
    // Both pages opened; the viewer shows a box taller than the steps, which cut it open: its
    // inside shows around a smaller slab.
    QSharedPointer<KivoModelInstance> openWithBox(KivoSlice3DViewer& viewer, KivoSlice3DViewer& reference)
    {
        open(viewer);
        open(reference);
        auto model = box(QVector3D(20, 20, 40), QVector3D(0, 0, 0));
        viewer.setSlicedInst({model});
        return model;
    }
};

TEST_P(Slice3DViewerSteppingTest, SteppedFramesEqualFramesDrawnFromScratch)
{
    KivoSlice3DViewer viewer;
    KivoSlice3DViewer reference;
    const auto model = openWithBox(viewer, reference);
    const auto show = [&](float height) {
        viewer.setLayerPolygons({square(6, height)}, height);
        return viewer.grabFramebuffer().scaled(viewer.size());
    };
    const auto scratch = [&](float height) {
        reference.setSlicedInst({model});
        reference.setLayerPolygons({square(6, height)}, height);
        const int before = reference.fullSceneDraws();
        const QImage image = reference.grabFramebuffer().scaled(reference.size());
        EXPECT_GT(reference.fullSceneDraws(), before) << "the reference draws every frame in full";
        return image;
    };
    const int tolerance = viewer.width() * viewer.height() / 1000;

    show(5.0f);
    const int drawsAtStart = viewer.fullSceneDraws();
    QImage stepped;
    for (float height = 5.25f; height <= 15.0f; height += 0.25f)
        stepped = show(height);
    EXPECT_EQ(viewer.fullSceneDraws(), drawsAtStart) << "forty steps up drew bands only";
    const QImage drawnAt15 = scratch(15.0f);
    EXPECT_GT(differingPixels(drawnAt15, scratch(5.0f)), 20 * tolerance) << "the steps change what shows";
    EXPECT_LE(differingPixels(stepped, drawnAt15), tolerance) << "after steps up to 15 mm";

    const QImage down = show(9.0f);
    EXPECT_EQ(viewer.fullSceneDraws(), drawsAtStart) << "a step down starts from a rung the steps up left";
    EXPECT_LE(differingPixels(down, scratch(9.0f)), tolerance) << "after a step down to 9 mm";

    dragOn(viewer, Qt::RightButton, QPoint(200, 150), QPoint(240, 110));
    dragOn(reference, Qt::RightButton, QPoint(200, 150), QPoint(240, 110));
    QImage orbited = show(9.0f);
    EXPECT_EQ(viewer.fullSceneDraws(), drawsAtStart + 1) << "an orbit draws the scene again";
    EXPECT_LE(differingPixels(orbited, scratch(9.0f)), tolerance) << "orbited at 9 mm";
    for (float height = 9.5f; height <= 12.0f; height += 0.5f)
        orbited = show(height);
    EXPECT_EQ(viewer.fullSceneDraws(), drawsAtStart + 1);
    EXPECT_LE(differingPixels(orbited, scratch(12.0f)), tolerance) << "orbited, after steps up to 12 mm";

    viewer.resize(360, 280);
    reference.resize(360, 280);
    QTest::qWait(50);
    show(12.0f);
    const QImage resized = show(13.0f);
    EXPECT_LE(differingPixels(resized, scratch(13.0f)), tolerance) << "resized, then a step up";

    viewer.setSlicedInst({});
    reference.setSlicedInst({});
    reference.setLayerPolygons({square(6, 13.5f)}, 13.5f);
    EXPECT_LE(differingPixels(show(13.5f), reference.grabFramebuffer().scaled(reference.size())), tolerance)
        << "models taken away are gone at the next step";
}

// Stepping down as stepping up does, a layer at a time: the first step down draws the scene in
// full once, cut below the steps that follow, and those draw bands over it; a cut moved by a
// fraction of a pixel draws no models. The frames stay those drawn from scratch all the way.
TEST_P(Slice3DViewerSteppingTest, StepsDownDrawBandsOverAFloorAndSubPixelStepsNone)
{
    KivoSlice3DViewer viewer;
    KivoSlice3DViewer reference;
    reference.setSlicedInst({openWithBox(viewer, reference)});
    const int tolerance = viewer.width() * viewer.height() / 1000;

    layerFrame(viewer, 15.0f);
    const int drawsAtStart = viewer.fullSceneDraws();
    for (int step = 1; step <= 6; ++step) {
        const float height = 15.0f - 0.25f * float(step);
        const QImage stepped = layerFrame(viewer, height);
        EXPECT_LE(differingPixels(stepped, layerFrame(reference, height)), tolerance) << "stepped down to " << height;
    }
    EXPECT_EQ(viewer.fullSceneDraws(), drawsAtStart + 1) << "six steps down drew the scene in full once";

    const int modelDraws = viewer.modelDraws();
    QImage stepped;
    for (float height : {13.501f, 13.502f, 13.503f, 13.502f, 13.5f})
        stepped = layerFrame(viewer, height);
    EXPECT_EQ(viewer.modelDraws(), modelDraws) << "steps of a thousandth of a millimetre draw no models";
    EXPECT_EQ(viewer.fullSceneDraws(), drawsAtStart + 1);
    EXPECT_LE(differingPixels(stepped, layerFrame(reference, 13.5f)), tolerance) << "back at 13.5 mm";
    EXPECT_LE(differingPixels(layerFrame(viewer, 14.5f), layerFrame(reference, 14.5f)), tolerance)
        << "steps up after steps down";
}

// A finely cut model, tilted and lifted: a step sends only the triangles about the heights it
// draws, a run of steps down after steps up draws no scene in full (it starts from the rungs the
// steps up left, and the ladder's rungs are climbed to a piece a step while lower ones serve) and
// sends a sixth of the model a step at most, and every
// frame is the one a page sending every triangle through the clip planes draws from scratch, by
// layers and by pages of ten layers, up and down.
TEST_P(Slice3DViewerSteppingTest, StepsSendTheTrianglesNearTheirHeightsAndDrawWhatEveryTriangleDraws)
{
    KivoSlice3DViewer viewer;
    KivoSlice3DViewer reference;
    open(viewer);
    open(reference);
    reference.setDrawsByHeight(false);
    auto model = QSharedPointer<KivoModelInstance>::create();
    const KivoTest::Meshes::IndexedMesh sphere = KivoTest::Meshes::uvSphere(160, 100, 10.0f);
    const long long triangles = sphere.triangleCount();
    model->addChild(KivoTest::complete(sphere));
    model->setScale(QVector3D(1.0f, 0.6f, 1.0f));
    model->setAttitude(QQuaternion::fromAxisAndAngle(1, 1, 0, 30));
    model->setPosition(QVector3D(0, 0, 11));
    model->setValueUnit(QStringLiteral("millimeter"));
    viewer.setSlicedInst({model});
    const auto shown = [](KivoSlice3DViewer& page, float height) {
        page.setLayerPolygons({square(6, height)}, height);
        return page.grabFramebuffer().scaled(page.size());
    };
    const auto scratch = [&](float height) {
        reference.setSlicedInst({model});
        return shown(reference, height);
    };
    const int tolerance = viewer.width() * viewer.height() / 1000;

    shown(viewer, 4.0f);
    const int drawsAtStart = viewer.fullSceneDraws();
    long long sent = viewer.modelTrianglesDrawn();
    int steps = 0;
    for (float height = 4.05f; height <= 8.0f; height += 0.05f, ++steps)
        shown(viewer, height);
    EXPECT_LT(viewer.modelTrianglesDrawn() - sent, steps * triangles / 20) << "steps up send bands";
    EXPECT_LE(differingPixels(shown(viewer, 8.0f), scratch(8.0f)), tolerance) << "after steps up";
    for (float height = 8.5f; height <= 18.0f; height += 0.5f)
        EXPECT_LE(differingPixels(shown(viewer, height), scratch(height)), tolerance) << "a page up to " << height;
    EXPECT_EQ(viewer.fullSceneDraws(), drawsAtStart) << "steps up drew no scene in full";
    EXPECT_GT(differingPixels(scratch(18.0f), scratch(4.0f)), 20 * tolerance) << "the steps change what shows";

    sent = viewer.modelTrianglesDrawn();
    steps = 0;
    for (float height = 17.5f; height >= 1.0f; height -= 0.5f, ++steps)
        EXPECT_LE(differingPixels(shown(viewer, height), scratch(height)), tolerance) << "a page down to " << height;
    EXPECT_EQ(viewer.fullSceneDraws(), drawsAtStart) << "a run of pages down starts from the rungs steps up left";
    EXPECT_LT(viewer.modelTrianglesDrawn() - sent, steps * triangles / 6) << "steps down send bands and pieces";
    // Steps of another size go on from the rungs made: nothing is drawn in full again.
    for (float height = 0.95f; height >= 0.5f; height -= 0.05f)
        EXPECT_LE(differingPixels(shown(viewer, height), scratch(height)), tolerance) << "a layer down to " << height;
    EXPECT_EQ(viewer.fullSceneDraws(), drawsAtStart) << "the layers down drew no scene in full";
    EXPECT_LE(differingPixels(shown(viewer, 30.0f), scratch(30.0f)), tolerance) << "above the model";
}

// A model of 700k triangles paged down from top to plate: after the first step (the scene drawn
// in full), no step sends more than a sixth of the model, its band and the climbs that make the
// rungs ahead together, where a climb's share used to come on top of a band; and the rungs kept
// for many steps still show what a page drawing from scratch shows.
TEST_P(Slice3DViewerSteppingTest, PagesDownADenseModelSendABoundedShareEachStep)
{
    KivoSlice3DViewer viewer;
    KivoSlice3DViewer reference;
    const long long triangles = openWithDenseSphere(viewer, reference);
    const int tolerance = viewer.width() * viewer.height() / 1000;

    layerFrame(viewer, 19.5f);
    const int drawsAtStart = viewer.fullSceneDraws();
    long long most = 0;
    int step = 0;
    for (float height = 19.0f; height >= 1.0f; height -= 0.5f, ++step) {
        const long long before = viewer.modelTrianglesDrawn();
        const QImage stepped = layerFrame(viewer, height);
        if (step > 0)
            most = std::max(most, viewer.modelTrianglesDrawn() - before);
        if (step % 6 == 5) {
            EXPECT_LE(differingPixels(stepped, layerFrame(reference, height)), tolerance)
                << "a page down to " << height;
        }
    }
    EXPECT_EQ(viewer.fullSceneDraws(), drawsAtStart + 1) << "the run drew the scene in full once";
    EXPECT_LE(most, triangles / 6) << "the most a step after the first sent, of " << triangles;
}

// A hand dragging the slider steps by a different number of layers at every move. Down and up
// again over a model of 700k triangles in steps of 1 to 12 layers of 0.05 mm: the scene is drawn
// in full at the first step down and at most once more, never at a turn; the steps send an
// eighth of the model on average; and the frames at the stops are the ones a page drawing from
// scratch shows.
TEST_P(Slice3DViewerSteppingTest, UnevenStepsBothWaysDrawBandsNotTheScene)
{
    KivoSlice3DViewer viewer;
    KivoSlice3DViewer reference;
    const long long triangles = openWithDenseSphere(viewer, reference);
    const int tolerance = rimTolerance(viewer);
    static const int kLayers[] = {2, 7, 3, 12, 1, 5, 9, 4, 11, 6, 1, 8};

    int layer = 390;
    layerFrame(viewer, heightOf(layer));
    const int drawsAtStart = viewer.fullSceneDraws();
    long long sentAfterTheFirst = 0;
    int stepsAfterTheFirst = 0;
    int step = 0;
    const auto walk = [&](int direction, int until) {
        for (; direction < 0 ? layer > until : layer < until; ++step) {
            layer += direction * kLayers[step % 12];
            const bool drawnInFull = viewer.fullSceneDraws() > drawsAtStart;
            const long long before = viewer.modelTrianglesDrawn();
            const QImage stepped = layerFrame(viewer, heightOf(layer));
            // A step within half a pixel of the last draws nothing; the first that draws is the
            // one drawn in full.
            const long long sent = viewer.modelTrianglesDrawn() - before;
            if (drawnInFull) {
                sentAfterTheFirst += sent;
                ++stepsAfterTheFirst;
            }
            // A step that drew no models shows the scene kept within half a pixel of its cut.
            if (sent > 0 && (step % 5 == 4 || (direction < 0 ? layer <= until : layer >= until))) {
                EXPECT_LE(differingPixels(stepped, layerFrame(reference, heightOf(layer))), tolerance)
                    << (direction < 0 ? "down" : "up") << " to layer " << layer;
            }
        }
    };
    walk(-1, 150);
    walk(1, 330);
    const int drawsUp = viewer.fullSceneDraws();
    walk(-1, 230);
    // The first step down draws the scene in full, and a later one may climb from the plate to
    // rungs none were made for; the steps up draw bands only.
    EXPECT_GE(viewer.fullSceneDraws(), drawsAtStart + 1);
    EXPECT_LE(viewer.fullSceneDraws(), drawsAtStart + 2) << "of " << step << " steps, most drew bands";
    EXPECT_EQ(viewer.fullSceneDraws(), drawsUp) << "down again from the rungs the steps up left";
    // A band and the climbs share a step's budget; a step whose rungs are not ready yet sends a
    // longer band now and then.
    EXPECT_LE(sentAfterTheFirst / stepsAfterTheFirst, triangles / 8) << "sent a step on average, of " << triangles;
}

// The view asks for the climbs while the next layer is read: a step's own frame then draws its
// band only, the climbs done beforehand still make the rungs the next steps take, and every frame
// is the one drawn from scratch.
TEST_P(Slice3DViewerSteppingTest, ClimbsRunWhileTheNextLayerIsReadLeaveFramesTheirBandsOnly)
{
    KivoSlice3DViewer waiting;
    KivoSlice3DViewer reference;
    openWithDenseSphere(waiting, reference);
    KivoSlice3DViewer climbing;
    open(climbing);
    climbing.setSlicedInst({waiting.modelGroup()->getChild(0).dynamicCast<KivoModelInstance>()});
    const int tolerance = rimTolerance(waiting);
    static const int kLayers[] = {2, 7, 3, 12, 1, 5, 9, 4, 11, 6, 1, 8};
    long long framesWaiting = 0;
    long long framesClimbing = 0;
    long long climbedWhileWaiting = 0;
    const auto walk = [&](KivoSlice3DViewer& viewer, bool whileWaiting, long long& frames) {
        int layer = 390;
        layerFrame(viewer, heightOf(layer));
        layer -= 2;
        layerFrame(viewer, heightOf(layer)); // the first step down draws the scene in full
        const int drawsAtStart = viewer.fullSceneDraws();
        for (int step = 0; layer > 250; ++step) {
            layer -= kLayers[step % 12];
            if (whileWaiting) {
                const long long before = viewer.modelTrianglesDrawn();
                viewer.climbWhileWaiting();
                climbedWhileWaiting += viewer.modelTrianglesDrawn() - before;
            }
            const long long before = viewer.modelTrianglesDrawn();
            const QImage stepped = layerFrame(viewer, heightOf(layer));
            frames += viewer.modelTrianglesDrawn() - before;
            if (whileWaiting && step % 4 == 3) {
                EXPECT_LE(differingPixels(stepped, layerFrame(reference, heightOf(layer))), tolerance)
                    << "down to layer " << layer;
            }
        }
        EXPECT_LE(viewer.fullSceneDraws(), drawsAtStart + 1) << (whileWaiting ? "waiting" : "climbing");
    };
    walk(climbing, false, framesClimbing);
    walk(waiting, true, framesWaiting);
    EXPECT_GT(climbedWhileWaiting, 0) << "the climbs ran while the layers were read";
    EXPECT_LT(framesWaiting, framesClimbing * 3 / 4) << "the frames drew their bands, the climbs before them";
}

// A hand drags down by steps of two to twelve layers in no order, the view running the climbs
// while each layer is read: once the first step has climbed from the plate, every frame draws a
// band from a rung close below its cut, whatever the step before it was. Rungs made for the last
// step's size alone, and a far climb left to start from the plate, had the longer steps draw
// bands of many steps' height.
TEST_P(Slice3DViewerSteppingTest, AnUnevenDragDownFindsARungCloseBelowEachCut)
{
    KivoSlice3DViewer viewer;
    KivoSlice3DViewer reference;
    const long long triangles = openWithDenseSphere(viewer, reference);
    const int tolerance = rimTolerance(viewer);
    static const int kLayers[] = {2, 8, 4, 12, 6, 10, 2, 4, 12, 8, 6, 2, 10, 4};
    layerFrame(viewer, heightOf(20));
    int layer = 390;
    layerFrame(viewer, heightOf(layer)); // up from near the plate, leaving a rung there
    layer -= 9;
    layerFrame(viewer, heightOf(layer)); // the first step down climbs from that rung
    long long most = 0;
    for (int step = 0; layer > 120; ++step) {
        layer -= kLayers[step % 14];
        viewer.climbWhileWaiting();
        const long long before = viewer.modelTrianglesDrawn();
        const QImage stepped = layerFrame(viewer, heightOf(layer));
        most = std::max(most, viewer.modelTrianglesDrawn() - before);
        if (step % 7 == 6) {
            EXPECT_LE(differingPixels(stepped, layerFrame(reference, heightOf(layer))), tolerance)
                << "down to layer " << layer;
        }
    }
    // A twenty-fourth of the sphere: a band from a rung about a step below the cut. Rungs made
    // for the last step's size alone left some cuts a band a third longer.
    EXPECT_LE(most, triangles / 24) << "the longest band a frame drew";
}

INSTANTIATE_TEST_SUITE_P(Samples, Slice3DViewerSteppingTest, ::testing::Values(0, 4),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == 0 ? std::string("Single") : std::string("FourSamples");
                         });

TEST_F(Slice3DViewerTest, PolygonsOfFewerThanThreePointsAddNothing)
{
    viewer.setLayerPolygons({{{0, 0, 1}, {1, 0, 1}}, {}}, 1.0f);
    EXPECT_TRUE(viewer.sliceLayer()->getIndexArray()->isEmpty());
    viewer.setLayerPolygons({}, 1.0f);
    EXPECT_TRUE(viewer.sliceLayer()->getIndexArray()->isEmpty());
    viewer.setLayerPolygons({square(5, 1)}, 1.0f);
    EXPECT_EQ(viewer.sliceLayer()->getIndexArray()->size(), 6) << "a square is two triangles";
}

// The rim is the filled area's boundary: every side of every contour, split where the
// tessellator splits it, and no edge between two triangles.
TEST(Slice3DViewerSlab, RimHoldsTheBoundaryEdgesOnly)
{
    struct Case
    {
        const char* name;
        QVector<QVector<QVector3D>> polygons;
        float boundaryLength;
    };
    QVector<QVector3D> hole = square(2, 0);
    std::reverse(hole.begin(), hole.end());
    QVector<QVector3D> shifted = square(5, 0);
    for (QVector3D& point : shifted)
        point += QVector3D(5, 5, 0);
    const float ringSide = float(2.0 * 1.5 * std::sin(M_PI / 16));
    const Case cases[] = {
        {"one square", {square(5, 0)}, 40.0f},
        {"a square with a square hole", {square(5, 0), hole}, 40.0f + 16.0f},
        {"two squares overlapping at a corner: their union's outline", {square(5, 0), shifted}, 60.0f},
        {"twelve sixteen-sided prisms", prismLayer(4, 3, 0), 12 * 16 * ringSide},
        {"nothing", {}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const KivoSlice3DViewer::SlabMesh mesh = KivoSlice3DViewer::triangulate(c.polygons);
        ASSERT_TRUE(mesh.rim);
        ASSERT_EQ(mesh.rim->size() % 2, 0);
        const int triangleEdges = mesh.indices->size();
        const int segments = mesh.rim->size() / 2;
        float length = 0.0f;
        for (int i = 0; i < mesh.rim->size(); i += 2)
            length += (mesh.rim->at(i + 1) - mesh.rim->at(i)).length();
        EXPECT_NEAR(length, c.boundaryLength, 1e-3f) << "no inner edge, no side left out";
        if (triangleEdges > 0) {
            EXPECT_LT(segments, triangleEdges) << "inner edges are not drawn";
        }
    }
    const KivoSlice3DViewer::SlabMesh prisms = KivoSlice3DViewer::triangulate(prismLayer(20, 20, 0));
    EXPECT_EQ(prisms.rim->size() / 2, 400 * 16) << "a prism's section has 16 sides";
    EXPECT_EQ(prisms.indices->size() / 3, 400 * 14) << "each drawn as 14 triangles: 42 edges before";
}

// The slab's triangles cover what the non-zero rule fills, whether a contour is fanned or
// tessellated: both drawn at 20 pixels a millimetre, they differ at most along the edges.
TEST(Slice3DViewerSlab, TrianglesFillWhatTheNonZeroRuleFills)
{
    const auto shifted = [](QVector<QVector3D> points, const QVector3D& by) {
        for (QVector3D& point : points)
            point += by;
        return points;
    };
    const auto reversed = [](QVector<QVector3D> points) {
        std::reverse(points.begin(), points.end());
        return points;
    };
    const auto closed = [](QVector<QVector3D> points) { return points << points.first(); };
    QVector<QVector3D> star;
    for (int i = 0; i < 5; ++i) {
        const double angle = 4.0 * M_PI * i / 5 + M_PI / 2;
        star.append(QVector3D(float(4.0 * std::cos(angle)), float(4.0 * std::sin(angle)), 0.0f));
    }
    const QVector<QVector3D> ell = {{-4, -4, 0}, {4, -4, 0}, {4, -1, 0}, {-1, -1, 0}, {-1, 4, 0}, {-4, 4, 0}};
    const QVector<QVector3D> collinear = {{-3, -3, 0}, {0, -3, 0}, {3, -3, 0}, {3, 3, 0}, {-3, 3, 0}};
    const struct
    {
        const char* name;
        QVector<QVector<QVector3D>> polygons;
    } cases[] = {
        {"a square", {square(3, 0)}},
        {"a square running clockwise", {reversed(square(3, 0))}},
        {"a closed sixteen-gon, its first point repeated at the end", {closed(ring({}, 4.0f, 16))}},
        {"points along a side", {collinear}},
        {"a five-pointed star: turns one way, winds twice", {star}},
        {"an L: not convex", {ell}},
        {"a square with a hole", {square(4, 0), reversed(square(2, 0))}},
        {"two squares overlapping", {square(3, 0), shifted(square(3, 0), {2, 2, 0})}},
        {"a square inside another, same way round", {square(4, 0), square(2, 0)}},
        {"squares whose boxes touch", {square(2, 0), shifted(square(2, 0), {4, 0, 0})}},
        {"a row of prism sections", prismLayer(3, 1, 0)},
    };
    constexpr double kScale = 20.0;
    const auto canvas = [] {
        QImage image(800, 800, QImage::Format_Grayscale8);
        image.fill(0);
        return image;
    };
    const auto painterOn = [&](QImage& image) {
        auto painter = std::make_unique<QPainter>(&image);
        painter->translate(400, 400);
        painter->scale(kScale, kScale);
        painter->setPen(Qt::NoPen);
        painter->setBrush(Qt::white);
        return painter;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QImage expected = canvas();
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        int perimeter = 0;
        for (const QVector<QVector3D>& polygon : c.polygons) {
            QPolygonF outline;
            for (const QVector3D& point : polygon)
                outline << point.toPointF();
            path.addPolygon(outline);
            path.closeSubpath();
            for (int i = 0; i < polygon.size(); ++i)
                perimeter += int((polygon[(i + 1) % polygon.size()] - polygon[i]).length() * kScale) + 1;
        }
        painterOn(expected)->drawPath(path);

        const KivoSlice3DViewer::SlabMesh mesh = KivoSlice3DViewer::triangulate(c.polygons);
        QImage actual = canvas();
        {
            const auto painter = painterOn(actual);
            for (int t = 0; t + 2 < mesh.indices->size(); t += 3) {
                const QPointF corners[3] = {mesh.vertices->at(int(mesh.indices->at(t))).toPointF(),
                                            mesh.vertices->at(int(mesh.indices->at(t + 1))).toPointF(),
                                            mesh.vertices->at(int(mesh.indices->at(t + 2))).toPointF()};
                painter->drawPolygon(corners, 3);
            }
        }
        int filled = 0;
        int differing = 0;
        for (int y = 0; y < expected.height(); ++y) {
            const uchar* e = expected.constScanLine(y);
            const uchar* a = actual.constScanLine(y);
            for (int x = 0; x < expected.width(); ++x) {
                filled += e[x] ? 1 : 0;
                differing += (e[x] != 0) != (a[x] != 0) ? 1 : 0;
            }
        }
        EXPECT_GT(filled, 0);
        EXPECT_LE(differing, perimeter) << "of " << filled << " pixels filled";
    }
}

// Drawing only the rim segments instead of every triangle's edges leaves the page as it was,
// but for the pixel an inner edge's wide line may reach past a corner: no pixel of the rim
// moves, and what goes is next to the rim.
TEST_F(Slice3DViewerTest, RimSegmentsDrawTheSlabsWireframeButForCornerPixels)
{
    for (int i = 0; i < 20; ++i)
        wheel(120);
    const KivoSlice3DViewer::SlabMesh mesh = KivoSlice3DViewer::triangulate(prismLayer(20, 20, 10));
    const QColor rimColour = QColor::fromRgbF(0.4, 0.4, 0.4);
    for (int view = 0; view < 2; ++view) {
        SCOPED_TRACE(view == 0 ? "from the front" : "orbited");
        viewer.setLayerMesh({mesh.vertices, mesh.indices, nullptr}, 10.0f);
        const QImage wireframe = frame();
        viewer.setLayerMesh(mesh, 10.0f);
        const QImage rim = frame();
        ASSERT_EQ(rim.size(), wireframe.size());
        const auto isRim = [&](int x, int y) {
            return rim.rect().contains(x, y) && near(rim.pixelColor(x, y), rimColour, 2);
        };
        int rimPixels = 0;
        int gone = 0;
        int added = 0;
        int astray = 0;
        for (int y = 0; y < rim.height(); ++y) {
            for (int x = 0; x < rim.width(); ++x) {
                rimPixels += isRim(x, y) ? 1 : 0;
                if (rim.pixel(x, y) == wireframe.pixel(x, y))
                    continue;
                if (!near(wireframe.pixelColor(x, y), rimColour, 40) || isRim(x, y)) {
                    ++added;
                    continue;
                }
                ++gone;
                bool besideRim = false;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx)
                        besideRim = besideRim || isRim(x + dx, y + dy);
                }
                astray += besideRim ? 0 : 1;
            }
        }
        EXPECT_GT(rimPixels, 400 * 10) << "the rim shows around every prism";
        EXPECT_EQ(added, 0) << "the rim draws nothing the wireframe did not";
        EXPECT_EQ(astray, 0) << "a pixel no longer drawn is next to the rim";
        EXPECT_LT(gone, 2 * 400) << "a corner pixel or two a prism";
        drag(Qt::RightButton, QPoint(200, 150), QPoint(260, 110));
    }
}

TEST_F(Slice3DViewerTest, ZoomLimits)
{
    for (int i = 0; i < 400; ++i)
        wheel(-120);
    EXPECT_FLOAT_EQ(viewer.currentDistance(), 3500.0f);
    wheel(-120);
    EXPECT_FLOAT_EQ(viewer.currentDistance(), 3500.0f) << "a step toward the user from 3500 stays";
    for (int i = 0; i < 400; ++i)
        wheel(120);
    EXPECT_FLOAT_EQ(viewer.currentDistance(), 18.0f);
    EXPECT_FLOAT_EQ(KivoSlice3DViewer::cameraDistanceGammaFilter(1750.0f), 875.0f);
}

TEST_F(Slice3DViewerTest, RightOrbitsMiddlePansLeftDoesNothing)
{
    const QQuaternion attitude = viewer.camera()->getAttitude();
    const QVector3D position = viewer.camera()->getPosition();
    drag(Qt::LeftButton, QPoint(100, 100), QPoint(150, 130));
    EXPECT_EQ(viewer.camera()->getAttitude(), attitude);
    EXPECT_EQ(viewer.camera()->getPosition(), position);
    drag(Qt::RightButton, QPoint(100, 100), QPoint(150, 100));
    EXPECT_NE(viewer.camera()->getAttitude(), attitude) << "the right button orbits";
    EXPECT_EQ(viewer.camera()->getPosition(), position);
    const QQuaternion orbited = viewer.camera()->getAttitude();
    drag(Qt::MiddleButton, QPoint(100, 100), QPoint(150, 100));
    EXPECT_EQ(viewer.camera()->getAttitude(), orbited);
    EXPECT_GT(viewer.camera()->getPosition().x(), position.x()) << "the middle button pans with the cursor";
}

// A software renderer pays for each sample of each frame; hardware keeps what the application asks.
TEST(Slice3DViewerSamples, SoftwareRenderersDrawWithoutMultisampling)
{
    const struct
    {
        const char* renderer;
        int samples;
    } rows[] = {{"llvmpipe (LLVM 15.0.6, 256 bits)", 0},
                {"softpipe", 0},
                {"Mesa DRI Intel(R) UHD Graphics 620 (KBL GT2)", 4},
                {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", 4},
                {"NVIDIA GeForce GTX 1060/PCIe/SSE2", 4},
                {"GDI Generic", 0}};
    for (const auto& row : rows)
        EXPECT_EQ(KivoSlice3DViewer::samplesFor(row.renderer, 4), row.samples) << row.renderer;

    // The start-up asks every widget for 4 samples; the page on this machine's renderer takes what it can pay.
    const QSurfaceFormat startup = QSurfaceFormat::defaultFormat();
    QSurfaceFormat asked = startup;
    asked.setSamples(4);
    QSurfaceFormat::setDefaultFormat(asked);
    KivoSlice3DViewer viewer;
    QSurfaceFormat::setDefaultFormat(startup);
    viewer.resize(200, 150);
    viewer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
    const QByteArray renderer = KivoSlice3DViewer::rendererName();
    ASSERT_FALSE(renderer.isEmpty());
    viewer.makeCurrent();
    GLint samples = -1;
    viewer.context()->functions()->glGetIntegerv(GL_SAMPLES, &samples);
    viewer.doneCurrent();
    EXPECT_EQ(samples, KivoSlice3DViewer::samplesFor(renderer, 4))
        << renderer.constData() << ": the samples of the frame buffer the page draws into";
    EXPECT_FALSE(viewer.grabFramebuffer().isNull()) << "the page still draws";
}

// The 3D page is drawn into its own buffer and then composed into the preview's window; a window
// that took the start-up's 4 samples made that composition cost more than the page itself.
TEST(Slice3DViewerSamples, ThePreviewWindowTakesTheSamplesThePageTakes)
{
    ASSERT_EQ(QSurfaceFormat::defaultFormat().samples(), 4) << "the test main asks what the start-up asks";
    const QByteArray renderer = KivoSlice3DViewer::rendererName();
    ASSERT_FALSE(renderer.isEmpty());
    KivoSliceView view;
    view.resize(1024, 720);
    view.setPrinterType(KivoPrinterType::MORVO);
    view.setSliceInstances({});
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_TRUE(view.windowHandle());
    EXPECT_EQ(view.windowHandle()->format().samples() > 0, KivoSlice3DViewer::samplesFor(renderer, 4) > 0)
        << renderer.constData() << ": the preview window's samples";
    EXPECT_EQ(QSurfaceFormat::defaultFormat().samples(), 4) << "every other window keeps the start-up's samples";
    EXPECT_FALSE(view.slice3DViewer()->grabFramebuffer().isNull()) << "the page still draws";
}

} // namespace
