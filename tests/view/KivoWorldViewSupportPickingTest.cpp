// Support picks in the view: the part under a point, its surface point (only over the plate),
// the rubber band, and the manager's see-through look deciding what is pickable.
#include "KivoHemispheroidIndicator.h"
#include "KivoSegmentsShowNode.h"
#include "KivoStateSet.h"
#include "KivoSupportData.h"
#include "KivoSupportInstance.h"
#include "KivoSupportManager.h"
#include "KivoSupportTreeData.h"
#include "ViewInputSupport.h"

#include <QSharedPointer>
#include <QVector3D>
#include <QVector>

using namespace ViewTest;

namespace {

// Puts flat support parts and cubes at known millimetre positions, renders a frame, and then asks
// the view what lies under a projected point or inside a band. Single picks take window points
// from pixelOf, while bands take GL points from glOf, whose y runs the other way. The band corners
// travel through the shared view state, so they must be set before boxSelectSupportInstances is
// called. The last test sends hover moves instead and reads the marks they leave in the same
// state.
class SupportPickTest : public SupportSceneFixture
{
};

TEST_F(SupportPickTest, PartUnderThePointAndItsSurfacePoint)
{
    // With the default half size of 5 the part covers x -5 to 5 and y 15 to 25 at z 10, so the
    // point (0, -40, 0) is well clear of it.
    auto body = addPart(KivoSupportTreeData::SUPPORT_DATA_BODY, QVector3D(0, 20, 10));
    frame();
    EXPECT_EQ(view->getSupportByScreen(pixelOf(QVector3D(0, 20, 10)), false), body.data());
    EXPECT_EQ(view->getSupportByScreen(pixelOf(QVector3D(0, -40, 0)), false), nullptr) << "empty plate";

    KivoSupportInstance* picked = nullptr;
    QVector3D point;
    QVector3D normal;
    ASSERT_TRUE(view->getLineSupportIntersection(pixelOf(QVector3D(1, 21, 10)), &picked, point, normal, false));
    EXPECT_EQ(picked, body.data());
    // z is held tightly because the whole face lies at height 10. x and y get more room, since
    // pixelOf gives a whole pixel and the hit can fall anywhere within what that pixel covers.
    EXPECT_NEAR(point.z(), 10.0f, 0.05f) << "on the part's face";
    EXPECT_NEAR(point.x(), 1.0f, 1.5f);
    EXPECT_NEAR(point.y(), 21.0f, 3.0f);
    EXPECT_GT(normal.normalized().z(), 0.99f);

    QVector3D untouched(7, 7, 7);
    QVector3D untouchedNormal(1, 2, 3);
    // Starts from a real part so that the null checked below proves a miss writes the pointer. The
    // point and the normal follow the opposite rule: a miss leaves them as they were.
    picked = body.data();
    EXPECT_FALSE(
        view->getLineSupportIntersection(pixelOf(QVector3D(0, -40, 0)), &picked, untouched, untouchedNormal, false));
    EXPECT_EQ(picked, nullptr);
    EXPECT_EQ(untouched, QVector3D(7, 7, 7));
    EXPECT_EQ(untouchedNormal, QVector3D(1, 2, 3));
}

TEST_F(SupportPickTest, HitBeyondThePlateIsNotASurfacePointButNamesThePart)
{
    // A part straddling the plate's right edge: its far half lies off the plate.
    const float edge = state->buildArea.x() / 2;
    // The part reaches from edge - 4 to edge + 4, so the two probes at 2.5 either side of the edge
    // both land on it and differ only in being over the plate or off it.
    auto body = addPart(KivoSupportTreeData::SUPPORT_DATA_BODY, QVector3D(edge, 0, 5), 4.0f);
    frame();
    KivoSupportInstance* picked = nullptr;
    QVector3D point(7, 7, 7);
    QVector3D normal(1, 2, 3);
    // False here does not mean that nothing was hit. The part is reported while point and normal
    // keep their old values, so a caller must check the result before it uses the point.
    EXPECT_FALSE(
        view->getLineSupportIntersection(pixelOf(QVector3D(edge + 2.5f, 0, 5)), &picked, point, normal, false));
    EXPECT_EQ(picked, body.data()) << "the caller may still use the part";
    EXPECT_EQ(point, QVector3D(7, 7, 7));
    EXPECT_EQ(normal, QVector3D(1, 2, 3));
    EXPECT_TRUE(view->getLineSupportIntersection(pixelOf(QVector3D(edge - 2.5f, 0, 5)), &picked, point, normal, false))
        << "the near half is over the plate";
    EXPECT_LT(point.x(), edge);
}

TEST_F(SupportPickTest, SeeThroughSupportsPickOnlyTouchBallsUnlessAlphaIsIgnored)
{
    auto ball = addPart(KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT, QVector3D(-20, 0, 10));
    auto body = addPart(KivoSupportTreeData::SUPPORT_DATA_BODY, QVector3D(20, 0, 10));
    // Looking at the plate at this angle makes the manager show supports see-through; the frame
    // tells the manager.
    state->camera->setAttitude(QQuaternion::fromAxisAndAngle(1, 0, 0, 120));
    frame();
    // An assertion that ends the test, because the picks below say nothing about see-through
    // supports if the manager still shows them opaque.
    ASSERT_LT(view->getSupportManager()->getTransparency(), 0.999f);
    EXPECT_EQ(view->getSupportByScreen(pixelOf(QVector3D(-20, 0, 10)), false), ball.data());
    EXPECT_EQ(view->getSupportByScreen(pixelOf(QVector3D(20, 0, 10)), false), nullptr);
    // Same pixel as the line before. Only the last argument differs, so the body is there to be
    // hit and it was its transparency that kept it out.
    EXPECT_EQ(view->getSupportByScreen(pixelOf(QVector3D(20, 0, 10)), true), body.data());
    // The band keeps the visitor's default: alpha is not ignored.
    const QPoint p1 = glOf(QVector3D(-30, -10, 10));
    const QPoint p2 = glOf(QVector3D(30, 10, 10));
    // The camera has been turned, so either corner may have the smaller x or y on screen. Sorting
    // each axis keeps rectMin below rectMax.
    state->rectMin = QPoint(qMin(p1.x(), p2.x()), qMin(p1.y(), p2.y()));
    state->rectMax = QPoint(qMax(p1.x(), p2.x()), qMax(p1.y(), p2.y()));
    EXPECT_EQ(view->boxSelectSupportInstances(), QVector<KivoSupportInstance*>{ball.data()});
}

TEST_F(SupportPickTest, RubberBandReadsEveryPartInsideOrderedByItsColour)
{
    // Added right to left: the right part is number 0 and comes first whatever the screen order.
    auto right = addPart(KivoSupportTreeData::SUPPORT_DATA_BODY, QVector3D(20, 0, 10));
    auto left = addPart(KivoSupportTreeData::SUPPORT_DATA_HEAD, QVector3D(-20, 0, 10));
    // The base covers x -3 to 3, in the middle of the band and apart from the other two parts, so
    // it is missing from the result because of its type and not because something hides it.
    addPart(KivoSupportTreeData::SUPPORT_DATA_BASE, QVector3D(0, 0, 10), 3.0f);
    frame();
    const QPoint p1 = glOf(QVector3D(-30, -10, 10));
    const QPoint p2 = glOf(QVector3D(30, 10, 10));
    state->rectMin = QPoint(qMin(p1.x(), p2.x()), qMin(p1.y(), p2.y()));
    state->rectMax = QPoint(qMax(p1.x(), p2.x()), qMax(p1.y(), p2.y()));
    EXPECT_EQ(view->boxSelectSupportInstances(), (QVector<KivoSupportInstance*>{right.data(), left.data()}))
        << "bases are never picked";

    // Both corners share one x and lie 3 pixels apart in y, starting at the centre of the left
    // part. Taken literally the width is zero, yet the part must still be found.
    const QPoint onLeft = glOf(QVector3D(-20, 0, 10));
    state->rectMin = onLeft;
    state->rectMax = QPoint(onLeft.x(), onLeft.y() + 3);
    EXPECT_EQ(view->boxSelectSupportInstances(), QVector<KivoSupportInstance*>{left.data()})
        << "a band of zero width reads a one-pixel strip";
    state->rectMin = state->rectMax = glOf(QVector3D(0, -40, 0));
    EXPECT_TRUE(view->boxSelectSupportInstances().isEmpty()) << "empty plate";
}

TEST_F(SupportPickTest, SupportEditHoverMarksFacesAndSupports)
{
    placeCubes();
    auto ball = addPart(KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT, QVector3D(0, 20, 10));
    const auto ownLook = QSharedPointer<KivoStateSet>::create();
    // Gives the ball a look before the hover, so the highlight replaces an existing state set.
    ball->setStateSet(ownLook);
    view->onOperationModeChanged(6);
    frame();
    // Reads the uniform anew at each call, so it shows the colour left by the latest hover.
    auto markerColour = [this] {
        return state->hemispheroidIndicator->getOrCreateStateSet()->getUniform("color")->getValue().value<QVector4D>();
    };

    // Cube A covers x -40 to -20 and y -10 to 10 and is 20 high, so this point lies on its top
    // face. That is also why the white line is expected at height 20.
    hover(pixelOf(QVector3D(-27, 3, 20)));
    EXPECT_TRUE(state->modelHit);
    EXPECT_FALSE(state->canAddSupport) << "the top face looks up";
    EXPECT_EQ(markerColour(), QVector4D(1, 0, 0, 1));
    EXPECT_EQ(state->hoveredModel, a.data());
    EXPECT_TRUE(state->containerNode->getWhiteLineEnable());
    EXPECT_NEAR(state->containerNode->getWhiteLineHeight(), 20.0, 0.05);

    // Going directly from the model to the support has to undo the model's marks as well: its hit
    // flag, the hovered model and the white line.
    hover(pixelOf(QVector3D(0, 20, 10)));
    EXPECT_TRUE(state->supportHit);
    EXPECT_FALSE(state->modelHit);
    EXPECT_EQ(state->hoveredSupport, ball.data());
    EXPECT_EQ(ball->getStateSet(), state->hoveredSupportInstanceStateSet);
    EXPECT_EQ(state->hoveredModel, nullptr);
    EXPECT_FALSE(state->containerNode->getWhiteLineEnable());

    hover(pixelOf(QVector3D(0, -40, 0)));
    EXPECT_EQ(state->hoveredSupport, nullptr);
    EXPECT_EQ(ball->getStateSet(), state->tempSupportInstanceStateSet) << "the normal look back";
    EXPECT_FALSE(state->canAddSupport);

    struct Case
    {
        QVector3D normal;
        bool can;
    };
    // Downward and sideways normals accept a support and an upward one refuses it, which matches
    // the refusal on the cube's top face above.
    for (const Case& c : {Case{{0, 0, -1}, true}, Case{{1, 0, 0}, true}, Case{{0, 0, 1}, false}})
        EXPECT_EQ(KivoWorldView::canAddSupport(c.normal), c.can) << c.normal.z();
}

} // namespace
