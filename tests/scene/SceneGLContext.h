#pragma once
// A current OpenGL context on an offscreen surface for the scene's GL tests (real Mesa under Xvfb).
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QScopedPointer>

#include <gtest/gtest.h>

namespace SceneTest {

class GLContextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_surface.create();
        ASSERT_TRUE(m_surface.isValid()) << "an offscreen surface must exist under Xvfb";
        ASSERT_TRUE(m_context.create()) << "an OpenGL context must be created";
        ASSERT_TRUE(m_context.makeCurrent(&m_surface));
        ASSERT_FALSE(m_context.isOpenGLES());
        m_fbo.reset(new QOpenGLFramebufferObject(8, 8, QOpenGLFramebufferObject::CombinedDepthStencil));
        ASSERT_TRUE(m_fbo->bind());
    }
    void TearDown() override
    {
        m_fbo.reset();
        m_context.doneCurrent();
    }

    QOffscreenSurface m_surface;
    QOpenGLContext m_context;
    QScopedPointer<QOpenGLFramebufferObject> m_fbo;
};

} // namespace SceneTest
