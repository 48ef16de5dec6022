/*
 * Draws a quad spanned by two window points. build() computes the four vertices on the CPU and
 * marks them dirty without touching OpenGL; draw() creates the buffer on its first visible call
 * and uploads dirty vertices before drawing.
 */
#include "KivoDragRect.h"

#include "KivoRenderInfo.h"

#include <QOpenGLShaderProgram>

KivoDragRect::KivoDragRect()
    : m_buffer(QOpenGLBuffer::VertexBuffer)
{
}

KivoDragRect::~KivoDragRect() = default;

KivoDragRect& KivoDragRect::setMouseStartPoint(const QPoint& point)
{
    m_mouseStartPoint = point;
    return *this;
}

KivoDragRect& KivoDragRect::setMouseEndPoint(const QPoint& point)
{
    m_mouseEndPoint = point;
    return *this;
}

KivoDragRect& KivoDragRect::setProjectMatrix(const QMatrix4x4& matrix)
{
    m_projectMatrix = matrix;
    return *this;
}

KivoDragRect& KivoDragRect::setWindowRect(const QRect& rect)
{
    m_windowRect = rect;
    return *this;
}

void KivoDragRect::build()
{
    m_vertices.clear();
    const QPoint& s = m_mouseStartPoint;
    const QPoint& e = m_mouseEndPoint;
    const QMatrix4x4 identity;
    // The corners go round the edge, as GL_QUADS needs. Start (10, 20) and end (30, 5) give (10,
    // 20), (30, 20), (30, 5), (10, 5).
    const QPoint corners[4] = {{s.x(), s.y()}, {e.x(), s.y()}, {e.x(), e.y()}, {s.x(), e.y()}};
    for (const QPoint& corner : corners)
        m_vertices.append(
            QVector3D(float(corner.x()), float(corner.y()), 0.0f).unproject(identity, m_projectMatrix, m_windowRect));
    m_dirty = true;
}

void KivoDragRect::draw(KivoRenderInfo& renderInfo)
{
    if (!m_visible)
        return;
    // Deferred to the first visible draw because these calls need a current OpenGL context, which
    // the constructor cannot count on.
    if (!m_created) {
        m_glFunctions.initializeOpenGLFunctions();
        m_buffer.setUsagePattern(QOpenGLBuffer::DynamicDraw);
        m_buffer.create();
        m_buffer.bind();
        // Room for the four corners even when shown before the first build(): a buffer sized for
        // no vertices could never take the rectangle afterwards.
        m_buffer.allocate(qMax(m_vertices.size(), 4) * int(sizeof(QVector3D)));
        m_created = true;
    }
    m_buffer.bind();
    if (m_dirty) {
        // write() cannot enlarge a buffer, so the size is capped at what was allocated; four
        // corners take 48 bytes.
        const int bytes = qMin(m_vertices.size() * int(sizeof(QVector3D)), m_buffer.size());
        if (bytes > 0)
            m_buffer.write(0, m_vertices.constData(), bytes);
        m_dirty = false;
    }
    QOpenGLShaderProgram* program = renderInfo.getProgram();
    const int location = program ? program->attributeLocation("a_position") : -1;
    // Without a program or its a_position attribute nothing is drawn, but the buffer is still
    // unbound.
    if (location < 0) {
        m_buffer.release();
        return;
    }
    program->enableAttributeArray(location);
    program->setAttributeBuffer(location, GL_FLOAT, 0, 3, int(sizeof(QVector3D)));
    // Zero when shown before the first build(), so no draw call is made.
    const int count = qMin(m_vertices.size(), m_buffer.size() / int(sizeof(QVector3D)));
    if (count > 0)
        m_glFunctions.glDrawArrays(GL_QUADS, 0, count);
    program->disableAttributeArray(location);
    m_buffer.release();
}
