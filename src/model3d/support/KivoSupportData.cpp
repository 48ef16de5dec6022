/*
 * Carries a part mesh from raw triangles to the screen. A fill sets vertices and indices, as
 * initDataFromStl() does from a file, and ends with finishMesh(), which replaces them by a welded,
 * centred set and derives colours, normals and half edges. The first draw() expands the indexed
 * vertices through formDrawBuffer() into one position per triangle corner, so that positions line
 * up with the per-corner normals and colours and need no index buffer. Filling has to be complete
 * before that draw, because the upload is not repeated.
 */
#include "KivoSupportData.h"

#include "CollectVertexesFunctor.h"
#include "KivoGenNormalFunctor.h"
#include "KivoGeneratePickColorFunctor.h"
#include "KivoLogCategories.h"
#include "KivoNodeVistor.h"
#include "KivoRenderInfo.h"
#include "KivoTopologyFunctor.h"
#include "KivoUnifyVertFunctor.h"
#include "KivoVertexWeldMap.h"
#include "PrimitiveFunctor.h"
#include "PrimitiveIndexFunctor.h"
#include "TriangleFunctor.h"
#include "TriangleIndexFunctor.h"

#include <QDebug>
#include <QFile>
#include <QOpenGLShaderProgram>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {
constexpr unsigned int kTriangles = 0x0004; // GL_TRIANGLES
constexpr qint64 kHeaderSize = 84;
constexpr qint64 kRecordSize = 50;
// Normal and three corners, twelve floats; the two attribute bytes after them are not read, so the
// last record may lack them.
constexpr qint64 kRecordFloats = 48;
// Up to this many corners a mesh is welded by a plain scan (see finishMesh).
constexpr int kSmallMeshCorners = 512;

// Needs a current context and leaves the buffer bound. The size is in bytes: 36 QVector3D corners
// take 36 * 12 = 432. With a count of zero the data may be null, and the buffer stays empty.
template <class T> QSharedPointer<QOpenGLBuffer> upload(const T* data, int count)
{
    QSharedPointer<QOpenGLBuffer> buffer = QSharedPointer<QOpenGLBuffer>::create(QOpenGLBuffer::VertexBuffer);
    buffer->create();
    buffer->bind();
    buffer->allocate(data, static_cast<int>(count * sizeof(T)));
    return buffer;
}

float floatAt(const char* bytes)
{
    // Going through an integer fixes the byte order on any host, and memcpy reinterprets the bits
    // without breaking aliasing rules.
    const quint32 bits = qFromLittleEndian<quint32>(bytes);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
} // namespace

KivoSupportData::KivoSupportData() = default;

KivoSupportData::~KivoSupportData() = default;

void KivoSupportData::setVertexArray(QSharedPointer<QVector<QVector3D>> vertices)
{
    m_vertices = std::move(vertices);
    dirtyBound();
}

void KivoSupportData::accept(PrimitiveFunctor& functor) const
{
    if (!m_vertices || m_vertices->isEmpty() || !m_indices || m_indices->isEmpty())
        return;
    functor.setVertexArray(static_cast<unsigned int>(m_vertices->size()), m_vertices->constData());
    functor.drawElements(kTriangles, m_indices->size(), m_indices->constData());
}

void KivoSupportData::accept(PrimitiveIndexFunctor& functor) const
{
    if (!m_vertices || m_vertices->isEmpty() || !m_indices || m_indices->isEmpty())
        return;
    functor.setVertexArray(static_cast<unsigned int>(m_vertices->size()), m_vertices->constData());
    functor.drawElements(kTriangles, m_indices->size(), m_indices->constData());
}

void KivoSupportData::accept(KivoNodeVistor& visitor)
{
    visitor.dispatch(*this);
}

void KivoSupportData::accept(KivoNodeVistor* visitor)
{
    visitor->apply(*this);
}

void KivoSupportData::genBoundBox()
{
    if (!m_vertices)
        return;
    // Earlier extents stay in the box, so centring by it fits only a mesh's first fill.
    for (const QVector3D& v : qAsConst(*m_vertices))
        m_box.expandBy(v);
}

void KivoSupportData::correctVertexArray()
{
    if (!m_vertices || m_vertices->isEmpty())
        return;
    genBoundBox();
    // A box from (0, 0, 0) to (2, 4, 10) has its centre at (1, 2, 5); vertices and box shift by
    // that and span (-1, -2, -5) to (1, 2, 5). The nodes rely on this: they scale about the origin
    // and place it at the midpoint of their end points.
    const QVector3D center = (m_box.min + m_box.max) / 2.0f;
    for (QVector3D& v : *m_vertices)
        v -= center;
    m_box.min -= center;
    m_box.max -= center;
    dirtyBound();
}

