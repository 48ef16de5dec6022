// How pushed state sets resolve (override and protected bits) and what reaches OpenGL.
#include "ClipPlane.h"
#include "KivoClipGroup.h"
#include "KivoDrawable.h"
#include "KivoRenderSceneVistor.h"
#include "LineWidth.h"
#include "SceneGLContext.h"
#include "SceneTestNodes.h"
#include "Uniform.h"

namespace {

// Asks OpenGL itself, so the tests see the width that really arrived and not what the visitor
// believes it sent.
GLfloat lineWidth()
{
    GLfloat value = 0;
    glGetFloatv(GL_LINE_WIDTH, &value);
    return value;
}

// Stacking bits of an outer and an inner state set, and whether the inner one prevails. The same
// table serves attributes, modes and uniforms, which have to follow one rule.
struct Resolution
{
    unsigned int parent;
    unsigned int child;
    bool childWins;
};

// The test framework uses this to print the parameter of a failing case; it has to be in the same
// namespace as the type to be found.
std::ostream& operator<<(std::ostream& os, const Resolution& r)
{
    return os << "parent " << r.parent << ", child " << r.child;
}

class RenderStateResolutionTest : public SceneTest::GLContextTest, public ::testing::WithParamInterface<Resolution>
{
protected:
    // The context must be current before the visitor looks up its OpenGL functions. Nothing here
    // reads the parameter, so the fixture also serves the plain tests further down, which have
    // none.
    void SetUp() override
    {
        SceneTest::GLContextTest::SetUp();
        m_visitor.initFunctionsProc();
    }
    KivoRenderSceneVistor m_visitor;
};

} // namespace

// Widths 2 and 5 stand for parent and child. With parent 2 and child 0 the override keeps 2; with
// parent 2 and child 4 the protected 5 arrives. Once the child is popped the result is 2 in every
// case.
TEST_P(RenderStateResolutionTest, AttributeOfNestedSet)
{
    const Resolution r = GetParam();
    KivoStateSet parent;
    KivoStateSet child;
    parent.setAttribute(QSharedPointer<LineWidth>::create(2.0f), r.parent);
    child.setAttribute(QSharedPointer<LineWidth>::create(5.0f), r.child);
    m_visitor.pushStateSet(&parent);
    m_visitor.pushStateSet(&child);
    m_visitor.applyState();
    EXPECT_EQ(lineWidth(), r.childWins ? 5.0f : 2.0f);
    m_visitor.popStateSet();
    m_visitor.applyState();
    EXPECT_EQ(lineWidth(), 2.0f) << "popping the child restores the parent's attribute";
}

TEST_P(RenderStateResolutionTest, ModeOfNestedSet)
{
    const Resolution r = GetParam();
    // The parent turns blending on, the child off; the values carry the stacking bits under test.
    KivoStateSet parent;
    KivoStateSet child;
    // The lowest bit is the switch, so it is forced on for the parent and off for the child, and
    // the other bits stay as given. Parent 2 becomes 3, and child 6 stays 6.
    parent.setMode(GL_BLEND, r.parent | KivoStateSet::ValueOn);
    child.setMode(GL_BLEND, r.child & ~static_cast<unsigned int>(KivoStateSet::ValueOn));
    m_visitor.pushStateSet(&parent);
    m_visitor.pushStateSet(&child);
    m_visitor.applyState();
    // Since the parent is always on and the child always off, blending is enabled exactly when the
    // child loses.
    EXPECT_EQ(glIsEnabled(GL_BLEND) == GL_TRUE, !r.childWins);
}

