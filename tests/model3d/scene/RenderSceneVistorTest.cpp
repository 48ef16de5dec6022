// The render visitor drawing for real: override/protected resolution, mode bookkeeping, the
// mirror uniform, the white-line skip and the stack discipline.
#include "RenderTestSupport.h"

#include "KivoGroup.h"
#include "KivoModelInstance.h"
#include "KivoSupportInstance.h"
#include "KivoTransform.h"
#include "Uniform.h"

using namespace RenderTest;

namespace {

// Builds the fragment colour as a four-component uniform named "color", the same name at every
// level, so that a parent's and a child's value compete for one stack in the visitor. Alpha
// defaults to opaque; the blending test passes 0.5.
QSharedPointer<Uniform> colour(float r, float g, float b, float a = 1.0f)
{
    return QSharedPointer<Uniform>::create(QStringLiteral("color"), QVector4D(r, g, b, a));
}

// Counts the mode changes that reach OpenGL.
class ModeCountingVisitor : public KivoRenderSceneVistor
{
public:
    // Lets the real visitor decide first and counts only calls for which it returned true. The
    // result is passed on unchanged, so counting does not alter how the visitor goes on.
    bool applyMode(unsigned int mode, bool value, ModeStack& stack) override
    {
        const bool sent = KivoRenderSceneVistor::applyMode(mode, value, stack);
        // The requested value picks the map. QMap's operator[] starts a missing mode at zero, so
        // the first change makes it 1.
        if (sent)
            ++(value ? enables : disables)[mode];
        return sent;
    }
    QMap<unsigned int, int> enables;
    QMap<unsigned int, int> disables;
};

class RenderSceneVistorTest : public GLFixture
{
protected:
    // Puts the program on the root with value 0, so whatever a test hangs below root inherits it.
    // A failed link ends SetUp before root exists, and the test framework then skips the test
    // body.
    void SetUp() override
    {
        // The base fixture has to run first, because the shader program is compiled and linked in
        // a current OpenGL context.
        GLFixture::SetUp();
        basic = resourceProgram("vshader.glsl", "fshader.glsl");
        ASSERT_TRUE(basic->isLinked()) << basic->log().toStdString();
        root = QSharedPointer<KivoGroup>::create();
        root->getOrCreateStateSet()->setAttribute(programAttribute(basic), 0);
    }

    QSharedPointer<QOpenGLShaderProgram> basic;
    QSharedPointer<KivoGroup> root;
};

} // namespace

// One parent and child pairing. The two values are stacking bits as used in the cases below: 2
// marks an override, 4 a protected value, 0 neither.
struct ResolutionCase
{
    const char* name;
    unsigned int parentValue;
    unsigned int childValue;
    bool parentWins;
};

class UniformResolutionTest : public RenderSceneVistorTest,
                              public ::testing::WithParamInterface<ResolutionCase>
{
};

// The group says red and its drawable green under the same uniform name, and the square fills the
// picture, so the centre pixel shows which value won. With parent 2 and child 0 it is red; with
// parent 2 and child 4 the protection keeps it green.
TEST_P(UniformResolutionTest, ChildDrawnInTheResolvedColour)
{
    const ResolutionCase c = GetParam();
    auto group = QSharedPointer<KivoGroup>::create();
    group->getOrCreateStateSet()->addUniform(colour(1, 0, 0), c.parentValue);
    auto drawable = QSharedPointer<TriangleDrawable>::create(square(-1, -1, 1, 1));
    drawable->getOrCreateStateSet()->addUniform(colour(0, 1, 0), c.childValue);
    group->addChild(drawable);
    root->addChild(group);

    renderFrame(*root);
    const QColor centre = pixel(kSize / 2, kSize / 2);
    if (c.parentWins)
        EXPECT_TRUE(near(centre, 255, 0, 0)) << c.name << ": parent red expected, got " << centre.name().toStdString();
    else
        EXPECT_TRUE(near(centre, 0, 255, 0)) << c.name << ": child green expected, got " << centre.name().toStdString();
}

// Tests are named by index because the descriptive names hold spaces and commas, which the
// framework does not accept in a test name. The description shows up in the failure message
// instead. The last case shows that protection on a parent does not force its value on the child.
INSTANTIATE_TEST_SUITE_P(
    Cases, UniformResolutionTest,
    ::testing::Values(ResolutionCase{"plain parent, plain child", 0, 0, false},
                      ResolutionCase{"override parent, plain child", 2, 0, true},
                      ResolutionCase{"override parent, protected child", 2, 4, false},
                      ResolutionCase{"override parent, override child", 2, 2, true},
                      ResolutionCase{"protected parent, plain child", 4, 0, false}),
    [](const ::testing::TestParamInfo<ResolutionCase>& info) { return "Case" + std::to_string(info.index); });

