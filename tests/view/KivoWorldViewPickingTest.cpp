// Colour-id picks on known scenes: models, the rubber band, the surface point under the cursor,
// the gizmo rings, and the colour rule of the picking visitors.
#include "KivoGroup.h"
#include "KivoPickedRenderSceneVistor.h"
#include "KivoPositionAttitudeTransfrom.h"
#include "KivoRenderPickFaceVistor.h"
#include "KivoTrackBall.h"
#include "KivoTriangleIntersectVistor.h"
#include "KivoWorldViewTransfrom.h"
#include "ViewInputSupport.h"

#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QtMath>

#include <cmath>

using namespace ViewTest;

// Checks colour-id picking at three levels: the conversion between ids and colours, the visitors
// that hand out or decode those colours, and the view's queries built on them. An id is split into
// bytes with red lowest, and white serves as the background that names nothing. The view tests
// place known cubes, project world points to pixels and ask what lies there. Tests that drive a
// visitor by hand make the GL context current first, since they run outside the widget's own
// painting.
TEST(KivoPickedRenderSceneVistorTest, IdColoursAndBack)
{
    struct Case
    {
        unsigned int id;
        QColor color;
    };
    // The cases put one bit into each channel in turn: 256 moves to green and 65536 to blue.
    // 0x123456 shows the byte order, as its low byte 0x56 ends up in red.
    for (const Case& c : {Case{0, QColor(0, 0, 0)}, Case{1, QColor(1, 0, 0)}, Case{256, QColor(0, 1, 0)},
                          Case{65536, QColor(0, 0, 1)}, Case{0x123456, QColor(0x56, 0x34, 0x12)}}) {
        EXPECT_EQ(KivoPickedRenderSceneVistor::idColor(c.id), c.color) << c.id;
        EXPECT_EQ(KivoPickedRenderSceneVistor::colorId(c.color), c.id) << c.id;
        QColor translucent = c.color;
        translucent.setAlpha(17);
        EXPECT_EQ(KivoPickedRenderSceneVistor::colorId(translucent), c.id) << "alpha is ignored";
    }
}

TEST(KivoTriangleIntersectVistorTest, WhiteAndColoursPastTheMeshNameNoTriangle)
{
    auto model = boxModel(QVector3D(10, 10, 10), QVector3D(0, 0, 0));
    // Valid triangle ids run from 0 to 11. Red 12 is the first one past the end, green 1 is id
    // 256, and white is 0xFFFFFF.
    for (const QColor& bad : {QColor(255, 255, 255), QColor(12, 0, 0), QColor(0, 1, 0)}) {
        // A fresh visitor for each colour keeps a result from one pass from leaking into the next.
        KivoTriangleIntersectVistor visitor;
        visitor.setTriangleColor(bad);
        model->accept(visitor);
        EXPECT_FALSE(visitor.hasTriangle()) << "the cube has 12 triangles; colour " << describe(bad).toStdString();
    }
    KivoTriangleIntersectVistor good;
    // Id 11 is the last valid triangle, so together with the rejected 12 it pins down the upper
    // bound exactly.
    good.setTriangleColor(QColor(11, 0, 0));
    model->accept(good);
    EXPECT_TRUE(good.hasTriangle());
}

using PickTest = InputFixture;

TEST_F(PickTest, ModelsUnderPointsAndNothingOverThePlate)
{
    placeCubes();
    EXPECT_EQ(view->getInstanceByScreen(pixelOf(QVector3D(-30, 0, 20))), a.data()) << "top of A";
    EXPECT_EQ(view->getInstanceByScreen(pixelOf(QVector3D(30, 0, 20))), b.data()) << "top of B";
    EXPECT_EQ(view->getInstanceByScreen(pixelOf(QVector3D(0, 40, 0))), nullptr) << "empty plate";
    // The other two queries have to find nothing at the same pixel too, each with its own empty
    // value: AXIS_NONE for the rings and null for billboards.
    EXPECT_EQ(view->getCylinderByScreen(pixelOf(QVector3D(0, 40, 0))), KivoWorldView::AXIS_NONE);
    EXPECT_EQ(view->getBillboardByScreen(pixelOf(QVector3D(0, 40, 0))), nullptr);
}

