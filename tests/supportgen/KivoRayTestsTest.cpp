// The ray (intersection) and segment (conflict) tests against a real 10 mm box drawn off screen.
#include "FacePassFixtures.h"
#include "KivoConflictVisitor.h"
#include "KivoGLTest.h"
#include "KivoIntersectFaceVisitor.h"

#include <QImage>
#include <QOpenGLFunctions>

#include <gtest/gtest.h>

#include <cmath>

using namespace FacePassTest;

namespace {

// The helpers make a new visitor for each question, so no answer carries over from an earlier one.
// Tests of what a visitor keeps between draws build their own.
class RayTestsTest : public KivoTest::GLTest
{
protected:
    QSharedPointer<KivoModelInstance> cube(int mirror = 0)
    {
        return place(box(QVector3D(0, 0, 0), QVector3D(10, 10, 10)), QVector3D(), mirror);
    }

    struct Ray
    {
        bool hit;
        bool invalid;
        QVector3D point;
        QVector3D normal;
    };

    Ray castDown(KivoModelInstance& model, const QVector3D& eye, float length,
                 KivoIntersectFaceVisitor::OBSERVATION_MODE mode = KivoIntersectFaceVisitor::PERSPECTIVE_MODE)
    {
        KivoIntersectFaceVisitor visitor;
        // The width is given before the eye and length, because the view angle is worked out from
        // the width known when those are set.
        visitor.setViewPort(2.0f);
        visitor.setProjectMode(mode);
        visitor.setEyesAndDirectionAndLength(eye, QVector3D(0, 0, -1), length, 0.1f);
        model.accept(visitor);
        return {visitor.Intersection(), visitor.getBInvalidPoint(), visitor.getIntersectPoint(),
                visitor.getIntersectFaceNormal()};
    }

    bool conflicts(KivoModelInstance& model, const QVector3D& from, const QVector3D& to,
                   KivoConflictVisitor::OBSERVATION_MODE mode = KivoConflictVisitor::ORTHO_MODE)
    {
        // The conflict flag is raised by a draw and not lowered by the next, so reusing one
        // visitor here would make every segment after the first hit report a conflict.
        KivoConflictVisitor visitor;
        visitor.setViewPort(1.0f);
        visitor.setProjectMode(mode);
        // With culling off, a face seen from behind counts too, so a segment that starts inside
        // the model can still conflict.
        visitor.setGlCullFace(false);
        // The direction is passed unscaled and the length separately. The two ends must differ, or
        // there is no direction to look along.
        visitor.setEyesAndDirectionAndLength(from, to - from, from.distanceToPoint(to), 0.001f);
        model.accept(visitor);
        return visitor.conflict;
    }

    // A white 64 x 64 image with the given pixels set to face colours.
    static QImage imageWith(const QVector<QPair<QPoint, int>>& faces)
    {
        QImage image(64, 64, QImage::Format_ARGB32);
        // White reads back as 0xFFFFFF, the search's answer for no face, so the background cannot
        // be taken for one.
        image.fill(Qt::white);
        // The index goes into the colour low byte first, red, then green, then blue: 7 is red 7,
        // and 300 is red 44 with green 1.
        for (const auto& face : faces)
            image.setPixel(face.first, qRgb(face.second & 0xFF, (face.second >> 8) & 0xFF, (face.second >> 16) & 0xFF));
        return image;
    }
};

} // namespace