// Here the value carries the switch itself in bit 1, next to the override bit 2 and the protected
// bit 4. So 3 is on with override, and 4 is off but protected.
TEST_F(RenderSceneVistorTest, BlendModeOverrideAndProtection)
{
    // Half-transparent black over the white clear: grey with blending, black without.
    struct Case
    {
        unsigned int parent;
        unsigned int child;
        // In order: an overriding "on" beats a plain "off"; a protected "off" withstands it; a
        // plain child "off" replaces a plain "on"; a plain child "on" replaces a plain "off".
        bool blended;
    } cases[] = {{3, 0, true}, {3, 4, false}, {1, 0, false}, {0, 1, true}};
    for (const Case& c : cases) {
        clear();
        // Each case builds its own scene instead of using root, so no group or state set from the
        // previous case takes part.
        auto scene = QSharedPointer<KivoGroup>::create();
        scene->getOrCreateStateSet()->setAttribute(programAttribute(basic), 0);
        auto group = QSharedPointer<KivoGroup>::create();
        group->getOrCreateStateSet()->setMode(GL_BLEND, c.parent);
        auto drawable = QSharedPointer<TriangleDrawable>::create(square(-1, -1, 1, 1));
        drawable->getOrCreateStateSet()->setMode(GL_BLEND, c.child);
        drawable->getOrCreateStateSet()->addUniform(colour(0, 0, 0, 0.5f));
        group->addChild(drawable);
        scene->addChild(group);
        // The mode only switches blending on; the factors are separate state. With OpenGL's
        // default factors, one and zero, the square would come out black even with blending
        // enabled. With these, half of 0 plus half of 255 gives about 128.
        gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        renderFrame(*scene);
        const QColor centre = pixel(kSize / 2, kSize / 2);
        if (c.blended)
            EXPECT_TRUE(near(centre, 128, 128, 128)) << "parent " << c.parent << " child " << c.child
                                                     << " should blend, got " << centre.name().toStdString();
        else
            EXPECT_TRUE(near(centre, 0, 0, 0)) << "parent " << c.parent << " child " << c.child
                                               << " should not blend, got " << centre.name().toStdString();
        EXPECT_FALSE(gl->glIsEnabled(GL_BLEND)) << "the end of the frame disables every mode it enabled";
    }
}