TEST_F(PickTest, SurfacePointAndNormalUnderTheCursor)
{
    placeCubes();
    KivoModelInstance* model = nullptr;
    QVector3D point;
    QVector3D normal;
    // The aimed point is 3 mm off the top face's centre in both x and y, so an answer that merely
    // returned the model's centre would miss it.
    ASSERT_TRUE(view->getLineModelIntersection(pixelOf(QVector3D(-27, 3, 20)), &model, point, normal));
    EXPECT_EQ(model, a.data());
    EXPECT_NEAR(point.z(), 20.0f, 0.05f) << "on the top face";
    // One pixel is about 1 mm across and 2.5 mm deep in this oblique view.
    EXPECT_NEAR(point.x(), -27.0f, 1.5f) << "within a pixel or two of the aimed point";
    EXPECT_NEAR(point.y(), 3.0f, 3.0f);
    EXPECT_GT(normal.normalized().z(), 0.99f) << "the top face looks up";

    // Recognisable values that no pick would produce by chance, so any write to them shows up.
    QVector3D untouched(7, 7, 7);
    QVector3D untouchedNormal(1, 2, 3);
    EXPECT_FALSE(view->getLineModelIntersection(pixelOf(QVector3D(0, 40, 0)), &model, untouched, untouchedNormal));
    // The pointer still held A from the first query, so null here proves that a miss clears it,
    // unlike the point and the normal.
    EXPECT_EQ(model, nullptr);
    EXPECT_EQ(untouched, QVector3D(7, 7, 7)) << "empty space leaves the caller's point alone";
    EXPECT_EQ(untouchedNormal, QVector3D(1, 2, 3));
}

TEST_F(PickTest, RubberBandReadsEveryModelInsideOrderedByItsColour)
{
    placeCubes();
    // Band corners in GL window coordinates (y up).
    auto gl = [this](const QPoint& p) { return QPoint(p.x(), view->height() - p.y()); };
    const QPoint p1 = gl(pixelOf(QVector3D(-45, -15, 0)));
    const QPoint p2 = gl(pixelOf(QVector3D(45, 15, 20)));
    // The vertical flip can swap which corner is lower, so minimum and maximum are sorted per
    // axis.
    state->rectMin = QPoint(qMin(p1.x(), p2.x()), qMin(p1.y(), p2.y()));
    // The extra 40 pixels at the top give the band room above the projected corner.
    state->rectMax = QPoint(qMax(p1.x(), p2.x()), qMax(p1.y(), p2.y()) + 40);
    const QVector<KivoModelInstance*> both = view->boxSelectInstances();
    EXPECT_EQ(both, (QVector<KivoModelInstance*>{a.data(), b.data()})) << "ids 0 and 1, in that order";

    const QPoint onA = gl(pixelOf(QVector3D(-30, 0, 20)));
    state->rectMin = onA;
    // Both corners have the same x, so the width is 0 and only the height of 5 is left.
    state->rectMax = QPoint(onA.x(), onA.y() + 5);
    EXPECT_EQ(view->boxSelectInstances(), QVector<KivoModelInstance*>{a.data()})
        << "a band of zero width reads a one-pixel strip";
}

TEST_F(PickTest, ListQueriesKeepOrderAndRepeatsAndSkipUnknownIds)
{
    auto c = boxModel(QVector3D(10, 10, 10), QVector3D(0, 30, 0));
    placeCubes();
    // Placed after the two cubes, so it gets id 2; what counts is the order of placing, not of
    // creation.
    place(*view->getModelInstanceManager(), {c});
    view->makeCurrent();
    KivoPickedRenderSceneVistor visitor;
    visitor.setShaderProgram(state->pickedProgram.data());
    state->pickedProgram->bind();
    // The traversal fills the visitor's table of ids, which the queries below read; before it
    // there is nothing to look up.
    state->rootNode->accept(visitor);
    const auto pick = [](unsigned int id) { return KivoPickedRenderSceneVistor::idColor(id); };
    // Four colours give three results: the unknown 9999 is dropped without leaving a null, and the
    // repeated 2 yields the same model twice.
    EXPECT_EQ(visitor.queryPickedInstances({pick(2), pick(9999), pick(2), pick(0)}),
              (QVector<KivoModelInstance*>{c.data(), c.data(), a.data()}));
    EXPECT_EQ(visitor.queryPickedInstance(QColor(255, 255, 255)), nullptr) << "the background names nothing";
    visitor.reset();
    EXPECT_EQ(visitor.queryPickedInstance(pick(0)), nullptr) << "a reset forgets the ids";
}

