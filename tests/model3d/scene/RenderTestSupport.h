#pragma once
// Real OpenGL for the drawing tests: an offscreen context under Xvfb, a single-sample framebuffer
// object with depth and stencil (exact colours read back), the resource shader programs, a small
// triangle drawable and one-frame rendering with the render visitor.
#include "KivoGLTest.h"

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

// The shared GL fixture with a kSize x kSize framebuffer, cleared to white, and the render
// visitor that draws a frame the way the view does.
class GLFixture : public KivoTest::GLTest
{
protected:
    GLFixture()
        : KivoTest::GLTest(kSize)
    {
    }

    void SetUp() override
    {
        KivoTest::GLTest::SetUp();
        if (HasFatalFailure())
            return;
        clear();
        visitor.initFunctionsProc();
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
