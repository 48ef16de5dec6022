// What drawables leave behind in the GL context: no vertex attribute array stays enabled after a
// frame, and textures are neither dropped nor leaked when images change with no current context
// (mouse handlers, slider handlers), and are released on their own context.
#include "RenderTestSupport.h"

#include "KivoBillBoard.h"
#include "KivoBox.h"
#include "KivoGroup.h"
#include "KivoNormalIndicator.h"
#include "KivoSliceLayer.h"
#include "KivoViewTrayIndicator.h"
#include "Texture2D.h"
#include "Uniform.h"

#include <QStringList>

using namespace RenderTest;

namespace {

// Larger sizes are for the slice layer; one flat colour keeps the sampled pixel independent of the
// size.
QImage solidTexture(const QColor& colour, int size = 8)
{
    QImage image(size, size, QImage::Format_RGBA8888);
    image.fill(colour);
    return image;
}

// Collects Qt's warnings about textures that could not be deleted for the life of the object.
class TextureWarnings
{
public:
    // Qt takes a plain function pointer as message handler, which is why the handler and the data
    // it fills are static. The previous handler is kept so that the destructor can put it back.
    TextureWarnings() { s_previous = qInstallMessageHandler(&TextureWarnings::handle); }
    ~TextureWarnings() { qInstallMessageHandler(s_previous); }
    QStringList messages() const { return s_messages; }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        // Only messages holding one of these two fragments are collected, so unrelated warnings
        // cannot fail a test.
        if (message.contains(QLatin1String("not been destroyed")) || message.contains(QLatin1String("current context")))
            s_messages.append(message);
        // Every message is still passed on, so the usual log output is not lost while an object is
        // alive.
        if (s_previous)
            s_previous(type, context, message);
    }
    static QtMessageHandler s_previous;
    static QStringList s_messages;
};
QtMessageHandler TextureWarnings::s_previous = nullptr;
QStringList TextureWarnings::s_messages;

// Asks the context how many attributes it has and queries each one, instead of assuming which
// locations the shaders use. The indices come back as text, so a failed comparison prints the
// arrays that were left on.
QStringList enabledAttributeArrays(QOpenGLFunctions* gl)
{
    GLint count = 0;
    gl->glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &count);
    QStringList enabled;
    for (GLint i = 0; i < count; ++i) {
        GLint on = 0;
        gl->glGetVertexAttribiv(GLuint(i), GL_VERTEX_ATTRIB_ARRAY_ENABLED, &on);
        if (on)
            enabled.append(QString::number(i));
    }
    return enabled;
}

// Looks up the 2D texture on unit 0 of the state set. A missing unit or key gives a default entry,
// whose null pointer fails the cast, so the result is 0 both when no such attribute exists and
// when its OpenGL texture has not been created. OpenGL never uses 0 as the name of a generated
// texture, so callers can test against it.
GLuint textureOn(const QSharedPointer<KivoStateSet>& stateSet)
{
    const auto texture = stateSet->getTextureAttributeList()
                             .value(0)
                             .value(KivoStateSet::AttributeKey(KivoStateAttribute::TypeTexture2D, 0))
                             .first.dynamicCast<Texture2D>();
    return texture && texture->getTexture() ? texture->getTexture()->textureId() : 0;
}

class GLResourceTest : public GLFixture
{
protected:
    void SetUp() override
    {
        GLFixture::SetUp();
        textured = resourceProgram("vshaderTexture.glsl", "fshaderTexture.glsl");
        flat = resourceProgram("vshader.glsl", "fshader.glsl");
        ASSERT_TRUE(textured->isLinked()) << textured->log().toStdString();
        ASSERT_TRUE(flat->isLinked()) << flat->log().toStdString();
        root = QSharedPointer<KivoGroup>::create();
    }
    // The scene is let go before the base fixture takes down what it set up, so the nodes' OpenGL
    // resources are released first.
    void TearDown() override
    {
        root.reset();
        GLFixture::TearDown();
    }

    // The program is set on each node and not on the root, because one scene here mixes textured
    // and flat drawables. The node also becomes a child of the root, which then shares its
    // ownership.
    template <class T>
    void withProgram(const QSharedPointer<T>& node, const QSharedPointer<QOpenGLShaderProgram>& program)
    {
        node->getOrCreateStateSet()->setAttribute(programAttribute(program), 0);
        node->getOrCreateStateSet()->addUniform(QSharedPointer<Uniform>::create(QStringLiteral("texture"), 0));
        root->addChild(node);
    }

    // The board has all it needs to be shown but is not yet in the scene: the caller adds it
    // through withProgram or draws it on its own.
    QSharedPointer<KivoBillBoard> shownBillboard()
    {
        auto board = QSharedPointer<KivoBillBoard>::create();
        board->setImage(solidTexture(QColor(255, 0, 0)));
        board->setHoveredImage(solidTexture(QColor(0, 255, 0)));
        board->setDefaultState();
        board->setRadius(0.25f);
        board->setVisible(true);
        board->setHasSelectedInstance(true);
        return board;
    }

    QSharedPointer<QOpenGLShaderProgram> textured;
    QSharedPointer<QOpenGLShaderProgram> flat;
    QSharedPointer<KivoGroup> root;
};

} // namespace

