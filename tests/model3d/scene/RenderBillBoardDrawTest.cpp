// The handles drawn for real: textured, blended, hover image swap, hidden flags, and a colour-id
// pass before the first render.
#include "RenderTestSupport.h"

#include "KivoBillBoard.h"
#include "KivoGroup.h"
#include "Uniform.h"

using namespace RenderTest;

namespace {

// Every texel has the same colour, so a drawn pixel can be compared with that colour whatever
// texture coordinate or filter reaches it.
QImage solid(const QColor& colour)
{
    QImage image(8, 8, QImage::Format_RGBA8888);
    image.fill(colour);
    return image;
}

class BillBoardDrawTest : public GLFixture
{
protected:
    // The base fixture goes first because linking the shader program needs the OpenGL context.
    void SetUp() override
    {
        GLFixture::SetUp();
        auto texture = resourceProgram("vshaderTexture.glsl", "fshaderTexture.glsl");
        ASSERT_TRUE(texture->isLinked()) << texture->log().toStdString();
        board = QSharedPointer<KivoBillBoard>::create();
        board->setImage(solid(QColor(255, 0, 0, 255)));
        board->setHoveredImage(solid(QColor(0, 255, 0, 255)));
        board->setDefaultState();
        board->setRadius(0.25f);
        board->setPivotPoint(QVector3D(0.5f, 0, 0));
        board->getOrCreateStateSet()->setAttribute(programAttribute(texture), 0);
        // The value 0 is the texture unit the sampler reads from, not a texture id.
        board->getOrCreateStateSet()->addUniform(QSharedPointer<Uniform>::create(QStringLiteral("texture"), 0));
        root = QSharedPointer<KivoGroup>::create();
        root->addChild(board);
    }
    // The anchor (0.5, 0) falls on column 48; the half-size 0.25 spans 8 pixels.
    QColor atAnchor() const { return pixel(48, kSize / 2); }

    QSharedPointer<KivoBillBoard> board;
    QSharedPointer<KivoGroup> root;
};

} // namespace

TEST_F(BillBoardDrawTest, DrawsOnlyWithAllThreeFlags)
{
    renderFrame(*root);
    EXPECT_TRUE(near(atAnchor(), 255, 255, 255)) << "not visible, nothing selected";
    board->setVisible(true);
    renderFrame(*root);
    EXPECT_TRUE(near(atAnchor(), 255, 255, 255)) << "nothing selected";
    board->setHasSelectedInstance(true);
    // This flag is on from the start, so it has to be cleared here; otherwise the two flags set so
    // far would already show the board and the third case would go untested.
    board->setGloabalVisible(false);
    renderFrame(*root);
    EXPECT_TRUE(near(atAnchor(), 255, 255, 255)) << "handles hidden by the setting";
    board->setGloabalVisible(true);
    renderFrame(*root);
    EXPECT_TRUE(near(atAnchor(), 255, 0, 0)) << "shown: " << atAnchor().name().toStdString();
    // The quad covers columns 48 - 8 = 40 up to 56, so column 36 lies four columns outside its
    // left edge.
    EXPECT_TRUE(near(pixel(36, kSize / 2), 255, 255, 255)) << "left of the quad";
    EXPECT_FALSE(gl->glIsEnabled(GL_BLEND)) << "its own blending is switched off after the frame";
}

TEST_F(BillBoardDrawTest, HoverSwapsTheImageAndBack)
{
    board->setVisible(true);
    board->setHasSelectedInstance(true);
    board->setHovered(true);
    renderFrame(*root);
    EXPECT_TRUE(near(atAnchor(), 0, 255, 0)) << "hovered image";
    // The second frame proves the swap is undone, not merely that the hovered image can be shown.
    board->setHovered(false);
    renderFrame(*root);
    EXPECT_TRUE(near(atAnchor(), 255, 0, 0)) << "normal image";
    EXPECT_EQ(board->getQuadStateSet()->getMode(GL_BLEND), unsigned(KivoStateSet::ValueOn));
    EXPECT_EQ(board->getQuadStateSet()->getMode(GL_DEPTH_TEST), 0u);
}

TEST_F(BillBoardDrawTest, PickBeforeTheFirstRenderThenRender)
{
    board->setVisible(true);
    board->setHasSelectedInstance(true);
    auto picked = resourceProgram("vshaderPicked.glsl", "fshaderPicked.glsl");
    ASSERT_TRUE(picked->isLinked());
    picked->bind();
    // Starting from the identity leaves only the billboard's own transform in the matrix. No
    // visitor runs in this pass, so the test passes every uniform to the shader by hand.
    QMatrix4x4 modelView;
    board->computeMatrix(modelView);
    picked->setUniformValue("projection", projection);
    picked->setUniformValue("modelView", modelView);
    picked->setUniformValue("color", QVector4D(0, 0, 1, 1));
    board->drawForPicked(*picked);
    picked->release();
    EXPECT_TRUE(near(atAnchor(), 0, 0, 255)) << "id colour drawn";

    // Wipes the blue id colour, so the red checked below can only come from the textured draw.
    clear();
    // A radius of 0.4 is 12.8 pixels, which moves the left edge from column 40 to about 35.2 and
    // so covers column 36. Vertices kept from the pick pass would leave that column white.
    board->setRadius(0.4f);
    renderFrame(*root);
    EXPECT_TRUE(near(atAnchor(), 255, 0, 0)) << "textured after the pick";
    EXPECT_TRUE(near(pixel(36, kSize / 2), 255, 0, 0)) << "the new radius applies at the next draw";
}
