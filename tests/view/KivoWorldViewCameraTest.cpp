// The camera: the zoom curve and what follows it, the preset views under a controlled clock, and
// the animation callback's linking.
#include "BasicAnimationManager.h"
#include "KivoAnimation.h"
#include "KivoPositionAttitudeTransfrom.h"
#include "KivoSegmentsShowNode.h"
#include "KivoUpdateVisitor.h"
#include "KivoViewSetting.h"
#include "KivoViewSettingsUtils.h"
#include "KivoViewTrayIndicator.h"
#include "KivoWorldViewTransfrom.h"
#include "TemplateChannel.h"
#include "UpdateKivoWorldViewTransfrom.h"
#include "ViewTestSupport.h"

#include <QMatrix4x4>
#include <QQuaternion>

#include <cmath>
#include <functional>

using namespace ViewTest;

namespace {

// Starts from the identity, so the result holds the camera's own transform and nothing of the
// projection or the eye.
QMatrix4x4 cameraMatrix(const KivoWorldViewTransfrom& camera)
{
    QMatrix4x4 m;
    camera.computeLocalToWorldMatrix(m);
    return m;
}

::testing::AssertionResult matricesNear(const QMatrix4x4& a, const QMatrix4x4& b, float tolerance = 1e-3f)
{
    // The tolerance is absolute and applies to each element; the first element beyond it ends the
    // search and is named in the failure.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (std::fabs(a(r, c) - b(r, c)) > tolerance)
                return ::testing::AssertionFailure()
                    << "element (" << r << ", " << c << "): " << a(r, c) << " vs " << b(r, c);
    return ::testing::AssertionSuccess();
}

// A point is turned about z first, then about x, and moved last, so the pan is along the screen
// axes and not the turned plate's. Comparing matrices also makes 360 degrees equal to 0, which the
// top view relies on.
QMatrix4x4 presetMatrix(float aboutX, float aboutZ, const QVector3D& pan)
{
    QMatrix4x4 m;
    m.translate(pan);
    m.rotate(QQuaternion::fromAxisAndAngle(1, 0, 0, aboutX) * QQuaternion::fromAxisAndAngle(0, 0, 1, aboutZ));
    return m;
}

} // namespace

// The three points fit distance * distance / 3500: 450 gives 202500 / 3500 = 57.857 and 18 gives
// 324 / 3500 = 0.0926, while 3500 maps to itself.
TEST(KivoWorldViewZoomCurve, KnownPoints)
{
    EXPECT_FLOAT_EQ(KivoWorldView::cameraDistanceGammaFilter(3500), 3500.0f);
    EXPECT_NEAR(KivoWorldView::cameraDistanceGammaFilter(450), 57.857f, 1e-2);
    EXPECT_NEAR(KivoWorldView::cameraDistanceGammaFilter(18), 0.0926f, 1e-4);
}

class CameraTest : public ViewFixture
{
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        // A fatal failure in the base SetUp() only leaves that function, so it is checked here
        // before state is used.
        if (HasFatalFailure())
            return;
        // The lambda reads the member at each call, so assigning now is enough to move the view's
        // clock.
        state->clockMs = [this] { return now; };
    }

    // One animation tick at the given clock reading (milliseconds).
    void tickAt(qint64 ms)
    {
        // The clock must be moved before the tick, which reads it to find how far the animation
        // has come.
        now = ms;
        view->onUpdateTick();
    }

    qint64 now = 0;
};

TEST_F(CameraTest, SetCameraDistanceDerivesTheFrustumAndEverySizeThatFollowsTheZoom)
{
    struct Case
    {
        float distance;
        bool bannerShown;
    };
    // The limit itself still shows the labels and one unit more hides them, so the comparison is
    // inclusive.
    const float banner = state->bannerMaxDistance;
    // Outside [18, 3500] the distance is applied unchanged: only the wheel clamps.
    for (const Case& c : {Case{18, true}, Case{450, true}, Case{banner, true}, Case{banner + 1, false},
                          Case{3500, false}, Case{5000, false}, Case{5, true}}) {
        SCOPED_TRACE(c.distance);
        view->setCameraDistance(c.distance);
        // The expected sizes all derive from the filtered value, not from the distance. At 450 it
        // is 57.857, which gives a ring radius of 25 * 57.857 * 0.003 = 4.34 and a gizmo scale of
        // 0.174.
        const float g = KivoWorldView::cameraDistanceGammaFilter(c.distance);
        EXPECT_FLOAT_EQ(state->cameraDistance, c.distance);
        EXPECT_FLOAT_EQ(state->frustumHeight, g);
        EXPECT_FLOAT_EQ(state->frustumWidth, state->aspectRatio * g);
        EXPECT_FLOAT_EQ(state->trackBallCylinder.radius, 25.0f * g * 0.003f) << "gizmo ring radius";
        EXPECT_FLOAT_EQ(state->trackBallTransform->getScale().x(), g * 0.003f) << "gizmo scale";
        EXPECT_FLOAT_EQ(state->normalIndicatorTransform->getScale().z(), g * 3.0f * 0.004f);
        EXPECT_FLOAT_EQ(state->hemispheroidIndicatorTransform->getScale().y(), g * 5.0f * 0.005f);
        EXPECT_DOUBLE_EQ(state->containerNode->getWhiteLineSize(), double(g) * 0.001);
        EXPECT_EQ(state->trayIndicator->isVisible(), c.bannerShown) << "plate labels up to the banner distance";
    }
    EXPECT_FLOAT_EQ(state->aspectRatio, float(kWidth) / float(kHeight)) << "the aspect of the shown widget";
}

