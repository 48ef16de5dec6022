// The rubber band: corners unprojected onto the near plane, and the translucent quad in a frame.
#include "KivoDragRect.h"
#include "ViewTestSupport.h"

#include <QMatrix4x4>
#include <QRect>
#include <QSet>

#include <algorithm>

namespace {

// The box is 400 by 300 units, the same size as the window in setUp(), so one pixel is one unit
// and window (x, y) unprojects to (x - 200, y - 75). The near value of -1000 puts the near plane
// at z = +1000, because the eye looks along -z.
QMatrix4x4 viewProjection()
{
    QMatrix4x4 m;
    m.ortho(-200, 200, -75, 225, -1000, 1000);
    return m;
}

// Only stores the inputs and returns the same rectangle; the caller must still call build() before
// reading the vertices.
KivoDragRect& setUp(KivoDragRect& rect, const QPoint& start, const QPoint& end)
{
    return rect.setMouseStartPoint(start)
        .setMouseEndPoint(end)
        .setProjectMatrix(viewProjection())
        .setWindowRect(QRect(0, 0, 400, 300));
}

// Takes the points by value, so the rectangle keeps its own order. Ordering by x, then y, then z
// makes two quads comparable whichever corner each one starts from.
QVector<QVector3D> sorted(QVector<QVector3D> points)
{
    std::sort(points.begin(), points.end(), [](const QVector3D& a, const QVector3D& b) {
        return std::make_tuple(a.x(), a.y(), a.z()) < std::make_tuple(b.x(), b.y(), b.z());
    });
    return points;
}

} // namespace

TEST(KivoDragRectTest, CornersLieOnTheNearPlaneUnderTheWindowPoints)
{
    KivoDragRect rect;
    EXPECT_FALSE(rect.getVisible()) << "a new rectangle is hidden";
    setUp(rect, QPoint(0, 0), QPoint(400, 300)).build();
    const QVector<QVector3D>& v = rect.getVertices();
    ASSERT_EQ(v.size(), 4);
    EXPECT_TRUE(qFuzzyCompare(v[0], QVector3D(-200, -75, 1000))) << "window (0, 0) is the lower left corner";
    EXPECT_TRUE(qFuzzyCompare(v[1], QVector3D(200, -75, 1000)));
    EXPECT_TRUE(qFuzzyCompare(v[2], QVector3D(200, 225, 1000)));
    EXPECT_TRUE(qFuzzyCompare(v[3], QVector3D(-200, 225, 1000)));
}

TEST(KivoDragRectTest, SwappedCornersGiveTheSameQuadAndZeroWidthADegenerateOne)
{
    KivoDragRect forward;
    setUp(forward, QPoint(10, 20), QPoint(110, 70)).build();
    KivoDragRect backward;
    setUp(backward, QPoint(110, 70), QPoint(10, 20)).build();
    EXPECT_EQ(sorted(forward.getVertices()), sorted(backward.getVertices()));

    // Start and end share x = 10, so the left and right corners coincide: v[0] and v[1] are both
    // (-190, -55, 1000), v[2] and v[3] both (-190, -5, 1000).
    KivoDragRect line;
    setUp(line, QPoint(10, 20), QPoint(10, 70)).build();
    const QVector<QVector3D>& v = line.getVertices();
    ASSERT_EQ(v.size(), 4) << "a zero-width band is still built";
    EXPECT_EQ(v[0], v[1]);
    EXPECT_EQ(v[2], v[3]);
}

TEST(KivoDragRectTest, SettersAloneChangeNothingBuilt)
{
    KivoDragRect rect;
    setUp(rect, QPoint(10, 20), QPoint(110, 70)).build();
    // This has to be a copy; a reference would follow a rebuild and compare the vertices with
    // themselves.
    const QVector<QVector3D> built = rect.getVertices();
    rect.setMouseEndPoint(QPoint(300, 200));
    rect.setVisible(true);
    rect.setVisible(false);
    EXPECT_EQ(rect.getVertices(), built) << "only build() recomputes the corners; hiding keeps them";
}

using DragRectFrameTest = ViewTest::ViewFixture;

TEST_F(DragRectFrameTest, TheShownBandBlendsLightBlueOverTheSceneOnlyInsideIt)
{
    const QImage before = frame();
    // The view's protocol for one drag step, corners in window pixels with y up.
    state->dragRect->setMouseStartPoint(QPoint(50, 60))
        .setMouseEndPoint(QPoint(150, 120))
        .setProjectMatrix(state->projectionMatrix)
        .setWindowRect(QRect(0, 0, view->width(), view->height()));
    state->dragRect->build();
    state->dragRect->setVisible(true);
    const QImage during = frame();

    // The middle of the band, x 50 to 150 and y 60 to 120. Image rows count from the top, so the
    // upward y of 90 is flipped.
    const QPoint inside(100, view->height() - 1 - 90);
    const QColor under = before.pixelColor(inside);
    // Half of (0.2, 0.71, 0.9) plus half of the colour below; over white that would be (0.6,
    // 0.855, 0.95).
    const QColor expected = QColor::fromRgbF(0.5 * 0.2 + 0.5 * under.redF(), 0.5 * 0.71 + 0.5 * under.greenF(),
                                             0.5 * 0.9 + 0.5 * under.blueF());
    EXPECT_TRUE(ViewTest::near(during.pixelColor(inside), expected, 8))
        << "half light blue over " << ViewTest::describe(under).toStdString() << ", got "
        << ViewTest::describe(during.pixelColor(inside)).toStdString();
    const QPoint outside(200, view->height() - 1 - 90);
    EXPECT_EQ(during.pixelColor(outside), before.pixelColor(outside)) << "nothing changes beside the band";

    state->dragRect->setVisible(false);
    EXPECT_EQ(frame().pixelColor(inside), under) << "hidden again, the band is gone";
}
