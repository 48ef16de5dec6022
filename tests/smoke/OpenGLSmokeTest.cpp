// Proves the machine renders: a real context under Xvfb (Mesa), a framebuffer object, a clear,
// and the colour read back.
#include <QColor>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>

#include <gtest/gtest.h>

TEST(OpenGLSmoke, ClearColourReadsBackFromFramebufferObject)
{
    // Declared before the context that is made current on it, so it is destroyed after it.
    QOffscreenSurface surface;
    surface.create();
    ASSERT_TRUE(surface.isValid()) << "an offscreen surface must exist under Xvfb";

    QOpenGLContext context;
    ASSERT_TRUE(context.create()) << "an OpenGL context must be created";
    ASSERT_TRUE(context.makeCurrent(&surface));
    // Version 2.1 becomes 21 and 3.0 becomes 30, so one comparison covers both numbers.
    EXPECT_GE(context.format().majorVersion() * 10 + context.format().minorVersion(), 21)
        << "the view needs at least OpenGL 2.1";

    QOpenGLFramebufferObject fbo(16, 16, QOpenGLFramebufferObject::CombinedDepthStencil);
    // Without the bind the clear would go to the surface, not to the object read back.
    ASSERT_TRUE(fbo.bind());
    QOpenGLFunctions* gl = context.functions();
    gl->glViewport(0, 0, 16, 16);
    gl->glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
    gl->glClear(GL_COLOR_BUFFER_BIT);

    const QImage image = fbo.toImage();
    const QColor pixel = image.pixelColor(8, 8);
    EXPECT_EQ(pixel.red(), 255);
    // Half of 255 is 127.5, which may be stored as 127 or 128, hence the tolerance of one.
    EXPECT_NEAR(pixel.green(), 128, 1);
    EXPECT_EQ(pixel.blue(), 0);
    context.doneCurrent();
}
