// The outline effect: children drawn twice by the render visitor (second time a stencilled rim
// of wide lines), once by any other visitor; technique selection.
#include "RenderTestSupport.h"

#include "KivoGroup.h"
#include "KivoOutline.h"
#include "KivoStencil.h"
#include "LineWidth.h"
#include "PolygonMode.h"
#include "Uniform.h"

using namespace RenderTest;

namespace {

// An effect with an invalid technique ahead of a valid one, used to watch the selection. The
// switch makes the definition fail on demand, and the counter shows how often it is attempted.
class TwoTechniques : public KivoEffect
{
public:
    class Technique : public KivoTechnique
    {
    public:
        explicit Technique(bool valid) : m_valid(valid) {}
        bool validate() const override { return m_valid; }
        // A single pass with an empty state set means the children are met exactly once per
        // traversal, so the drawable count also counts the traversals that drew.
        void definePasses() override { addPass(QSharedPointer<KivoStateSet>::create()); }

    private:
        bool m_valid;
    };

    bool defineTechniques() override
    {
        // Counted before the failure check, so failed attempts are included.
        ++defineCalls;
        if (failDefinition)
            return false;
        addTechnique(QSharedPointer<Technique>::create(false));
        addTechnique(QSharedPointer<Technique>::create(true));
        return true;
    }
    bool failDefinition = false;
    int defineCalls = 0;
};

} // namespace

TEST(KivoOutline, OtherVisitorsMeetTheChildrenOnce)
{
    KivoOutline outline;
    outline.addChild(QSharedPointer<TriangleDrawable>::create(square(0, 0, 1, 1)));
    CountingVisitor counting;
    outline.accept(counting);
    EXPECT_EQ(counting.drawables, 1);
    // The counter keeps adding up, so 2 here means one more visit; a visitor sent through both
    // passes would have reached 2 after the first traversal.
    outline.accept(counting);
    EXPECT_EQ(counting.drawables, 2);
}

TEST(KivoEffect, FirstValidTechniqueIsChosenAndAFailedDefinitionDrawsNothing)
{
    TwoTechniques effect;
    effect.addChild(QSharedPointer<TriangleDrawable>::create(square(0, 0, 1, 1)));
    effect.failDefinition = true;
    CountingVisitor counting;
    effect.accept(counting);
    effect.accept(counting);
    EXPECT_EQ(counting.drawables, 0) << "no children without techniques";
    // Two traversals make two attempts, so a failed definition is not remembered as final.
    EXPECT_EQ(effect.defineCalls, 2) << "tried again at every traversal";

    effect.failDefinition = false;
    effect.accept(counting);
    EXPECT_EQ(effect.getSelectedTechnique(), 1) << "the first technique is invalid";
    EXPECT_EQ(counting.drawables, 1);
    effect.accept(counting);
    // Two failed attempts and one successful make 3, and the fourth traversal adds none.
    EXPECT_EQ(effect.defineCalls, 3) << "techniques are kept once defined";
}

class OutlineRenderTest : public GLFixture
{
protected:
    void SetUp() override
    {
        GLFixture::SetUp();
        auto basic = resourceProgram("vshader.glsl", "fshader.glsl");
        ASSERT_TRUE(basic->isLinked());
        root = QSharedPointer<KivoGroup>::create();
        // The blue colour comes from the root, so the red seen in the rim must come from the
        // outline's own pass overriding it.
        root->getOrCreateStateSet()->setAttribute(programAttribute(basic), 0);
        root->getOrCreateStateSet()->addUniform(
            QSharedPointer<Uniform>::create(QStringLiteral("color"), QVector4D(0, 0, 1, 1)));
        outline = QSharedPointer<KivoOutline>::create();
        drawable = QSharedPointer<TriangleDrawable>::create(square(-0.5f, -0.5f, 0.5f, 0.5f));
        outline->addChild(drawable);
        root->addChild(outline);
    }
    QSharedPointer<KivoGroup> root;
    QSharedPointer<KivoOutline> outline;
    QSharedPointer<TriangleDrawable> drawable;
};