// Looks at the top of the uniform stack and compares pointers, so it needs no program to send the
// value to. When the parent wins, its own uniform is repeated on top, not the child's with a
// changed value.
TEST_P(RenderStateResolutionTest, UniformOfNestedSet)
{
    const Resolution r = GetParam();
    KivoStateSet parent;
    KivoStateSet child;
    auto parentColor = QSharedPointer<Uniform>::create("color", QVector4D(1, 0, 0, 1));
    auto childColor = QSharedPointer<Uniform>::create("color", QVector4D(0, 1, 0, 1));
    parent.addUniform(parentColor, r.parent);
    child.addUniform(childColor, r.child);
    m_visitor.pushStateSet(&parent);
    m_visitor.pushStateSet(&child);
    EXPECT_EQ(m_visitor.getUniformMap().value("color").entries.last().first,
              r.childWins ? childColor.data() : parentColor.data());
}

// An override beats a child that is not protected, even if that child overrides too (2, 2).
// Protection on the child decides against it (2, 4 and 2, 6). On the parent it makes no difference
// to the child (6, 0), and a child's own override does no harm under a plain parent (0, 2).
INSTANTIATE_TEST_SUITE_P(
    OverrideAndProtected, RenderStateResolutionTest,
    ::testing::Values(Resolution{0, 0, true}, Resolution{2, 0, false}, Resolution{2, 4, true},
                      Resolution{6, 0, false}, Resolution{0, 2, true}, Resolution{2, 2, false},
                      Resolution{2, 6, true}));

using RenderStateStackTest = RenderStateResolutionTest;

// At the middle level the top's attribute is repeated together with its override bit, so the
// bottom one meets that bit directly above it and loses with its 4. If only the attribute were
// repeated, the bottom would win and the width would be 4.
TEST_F(RenderStateStackTest, OverrideReachesEveryLevelBelowIt)
{
    KivoStateSet top;
    KivoStateSet middle;
    KivoStateSet bottom;
    top.setAttribute(QSharedPointer<LineWidth>::create(2.0f), KivoStateSet::ValueOverride);
    middle.setAttribute(QSharedPointer<LineWidth>::create(3.0f), 0);
    bottom.setAttribute(QSharedPointer<LineWidth>::create(4.0f), KivoStateSet::ValueOverride);
    m_visitor.pushStateSet(&top);
    m_visitor.pushStateSet(&middle);
    m_visitor.pushStateSet(&bottom);
    m_visitor.applyState();
    EXPECT_EQ(lineWidth(), 2.0f) << "the repeated top carries the override further down";
}

// Clearing has to unwind the null level as well as the real set, and to bring OpenGL back too, not
// just empty the stacks.
TEST_F(RenderStateStackTest, ClearAllStateSetReturnsToDefaults)
{
    KivoStateSet set;
    set.setMode(GL_BLEND, KivoStateSet::ValueOn);
    set.setMode(GL_DEPTH_TEST, KivoStateSet::ValueOn);
    set.setAttribute(QSharedPointer<LineWidth>::create(4.0f));
    m_visitor.pushStateSet(&set);
    m_visitor.pushStateSet(nullptr);
    m_visitor.applyState();
    ASSERT_TRUE(glIsEnabled(GL_BLEND));
    ASSERT_EQ(lineWidth(), 4.0f);

    m_visitor.ClearAllStateSet();
    EXPECT_TRUE(m_visitor.getStateSetStack().isEmpty());
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(lineWidth(), 1.0f) << "the key falls back to its cloneType";
}

// The visitor compares with the value it last sent and does not ask OpenGL. Code that changes a
// mode directly therefore leaves the two out of step, and this test relies on that to make a
// missing call visible.
TEST_F(RenderStateStackTest, ModeIsSentOnlyWhenItsValueChanges)
{
    KivoStateSet set;
    set.setMode(GL_DEPTH_TEST, KivoStateSet::ValueOn);
    m_visitor.pushStateSet(&set);
    m_visitor.applyState();
    ASSERT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    // Switched off behind the visitor's back: a second drawable with the same state must not
    // send the mode again.
    glDisable(GL_DEPTH_TEST);
    m_visitor.applyState();
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
}