// Adds a selected cube and the ring geometry to the input fixture, so that tests can aim at a ring
// by angle.
class GizmoTest : public InputFixture
{
protected:
    // One cube selected at the plate centre, seen from straight above, in the move mode.
    void SetUp() override
    {
        InputFixture::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // the code below would run on a view that may not exist.
        if (HasFatalFailure())
            return;
        cube = boxModel(QVector3D(20, 20, 20), QVector3D(0, 0, 0));
        place(*view->getModelInstanceManager(), {cube});
        view->onOperationModeChanged(2);
        state->camera->setAttitude(QQuaternion());
        frame();
        // The cube stands on the plate and is 20 high, so its middle is at z = 10.
        centre = QVector3D(0, 0, 10);
        // Holds for the camera distance at this moment; a test that zooms has to compute it again.
        ringRadius = (25.0f + 1.5f) * KivoWorldView::cameraDistanceGammaFilter(state->cameraDistance) * 0.003f;
    }

    // A point of the ring about Z, at the angle (degrees) from +x.
    QPoint zRing(float degrees) const
    {
        const float r = qDegreesToRadians(degrees);
        return pixelOf(centre + ringRadius * QVector3D(std::cos(r), std::sin(r), 0));
    }

    QSharedPointer<KivoModelInstance> cube;
    QVector3D centre;
    float ringRadius = 0;
};

TEST_F(GizmoTest, RingsAreFoundByTheirColourAndOnlyWhileShown)
{
    EXPECT_EQ(view->getCylinderByScreen(zRing(45)), KivoWorldView::AXIS_Z) << "the ring about z seen from above";
    // 0.4 in both x and y is about 0.57 of the radius from the centre, on the diagonal. From
    // above, the rings about x and y appear edge-on along the axes, so the diagonal runs clear of
    // them.
    const float inside = 0.4f * ringRadius;
    EXPECT_EQ(view->getCylinderByScreen(pixelOf(centre + QVector3D(inside, inside, 0))), KivoWorldView::AXIS_NONE)
        << "the black sphere, between the rings that pass over its top";
    view->onOperationModeChanged(0);
    EXPECT_EQ(view->getCylinderByScreen(zRing(45)), KivoWorldView::AXIS_NONE) << "no gizmo outside modes 2 to 4";
}

TEST_F(GizmoTest, DraggingTheZRingAccumulatesTheTurnSinceThePress)
{
    press(zRing(30));
    EXPECT_EQ(state->pushedAxis, KivoWorldView::AXIS_Z);
    EXPECT_EQ(state->trackBall->getAxisPushed(), KivoWorldView::AXIS_Z);
    // The steps go from 30 to 90 degrees, 60 in total. Adding the whole turn since the press at
    // every step would give 20 + 40 + 60 = 120 instead.
    drag(zRing(50));
    drag(zRing(70));
    drag(zRing(90));
    release(zRing(90));
    float angle = 0;
    QVector3D axis;
    cube->getAttitude().getAxisAndAngle(&axis, &angle);
    // A rotation by an angle about an axis equals the opposite angle about the reversed axis, so
    // signs are dropped and the direction of turn is not checked.
    EXPECT_NEAR(std::fabs(angle), 60.0f, 3.0f) << "three steps of 20 degrees";
    EXPECT_NEAR(std::fabs(axis.z()), 1.0f, 1e-3) << "about the vertical axis";
    EXPECT_EQ(state->pushedAxis, KivoWorldView::AXIS_NONE);
    EXPECT_EQ(state->trackBall->getAxisPushed(), KivoWorldView::AXIS_NONE);

    press(zRing(90));
    EXPECT_TRUE(state->gizmoRotation.isIdentity()) << "a new press starts from no turn";
    release(zRing(90));
}

