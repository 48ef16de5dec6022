#pragma once
// The one OpenGL test fixture of every GL suite: a current context on an offscreen surface (real
// Mesa under Xvfb) and a bound single-sample framebuffer object with depth and stencil, so colours
// read back exactly. Suites that use it carry the CTest label "gl".
#include <QColor>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QVector4D>

#include <gtest/gtest.h>

#include <memory>

namespace KivoTest {

class GLTest : public ::testing::Test
{
protected:
    // A size x size framebuffer; the viewport covers it.
    explicit GLTest(int size = 64)
        : size(size)
    {
    }

    void SetUp() override;
    void TearDown() override;

    // Clears colour (to rgba), depth and stencil.
    void clear(const QVector4D& rgba = QVector4D(1, 1, 1, 1));
    QImage image() const { return fbo->toImage(); }
    // The framebuffer's own bytes at GL window coordinates (y up from the bottom edge), without
    // the alpha division an image conversion would apply.
    QColor pixel(int x, int y) const;

    const int size;
    QOffscreenSurface surface;
    QOpenGLContext context;
    std::unique_ptr<QOpenGLFramebufferObject> fbo;
    QOpenGLFunctions* gl = nullptr;
};

} // namespace KivoTest