KivoBoundingBoxf KivoSupportData::computeBoundingBox(const QMatrix4x4& matrix) const
{
    KivoBoundingBoxf box;
    if (m_vertices) {
        // Mapping each vertex, not the eight corners of the stored box, keeps the result tight
        // when the matrix turns the part.
        for (const QVector3D& vertex : *m_vertices)
            box.expandBy(matrix.map(vertex));
    }
    return box;
}

void KivoSupportData::finishMesh()
{
    auto welded = QSharedPointer<QVector<QVector3D>>::create();
    auto weldedIndices = QSharedPointer<QVector<unsigned int>>::create();
    const int corners = m_indices ? m_indices->size() : 0;
    // 170 triangles (510 corners) still take the scan, 171 (513) the functor. Missing vertices or
    // indices lead to empty welded arrays on either path, not to null ones.
    if (corners <= kSmallMeshCorners && m_vertices) {
        // Every head gets a mesh of its own, and the welding functor's hash grid costs far more
        // to set up than a scan of a hundred corners; the scan gives the same vertices (the
        // first stored within the tolerance wins) in the same order.
        welded->reserve(corners);
        weldedIndices->reserve(corners);
        const int count = m_vertices->size();
        for (int i = 0; i + 2 < corners; i += 3) {
            const unsigned int a = m_indices->at(i), b = m_indices->at(i + 1), c = m_indices->at(i + 2);
            // One bad index drops the whole triangle, which keeps the output a multiple of three
            // corners.
            if (a >= unsigned(count) || b >= unsigned(count) || c >= unsigned(count))
                continue;
            // Two triangles A B C and A C D of a quad bring six corners but store four vertices,
            // with indices 0 1 2 0 2 3. The corners keep their order, and so the winding the
            // normals follow.
            for (unsigned int corner : {a, b, c}) {
                const QVector3D& p = m_vertices->at(int(corner));
                int found = 0;
                while (found < welded->size() && !KivoVertexWeldMap::same(welded->at(found), p))
                    ++found;
                if (found == welded->size())
                    welded->append(p);
                weldedIndices->append(unsigned(found));
            }
        }
    } else {
        TriangleFunctor<KivoUnifyVertFunctor> weld;
        weld.outVertices = welded.data();
        weld.outIndices = weldedIndices.data();
        accept(static_cast<PrimitiveFunctor&>(weld));
    }
    setVertexArray(welded);
    setIndiceArray(weldedIndices);

    correctVertexArray();

    TriangleIndexFunctor<KivoGeneratePickColorFunctor> pick;
    auto colors = QSharedPointer<QVector<QVector4D>>::create();
    colors->reserve(weldedIndices->size());
    pick.outColors = colors.data();
    accept(static_cast<PrimitiveIndexFunctor&>(pick));
    setColorArray(colors);

    TriangleFunctor<KivoGenNormalFunctor> normal;
    auto normals = QSharedPointer<QVector<QVector3D>>::create();
    normals->reserve(weldedIndices->size());
    normal.outNormals = normals.data();
    accept(static_cast<PrimitiveFunctor&>(normal));
    setNormalArray(normals);

    // Welding has to come first: initDataFromStl() gives each corner an index of its own, and
    // without shared indices no two triangles would have an edge in common.
    TriangleIndexFunctor<KivoTopologyFunctor> topology;
    auto halfEdges = QSharedPointer<std::vector<HalfEdge>>::create();
    halfEdges->reserve(static_cast<size_t>(weldedIndices->size()));
    topology.halfEdges = halfEdges.data();
    topology.vertexCount = static_cast<unsigned int>(welded->size());
    accept(static_cast<PrimitiveIndexFunctor&>(topology));
    setHalfEdges(halfEdges);
}

