// The shown view: its first frames, the plate it draws and the matrix from plate to pixels.
#include "KivoAdvanceSettingModel.h"
#include "KivoBillBoard.h"
#include "KivoBox.h"
#include "KivoDragRect.h"
#include "KivoGroup.h"
#include "KivoHemispheroidIndicator.h"
#include "KivoNormalIndicator.h"
#include "KivoPositionAttitudeTransfrom.h"
#include "KivoPrinterProperty.h"
#include "KivoPrinterPropertyManager.h"
#include "KivoSegmentsShowNode.h"
#include "KivoSliceSettingManager.h"
#include "KivoStateSet.h"
#include "KivoSupportManager.h"
#include "KivoSupportStore.h"
#include "KivoTrackBall.h"
#include "KivoViewSettingsUtils.h"
#include "KivoViewTrayIndicator.h"
#include "KivoWorldViewTransfrom.h"
#include "KivoWorldViewTray.h"
#include "Uniform.h"
#include "ViewTestSupport.h"

#include <QCoreApplication>
#include <QLabel>
#include <QOpenGLContext>
#include <QOpenGLShaderProgram>
#include <QSurfaceFormat>

using namespace ViewTest;

// Plate point (5, 5, 0) is chosen to lie between grid lines, where the plate is plain white. Pixel
// (2, 2) is near the top left of the image, since image rows count downwards.
TEST_F(ViewFixture, EmptySceneShowsTheWhitePlateAroundTheOriginAndTheClearColourAbove)
{
    const QImage image = frame();
    const QPoint plate = pixelOf(QVector3D(5, 5, 0));
    ASSERT_TRUE(image.rect().contains(plate)) << "a plate point near the origin must be on the screen";
    EXPECT_TRUE(near(image.pixelColor(plate), Qt::white))
        << "the plate between grid lines is white, got " << describe(image.pixelColor(plate)).toStdString();
    const QColor corner = image.pixelColor(2, 2);
    EXPECT_TRUE(near(corner, clearColour()))
        << "far above the plate the clear colour shows, got " << describe(corner).toStdString();
}

TEST_F(ViewFixture, ThePlateOriginMapsToTheMiddleAQuarterAboveTheBottom)
{
    // A frame has to be drawn first, because the matrix uses the projection and eye of the last
    // frame and both are the identity until then.
    frame();
    const QVector3D origin = view->obtainWorldViewTrayMVPWMatrix().map(QVector3D(0, 0, 0));
    EXPECT_NEAR(origin.x(), kWidth / 2, 0.01) << "horizontal middle";
    EXPECT_NEAR(origin.y(), kHeight / 4, 0.01) << "a quarter of the height above the bottom edge";
    // With a depth range of -1000 to 1000, a distance of 500 gives (500 + 1000) / 2000 = 0.75.
    EXPECT_NEAR(origin.z(), 0.5 + 0.5 * (500.0 / 1000.0), 1e-4) << "depth of eye distance 500 in 0..1";

    // Panning moves the picture in screen units.
    state->camera->setPosition(QVector3D(0, 10, 0));
    // The matrix is read again only after another frame, so it is sure to include the new pan.
    frame();
    const QVector3D panned = view->obtainWorldViewTrayMVPWMatrix().map(QVector3D(0, 0, 0));
    EXPECT_GT(panned.y(), origin.y()) << "a pan up moves the plate up";
}

TEST(KivoWorldViewUnshown, BeforeTheFirstFrameTheMatrixUsesIdentityProjectionAndEye)
{
    KivoPrinterTypeMgr::getInstance()->updatePrinterType(KivoPrinterType::MORVO);
    KivoWorldView view;
    view.resize(200, 100);
    QMatrix4x4 expected;
    // This is the window part alone: adding 1 and then scaling takes -1..1 to 0..200 in x, 0..100
    // in y and 0..1 in depth. With projection and eye still the identity, only the camera is left
    // to multiply.
    expected.scale(100, 50, 0.5f);
    expected.translate(1, 1, 1);
    QMatrix4x4 camera;
    view.getState()->camera->computeLocalToWorldMatrix(camera);
    EXPECT_EQ(view.obtainWorldViewTrayMVPWMatrix(), expected * camera);
    EXPECT_TRUE(view.spawnViewImage(KivoWorldView::VIEW_FRONT).isNull()) << "no picture without a context";
}

