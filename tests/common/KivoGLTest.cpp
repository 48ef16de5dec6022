/*
 * Builds and tears down the OpenGL state around each test; the drawing helpers rely on SetUp
 * having left the context current and the framebuffer bound.
 */
#include "KivoGLTest.h"

namespace KivoTest {

void GLTest::SetUp()
{
    surface.create();
    ASSERT_TRUE(surface.isValid()) << "an offscreen surface must exist under Xvfb";
    ASSERT_TRUE(context.create()) << "an OpenGL context must be created";
    ASSERT_TRUE(context.makeCurrent(&surface));
    ASSERT_FALSE(context.isOpenGLES()) << "the view needs desktop OpenGL";
    QOpenGLFramebufferObjectFormat format;
    format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
    format.setSamples(0);
    fbo = std::make_unique<QOpenGLFramebufferObject>(size, size, format);
    ASSERT_TRUE(fbo->bind());
    gl = context.functions();
    gl->glViewport(0, 0, size, size);
}

void GLTest::TearDown()
{
    // The framebuffer goes first, since its GL objects can be freed only while the context is
    // current. After a SetUp that stopped early the pointer is null and reset does nothing.
    fbo.reset();
    context.doneCurrent();
}

void GLTest::clear(const QVector4D& rgba)
{
    gl->glClearColor(rgba.x(), rgba.y(), rgba.z(), rgba.w());
    gl->glClearStencil(0);
    gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

QColor GLTest::pixel(int x, int y) const
{
    unsigned char rgba[4] = {0, 0, 0, 0};
    // Reads whichever framebuffer is bound at the time, so a test that binds another must bind fbo
    // again first.
    gl->glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return QColor(rgba[0], rgba[1], rgba[2], rgba[3]);
}

} // namespace KivoTest
