// The model container's extra passes: height bands in their colours, the white slab without
// supports, the support-editing tint, drawn for real with the lit program and user clip planes.
#include "RenderTestSupport.h"

#include "KivoColorSetting.h"
#include "KivoSegmentsShowNode.h"
#include "KivoSupportInstance.h"
#include "Uniform.h"

using namespace RenderTest;

namespace {

// A wall in the x-z plane, from x0 to x1 and z 0 to 2, facing -y.
QVector<QVector3D> wall(float x0, float x1)
{
    // Two triangles wound counter-clockwise as seen from -y. For wall(-1, 0) the first edges are
    // (1, 0, 0) and (0, 0, 2), whose cross product is (0, -2, 0).
    return {QVector3D(x0, 0, 0), QVector3D(x1, 0, 0), QVector3D(x1, 0, 2),
            QVector3D(x1, 0, 2), QVector3D(x0, 0, 2), QVector3D(x0, 0, 0)};
}

// Lit walls whose colour is exactly the material's ambient colour.
class LitWall : public TriangleDrawable
{
public:
    using TriangleDrawable::TriangleDrawable;
    // Sets one constant normal for all vertices before the base class draws, because the wall
    // supplies no normals of its own. Without a bound program there is nothing to set it on.
    void draw(KivoRenderInfo& info) override
    {
        if (info.getProgram())
            info.getProgram()->setAttributeValue("a_normal", QVector3D(0, -1, 0));
        TriangleDrawable::draw(info);
    }
};

QSharedPointer<Uniform> vec3(const char* name, const QVector3D& value)
{
    return QSharedPointer<Uniform>::create(QString::fromLatin1(name), value);
}

KivoSegmentsShowNode::Segment band(const QVector3D& colour, float bottom, float top)
{
    KivoSegmentsShowNode::Segment segment;
    segment.color = colour;
    segment.clipPlane0 = QVector4D(0, 0, -1, top);
    segment.clipPlane1 = QVector4D(0, 0, 1, -bottom);
    segment.clipPlane0Enabled = true;
    segment.clipPlane1Enabled = true;
    return segment;
}

class SegmentsShowTest : public GLFixture
{
protected:
    // Builds one container with a model wall on the left and a support wall on the right, both lit
    // by the container's state set.
    void SetUp() override
    {
        GLFixture::SetUp();
        auto light = resourceProgram("vshaderLight.glsl", "fshaderLight.glsl");
        ASSERT_TRUE(light->isLinked()) << light->log().toStdString();
        container = QSharedPointer<KivoSegmentsShowNode>::create();
        KivoStateSet& state = *container->getOrCreateStateSet();
        state.setAttribute(programAttribute(light), 0);
        // Full ambient light with diffuse and specular at zero leaves the material's ambient
        // colour as it is, so the expected pixels are exact: blue by default, or whatever colour a
        // pass puts in its place.
        state.addUniform(vec3("light.ambient", QVector3D(1, 1, 1)));
        state.addUniform(vec3("light.diffuse", QVector3D(0, 0, 0)));
        state.addUniform(vec3("light.specular", QVector3D(0, 0, 0)));
        state.addUniform(vec3("material.ambient", QVector3D(0, 0, 1)));
        state.addUniform(vec3("material.diffuse", QVector3D(0, 0, 1)));
        state.addUniform(vec3("material.specular", QVector3D(0, 0, 0)));
        state.addUniform(QSharedPointer<Uniform>::create(QStringLiteral("material.shininess"), 16.0f));
        state.addUniform(QSharedPointer<Uniform>::create(QStringLiteral("material.transparent"), 1.0f));
        model = QSharedPointer<LitWall>::create(wall(-1, 0));
        container->addChild(model);
        auto support = QSharedPointer<KivoSupportInstance>::create();
        supportWall = QSharedPointer<LitWall>::create(wall(0, 1));
        support->addChild(supportWall);
        container->addChild(support);
        // Seen from the front: z 0..2 fills the picture from the bottom to the top.
        view.translate(0, -1, 0);
        // The rotation acts on points before the translation and turns (x, y, z) into (x, z, -y).
        // Moving down by 1 then takes z = 0 to the lower edge at -1 and z = 2 to the upper edge at
        // 1.
        view.rotate(-90, 1, 0, 0);
        // Black instead of the usual white, or the white slab could not be told from the
        // background.
        clear(QVector4D(0, 0, 0, 1));
    }

    // Reads the left half at height z: 0.5 is a quarter of the way up, 1.0 the middle row. The
    // height must stay below 2, since 2 would give a row just past the picture.
    QColor modelAt(float z) const { return pixel(kSize / 4, int(z / 2 * kSize)); }
    QColor supportAt(float z) const { return pixel(3 * kSize / 4, int(z / 2 * kSize)); }

    QSharedPointer<KivoSegmentsShowNode> container;
    QSharedPointer<LitWall> model;
    QSharedPointer<LitWall> supportWall;
    QMatrix4x4 view;
};

} // namespace

// Looks at the plane values only and needs no OpenGL context. The slab reaches 0.1 to either side
// of the height: 500 by default gives 500.1 and -499.9, and 20 gives 20.1 and -19.9. Changing the
// height has to move both planes.
TEST(KivoSegmentsShowNode, WhiteLineSlabPlanes)
{
    KivoSegmentsShowNode node;
    EXPECT_EQ(node.getWhiteLineSegment().clipPlane0, QVector4D(0, 0, -1, 500.1f));
    EXPECT_EQ(node.getWhiteLineSegment().clipPlane1, QVector4D(0, 0, 1, -499.9f));
    node.setWhiteLineHeight(20);
    EXPECT_EQ(node.getWhiteLineSegment().clipPlane0, QVector4D(0, 0, -1, 20.1f));
    EXPECT_EQ(node.getWhiteLineSegment().clipPlane1, QVector4D(0, 0, 1, -19.9f));
    EXPECT_EQ(node.getWhiteLineSegment().color, QVector3D(1, 1, 1));
    EXPECT_FALSE(node.getWhiteLineSegment().clipPlane0Enabled);
}

