/*
 * Keeps triangle vertices in memory and uploads them at the first draw after a change, so
 * setVertices() needs no OpenGL context. refill() is a separate helper for drawables that own
 * their buffers.
 */
#include "KivoTriangleBuffer.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>

KivoTriangleBuffer::KivoTriangleBuffer()
    : m_buffer(QOpenGLBuffer::VertexBuffer)
{
}

KivoTriangleBuffer::KivoTriangleBuffer(const QVector<QVector3D>& vertices)
    : m_vertices(vertices), m_buffer(QOpenGLBuffer::VertexBuffer)
{
}

KivoTriangleBuffer::~KivoTriangleBuffer() = default;

void KivoTriangleBuffer::setVertices(const QVector<QVector3D>& vertices)
{
    m_vertices = vertices;
    m_dirty = true;
}

void KivoTriangleBuffer::draw(QOpenGLShaderProgram* program)
{
    if (m_dirty) {
        if (!m_buffer.isCreated())
            m_buffer.create();
        m_buffer.bind();
        m_buffer.allocate(m_vertices.constData(), m_vertices.size() * int(sizeof(QVector3D)));
        m_dirty = false;
    }
    // Bound again here because a draw without an upload skips the block above, and
    // setAttributeBuffer() takes the buffer bound at the time of the call.
    m_buffer.bind();
    // -1 covers both a missing program and a program without the attribute.
    const int location = program ? program->attributeLocation("a_position") : -1;
    if (location >= 0) {
        program->enableAttributeArray(location);
        program->setAttributeBuffer(location, GL_FLOAT, 0, 3, int(sizeof(QVector3D)));
    }
    // The count is in vertices, not triangles: two triangles give 6.
    QOpenGLContext::currentContext()->functions()->glDrawArrays(GL_TRIANGLES, 0, m_vertices.size());
    // Left enabled, the array would be read by the next drawable, past the end of its buffer.
    if (location >= 0)
        program->disableAttributeArray(location);
    m_buffer.release();
}

// Needs a current context and leaves the buffer bound on return.
void KivoTriangleBuffer::refill(QOpenGLBuffer& buffer, const void* data, int bytes)
{
    if (buffer.isCreated())
        buffer.destroy();
    buffer.create();
    buffer.bind();
    buffer.allocate(data, bytes);
}
