#pragma once
// Kept for one more round so tests written against it still build; new tests use KivoGLTest.h.
#include "KivoGLTest.h"

namespace SceneTest {

class GLContextTest : public KivoTest::GLTest
{
protected:
    GLContextTest()
        : KivoTest::GLTest(8)
    {
    }
    QOffscreenSurface& m_surface = surface;
    QOpenGLContext& m_context = context;
    std::unique_ptr<QOpenGLFramebufferObject>& m_fbo = fbo;
};

} // namespace SceneTest