TEST(KivoWorldViewUnshown, SceneTreeOrderAndManagersAreWired)
{
    // The printer type is shared by the whole process, so it is set before the view is built and
    // does not depend on which tests ran earlier.
    KivoPrinterTypeMgr::getInstance()->updatePrinterType(KivoPrinterType::MORVO);
    KivoWorldView view;
    WorldViewState& s = *view.getState();
    ASSERT_EQ(s.rootNode->getNumChildren(), 2);
    EXPECT_EQ(s.rootNode->getChild(0).data(), static_cast<KivoNode*>(s.camera.data()));
    EXPECT_EQ(s.rootNode->getChild(1).data(), static_cast<KivoNode*>(s.dragRect.data()))
        << "the band hangs outside the camera";
    // The list is in child order, and the loop below compares position by position; a node added
    // to or moved under the camera has to be changed here too.
    const QVector<KivoNode*> cameraChildren = {s.containerNode.data(),
                                               s.boundingBox.data(),
                                               s.worldViewTray.data(),
                                               s.trayIndicator.data(),
                                               s.trackBallTransform.data(),
                                               s.normalIndicatorTransform.data(),
                                               s.hemispheroidIndicatorTransform.data(),
                                               s.translateIndicator.data(),
                                               s.scaleIndicator.data()};
    // A fatal check, so the loop never asks for a child beyond the end.
    ASSERT_EQ(s.camera->getNumChildren(), cameraChildren.size());
    for (int i = 0; i < cameraChildren.size(); ++i)
        EXPECT_EQ(s.camera->getChild(i).data(), cameraChildren[i]) << "camera child " << i;
    EXPECT_EQ(view.getModelInstanceManager(), s.instanceManager.data());
    EXPECT_EQ(view.getSupportManager()->parts().store().container().data(),
              static_cast<KivoGroup*>(s.containerNode.data()))
        << "supports hang under the same node as the models";
    // Construction sets the ring size after the first zoom; the next zoom makes it follow again.
    EXPECT_EQ(s.trackBallCylinder.radius, 25.0f);
    EXPECT_EQ(s.trackBallCylinder.height, 30.0f);
    EXPECT_FALSE(s.trackBall->isVisible());
    EXPECT_EQ(s.trackBall->getNumSegments(), 100);
}

// The minor number counts only when the major number is 2: 1.5 is refused although 5 is more than
// 1, and 3.0 is accepted although 0 is less.
TEST(KivoWorldViewUnshown, OpenGLVersionsBelow21AreRefused)
{
    struct Case
    {
        int major, minor;
        bool supported;
    };
    for (const Case& c : {Case{1, 5, false}, Case{2, 0, false}, Case{2, 1, true}, Case{3, 0, true}, Case{4, 6, true}}) {
        QSurfaceFormat format;
        format.setVersion(c.major, c.minor);
        EXPECT_EQ(KivoWorldView::isOpenGLVersionSupported(format), c.supported) << c.major << "." << c.minor;
    }
}

