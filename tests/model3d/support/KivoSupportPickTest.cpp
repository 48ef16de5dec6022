// Picking supports for real: each pickable part is drawn in its own number's colour and read back;
// which parts are pickable depends on the transparency, bases never are, hidden nodes draw
// nothing; the single-support pass draws only its node.
#include "KivoCollectSupportDataVisitor.h"
#include "KivoGLTest.h"
#include "KivoGroup.h"
#include "KivoPickSupportsVistor.h"
#include "KivoPositionAttitudeTransfrom.h"
#include "KivoRendOneSupportPickVistor.h"
#include "KivoSupportData.h"
#include "KivoSupportInstance.h"
#include "KivoSupportTreeData.h"

#include <QColor>
#include <QOpenGLShaderProgram>
#include <QSharedPointer>
#include <QVector3D>
#include <QVector>

#include <gtest/gtest.h>

namespace {

using Type = KivoSupportTreeData::SupportDataType;

// Fixture that turns a pick into a pixel lookup: addPart hangs a square in the container, pick
// renders the drawn parts in the colours of their numbers, and nodeAt maps a read-back pixel to
// its node. The lookup must use the same visitor as the drawing, because the colours mean nothing
// without that visitor's id table.
class SupportPickTest : public KivoTest::GLTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because compiling the shaders and calling gl below depend on
        // the context it prepares.
        KivoTest::GLTest::SetUp();
        // A failed ASSERT leaves SetUp at once and googletest then skips the test body, so no test
        // draws with an unlinked program.
        ASSERT_TRUE(flat.addShaderFromSourceFile(QOpenGLShader::Vertex, ":/shader/vshaderPicked.glsl"));
        ASSERT_TRUE(flat.addShaderFromSourceFile(QOpenGLShader::Fragment, ":/shader/fshaderPicked.glsl"));
        ASSERT_TRUE(flat.link());
        ASSERT_TRUE(faceProgram.addShaderFromSourceFile(QOpenGLShader::Vertex, ":/shader/vshaderPickFace.glsl"));
        ASSERT_TRUE(faceProgram.addShaderFromSourceFile(QOpenGLShader::Fragment, ":/shader/fshaderPickFace.glsl"));
        ASSERT_TRUE(faceProgram.link());
        container = QSharedPointer<KivoGroup>::create();
        gl->glEnable(GL_DEPTH_TEST);
    }

    // A part node of the given kind at (x, 0), a 0.4-wide square seen from above, in a view that
    // spans -1 to 1: x = -0.5 lands on column 16, x = 0.5 on column 48 of the 64-pixel image.
    QSharedPointer<KivoSupportInstance> addPart(Type type, float x)
    {
        auto node = QSharedPointer<KivoSupportInstance>::create();
        auto record = QSharedPointer<KivoSupportTreeData>::create();
        record->type = type;
        // The record is local to this method, so after the return its type is reached through the
        // node.
        node->setTreeRelation(record);
        // With column = (x + 1) / 2 * 64, the square at x = -0.5 covers -0.7 to -0.3, about
        // columns 10 to 22, which keeps the sampled column 16 well away from its edges.
        node->setPosition(QVector3D(x, 0, 0));
        auto mesh = QSharedPointer<KivoSupportData>::create();
        mesh->setVertexArray(QSharedPointer<QVector<QVector3D>>::create(
            QVector<QVector3D>{{-0.2f, -0.2f, 0}, {0.2f, -0.2f, 0}, {0.2f, 0.2f, 0}, {-0.2f, 0.2f, 0}}));
        mesh->setIndiceArray(QSharedPointer<QVector<unsigned int>>::create(QVector<unsigned int>{0, 1, 2, 0, 2, 3}));
        mesh->finishMesh();
        node->addChild(mesh);
        container->addChild(node);
        return node;
    }

    // Draws the container as the view's point pick does and returns the visitor.
    void pick(KivoPickSupportsVistor& visitor, float transparency, bool ignoreAlpha)
    {
        // Wiping the image first keeps colours of an earlier pass from being read as hits of this
        // one.
        clear();
        flat.bind();
        visitor.setIgnoreAlpha(ignoreAlpha);
        visitor.setTransparency(transparency);
        visitor.setPProgram(&flat);
        // Identity matrices make world coordinates equal clip coordinates, which gives the -1 to 1
        // view. Each push is matched by a pop after the traversal, so the stacks end as they
        // began.
        visitor.pushProjectionMatrix(QMatrix4x4());
        visitor.pushModelViewMatrix(QMatrix4x4());
        container->accept(visitor);
        visitor.popModelViewMatrix();
        visitor.popProjectionMatrix();
    }

    // The node under a pixel column of the middle row, by the read-back colour.
    KivoSupportInstance* nodeAt(KivoPickSupportsVistor& visitor, int column)
    {
        const QColor rgb = pixel(column, size / 2);
        // Emptiness is tested by white, not black, because black is number 0 and a valid hit.
        // White would be number 16777215, far beyond what these scenes issue.
        if (rgb == QColor(255, 255, 255))
            return nullptr;
        return visitor.queryPickedSupport(QColor(rgb.red(), rgb.green(), rgb.blue(), 255));
    }

    QOpenGLShaderProgram flat;
    QOpenGLShaderProgram faceProgram;
    // Root of the scene that pick draws. Tests that need an empty scene in mid-run replace it.
    QSharedPointer<KivoGroup> container;
};

} // namespace