TEST_F(OutlineRenderTest, RimIsDrawnAroundTheSilhouetteOnly)
{
    // Width and colour are set before the first frame because the passes are built then and keep
    // these values.
    outline->setWidth(6);
    outline->setColor(QVector4D(1, 0, 0, 1));
    renderFrame(*root);
    EXPECT_EQ(drawable->drawCount, 2) << "one pass to mark, one for the rim";

    // The square spans columns 16..47; the 6-pixel lines reach 3 pixels beyond it.
    EXPECT_TRUE(near(pixel(kSize / 2, kSize / 2), 0, 0, 255)) << "inside: the object's own colour";
    // Row 47 is the square's last one, where the inner half of the 6-pixel line would fall if the
    // stencil did not mask it.
    EXPECT_TRUE(near(pixel(kSize / 2, kSize / 2 + 15), 0, 0, 255)) << "inside its edge the stencil hides the rim";
    // The line covers about columns 13 to 18, and the part left of column 16 is outside the marked
    // area.
    EXPECT_TRUE(near(pixel(14, kSize / 2), 255, 0, 0)) << "just outside the left edge: rim";
    EXPECT_TRUE(near(pixel(kSize / 2, 49), 255, 0, 0)) << "just outside the top edge: rim";
    EXPECT_TRUE(near(pixel(8, kSize / 2), 255, 255, 255)) << "far outside: untouched";
    EXPECT_FALSE(gl->glIsEnabled(GL_STENCIL_TEST)) << "stencil test off again after the frame";

    // OpenGL can return separate front and back modes for this query, so there must be room for
    // two values.
    GLint polygonMode[2] = {0, 0};
    gl->glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    EXPECT_EQ(polygonMode[0], GL_FILL) << "polygon mode back to its default";
}

TEST_F(OutlineRenderTest, PassesKeepTheWidthTheyWereBuiltWith)
{
    outline->setWidth(3);
    renderFrame(*root);
    outline->setWidth(9);
    outline->setColor(QVector4D(0, 1, 0, 1));
    // The getter reports the new width even though the passes already built go on using the old
    // one.
    EXPECT_EQ(outline->getWidth(), 9.0f);
    // The rim is expected to be white, which would not show against the usual white background.
    clear(QVector4D(0, 0, 0, 1));
    renderFrame(*root);
    // Built at the first draw with width 3 and white: a 9-wide green rim would reach column 12.
    EXPECT_TRUE(near(pixel(15, kSize / 2), 255, 255, 255)) << "rim 3 wide, white";
    EXPECT_TRUE(near(pixel(12, kSize / 2), 0, 0, 0)) << "not 9 wide";
}

TEST_F(OutlineRenderTest, ARimNodeIsDrawnInTheRimPassInsteadOfTheChildren)
{
    // The rim node here is a larger square, so its lines fall where the children's would not.
    auto rim = QSharedPointer<TriangleDrawable>::create(square(-0.7f, -0.7f, 0.7f, 0.7f));
    // The rim's left edge is at (1 - 0.7) * 32 = 9.6, so its 6-pixel line covers roughly columns 7
    // to 12: column 10 is hit and column 14 is not.
    outline->setRim(rim);
    outline->setWidth(6);
    outline->setColor(QVector4D(1, 0, 0, 1));
    renderFrame(*root);
    EXPECT_EQ(drawable->drawCount, 1) << "the children only mark";
    EXPECT_EQ(rim->drawCount, 1);
    EXPECT_TRUE(near(pixel(kSize / 2, kSize / 2), 0, 0, 255));
    EXPECT_TRUE(near(pixel(14, kSize / 2), 255, 255, 255)) << "no line along the children's edge";
    EXPECT_TRUE(near(pixel(10, kSize / 2), 255, 0, 0)) << "the rim node's line, red";

    CountingVisitor counting;
    outline->accept(counting);
    EXPECT_EQ(counting.drawables, 1) << "other visitors meet the children, not the rim";

    // An empty pointer takes the rim node away, and the change applies from the next frame
    // although the passes were built earlier.
    outline->setRim({});
    clear(QVector4D(1, 1, 1, 1));
    renderFrame(*root);
    // One draw from the first frame and two from this one make 3; the counting visitor does not
    // draw and adds nothing.
    EXPECT_EQ(drawable->drawCount, 3) << "without a rim node the children draw both passes again";
    EXPECT_TRUE(near(pixel(14, kSize / 2), 255, 0, 0));
    EXPECT_TRUE(near(pixel(10, kSize / 2), 255, 255, 255));
}