TEST_F(RenderStateStackTest, PushingTwiceAndPoppingTwiceRestoresEveryStack)
{
    KivoStateSet set;
    set.setMode(GL_BLEND, 3);
    set.setAttribute(QSharedPointer<LineWidth>::create(2.0f), 2);
    // Only the stacking is checked and nothing is applied, so a line width can take the place of a
    // texture on unit 1.
    set.setTextureAttribute(1, QSharedPointer<LineWidth>::create(2.0f));
    set.addUniform(QSharedPointer<Uniform>::create("u", 1));
    m_visitor.pushStateSet(&set);
    m_visitor.pushStateSet(&set);
    EXPECT_EQ(m_visitor.getModeMap().value(GL_BLEND).values.size(), 2);
    EXPECT_EQ(m_visitor.getTextureAttributeMapList().size(), 2) << "unit maps grow to the set's units";
    m_visitor.popStateSet();
    m_visitor.popStateSet();
    // The third pop has no matching push and must leave the empty stacks alone.
    m_visitor.popStateSet();
    EXPECT_TRUE(m_visitor.getStateSetStack().isEmpty());
    EXPECT_TRUE(m_visitor.getModeMap().value(GL_BLEND).values.isEmpty());
    // The keys may stay in the maps after popping; what matters is that none of them still has an
    // entry.
    for (const auto& stack : m_visitor.getAttributeMap())
        EXPECT_TRUE(stack.entries.isEmpty());
    for (const auto& unit : m_visitor.getTextureAttributeMapList()) {
        for (const auto& stack : unit)
            EXPECT_TRUE(stack.entries.isEmpty());
    }
    EXPECT_TRUE(m_visitor.getUniformMap().value("u").entries.isEmpty());
}

namespace {

// Counts its applications and reports the active texture unit at each.
class CountingAttribute : public KivoStateAttribute
{
public:
    // The counter belongs to the caller and must outlive the attribute and the clones made from
    // it.
    explicit CountingAttribute(Type type, int* count) : m_type(type), m_count(count) {}
    QSharedPointer<KivoStateAttribute> cloneType() const override
    {
        // The clone shares the counter, so applying the default that replaces an emptied stack is
        // counted as well.
        return QSharedPointer<CountingAttribute>::create(m_type, m_count);
    }
    Type getType() const override { return m_type; }
    void apply(KivoState&) const override
    {
        ++*m_count;
        GLint unit = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
        // OpenGL reports the unit as an enum value; subtracting the first one gives the index, 1
        // for the second unit.
        lastUnit = unit - GL_TEXTURE0;
    }
    // Mutable because apply is const; -1 means not applied yet.
    mutable int lastUnit = -1;

private:
    Type m_type;
    int* m_count;
};

} // namespace

// Follows two kinds of attribute through the same four calls of applyState, two with the set
// pushed and two after it is popped.
TEST_F(RenderStateStackTest, TextureUnitAttributesApplyOnlyWhenTheObjectChanges)
{
    int textureApplies = 0;
    int plainApplies = 0;
    auto texture = QSharedPointer<CountingAttribute>::create(KivoStateAttribute::TypeTexture2D, &textureApplies);
    auto plain = QSharedPointer<CountingAttribute>::create(KivoStateAttribute::TypeLineWidth, &plainApplies);
    KivoStateSet set;
    set.setTextureAttribute(1, texture);
    set.setAttribute(plain);
    m_visitor.pushStateSet(&set);
    m_visitor.applyState();
    m_visitor.applyState();
    EXPECT_EQ(textureApplies, 1) << "the same texture object is not applied again";
    EXPECT_EQ(texture->lastUnit, 1) << "applied on its unit";
    EXPECT_EQ(plainApplies, 2) << "plain attributes apply at every drawable";

    // Emptied stacks fall back to the clones made at the first application (which count into
    // the same counters): once on the texture unit, at every drawable for the plain key.
    m_visitor.popStateSet();
    m_visitor.applyState();
    m_visitor.applyState();
    // The clone is a different object from the texture, so the first call after the pop applies
    // it, 1 + 1, and the second call finds it already in place. The plain attribute is applied at
    // each of the four calls.
    EXPECT_EQ(textureApplies, 2);
    EXPECT_EQ(plainApplies, 4);
}