// Runs five transparency settings for both touch kinds. The touch ball must be found in each of
// them, the body only when the supports count as opaque or alpha is ignored.
TEST_F(SupportPickTest, TransparencyDecidesWhichPartsArePickable)
{
    struct Case
    {
        const char* name;
        float transparency;
        bool ignoreAlpha;
        bool bodyPickable;
    };
    // The values 0.998 and 0.999 bracket the threshold from both sides, with 0.999 itself already
    // opaque. The last row repeats 0.5 with ignoreAlpha set, so only that flag can make the body
    // pickable.
    const Case cases[] = {
        {"see-through supports", 0.5f, false, false},     {"just under opaque", 0.998f, false, false},
        {"opaque at the threshold", 0.999f, false, true}, {"opaque", 1.0f, false, true},
        {"see-through, alpha ignored", 0.5f, true, true},
    };
    for (const Type touchType :
         {KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT, KivoSupportTreeData::SUPPORT_DATA_MODEL_TOUCH_POINT}) {
        for (const Case& c : cases) {
            // A new container for each case, otherwise the squares of earlier cases would lie on
            // the same two columns and could win the pixel.
            container = QSharedPointer<KivoGroup>::create();
            auto ball = addPart(touchType, -0.5f);
            auto body = addPart(KivoSupportTreeData::SUPPORT_DATA_BODY, 0.5f);
            KivoPickSupportsVistor visitor;
            pick(visitor, c.transparency, c.ignoreAlpha);
            EXPECT_EQ(nodeAt(visitor, 16), ball.data()) << c.name << ": the touch ball is always pickable";
            EXPECT_EQ(nodeAt(visitor, 48), c.bodyPickable ? body.data() : nullptr) << c.name;
        }
    }
}

TEST_F(SupportPickTest, BaseAndHiddenNodesAreNeverPicked)
{
    auto base = addPart(KivoSupportTreeData::SUPPORT_DATA_BASE, -0.5f);
    auto hidden = addPart(KivoSupportTreeData::SUPPORT_DATA_HEAD, 0.5f);
    hidden->setShowState(KivoSupportInstance::SHOW_STATE_HIDDEN);
    KivoPickSupportsVistor visitor;
    // Opaque and alpha ignored is the most permissive setting, so a missing part can only be due
    // to its type or its show state.
    pick(visitor, 1.0f, true);
    EXPECT_EQ(pixel(16, size / 2), QColor(255, 255, 255)) << "a base is not drawn";
    EXPECT_EQ(pixel(48, size / 2), QColor(255, 255, 255)) << "a hidden node is not drawn";
    // Number 0 goes to the first mesh drawn. As neither part was drawn, even black finds no entry
    // and yields null.
    EXPECT_EQ(visitor.queryPickedSupport(QColor(0, 0, 0)), nullptr) << "no number was issued";

    // One collector serves both visits: it must still be empty after the hidden one, and the
    // second visit then fills it.
    KivoCollectSupportDataVisitor collect;
    hidden->accept(collect);
    EXPECT_EQ(collect.getSupportData(), nullptr) << "a hidden node hands out no mesh";
    hidden->setShowState(KivoSupportInstance::SHOW_STATE_SHOWN);
    hidden->accept(collect);
    EXPECT_NE(collect.getSupportData(), nullptr) << "a shown one does";
}