TEST_F(RayTestsTest, RayDownOntoBoxHitsTheTop)
{
    for (auto mode : {KivoIntersectFaceVisitor::PERSPECTIVE_MODE, KivoIntersectFaceVisitor::ORTHO_MODE}) {
        auto model = cube();
        const Ray ray = castDown(*model, QVector3D(5, 5, 30), 40.0f, mode);
        EXPECT_TRUE(ray.hit) << "mode " << mode;
        EXPECT_FALSE(ray.invalid) << "mode " << mode << ": the eye is outside";
        EXPECT_NEAR(ray.point.z(), 10.0f, 1e-3) << "mode " << mode << ": on the top face";
        EXPECT_NEAR(ray.point.x(), 5.0f, 1e-3);
        EXPECT_NEAR(ray.point.y(), 5.0f, 1e-3);
        EXPECT_EQ(ray.normal, QVector3D(0, 0, 1));
    }
    // These switches belong to the context, not the visitor, so whatever is drawn next inherits
    // them. They are read after both modes have drawn.
    QOpenGLFunctions* f = context.functions();
    EXPECT_TRUE(f->glIsEnabled(GL_DEPTH_TEST)) << "the test leaves the depth test on";
    EXPECT_FALSE(f->glIsEnabled(GL_CULL_FACE)) << "and culling off";
}

TEST_F(RayTestsTest, MirroredBoxIsHitOnItsUpperFace)
{
    // Mirrored in Z the box spans -10 to 0; the other culling side must still find its top.
    auto model = cube(KivoModelInstance::MirrorZ);
    // Mirroring on one axis reverses the winding of the triangles as seen on screen. The upper
    // face is now the box's original bottom, at z 0.
    const Ray ray = castDown(*model, QVector3D(5, 5, 30), 40.0f);
    EXPECT_TRUE(ray.hit);
    EXPECT_FALSE(ray.invalid);
    EXPECT_NEAR(ray.point.z(), 0.0f, 1e-3);
}

TEST_F(RayTestsTest, RayFromInsideIsInvalidAndMissesAreLeftAlone)
{
    auto model = cube();
    // A length of 20 from z 5 passes the bottom at 0, so a face is in view, but from behind: that
    // makes the start invalid instead of giving a hit.
    const Ray inside = castDown(*model, QVector3D(5, 5, 5), 20.0f);
    EXPECT_TRUE(inside.invalid) << "only faces turned away are seen from inside";
    EXPECT_FALSE(inside.hit);

    const Ray beside = castDown(*model, QVector3D(30, 5, 30), 40.0f);
    EXPECT_FALSE(beside.hit);
    EXPECT_FALSE(beside.invalid);
    EXPECT_EQ(beside.point, QVector3D());

    // From z 30 a length of 5 ends near 25, well above the top at 10.
    const Ray tooShort = castDown(*model, QVector3D(5, 5, 30), 5.0f);
    EXPECT_FALSE(tooShort.hit) << "the box lies past the far plane";
}

TEST_F(RayTestsTest, PerspectiveOpeningCoversTheWidthAtTheFarEnd)
{
    KivoIntersectFaceVisitor ray;
    ray.setViewPort(2.0f);
    // The far end lies at 9.9 + 0.1 = 10. Half the width of 2 over 10 is 0.1, so the full angle is
    // twice atan(0.1), about 11.4 degrees. The direction has length 5 to show that its size does
    // not enter into it.
    ray.setEyesAndDirectionAndLength(QVector3D(), QVector3D(0, 0, -5), 9.9f, 0.1f);
    EXPECT_NEAR(ray.getViewAngle(), 2.0 * std::atan(0.1) * 180.0 / M_PI, 1e-4);

    KivoConflictVisitor segment;
    // No width has been set on this visitor, so the angle is worked out from a width of zero.
    segment.setEyesAndDirectionAndLength(QVector3D(), QVector3D(0, 0, -1), 9.999f, 0.001f);
    EXPECT_EQ(segment.getViewAngle(), 0.0f) << "the width set later is not used";
}