// Drives the visitor by hand instead of through renderFrame, so the counters and the OpenGL state
// can be read between the traversal and the final clearing.
TEST_F(RenderSceneVistorTest, RunOfDrawablesWithTheSameModeEnablesOnce)
{
    ModeCountingVisitor counting;
    // This visitor is local to the test, so it needs its own function setup before anything is
    // drawn with it.
    counting.initFunctionsProc();
    for (int i = 0; i < 3; ++i) {
        auto drawable = QSharedPointer<TriangleDrawable>::create(square(-1, -1, 1, 1));
        drawable->getOrCreateStateSet()->setMode(GL_DEPTH_TEST, KivoStateSet::ValueOn);
        drawable->getOrCreateStateSet()->addUniform(colour(0, 0, 1));
        root->addChild(drawable);
    }
    counting.reset();
    // The two matrices are pushed before the traversal and popped after it in reverse order, which
    // leaves both stacks as they were.
    counting.pushProjectionMatrix(projection);
    counting.pushModelViewMatrix(QMatrix4x4());
    root->accept(counting);
    EXPECT_EQ(counting.enables.value(GL_DEPTH_TEST), 1) << "three drawables in a row, one glEnable";
    // Each drawable has its own state set, yet leaving one does not switch the mode off. It stays
    // enabled until a different value is applied or everything is cleared.
    EXPECT_EQ(counting.disables.value(GL_DEPTH_TEST), 0);
    EXPECT_TRUE(gl->glIsEnabled(GL_DEPTH_TEST));
    counting.popModelViewMatrix();
    counting.popProjectionMatrix();
    counting.ClearAllStateSet();
    EXPECT_EQ(counting.disables.value(GL_DEPTH_TEST), 1) << "cleared at the end of the frame";
    EXPECT_FALSE(gl->glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(counting.getStateSetStack().isEmpty());
}

// A small program turns the mirror uniform into a colour, red for 1 and blue otherwise, so the
// value that was sent can be read from a pixel. The test itself never sets that uniform.
TEST_F(RenderSceneVistorTest, MirrorUniformFollowsTheInstanceMirrorFlags)
{
    const char* vertex = "#version 120\nattribute vec3 a_position; uniform mat4 modelView; uniform mat4 projection;"
                         "void main() { gl_Position = projection * modelView * vec4(a_position, 1.0); }";
    const char* fragment = "#version 120\nuniform int mirror;"
                           "void main() { gl_FragColor = mirror == 1 ? vec4(1, 0, 0, 1) : vec4(0, 0, 1, 1); }";
    auto mirrorProgram = sourceProgram(vertex, fragment);
    ASSERT_TRUE(mirrorProgram->isLinked()) << mirrorProgram->log().toStdString();

    // Runs through all combinations of three flag bits, 0 to 7.
    for (int flags = 0; flags < 8; ++flags) {
        clear();
        auto scene = QSharedPointer<KivoGroup>::create();
        scene->getOrCreateStateSet()->setAttribute(programAttribute(mirrorProgram), 0);
        auto instance = QSharedPointer<KivoModelInstance>::create();
        instance->setMirrorFlag(flags);
        // Inside the instance a square centred on the origin (mirroring keeps it in place); after
        // leaving it, with no other instance entered, one in the top right corner.
        instance->addChild(QSharedPointer<TriangleDrawable>::create(square(-0.3f, -0.3f, 0.3f, 0.3f)));
        scene->addChild(instance);
        scene->addChild(QSharedPointer<TriangleDrawable>::create(square(0.5f, 0.5f, 1, 1)));
        renderFrame(*scene);
        // Two reflections cancel out, so mirror is 1 just for an odd number of set bits: 1, 2 and
        // 4 have one, 7 has three, while 3, 5 and 6 have two and count as not mirrored.
        const bool odd = flags == 1 || flags == 2 || flags == 4 || flags == 7;
        const QColor inside = pixel(kSize / 2, kSize / 2);
        // Seven eighths of the picture corresponds to 0.75 on the -1 to 1 scale, inside the corner
        // square.
        const QColor after = pixel(7 * kSize / 8, 7 * kSize / 8);
        EXPECT_TRUE(odd ? near(inside, 255, 0, 0) : near(inside, 0, 0, 255))
            << "flags " << flags << " inside the instance: " << inside.name().toStdString();
        // The second square has no instance above it and still shows the same colour: leaving an
        // instance does not reset the uniform, which keeps its last value.
        EXPECT_TRUE(odd ? near(after, 255, 0, 0) : near(after, 0, 0, 255))
            << "flags " << flags << " after leaving the instance: " << after.name().toStdString();
    }
}

// Model and support take the left and right half with a gap between them, so one pixel in each
// half tells which was drawn. Both are black on the white clear colour.
TEST_F(RenderSceneVistorTest, WhiteLineSkipsSupportsButDrawsModels)
{
    auto model = QSharedPointer<KivoModelInstance>::create();
    auto modelMesh = QSharedPointer<TriangleDrawable>::create(square(-1, -1, -0.1f, 1));
    model->addChild(modelMesh);
    auto support = QSharedPointer<KivoSupportInstance>::create();
    auto supportMesh = QSharedPointer<TriangleDrawable>::create(square(0.1f, -1, 1, 1));
    support->addChild(supportMesh);
    root->getOrCreateStateSet()->addUniform(colour(0, 0, 0));
    root->addChild(model);
    root->addChild(support);

    visitor.setWhiteLine(true);
    renderFrame(*root);
    EXPECT_EQ(modelMesh->drawCount, 1);
    EXPECT_EQ(supportMesh->drawCount, 0) << "nothing below a support part is visited";
    // A quarter of the width is x = -0.5, inside the model's square; three quarters is x = 0.5,
    // inside the support's.
    EXPECT_TRUE(near(pixel(kSize / 4, kSize / 2), 0, 0, 0));
    EXPECT_TRUE(near(pixel(3 * kSize / 4, kSize / 2), 255, 255, 255));

    // The flag stays on the visitor between frames until it is set back. The second frame is drawn
    // over the first without clearing, so the right half turns black through the support alone.
    visitor.setWhiteLine(false);
    renderFrame(*root);
    EXPECT_EQ(supportMesh->drawCount, 1);
    EXPECT_TRUE(near(pixel(3 * kSize / 4, kSize / 2), 0, 0, 0));
}

TEST_F(RenderSceneVistorTest, DrawableWithoutProgramIsSkipped)
{
    // A fresh group is used because root carries the program, and anything below it would inherit
    // that.
    auto bare = QSharedPointer<KivoGroup>::create();
    auto drawable = QSharedPointer<TriangleDrawable>::create(square(-1, -1, 1, 1));
    bare->addChild(drawable);
    renderFrame(*bare);
    EXPECT_EQ(drawable->drawCount, 0);
}

TEST_F(RenderSceneVistorTest, TransformsExtendTheModelViewStack)
{
    // Moving by 0.5 takes the square from -0.25..0.25 to 0.25..0.75 in x. The pixel at x = 0.5 is
    // then covered, and the one just left of the centre, which the unmoved square would cover,
    // stays white.
    auto moved = QSharedPointer<KivoModelInstance>::create();
    moved->setPosition(QVector3D(0.5f, 0, 0));
    moved->addChild(QSharedPointer<TriangleDrawable>::create(square(-0.25f, -0.25f, 0.25f, 0.25f)));
    root->getOrCreateStateSet()->addUniform(colour(0, 0, 0));
    root->addChild(moved);
    renderFrame(*root);
    EXPECT_TRUE(near(pixel(3 * kSize / 4, kSize / 2), 0, 0, 0)) << "the square moved right";
    EXPECT_TRUE(near(pixel(kSize / 2 - 4, kSize / 2), 255, 255, 255)) << "nothing left at the centre";
    // The frame has to pop as many matrices as it pushed; a leftover would shift whatever is drawn
    // next.
    EXPECT_EQ(visitor.getModelViewStackSize(), 0);
    EXPECT_EQ(visitor.getModelViewMatrix(), QMatrix4x4()) << "empty stack gives the identity";
}

// Checks the bookkeeping alone, without applying or drawing anything, so a program can stand in as
// the attribute on texture unit 1.
TEST_F(RenderSceneVistorTest, PushingTwiceAndPoppingTwiceRestoresEveryStack)
{
    // The uniform stack is compared by raw pointer below, so both sets must outlive their time on
    // the visitor. The pops at the end empty it before they go out of scope.
    KivoStateSet outer;
    outer.setMode(GL_BLEND, 1);
    outer.addUniform(colour(1, 0, 0), KivoStateSet::ValueOverride);
    KivoStateSet inner;
    inner.setMode(GL_BLEND, 0);
    inner.setMode(GL_DEPTH_TEST, 1);
    inner.addUniform(colour(0, 1, 0));
    inner.setTextureAttribute(1, programAttribute(basic));

    visitor.reset();
    visitor.pushStateSet(&outer);
    // A copy, not a reference, so the later pushes do not change what is compared after the pops.
    const auto modesBefore = visitor.getModeMap();
    visitor.pushStateSet(&inner);
    visitor.pushStateSet(&inner);
    visitor.pushStateSet(nullptr);
    // One entry from outer and one for each push of inner. The null set adds no mode value, though
    // it takes a level of its own, which is why three pops are needed to get back to outer.
    EXPECT_EQ(visitor.getModeMap()[GL_BLEND].values.size(), 3);
    EXPECT_EQ(visitor.getUniformMap()[QStringLiteral("color")].entries.last().first,
              outer.getUniform(QStringLiteral("color")).data())
        << "the overriding uniform is repeated";
    // Using unit 1 makes the list cover units 0 and 1.
    EXPECT_EQ(visitor.getTextureAttributeMapList().size(), 2);
    visitor.popStateSet();
    visitor.popStateSet();
    visitor.popStateSet();
    EXPECT_EQ(visitor.getModeMap()[GL_BLEND].values, modesBefore[GL_BLEND].values);
    EXPECT_TRUE(visitor.getModeMap()[GL_DEPTH_TEST].values.isEmpty());
    EXPECT_EQ(visitor.getUniformMap()[QStringLiteral("color")].entries.size(), 1);
    EXPECT_TRUE(visitor.getTextureAttributeMapList()[1].first().entries.isEmpty());
    EXPECT_EQ(visitor.getStateSetStack().size(), 1);
    visitor.popStateSet();
    // One pop more than there were pushes: outer went with the previous one.
    visitor.popStateSet();
    EXPECT_TRUE(visitor.getStateSetStack().isEmpty()) << "popping an empty stack does nothing";
}