TEST_F(ViewFixture, TheRealContextIsAtLeast21AndTheCaptionKeepsItsCorner)
{
    EXPECT_TRUE(KivoWorldView::isOpenGLVersionSupported(view->context()->format()))
        << "the test machine's context must be usable";
    auto* label = view->findChild<QLabel*>(QStringLiteral("sceneNameLabel"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->geometry(), QRect(10, kHeight - 30, 250, 20));
    view->resize(500, 420);
    // Lets the pending resize events arrive before the label is measured. At a height of 420 its
    // top is at 390 and its 20 pixels end 10 above the bottom edge.
    QCoreApplication::processEvents();
    EXPECT_EQ(label->geometry(), QRect(10, 420 - 30, 250, 20)) << "10 px from the left and above the bottom";
}

TEST_F(ViewFixture, TheTrackballSettingHidesAndShowsGizmoAndHandles)
{
    KivoAdvanceSettingModel* advanced = KivoSliceSettingManager::getInstance()->getSliceAdvanceSettingModel();
    // The setting belongs to a shared instance, so its value is kept here and written back at the
    // end. The checks in between are not fatal, so a failing one still reaches that last line.
    const bool original = advanced->getTrackBallVisible();
    advanced->setTrackBallVisible(false);
    EXPECT_FALSE(state->trackBall->isGlobalVisible());
    ViewTest::place(*view->getModelInstanceManager(), {boxModel(QVector3D(10, 10, 10), QVector3D(0, 0, 0))});
    // The handle is switched on while the setting is off. It stays hidden but remembers the
    // request, which is why it shows below once the setting returns, without a second
    // setVisible().
    state->translateIndicator->setVisible(true);
    EXPECT_FALSE(state->translateIndicator->isShown()) << "off in the settings, the handle stays hidden";
    advanced->setTrackBallVisible(true);
    EXPECT_TRUE(state->trackBall->isGlobalVisible());
    EXPECT_TRUE(state->translateIndicator->isShown());
    advanced->setTrackBallVisible(original);
}

TEST_F(ViewFixture, ReportRootsForceTheSelectedMaterialButKeepProtectedOnes)
{
    frame();
    auto three = state->threeViewNode->getStateSet();
    ASSERT_TRUE(three);
    // Each entry pairs a uniform with its mode. Override on the report root wins over the values
    // set further down, except for those marked protected, as the hovered material is.
    EXPECT_EQ(three->getUniformList().value(QStringLiteral("material.diffuse")).second,
              unsigned(KivoStateSet::ValueOverride));
    EXPECT_EQ(three->getUniform(QStringLiteral("material.diffuse"))->getValue().value<QVector3D>(),
              QVector3D(71 / 255.0f, 140 / 255.0f, 187 / 255.0f));
    EXPECT_EQ(state->hoveredInstanceStateSet->getUniformList().value(QStringLiteral("material.ambient")).second,
              unsigned(KivoStateSet::ValueProtected));
    auto container = state->containerNode->getStateSet();
    ASSERT_TRUE(container);
    EXPECT_TRUE(container->getAttribute(KivoStateAttribute::TypeProgram)) << "models draw with the lit program";
    // Without a program of its own the box inherits one from above, so setting one here would
    // change how it is drawn.
    EXPECT_FALSE(state->boundingBox->getStateSet()->getAttribute(KivoStateAttribute::TypeProgram))
        << "the box draws with the root's basic program";
    EXPECT_TRUE(state->pickedProgram && state->pickedProgram->isLinked());
    EXPECT_TRUE(state->pickFaceProgram && state->pickFaceProgram->isLinked());
}

TEST_F(ViewFixture, EachFrameRecordsHowTheCameraLooksAtTheScene)
{
    // With no rotation the eye looks along the scene's -z. The recorded value is the z part of
    // that direction, -1, and the direction facing the screen is its opposite, (0, 0, 1).
    state->camera->setAttitude(QQuaternion());
    frame();
    EXPECT_NEAR(state->supportAngleValue, -1.0f, 1e-5) << "looking straight down at the plate";
    EXPECT_LT((state->facingScreenNormal - QVector3D(0, 0, 1)).length(), 1e-5f);
    EXPECT_EQ(state->supportScreenMatrix, view->obtainWorldViewTrayMVPWMatrix());

    // A turn of -90 degrees about x takes the scene's (0, -1, 0) to the eye's +z. The view then
    // runs along +y, whose z part is 0.
    state->camera->setAttitude(QQuaternion::fromAxisAndAngle(1, 0, 0, -90));
    frame();
    EXPECT_NEAR(state->supportAngleValue, 0.0f, 1e-5) << "looking along the plate";
    EXPECT_LT((state->facingScreenNormal - QVector3D(0, -1, 0)).length(), 1e-5f)
        << "the scene's -y faces the screen after a quarter turn about x";
}

TEST_F(ViewFixture, EveryFrameTellsTheSupportManagerHowTheCameraLooks)
{
    KivoSupportManager* supports = view->getSupportManager();
    struct Case
    {
        float turn; // degrees about x
        // The cosine is the z part of the view direction, which is -cos(turn). At 120 degrees it
        // is 0.5 and -log10(0.5) = 0.30103; at 180 it is 1, which gives 0. At 0 degrees it is -1,
        // which has no logarithm, and the expected value is 1. The repeated 120 shows that the
        // value also rises again after reaching 0.
        float transparency;
    };
    // The see-through look of support editing follows the view angle: -log10 of its cosine.
    for (const Case& c :
         {Case{0, 1.0f}, Case{120, 0.30103f}, Case{150, 0.062469f}, Case{180, 0.0f}, Case{120, 0.30103f}}) {
        state->camera->setAttitude(QQuaternion::fromAxisAndAngle(1, 0, 0, c.turn));
        frame();
        EXPECT_NEAR(supports->getTransparency(), c.transparency, 1e-4) << "camera turned " << c.turn;
    }

    // A support drawn from the plate takes its height from the cursor through the plate's
    // screen matrix of the last frame.
    const QVector3D foot(10, -5, 0);
    // Relies on the camera left at 120 degrees by the last case: there 10 units of height cover 10
    // * sin(120) = 8.7 units across the screen. At 0 or 180 degrees a vertical line shrinks to a
    // point and no height could be read. The row is flipped because pixelOf() counts from the top
    // and the manager from the bottom.
    const auto heightUnder = [&](const QVector3D& point) {
        const QPoint pixel = pixelOf(point);
        supports->setScreenPosition(QPoint(pixel.x(), view->height() - 1 - pixel.y()));
        return supports->computeLineAndPlaneIntersection(foot).z();
    };
    const float atFoot = heightUnder(foot);
    const float lower = heightUnder(foot + QVector3D(0, 0, 10));
    const float higher = heightUnder(foot + QVector3D(0, 0, 20));
    // The cursor sits on a whole pixel, so the height is close to the true one but not exact; the
    // checks below therefore ask only for a clear rise.
    EXPECT_NEAR(atFoot, 0.0f, 1.5f) << "the cursor on the foot: a pixel or two off the plate";
    EXPECT_GT(lower, 2.0f) << "the cursor above the foot lifts the support";
    EXPECT_GT(higher, lower + 2.0f) << "and it follows the cursor up";
}
