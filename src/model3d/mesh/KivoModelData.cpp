/*
 * Holds the arrays of one mesh, passes its triangles to visitors and functors, computes its boxes
 * and draws it. The setters swap whole arrays in, and the functor overloads of accept walk the
 * index array over the vertex array. The first draw uses that same walk to turn the indexed
 * vertices into one position per corner, then fills the three buffers whose entry counts limit
 * each later draw. Arrays must therefore be complete, and the vertices centred, before the first
 * draw.
 */
#include "KivoModelData.h"

#include "CollectVertexesFunctor.h"
#include "IKivoMeshTriangleFilter.h"
#include "KivoNodeVistor.h"
#include "KivoRenderInfo.h"
#include "KivoRenderSceneVistor.h"
#include "PrimitiveFunctor.h"
#include "PrimitiveIndexFunctor.h"
#include "TriangleFunctor.h"

#include <QFile>
#include <QOpenGLShaderProgram>
#include <QTextStream>

#include <algorithm>
#include <cmath>

namespace {
constexpr unsigned int kModelDataTriangles = 0x0004; // GL_TRIANGLES

// The size passed on is in bytes and must fit an int: 36 QVector3D entries give 36 * 12 = 432. A
// null pointer comes only with count 0, which leaves a created but empty buffer.
template <class T> void upload(QOpenGLBuffer& buffer, const T* data, int count)
{
    buffer.create();
    buffer.bind();
    buffer.allocate(data, static_cast<int>(count * sizeof(T)));
    buffer.release();
}
} // namespace

KivoModelData::KivoModelData() = default;

KivoModelData::~KivoModelData() = default;

// Drops only the mesh's own reference to the old array. A plain pointer taken earlier from a
// getter dangles if that was the last one, so fetch it again after a set; the other setters work
// the same way.
void KivoModelData::setVertexArray(QSharedPointer<QVector<QVector3D>> vertices)
{
    m_vertices = std::move(vertices);
}

void KivoModelData::setNormalArray(QSharedPointer<QVector<QVector3D>> normals)
{
    m_normals = std::move(normals);
}

void KivoModelData::setColorArray(QSharedPointer<QVector<QVector4D>> colors)
{
    m_colors = std::move(colors);
}

void KivoModelData::setIndiceArray(QSharedPointer<QVector<unsigned int>> indices)
{
    m_indices = std::move(indices);
}

void KivoModelData::setHalfEdgeArray(QSharedPointer<std::vector<HalfEdge>> halfEdges)
{
    m_halfEdges = std::move(halfEdges);
}

void KivoModelData::setFaceArray(QSharedPointer<std::vector<FacetTri>> faces)
{
    m_faces = std::move(faces);
}

void KivoModelData::setOverlapTriangle(QSharedPointer<QMultiMap<unsigned int, unsigned int>> overlap)
{
    m_overlap = std::move(overlap);
}

void KivoModelData::accept(KivoNodeVistor& visitor)
{
    if ((getNodeMask() & visitor.getTraversalMask()) != 0)
        visitor.apply(*this);
}

void KivoModelData::accept(PrimitiveFunctor& functor) const
{
    if (!m_vertices || m_vertices->isEmpty() || !m_indices || m_indices->isEmpty())
        return;
    functor.setVertexArray(static_cast<unsigned int>(m_vertices->size()), m_vertices->constData());
    functor.drawElements(kModelDataTriangles, m_indices->size(), m_indices->constData());
}

void KivoModelData::accept(PrimitiveIndexFunctor& functor) const
{
    if (!m_vertices || m_vertices->isEmpty() || !m_indices || m_indices->isEmpty())
        return;
    functor.setVertexArray(static_cast<unsigned int>(m_vertices->size()), m_vertices->constData());
    functor.drawElements(kModelDataTriangles, m_indices->size(), m_indices->constData());
}