bool KivoSupportData::initDataFromStl(KivoSupportData* target, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qCDebug(kivoSupport) << "open support File is error!";
    const qint64 size = file.size();
    char countBytes[4];
    if (!file.isOpen() || !file.seek(80) || file.read(countBytes, 4) != 4) {
        qCDebug(kivoSupport) << "ModelLoader: error reading binary header triangle count";
        return false;
    }
    const quint32 count = qFromLittleEndian<quint32>(countBytes);
    qCDebug(kivoSupport) << "ModelLoader: binary header triangle count: " << count;
    // Two triangles need 84 + 2 * 50 = 184 bytes. The 64-bit product keeps a huge count from
    // wrapping round and passing the test.
    if (size < kHeaderSize + kRecordSize * qint64(count)) {
        qCDebug(kivoSupport) << "support attachment not legal!";
        return false;
    }
    qCDebug(kivoSupport) << "support attachment file is legal!";

    // Records are read to the end of the file rather than count times, so whole records after
    // the counted ones are kept as triangles.
    const QByteArray body = file.readAll();
    // Rounded up so that a partial tail counts: 120 bytes give three records. The number only
    // sizes the reservations; the loop finds 20 bytes left for the third and fails.
    const qint64 records = (body.size() + kRecordSize - 1) / kRecordSize;
    auto vertices = QSharedPointer<QVector<QVector3D>>::create();
    auto indices = QSharedPointer<QVector<unsigned int>>::create();
    vertices->reserve(int(records * 3));
    indices->reserve(int(records * 3));
    unsigned int corner = 0;
    for (qint64 offset = 0; offset < body.size(); offset += kRecordSize) {
        if (body.size() - offset < kRecordFloats) {
            qCDebug(kivoSupport) << "ModelLoader: end of file before triangle done reading";
            return false;
        }
        // The stored normal (first three floats) plays no part: normals follow the winding.
        const char* record = body.constData() + offset + 12;
        for (int c = 0; c < 3; ++c, record += 12)
            vertices->append(QVector3D(floatAt(record), floatAt(record + 4), floatAt(record + 8)));
        indices->append(corner);
        indices->append(corner + 1);
        indices->append(corner + 2);
        corner += 3;
    }
    qCDebug(kivoSupport) << "read support File is finished";
    // The target is first touched here, after the last record, so a failed read leaves it as it
    // was.
    target->setVertexArray(vertices);
    target->setIndiceArray(indices);
    target->finishMesh();
    return true;
}

void KivoSupportData::formDrawBuffer(KivoSupportData* mesh)
{
    TriangleFunctor<CollectVertexesFunctor> collect;
    if (mesh->m_indices)
        collect.vertices.reserve(mesh->m_indices->size());
    mesh->accept(static_cast<PrimitiveFunctor&>(collect));
    mesh->initializeOpenGLFunctions();
    mesh->m_positionCount = collect.vertices.size();
    mesh->m_positionBuffer = upload(collect.vertices.constData(), mesh->m_positionCount);
    // Normals and colours already hold one entry per corner and go up unchanged; a missing array
    // becomes an empty buffer with count zero.
    mesh->m_normalCount = mesh->m_normals ? mesh->m_normals->size() : 0;
    mesh->m_normalBuffer = upload(mesh->m_normals ? mesh->m_normals->constData() : nullptr, mesh->m_normalCount);
    mesh->m_colorCount = mesh->m_colors ? mesh->m_colors->size() : 0;
    mesh->m_colorBuffer = upload(mesh->m_colors ? mesh->m_colors->constData() : nullptr, mesh->m_colorCount);
}

void KivoSupportData::draw(KivoRenderInfo& renderInfo)
{
    if (!m_vertices)
        return;
    QOpenGLShaderProgram* program = renderInfo.getProgram();
    if (!program)
        return;
    if (!m_uploaded) {
        formDrawBuffer(this);
        m_uploaded = true;
    }
    int count = std::min(m_indices ? m_indices->size() : 0, m_positionCount);
    struct Attribute
    {
        const char* name;
        QOpenGLBuffer* buffer;
        int components;
        int stride;
        int entries;
    };
    const Attribute attributes[] = {
        {"a_position", m_positionBuffer.data(), 3, 12, m_positionCount},
        {"a_normal", m_normalBuffer.data(), 3, 12, m_normalCount},
        {"a_color", m_colorBuffer.data(), 4, 16, m_colorCount},
    };
    // Only attributes the program uses limit the count: with 36 corners but 30 colours, a program
    // reading a_color draws 30, one without it all 36.
    for (const Attribute& attribute : attributes) {
        const int location = program->attributeLocation(attribute.name);
        if (location == -1)
            continue;
        // setAttributeBuffer() refers to the buffer bound at that moment, so each one is bound
        // first.
        attribute.buffer->bind();
        program->enableAttributeArray(location);
        program->setAttributeBuffer(location, GL_FLOAT, 0, attribute.components, attribute.stride);
        // An array shorter than the triangle list would make the driver read past the buffer.
        count = std::min(count, attribute.entries);
    }
    if (count > 0)
        glDrawArrays(GL_TRIANGLES, 0, count);
}