// The extra passes belong to the render visitor. With all three flags on, a counting visitor must
// still meet the child once, not once per pass, and not zero times because the slice list is
// empty.
TEST(KivoSegmentsShowNode, OtherVisitorsSeeAPlainGroupWhateverTheFlags)
{
    KivoSegmentsShowNode node;
    node.addChild(QSharedPointer<TriangleDrawable>::create(wall(0, 1)));
    node.setSliceShowEnable(true);
    node.setWhiteLineEnable(true);
    node.setSupportEditShowEnable(true);
    CountingVisitor counting;
    node.accept(counting);
    EXPECT_EQ(counting.drawables, 1);
}

TEST_F(SegmentsShowTest, WithoutFlagsChildrenAreDrawnOnceUnchanged)
{
    renderFrame(*container, view);
    EXPECT_EQ(model->drawCount, 1);
    EXPECT_EQ(supportWall->drawCount, 1);
    EXPECT_TRUE(near(modelAt(0.5f), 0, 0, 255)) << modelAt(0.5f).name().toStdString();
    EXPECT_TRUE(near(supportAt(1.5f), 0, 0, 255));
}

// The bands meet at z = 1, and their outer limits lie far beyond the wall, so every part of it
// falls in a band. Samples at 0.9 and 1.1 check the boundary closely from both sides.
TEST_F(SegmentsShowTest, TwoColourBandsSplitAtTheGivenHeight)
{
    QVector<KivoSegmentsShowNode::Segment> segments;
    segments << band(QVector3D(1, 0, 0), -500, 1.0f) << band(QVector3D(0, 1, 0), 1.0f, 1000);
    container->setSliceSegments(segments);
    container->setSliceShowEnable(true);
    renderFrame(*container, view);
    // Two segments make two passes. A plain pass on top would make the count 3.
    EXPECT_EQ(model->drawCount, 2) << "one pass per segment, no plain pass";
    EXPECT_TRUE(near(modelAt(0.5f), 255, 0, 0)) << "lower band: " << modelAt(0.5f).name().toStdString();
    EXPECT_TRUE(near(modelAt(0.9f), 255, 0, 0));
    EXPECT_TRUE(near(modelAt(1.1f), 0, 255, 0)) << "upper band: " << modelAt(1.1f).name().toStdString();
    EXPECT_TRUE(near(supportAt(1.5f), 0, 255, 0)) << "supports are banded too";
    // A plane left enabled would go on cutting whatever is drawn afterwards.
    EXPECT_FALSE(gl->glIsEnabled(GL_CLIP_PLANE0)) << "clip planes off after the frame";
    EXPECT_FALSE(gl->glIsEnabled(GL_CLIP_PLANE1));

}

// Turning slices on replaces the plain pass, so with no segments there is no pass at all and the
// black background remains.
TEST_F(SegmentsShowTest, EmptySegmentListDrawsNothing)
{
    container->setSliceShowEnable(true);
    renderFrame(*container, view);
    EXPECT_EQ(model->drawCount, 0);
    EXPECT_TRUE(near(modelAt(1.0f), 0, 0, 0));
}

// The samples at 0.8 and 1.2 lie 0.2 away from the slab's height, outside its size of 0.1, while
// 1.0 is in the middle of it.
TEST_F(SegmentsShowTest, WhiteSlabShowsOnlyTheModelsAroundTheHeight)
{
    container->setWhiteLineEnable(true);
    container->setWhiteLineHeight(1.0);
    container->setWhiteLineSize(0.1);
    renderFrame(*container, view);
    // The slab pass also takes the place of the plain pass; otherwise the count would be 2 and
    // blue would show above and below the slab.
    EXPECT_EQ(model->drawCount, 1);
    EXPECT_EQ(supportWall->drawCount, 0) << "supports are left out of the slab";
    // The container sets this flag on the shared visitor for its pass. Left on, it would make
    // later traversals skip their supports too.
    EXPECT_FALSE(visitor.getWhiteLine()) << "the flag is cleared after the slab pass";
    EXPECT_TRUE(near(modelAt(1.0f), 255, 255, 255)) << "white slab: " << modelAt(1.0f).name().toStdString();
    EXPECT_TRUE(near(modelAt(0.8f), 0, 0, 0)) << "below the slab nothing";
    EXPECT_TRUE(near(modelAt(1.2f), 0, 0, 0)) << "above the slab nothing";
    EXPECT_TRUE(near(supportAt(1.0f), 0, 0, 0)) << "no support in the slab";
}

// The tint covers models and supports alike, in place of the blue material. Comparing with the
// colour constant itself keeps the test valid when the colour is changed.
TEST_F(SegmentsShowTest, SupportEditingTint)
{
    container->setSupportEditShowEnable(true);
    renderFrame(*container, view);
    const QColor& tint = KivoColorSetting::EDIT_SUPPORT_MODE_COLOR;
    EXPECT_TRUE(near(modelAt(1.0f), tint.red(), tint.green(), tint.blue()));
    EXPECT_TRUE(near(supportAt(1.0f), tint.red(), tint.green(), tint.blue()));
}