TEST_F(CameraTest, EachPresetEndsInItsAttitudePanAndTheHomeDistance)
{
    struct Preset
    {
        const char* name;
        std::function<void(KivoWorldView&)> start;
        QMatrix4x4 end;
    };
    // Each end state is the turn about x, the turn about z and the pan. The top view ends on a
    // full turn about x, the same attitude as no turn at all.
    const Preset presets[] = {
        {"top", &KivoWorldView::TopView, presetMatrix(360, 0, QVector3D(0, 60, 0))},
        {"front", &KivoWorldView::FrontView, presetMatrix(270, 0, QVector3D(0, -40, 0))},
        {"left", &KivoWorldView::LeftView, presetMatrix(270, 90, QVector3D(0, -40, 0))},
        {"right", &KivoWorldView::RightView, presetMatrix(270, 270, QVector3D(0, -40, 0))},
        {"home", &KivoWorldView::BottomView, presetMatrix(295, 25, QVector3D(0, 0, 0))},
    };
    qint64 t = 1000;
    for (const Preset& preset : presets) {
        SCOPED_TRACE(preset.name);
        // Moves the zoom away from home first; otherwise the half-way and final distance checks
        // could pass without any zoom animation.
        view->updateCameraDist(2000);
        // The clock is set before the preset starts, so that its 300 ms run from t: t + 150 is
        // half way and t + 400 is past the end.
        now = t;
        preset.start(*view);
        tickAt(t + 150);
        EXPECT_NEAR(state->cameraDistance, (2000 + state->homeDistance) / 2, 1.0f) << "half way at half time";
        tickAt(t + 400);
        EXPECT_TRUE(matricesNear(cameraMatrix(*state->camera), preset.end));
        EXPECT_FLOAT_EQ(state->cameraDistance, state->homeDistance) << "every preset returns to the home zoom";
        EXPECT_FLOAT_EQ(state->lastCameraDistance, state->homeDistance);
        EXPECT_FALSE(state->animationManager->isPlaying(state->currentAnimation.data())) << "played once";

        // Once finished the ticks leave the camera alone.
        state->camera->setPosition(QVector3D(7, 7, 0));
        // A finished animation that still wrote its targets would replace the (7, 7, 0) set just
        // before this tick.
        tickAt(t + 500);
        EXPECT_EQ(state->camera->getPosition(), QVector3D(7, 7, 0));
        t += 1000;
    }
    // The last preset was home, so its attitude remains while the pan is the one set by hand after
    // it finished.
    EXPECT_TRUE(matricesNear(cameraMatrix(*state->camera), presetMatrix(295, 25, QVector3D(7, 7, 0))));
}

// The first animation covers 0 to 300 ms and the second 150 to 450 ms, so they overlap from 150 to
// 300. The tick at 310 finishes the first while the second is still under way, and 460 lies past
// both; the pan of the first, (0, 60, 0), must not survive.
TEST_F(CameraTest, APresetStartedDuringAnotherEndsInItsOwnState)
{
    now = 0;
    view->TopView();
    tickAt(150);
    view->FrontView();
    tickAt(200);
    tickAt(310); // the first animation's last step, blended with the second
    tickAt(400);
    tickAt(460);
    EXPECT_TRUE(matricesNear(cameraMatrix(*state->camera), presetMatrix(270, 0, QVector3D(0, -40, 0))));
    EXPECT_FALSE(state->animationManager->isPlaying(state->currentAnimation.data()));
}

TEST_F(CameraTest, HiddenViewNeitherAdvancesNorRepaints)
{
    now = 0;
    view->TopView();
    // Taken after the start, so that the comparison covers only the tick made while hidden.
    const double before = state->animationTime;
    view->hide();
    tickAt(200);
    EXPECT_DOUBLE_EQ(state->animationTime, before) << "a hidden view keeps its animation time";
    EXPECT_NEAR(state->camera->getPosition().y(), 0.0f, 1e-4) << "and does not move the camera";
    view->show();
    // The clock went on while the view was hidden, so 1000 ms is far past the 300 ms run and a
    // single tick reaches the end state.
    tickAt(1000);
    EXPECT_TRUE(matricesNear(cameraMatrix(*state->camera), presetMatrix(360, 0, QVector3D(0, 60, 0))))
        << "shown again, the animation jumps to its end";
}