TEST_F(GLResourceTest, NoAttributeArrayStaysEnabledAfterAFrame)
{
    // Drawables of both shader kinds share one frame. An array left enabled by one of them would
    // still be read by the next draw, through a pointer that no longer fits it.
    withProgram(shownBillboard(), textured);
    auto labels = QSharedPointer<KivoViewTrayIndicator>::create();
    labels->setBuildArea(QVector3D(1, 1, 1)).setCamdist(4);
    labels->build();
    labels->setVisible(true);
    withProgram(labels, textured);
    auto box = QSharedPointer<KivoBox>::create();
    box->setMinPoint(QVector3D(-0.5f, -0.5f, 0)).setMaxPoint(QVector3D(0.5f, 0.5f, 0.5f));
    box->build();
    box->setVisible(true);
    withProgram(box, flat);
    auto arrow = QSharedPointer<KivoNormalIndicator>::create();
    arrow->setVisible(true);
    withProgram(arrow, flat);

    renderFrame(*root);
    EXPECT_EQ(enabledAttributeArrays(gl), QStringList()) << "billboard, tray labels, box and arrow";

    // The colour-id pass of the billboard alone.
    auto board = shownBillboard();
    // This board has never been rendered, so its first draw happens inside the pick pass. No
    // uniforms are set, as only the attribute state is checked and not the pixels.
    flat->bind();
    board->drawForPicked(*flat);
    flat->release();
    EXPECT_EQ(enabledAttributeArrays(gl), QStringList()) << "the billboard's pick pass";
    // OpenGL holds an error until it is read, so this also covers the calls made earlier in the
    // test.
    EXPECT_EQ(gl->glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLResourceTest, ImagesChangeWithoutAContextAndTexturesDieOnTheirOwn)
{
    // Installed before the first texture exists, so the collected messages cover creation,
    // swapping and destruction.
    TextureWarnings warnings;
    auto board = shownBillboard();
    board->setPivotPoint(QVector3D(0.5f, 0, 0));
    withProgram(board, textured);
    auto layer = QSharedPointer<KivoSliceLayer>::create();
    // The layer fills the left half, columns 0 to 31, and the board sits around column 48, so each
    // can be checked by a pixel the other never touches.
    layer->setVertexArray(QSharedPointer<QVector<QVector3D>>::create(square(-1, -1, 0, 1)));
    layer->setIndexArray(QSharedPointer<QVector<unsigned int>>::create(QVector<unsigned int>{0, 1, 2, 3, 4, 5}));
    layer->setImage(solidTexture(QColor(0, 0, 255), 64));
    withProgram(layer, textured);

    // One hovered and one normal frame put both images of the board to use before the context is
    // taken away.
    board->setHovered(true);
    renderFrame(*root);
    board->setHovered(false);
    renderFrame(*root);
    const GLuint layerTexture = textureOn(layer->getStateSet());
    const GLuint boardTexture = textureOn(board->getQuadStateSet());
    ASSERT_NE(layerTexture, 0u);
    ASSERT_NE(boardTexture, 0u);

    // Mouse and slider handlers run with no context current.
    context.doneCurrent();
    // The last round has i = 4, so the layer ends on yellow and the board on hovered. Yellow
    // differs from the blue drawn earlier, so an old texture would be noticed.
    for (int i = 0; i < 5; ++i) {
        board->setHovered(i % 2 == 0);
        layer->setImage(solidTexture(i % 2 ? QColor(0, 0, 255) : QColor(255, 255, 0), 64));
    }
    // Brings the board back to its normal image, so that its texture id can be compared with the
    // one noted after the second frame.
    board->setHovered(false);
    EXPECT_EQ(warnings.messages(), QStringList()) << "nothing is dropped while no context is current";

    // Drawing needs the context again, and the framebuffer is bound once more so that the frame
    // lands where pixel() reads.
    ASSERT_TRUE(context.makeCurrent(&surface));
    ASSERT_TRUE(fbo->bind());
    clear();
    renderFrame(*root);
    EXPECT_TRUE(near(pixel(8, kSize / 2), 255, 255, 0)) << "the layer shows the last image";
    EXPECT_TRUE(near(pixel(48, kSize / 2), 255, 0, 0)) << "the billboard shows its normal image";
    EXPECT_EQ(textureOn(layer->getStateSet()), layerTexture) << "the layer image is replaced in place";
    EXPECT_EQ(textureOn(board->getQuadStateSet()), boardTexture) << "hover swaps the billboard's own textures";

    // Destroyed with no context current: each texture is deleted on the context that made it.
    context.doneCurrent();
    // The nodes are owned jointly by the root and the local pointers, so they are destroyed only
    // once both have let go.
    root.reset();
    board.reset();
    layer.reset();
    EXPECT_EQ(warnings.messages(), QStringList()) << "no texture is left undeleted";
    // glIsTexture can only be asked with a context current. The ids were copied beforehand because
    // the objects holding them no longer exist.
    ASSERT_TRUE(context.makeCurrent(&surface));
    EXPECT_FALSE(gl->glIsTexture(layerTexture)) << "the layer's texture is gone";
    EXPECT_FALSE(gl->glIsTexture(boardTexture)) << "the billboard's texture is gone";
}
