#pragma once
// Real OpenGL for the drawing tests: an offscreen context under Xvfb, a single-sample framebuffer
// object with depth and stencil (exact colours read back), the resource shader programs, a small
// triangle drawable and one-frame rendering with the render visitor.
#include "KivoDrawable.h"
#include "KivoNode.h"
#include "KivoNodeVistor.h"
#include "KivoProgram.h"
#include "KivoRenderInfo.h"
#include "KivoRenderSceneVistor.h"

#include <QImage>
#include <QMatrix4x4>
#include <QOffscreenSurface>
#include <QOpenGLBuffer>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QSharedPointer>
#include <QVector3D>
#include <QVector4D>

#include <gtest/gtest.h>

#include <memory>

namespace RenderTest {

constexpr int kSize = 64;

// Owns a current context and a bound kSize x kSize framebuffer for the life of a test.
class GLFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        surface.create();
        ASSERT_TRUE(surface.isValid());
        ASSERT_TRUE(context.create());
        ASSERT_TRUE(context.makeCurrent(&surface));
        QOpenGLFramebufferObjectFormat format;
        format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
        format.setSamples(0);
        fbo = std::make_unique<QOpenGLFramebufferObject>(kSize, kSize, format);
        ASSERT_TRUE(fbo->bind());
        gl = context.functions();
        gl->glViewport(0, 0, kSize, kSize);
        clear();
        visitor.initFunctionsProc();
    }

    void TearDown() override
    {
        fbo.reset();
        context.doneCurrent();
    }

    void clear(const QVector4D& rgba = QVector4D(1, 1, 1, 1))
    {
        gl->glClearColor(rgba.x(), rgba.y(), rgba.z(), rgba.w());
        gl->glClearStencil(0);
        gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }

    // One frame as the view draws it; the view matrix is the identity unless given.
    void renderFrame(KivoNode& root, const QMatrix4x4& view = QMatrix4x4())
    {
        visitor.reset();
        visitor.pushProjectionMatrix(projection);
        visitor.pushModelViewMatrix(view);
        root.accept(visitor);
        visitor.popModelViewMatrix();
        visitor.popProjectionMatrix();
        visitor.ClearAllStateSet();
    }

    QImage image() const { return fbo->toImage(); }
    // The framebuffer's own bytes at GL window coordinates (y up from the bottom edge), without
    // the alpha division an image conversion would apply.
    QColor pixel(int x, int y) const
    {
        unsigned char rgba[4] = {0, 0, 0, 0};
        gl->glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return QColor(rgba[0], rgba[1], rgba[2], rgba[3]);
    }

    QOffscreenSurface surface;
    QOpenGLContext context;
    std::unique_ptr<QOpenGLFramebufferObject> fbo;
    QOpenGLFunctions* gl = nullptr;
    KivoRenderSceneVistor visitor;
    // Plate units map onto the framebuffer: x and y in -1..1 fill it.
    QMatrix4x4 projection = [] {
        QMatrix4x4 m;
        m.ortho(-1, 1, -1, 1, -10, 10);
        return m;
    }();
};

inline QSharedPointer<QOpenGLShaderProgram> resourceProgram(const QString& vertexName, const QString& fragmentName)
{
    auto program = QSharedPointer<QOpenGLShaderProgram>::create();
    program->addShaderFromSourceFile(QOpenGLShader::Vertex, ":/shader/" + vertexName);
    program->addShaderFromSourceFile(QOpenGLShader::Fragment, ":/shader/" + fragmentName);
    program->link();
    return program;
}

inline QSharedPointer<QOpenGLShaderProgram> sourceProgram(const char* vertex, const char* fragment)
{
    auto program = QSharedPointer<QOpenGLShaderProgram>::create();
    program->addShaderFromSourceCode(QOpenGLShader::Vertex, vertex);
    program->addShaderFromSourceCode(QOpenGLShader::Fragment, fragment);
    program->link();
    return program;
}

inline QSharedPointer<KivoProgram> programAttribute(const QSharedPointer<QOpenGLShaderProgram>& program)
{
    auto attribute = QSharedPointer<KivoProgram>::create();
    attribute->setShaderProgram(program);
    return attribute;
}

// Triangles from a vertex list, fed to "a_position"; counts its draws.
class TriangleDrawable : public KivoDrawable
{
public:
    explicit TriangleDrawable(const QVector<QVector3D>& vertices) : m_vertices(vertices) {}

    void draw(KivoRenderInfo& info) override
    {
        ++drawCount;
        QOpenGLShaderProgram* program = info.getProgram();
        if (!program)
            return;
        if (!m_buffer.isCreated()) {
            m_buffer.create();
            m_buffer.bind();
            m_buffer.allocate(m_vertices.constData(), m_vertices.size() * int(sizeof(QVector3D)));
        }
        m_buffer.bind();
        const int location = program->attributeLocation("a_position");
        if (location >= 0) {
            program->enableAttributeArray(location);
            program->setAttributeBuffer(location, GL_FLOAT, 0, 3, 12);
        }
        QOpenGLContext::currentContext()->functions()->glDrawArrays(GL_TRIANGLES, 0, m_vertices.size());
        m_buffer.release();
    }

    int drawCount = 0;

private:
    QVector<QVector3D> m_vertices;
    QOpenGLBuffer m_buffer{QOpenGLBuffer::VertexBuffer};
};

// Two triangles covering the axis-aligned square from (x0, y0) to (x1, y1) at height z.
inline QVector<QVector3D> square(float x0, float y0, float x1, float y1, float z = 0.0f)
{
    return {QVector3D(x0, y0, z), QVector3D(x1, y0, z), QVector3D(x1, y1, z),
            QVector3D(x1, y1, z), QVector3D(x0, y1, z), QVector3D(x0, y0, z)};
}

// Counts the drawables a plain visitor meets.
class CountingVisitor : public KivoNodeVistor
{
public:
    CountingVisitor() : KivoNodeVistor(VisitChildren) {}
    using KivoNodeVistor::apply;
    void apply(KivoDrawable& node) override
    {
        ++drawables;
        traverse(node);
    }
    int drawables = 0;
};

inline bool near(const QColor& c, int r, int g, int b, int tolerance = 2)
{
    return std::abs(c.red() - r) <= tolerance && std::abs(c.green() - g) <= tolerance
        && std::abs(c.blue() - b) <= tolerance;
}

} // namespace RenderTest