TEST_F(SupportPickTest, NumbersFollowTraversalAndQueriesKeepColourOrder)
{
    auto first = addPart(KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT, -0.5f);
    // Added after the touch point, so it is traversed second and gets number 1.
    auto second = addPart(KivoSupportTreeData::SUPPORT_DATA_BODY, 0.5f);
    KivoPickSupportsVistor visitor;
    pick(visitor, 1.0f, false);
    EXPECT_EQ(pixel(16, size / 2), QColor(0, 0, 0)) << "the first mesh drawn is number 0, black";
    EXPECT_EQ(pixel(48, size / 2), QColor(1, 0, 0)) << "the second is number 1";
    EXPECT_EQ(visitor.queryPickedSupport(QColor(0, 0, 0, 17)), first.data()) << "alpha is ignored";

    // Black and (1, 0, 0) are known numbers 0 and 1, while (9, 9, 9) was never issued. Four
    // colours therefore give three nodes, and a caller can't match results to colours by index.
    const QVector<KivoSupportInstance*> picked =
        visitor.queryPickedSupports({QColor(1, 0, 0), QColor(9, 9, 9), QColor(0, 0, 0), QColor(1, 0, 0)});
    EXPECT_EQ(picked, (QVector<KivoSupportInstance*>{second.data(), first.data(), second.data()}))
        << "colour order kept, unknown colours skipped, duplicates repeated";

    // Red carries the lowest byte and blue the highest: 66051 = 1 * 65536 + 2 * 256 + 3 becomes
    // red 3, green 2, blue 1, and numberOf reverses it.
    EXPECT_EQ(KivoPickSupportsVistor::colorOf(65536 + 2 * 256 + 3), QColor(3, 2, 1));
    EXPECT_EQ(KivoPickSupportsVistor::numberOf(QColor(3, 2, 1)), 65536 + 2 * 256 + 3);

    // Reset drops the program as well as the ids, so a reused visitor needs setPProgram again
    // before it draws.
    visitor.reset();
    EXPECT_EQ(visitor.pProgram(), nullptr);
    EXPECT_EQ(visitor.queryPickedSupport(QColor(0, 0, 0)), nullptr) << "reset empties the id table";
}

TEST_F(SupportPickTest, TransformsAboveSupportsContribute)
{
    // A plain transform above the parts moves them by +1 in X.
    auto group = QSharedPointer<KivoPositionAttitudeTransfrom>::create();
    group->setPosition(QVector3D(1.0f, 0, 0));
    // At -1.5 the part alone would lie left of the view, so it can only be hit if the group's
    // shift is applied.
    auto part = addPart(KivoSupportTreeData::SUPPORT_DATA_TOUCH_POINT, -1.5f);
    container->removeChild(part);
    group->addChild(part);
    container->addChild(group);
    KivoPickSupportsVistor visitor;
    pick(visitor, 1.0f, false);
    EXPECT_EQ(nodeAt(visitor, 16), part.data()) << "the part lands at -1.5 + 1 = -0.5";
}

TEST_F(SupportPickTest, SingleSupportPassDrawsOnlyItsNode)
{
    auto wanted = addPart(KivoSupportTreeData::SUPPORT_DATA_BODY, 0.5f);
    auto other = addPart(KivoSupportTreeData::SUPPORT_DATA_BODY, -0.5f);
    QVector4D red(1, 0, 0, 1);
    for (auto* node : {wanted.data(), other.data()}) {
        KivoCollectSupportDataVisitor collect;
        node->accept(collect);
        ASSERT_NE(collect.getSupportData(), nullptr);
        // Six colours, one for each index of the two triangles, not one for each of the four
        // corners. Both parts get red, so a white pixel at the other one shows that it was
        // skipped, not that it lacked colour.
        collect.getSupportData()->setColorArray(QSharedPointer<QVector<QVector4D>>::create(6, red));
    }
    clear();
    faceProgram.bind();
    KivoRendOneSupportPickVistor visitor;
    visitor.setProgram(&faceProgram);
    visitor.setRenderedSupportInstance(wanted.data());
    container->accept(visitor);
    EXPECT_EQ(pixel(48, size / 2), QColor(255, 0, 0)) << "the rendered support in its own colours";
    EXPECT_EQ(pixel(16, size / 2), QColor(255, 255, 255)) << "every other support skipped";
}