TEST_F(PickTest, PickFaceVisitorPaintsTrianglesInTheirPickColours)
{
    placeCubes();
    view->makeCurrent();
    // Created after makeCurrent, because building its shader program needs a current context.
    KivoRenderPickFaceVistor visitor;
    ASSERT_TRUE(visitor.getProgram()->isLinked()) << "its own program from the pick-face shaders";
    // The depth attachment lets the depth test keep the nearest triangle at each pixel. The size
    // is in logical pixels, so pixelOf results index the image directly.
    QOpenGLFramebufferObject target(view->size(), QOpenGLFramebufferObject::Depth);
    target.bind();
    auto* gl = view->context()->functions();
    gl->glViewport(0, 0, view->width(), view->height());
    // White is the colour that names no triangle, so uncovered pixels cannot be mistaken for one.
    gl->glClearColor(1, 1, 1, 1);
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl->glEnable(GL_DEPTH_TEST);
    visitor.setProjectionMatrix(state->projectionMatrix);
    // The instance's own matrix only: the camera's turn goes into the view matrix here.
    QMatrix4x4 cameraMatrix;
    state->camera->computeLocalToWorldMatrix(cameraMatrix);
    // The camera's matrix stands on the right, so it acts on the points before the model-view
    // matrix does.
    visitor.setViewMatrix(state->modelViewMatrix * cameraMatrix);
    state->rootNode->accept(visitor);
    gl->glDisable(GL_DEPTH_TEST);
    // toImage flips the picture to top-down rows, which matches widget coordinates.
    const QImage image = target.toImage();
    target.release();
    const QPoint top = pixelOf(QVector3D(-30, 0, 20));
    const QColor c = image.pixelColor(top);
    // The centre of a square face lies on the diagonal shared by its two triangles, so rounding
    // decides which of them covers the pixel.
    EXPECT_TRUE(c == QColor(2, 0, 0) || c == QColor(3, 0, 0))
        << "A's top face is triangles 2 and 3, got " << describe(c).toStdString();
}

TEST_F(PickTest, PlatePointsUnderTheCursorOnAndOffThePlate)
{
    frame();
    const QPoint onPlate = pixelOf(QVector3D(20, 10, 0));
    const QVector3D p = view->computeLineAndPlaneIntersectionModel(onPlate);
    EXPECT_NEAR(p.z(), 0.0f, 1e-4);
    EXPECT_LT((p - QVector3D(20, 10, 0)).length(), 3.0f) << "the plate point under the cursor";
    EXPECT_LT((view->computeLineAndPlaneIntersectionSupport(onPlate) - p).length(), 1e-4f) << "on the plate both agree";

    // Beside the plate the support variant gives a point off the plane instead.
    const QPoint beside = pixelOf(QVector3D(state->buildArea.x() / 2 + 30, 0, 0));
    EXPECT_NEAR(view->computeLineAndPlaneIntersectionModel(beside).z(), 0.0f, 1e-4);
    EXPECT_GT(std::fabs(view->computeLineAndPlaneIntersectionSupport(beside).z()), 1e-5f);
}

TEST_F(PickTest, PicksReadTheDevicePixelUnderTheCursor)
{
    // CTest runs the pick and input tests a second time with QT_SCALE_FACTOR=2 (view_hidpi).
    const double factor = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble();
    EXPECT_DOUBLE_EQ(view->devicePixelRatioF(), factor);
    placeCubes();
    view->makeCurrent();
    EXPECT_EQ(view->getInstanceByScreen(pixelOf(QVector3D(-30, 0, 20))), a.data());
    // The widget's size is in logical pixels; with a factor of 2 the framebuffer has twice as many
    // pixels each way.
    EXPECT_EQ(view->grabFramebuffer().size(), view->size() * factor) << "the widget's framebuffer in device pixels";
}