TEST_F(CameraTest, PrinterTypeChangeRebuildsThePlateAndResetsTheCamera)
{
    state->camera->setPosition(QVector3D(30, 30, 0));
    view->updateCameraDist(2500);
    // The test tells only the printer type manager; the view has to pick up the change by itself.
    // The build area then becomes 1440 * 47.25 / 1000 = 68.04 in x.
    KivoPrinterTypeMgr::getInstance()->updatePrinterType(KivoPrinterType::MORVO_DJ);
    EXPECT_FLOAT_EQ(state->homeDistance, KivoViewSettingsUtils::getCamOringin(KivoPrinterType::MORVO_DJ));
    EXPECT_FLOAT_EQ(state->cameraDistance, state->homeDistance);
    EXPECT_FLOAT_EQ(state->lastCameraDistance, state->homeDistance);
    EXPECT_NEAR(state->buildArea.x(), 1440 * 47.25f / 1000, 1e-3);
    EXPECT_EQ(state->camera->getPosition(), QVector3D()) << "the camera is back in its default state";
    EXPECT_TRUE(matricesNear(cameraMatrix(*state->camera), presetMatrix(295, 25, QVector3D())));
    // The manager is one shared instance, so the type is put back for the tests that follow.
    KivoPrinterTypeMgr::getInstance()->updatePrinterType(KivoPrinterType::MORVO);
}

TEST(UpdateKivoWorldViewTransfromTest, LinksChannelsByNameAndSkipsUnknownOnes)
{
    typedef TemplateChannel<TemplateSampler<TemplateLinearInterpolator<float, float>>> FloatChannel;
    typedef TemplateChannel<TemplateSampler<TemplateSphericalLinearInterpolator<QQuaternion, QQuaternion>>>
        RotateChannel;
    UpdateKivoWorldViewTransfrom callback(QStringLiteral("TrayAnimation"), nullptr);
    KivoAnimation animation;
    auto rotate = QSharedPointer<RotateChannel>::create();
    rotate->setName(QStringLiteral("rotate"));
    auto bogus = QSharedPointer<FloatChannel>::create();
    bogus->setName(QStringLiteral("zoom"));
    auto distance = QSharedPointer<FloatChannel>::create();
    distance->setName(QStringLiteral("cameraDistance"));
    auto elsewhere = QSharedPointer<FloatChannel>::create();
    elsewhere->setName(QStringLiteral("cameraDistance"));
    elsewhere->setTargetName(QStringLiteral("OtherCallback"));
    // The casts give the braced list one element type, which the loop needs because the channels
    // are of different classes.
    for (auto channel :
         {rotate.staticCast<KivoChannel>(), bogus.staticCast<KivoChannel>(), distance.staticCast<KivoChannel>()}) {
        channel->setTargetName(QStringLiteral("TrayAnimation"));
        animation.addChannel(channel);
    }
    animation.addChannel(elsewhere);

    // The count covers channels whose target name matches, not successful links: "zoom" is counted
    // although link() knows no such name, and the channel aimed at "OtherCallback" is not.
    EXPECT_EQ(callback.linkAnimation(&animation), 3) << "every channel aimed at the callback is handed to link()";
    // Linking makes channel and callback share one target object, so what the channel writes is
    // what the callback later applies to the camera.
    EXPECT_EQ(rotate->getTarget(), callback.getRotateTarget().staticCast<KivoTarget>());
    EXPECT_EQ(distance->getTarget(), callback.getDistanceTarget().staticCast<KivoTarget>());
    EXPECT_NE(bogus->getTarget(), callback.getDistanceTarget().staticCast<KivoTarget>()) << "unknown name";
    EXPECT_NE(elsewhere->getTarget(), callback.getDistanceTarget().staticCast<KivoTarget>()) << "other callback";

    auto positionAsFloat = QSharedPointer<FloatChannel>::create();
    positionAsFloat->setName(QStringLiteral("position"));
    EXPECT_FALSE(callback.link(positionAsFloat.data())) << "a float channel cannot drive the pan";

    UpdateKivoWorldViewTransfrom unnamed(QString(), nullptr);
    EXPECT_EQ(unnamed.linkAnimation(&animation), 0) << "a callback without a name links nothing";
}

// The targets are filled by hand, without an animation, to test only the step that copies them to
// the camera. With a null view the distance of 123 has nowhere to go, and the call must still
// apply attitude and pan.
TEST(UpdateKivoWorldViewTransfromTest, AppliesItsTargetsOnlyUnderTheUpdateVisitorAndWithoutAViewLeavesTheZoom)
{
    UpdateKivoWorldViewTransfrom callback(QStringLiteral("TrayAnimation"), nullptr);
    callback.getRotateTarget()->setValue(QQuaternion::fromAxisAndAngle(0, 0, 1, 90));
    callback.getPositionTarget()->setValue(QVector3D(1, 2, 0));
    callback.getDistanceTarget()->setValue(123.0f);
    KivoWorldViewTransfrom camera;

    KivoNodeVistor plain;
    callback(&camera, &plain);
    EXPECT_EQ(camera.getPosition(), QVector3D()) << "another visitor changes nothing";

    KivoUpdateVisitor update;
    callback(&camera, &update);
    EXPECT_EQ(camera.getPosition(), QVector3D(1, 2, 0));
    EXPECT_TRUE(qFuzzyCompare(camera.getAttitude(), QQuaternion::fromAxisAndAngle(0, 0, 1, 90)));
}