namespace {

// Captures, when reached, the clip state the render visitor holds.
class ClipProbe : public KivoDrawable
{
public:
    void accept(KivoNodeVistor& visitor) override
    {
        ++visits;
        // This is null for any other kind of visitor, which then goes through the normal accept at
        // the end.
        if (KivoRenderSceneVistor* render = visitor.asRenderSceneVistor()) {
            // Attributes are keyed by type and index, and index 0 belongs with the mode
            // GL_CLIP_PLANE0 read below. Looking up a missing key gives an empty stack, so plane
            // and modeValue keep a defined value when nothing is clipped.
            const auto stack = render->getAttributeMap().value(
                KivoStateSet::AttributeKey(KivoStateAttribute::TypeClipPlane, 0u));
            if (!stack.entries.isEmpty())
                plane = static_cast<const ClipPlane*>(stack.entries.last().first)->getClipPlane();
            const auto mode = render->getModeMap().value(GL_CLIP_PLANE0);
            modeValue = mode.values.isEmpty() ? 0u : mode.values.last();
            // The render visitor would draw, which needs a context this test does not make.
            return;
        }
        KivoDrawable::accept(visitor);
    }
    int visits = 0;
    QVector4D plane;
    unsigned int modeValue = 0;
};

} // namespace

// Runs without an OpenGL context, which works because the probe returns before drawing and the
// test never applies any state.
TEST(KivoClipGroupTest, RenderVisitorClipsInEyeCoordinatesOthersWalkPlainly)
{
    auto group = QSharedPointer<KivoClipGroup>::create();
    auto probe = QSharedPointer<ClipProbe>::create();
    group->addChild(probe);
    const QVector4D localPlane(0, 0, 1, -1); // keep z >= 1
    group->setClipPlane(localPlane);

    SceneTest::RecordingVisitor plain;
    group->accept(plain);
    EXPECT_EQ(probe->visits, 1);
    EXPECT_TRUE(group->getClipStateSet()->getModeList().isEmpty()) << "other visitors leave the state set alone";
    EXPECT_TRUE(group->getClipStateSet()->getAttributeList().isEmpty());

    KivoRenderSceneVistor render;
    QMatrix4x4 view;
    // A shift and a tilt together, so that a plane merely moved, or merely turned, would give
    // wrong distances below.
    view.translate(1, 2, -5);
    view.rotate(30, 1, 0, 0);
    render.pushModelViewMatrix(view);
    group->accept(render);
    EXPECT_EQ(probe->visits, 2);
    EXPECT_EQ(probe->modeValue, static_cast<unsigned int>(KivoStateSet::ValueOn));
    // The local distances are 0, 3 and -3: a point on the plane, one kept and one cut. Multiplying
    // the point by the view and the plane by the inverse transpose leaves that product unchanged,
    // up to rounding.
    for (const QVector3D& p : {QVector3D(0, 0, 1), QVector3D(3, -2, 4), QVector3D(1, 1, -2)}) {
        const QVector4D local(p, 1);
        EXPECT_NEAR(QVector4D::dotProduct(probe->plane, view * local), QVector4D::dotProduct(localPlane, local), 1e-4)
            << "the eye-space plane classifies points as the local plane does";
    }
    EXPECT_TRUE(render.getStateSetStack().isEmpty()) << "the clip set is popped after the children";

    // With the matrix stack empty the model-view matrix is the identity. The second pass must
    // compute the plane anew, not reuse the one from the tilted view, and must not add a second
    // attribute to the clip set.
    render.popModelViewMatrix();
    group->accept(render);
    EXPECT_EQ(group->getClipStateSet()->getAttributeList().size(), 1) << "each pass replaces the plane under its key";
    EXPECT_EQ(probe->plane, localPlane) << "with the identity view the plane is unchanged";
}