void KivoModelData::draw(KivoRenderInfo& renderInfo)
{
    QOpenGLShaderProgram* program = renderInfo.getProgram();
    // Runs before the program check, so the buffers are filled even when nothing can be drawn yet.
    // The OpenGL functions must be resolved here, ahead of the glDrawArrays call below.
    if (!m_uploaded) {
        initializeOpenGLFunctions();
        // Normals and colours exist per corner, so shared vertices have to be repeated to line up
        // with them: a cube with 8 vertices and 12 triangles has 36 indices and gives 36
        // positions.
        TriangleFunctor<CollectVertexesFunctor> collect;
        if (m_vertices && !m_vertices->isEmpty() && m_indices && !m_indices->isEmpty()) {
            collect.vertices.reserve(m_indices->size());
            accept(collect);
        }
        upload(m_positionBuffer, collect.vertices.constData(), collect.vertices.size());
        m_positionCount = collect.vertices.size();
        m_normalCount = m_normals ? m_normals->size() : 0;
        upload(m_normalBuffer, m_normals ? m_normals->constData() : nullptr, m_normalCount);
        m_colorCount = m_colors ? m_colors->size() : 0;
        upload(m_colorBuffer, m_colors ? m_colors->constData() : nullptr, m_colorCount);
        m_uploaded = true;
    }
    if (!program)
        return;

    // Starting bound, lowered below by each attribute the program reads. With 36 indices, 36
    // positions and no colours, a program with a_color draws 0 vertices, while one without it
    // still draws 36.
    int count = std::min(m_indices ? m_indices->size() : 0, m_positionCount);
    struct Attribute
    {
        const char* name;
        QOpenGLBuffer* buffer;
        int components;
        int stride;
        int entries;
    };
    // Strides are in bytes for tightly packed floats: 3 * 4 = 12 and 4 * 4 = 16.
    const Attribute attributes[] = {
        {"a_position", &m_positionBuffer, 3, 12, m_positionCount},
        {"a_normal", &m_normalBuffer, 3, 12, m_normalCount},
        {"a_color", &m_colorBuffer, 4, 16, m_colorCount},
    };
    int enabled[3];
    int enabledCount = 0;
    for (const Attribute& attribute : attributes) {
        const int location = program->attributeLocation(attribute.name);
        // The program has no active attribute of this name, so its buffer must not limit the count
        // either.
        if (location == -1)
            continue;
        // setAttributeBuffer ties the location to the buffer bound at that moment, so the bind has
        // to come first.
        attribute.buffer->bind();
        program->enableAttributeArray(location);
        program->setAttributeBuffer(location, GL_FLOAT, 0, attribute.components, attribute.stride);
        enabled[enabledCount++] = location;
        // An array shorter than the triangle list would make the driver read past the buffer.
        count = std::min(count, attribute.entries);
    }
    KivoRenderSceneVistor* visitor = renderInfo.getRenderVistor();
    // A filter that returns true has done the drawing itself; with no filter, or on false, the
    // whole range is drawn. A non-null filter implies a non-null visitor, which makes the
    // getCurrentInstance call below valid.
    IKivoMeshTriangleFilter* filter = visitor ? visitor->getMeshTriangleFilter() : nullptr;
    if (!filter || !filter->drawTriangles(visitor->getCurrentInstance(), *this, count))
        glDrawArrays(GL_TRIANGLES, 0, count);
    // Left enabled, an array would be read by the next drawable whose program does not feed it,
    // past the end of this mesh's buffer.
    for (int i = 0; i < enabledCount; ++i)
        program->disableAttributeArray(enabled[i]);
    QOpenGLBuffer::release(QOpenGLBuffer::VertexBuffer);
}

namespace {
bool isFinite(const QVector3D& v)
{
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}
} // namespace

// Points with a NaN or infinite coordinate are skipped, so one bad point does not spoil the box.
KivoBoundingBoxf KivoModelData::computeBoundingBox(const QMatrix4x4& matrix) const
{
    KivoBoundingBoxf box;
    if (!m_vertices)
        return box;
    for (const QVector3D& v : *m_vertices)
        if (isFinite(v))
            box.expandBy(matrix * v);
    return box;
}

void KivoModelData::genBoundBox()
{
    if (!m_vertices)
        return;
    // A non-finite point (left behind by a dropped triangle) would make the box, and the
    // centring that follows, non-finite for the whole model.
    for (const QVector3D& v : qAsConst(*m_vertices))
        if (isFinite(v))
            m_ownBox.expandBy(v);
}

// Moves the points in place, so every holder of the shared array sees the change. With x running
// from 2 to 10 and an empty own box, the centre is 6 and the points end up from -4 to 4. The
// centre is that of the accumulated box, so anything the box already covered counts too.
void KivoModelData::correctVertexArray()
{
    if (!m_vertices || m_vertices->isEmpty())
        return;
    genBoundBox();
    const QVector3D center = (m_ownBox.min + m_ownBox.max) * 0.5f;
    for (QVector3D& v : *m_vertices)
        v -= center;
    // The box has to follow its points: left at 2 to 10, a later genBoundBox would widen it to -4
    // to 10.
    m_ownBox.min -= center;
    m_ownBox.max -= center;
}

// Both files get the same bytes, replacing earlier contents; without half edges they are written
// empty. A file that cannot be opened is skipped.
void KivoModelData::generateMirrorStruct() const
{
    QString text;
    if (m_halfEdges) {
        QTextStream stream(&text);
        for (const HalfEdge& edge : *m_halfEdges)
            stream << edge.vertex << ' ' << edge.next << ' ' << edge.twin << "\r\n";
    }
    const QByteArray bytes = text.toUtf8();
    for (const char* name : {"topo1.txt", "topo2.txt"}) {
        QFile file(QString::fromLatin1(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
}