TEST_F(RayTestsTest, SegmentThroughTheBoxConflictsOneBesideDoesNot)
{
    auto model = cube();
    EXPECT_TRUE(conflicts(*model, QVector3D(5, 5, 30), QVector3D(5, 5, -10)));
    EXPECT_TRUE(conflicts(*model, QVector3D(5, 5, 30), QVector3D(5, 5, -10), KivoConflictVisitor::PERSPECTIVE_MODE));
    EXPECT_FALSE(conflicts(*model, QVector3D(20, 5, 30), QVector3D(20, 5, -10)));
    EXPECT_FALSE(conflicts(*model, QVector3D(5, 5, 30), QVector3D(5, 5, 15))) << "the segment ends above the box";
    // Horizontal segments, including one along Y where an up vector of +Y gives no view.
    EXPECT_TRUE(conflicts(*model, QVector3D(-10, 5, 5), QVector3D(20, 5, 5)));
    EXPECT_TRUE(conflicts(*model, QVector3D(5, -10, 5), QVector3D(5, 20, 5)));
    // The same direction 5 above the box: this shows that the view along Y is a real one and does
    // not simply report a conflict every time.
    EXPECT_FALSE(conflicts(*model, QVector3D(5, -10, 15), QVector3D(5, 20, 15)));
}

TEST_F(RayTestsTest, ConflictStaysRaisedAndCullingIsHonoured)
{
    auto model = cube();
    KivoConflictVisitor visitor;
    visitor.setViewPort(1.0f);
    visitor.setProjectMode(KivoConflictVisitor::ORTHO_MODE);
    visitor.setEyesAndDirectionAndLength(QVector3D(5, 5, 5), QVector3D(0, 0, -1), 20.0f, 0.001f);
    visitor.setGlCullFace(true);
    model->accept(visitor);
    EXPECT_FALSE(visitor.conflict) << "from inside with back faces culled nothing is seen";
    // Nothing but the culling changes between the two draws; the eye and direction set above are
    // kept, and the bottom's inner side now counts.
    visitor.setGlCullFace(false);
    model->accept(visitor);
    EXPECT_TRUE(visitor.conflict);
    // At x 50 there is nothing to see, so a flag still up can only be left from the draw before. A
    // caller who reuses a visitor has to allow for that.
    visitor.setEyesAndDirectionAndLength(QVector3D(50, 5, 5), QVector3D(0, 0, -1), 20.0f, 0.001f);
    model->accept(visitor);
    EXPECT_TRUE(visitor.conflict) << "no test lowers the flag";
}

TEST_F(RayTestsTest, ConflictImageSearch)
{
    KivoConflictVisitor visitor;
    QImage empty = imageWith({});
    EXPECT_EQ(visitor.getFaceIndexByImage(empty), 0xFFFFFF);
    // The grid has a pixel every 7 from the centre (32, 32), four steps each way, so it runs from
    // 4 to 60. The pixel (4, 60) is step (-4, 4).
    QImage corner = imageWith({{QPoint(4, 60), 7}});
    EXPECT_EQ(visitor.getFaceIndexByImage(corner), 7) << "the last grid corner is searched";
    // Face 0 is drawn black, so the search has to compare with white; treating zero as nothing
    // would skip it and return 7.
    QImage centreFirst = imageWith({{QPoint(4, 60), 7}, {QPoint(32, 32), 0}});
    EXPECT_EQ(visitor.getFaceIndexByImage(centreFirst), 0) << "the centre is looked at first; face 0 counts";
    // In steps of 7 from the centre, (39, 25) is (1, -1) and (32, 39) is (0, 1). When several
    // faces are in the image, this order decides which one is reported.
    QImage order = imageWith({{QPoint(39, 25), 5}, {QPoint(32, 39), 6}});
    EXPECT_EQ(visitor.getFaceIndexByImage(order), 6) << "(0, 1) comes before (1, -1) in the grid order";
    // Faces outside the grid square, or between grid pixels, are not seen.
    QImage outside = imageWith({{QPoint(2, 32), 3}, {QPoint(62, 32), 3}, {QPoint(32, 63), 3}, {QPoint(33, 33), 3}});
    // The grid ends at 4 and 60, so 2, 62 and 63 lie beyond it, and (33, 33) falls between the
    // centre and the next step at 39.
    EXPECT_EQ(visitor.getFaceIndexByImage(outside), 0xFFFFFF);
}
