/*
 * Turns two corners into line segments and draws them as a wireframe. New corners show only after
 * build(), which refills m_vertices and marks the GL buffer stale; the next visible draw() then
 * uploads them. reset() empties the list, and draw() returns at once until build() runs again.
 */
#include "KivoBox.h"

#include "KivoRenderInfo.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>

#include <cfloat>

KivoBox::KivoBox()
    : m_minPoint(FLT_MAX, FLT_MAX, FLT_MAX),
      m_maxPoint(-FLT_MAX, -FLT_MAX, -FLT_MAX),
      m_vertices(QSharedPointer<QVector<QVector3D>>::create()),
      m_buffer(QOpenGLBuffer::VertexBuffer)
{
}

KivoBox::~KivoBox() = default;

KivoBox& KivoBox::setMinPoint(const QVector3D& point)
{
    m_minPoint = point;
    // Returning the box lets both corners be set in one chained statement before build().
    return *this;
}

KivoBox& KivoBox::setMaxPoint(const QVector3D& point)
{
    m_maxPoint = point;
    return *this;
}

void KivoBox::reset()
{
    m_minPoint = QVector3D(FLT_MAX, FLT_MAX, FLT_MAX);
    m_maxPoint = QVector3D(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    m_vertices->clear();
    m_dirty = true;
}

void KivoBox::build()
{
    const QVector3D& n = m_minPoint;
    const QVector3D& x = m_maxPoint;
    // One closed outline per face, four corners each, in the order the faces are walked.
    const QVector3D faces[6][4] = {
        {{n.x(), n.y(), n.z()}, {x.x(), n.y(), n.z()}, {x.x(), n.y(), x.z()}, {n.x(), n.y(), x.z()}},
        {{n.x(), n.y(), n.z()}, {n.x(), x.y(), n.z()}, {x.x(), x.y(), n.z()}, {x.x(), n.y(), n.z()}},
        {{n.x(), n.y(), n.z()}, {n.x(), n.y(), x.z()}, {n.x(), x.y(), x.z()}, {n.x(), x.y(), n.z()}},
        {{x.x(), x.y(), x.z()}, {x.x(), x.y(), n.z()}, {n.x(), x.y(), n.z()}, {n.x(), x.y(), x.z()}},
        {{x.x(), x.y(), x.z()}, {x.x(), n.y(), x.z()}, {x.x(), n.y(), n.z()}, {x.x(), x.y(), n.z()}},
        {{x.x(), x.y(), x.z()}, {n.x(), x.y(), x.z()}, {n.x(), n.y(), x.z()}, {x.x(), n.y(), x.z()}},
    };
    m_vertices->clear();
    // Six faces with four edges of two ends each make 48 vertices. Each box edge belongs to two
    // faces, so it is stored twice.
    m_vertices->reserve(48);
    for (const auto& face : faces) {
        for (int i = 0; i < 4; ++i) {
            m_vertices->append(face[i]);
            // The modulo closes the outline: for i = 3 the segment runs from corner 3 back to
            // corner 0.
            m_vertices->append(face[(i + 1) % 4]);
        }
    }
    m_dirty = true;
}

void KivoBox::draw(KivoRenderInfo& renderInfo)
{
    // m_dirty is left as it is, so a box built while hidden is uploaded once it becomes visible.
    if (m_vertices->isEmpty() || !m_visible)
        return;
    if (m_dirty) {
        // Creating a GL buffer needs a current context, so it waits for the first draw instead of
        // happening in the constructor.
        if (!m_buffer.isCreated())
            m_buffer.create();
        m_buffer.bind();
        // allocate() replaces the whole content, so the old size does not matter.
        m_buffer.allocate(m_vertices->constData(), m_vertices->size() * int(sizeof(QVector3D)));
        m_dirty = false;
    }
    m_buffer.bind();
    QOpenGLShaderProgram* program = renderInfo.getProgram();
    const int location = program ? program->attributeLocation("a_position") : -1;
    if (location >= 0) {
        program->enableAttributeArray(location);
        program->setAttributeBuffer(location, GL_FLOAT, 0, 3, int(sizeof(QVector3D)));
    }
    // GL_LINES takes the vertices in pairs, so a built box draws 24 segments.
    QOpenGLContext::currentContext()->functions()->glDrawArrays(GL_LINES, 0, m_vertices->size());
    // Left enabled, the array would be read by the next drawable, past the end of its buffer.
    if (location >= 0)
        program->disableAttributeArray(location);
    m_buffer.release();
}
