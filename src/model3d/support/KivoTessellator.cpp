/*
 * Runs polygons through GLU with the address of each point as its identity. The addresses go in
 * with addVertex, come back through the static callbacks into lists of primitives, and
 * collectTessellation turns them into indices. A run has to go begin, contours, end, collect, in
 * that order. Coordinate copies, primitives and combined points belong to this object until the
 * next reset or its destruction.
 */
#include "KivoTessellator.h"

#include <QHash>

KivoTessellator::KivoTessellator()
    : m_tess(gluNewTess())
{
    if (!m_tess)
        return;
    // The _DATA callbacks receive the polygon pointer given to gluTessBeginPolygon, which is how
    // these static functions find their object.
    gluTessCallback(m_tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(&vertexCallback));
    gluTessCallback(m_tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(&beginCallback));
    gluTessCallback(m_tess, GLU_TESS_END_DATA, reinterpret_cast<_GLUfuncptr>(&endCallback));
    gluTessCallback(m_tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(&combineCallback));
    gluTessCallback(m_tess, GLU_TESS_ERROR_DATA, reinterpret_cast<_GLUfuncptr>(&errorCallback));
}

KivoTessellator::~KivoTessellator()
{
    if (m_tess)
        gluDeleteTess(m_tess);
    reset();
}

void KivoTessellator::reset()
{
    // The lists hold bare pointers, so the objects are deleted before the lists are emptied. Index
    // lists in `results` are shared and survive if a caller still holds them.
    for (GLdouble* coordinates : qAsConst(m_coordinateCopies))
        delete[] coordinates;
    for (TessPrimitive* primitive : qAsConst(m_primitives))
        delete primitive;
    for (QVector3D* point : qAsConst(m_combinedVertices))
        delete point;
    m_coordinateCopies.resize(0);
    m_primitives.resize(0);
    m_combinedVertices.resize(0);
    results.clear();
}

void KivoTessellator::retessellatePolygons(const QSharedPointer<QVector<QVector3D>>& points,
                                           const QVector<QSharedPointer<QVector<unsigned int>>>& contours)
{
    beginTessellation();
    // Addresses into the array identify the vertices: detach it once, before taking any.
    QVector3D* data = points->data();
    const unsigned int count = unsigned(points->size());
    for (const QSharedPointer<QVector<unsigned int>>& contour : contours) {
        if (!contour || contour->size() < 3)
            continue;
        beginContour();
        // An index outside the array becomes null, which addVertex drops: with 4 points, the
        // contour 0, 1, 7, 2 is fed as 0, 1, 2.
        for (unsigned int index : qAsConst(*contour))
            addVertex(index < count ? data + index : nullptr);
        endContour();
    }
    endTessellation();
    collectTessellation(points);
}

void KivoTessellator::beginTessellation()
{
    // Comes before the tessellator check, so old results disappear even when no new ones can be
    // made.
    reset();
    if (!m_tess)
        return;
    // Both public settings are read here, so a change counts from the next run. With boundaryOnly
    // set, GLU delivers outlines as line loops instead of triangles.
    gluTessProperty(m_tess, GLU_TESS_WINDING_RULE, windingRule);
    gluTessProperty(m_tess, GLU_TESS_BOUNDARY_ONLY, boundaryOnly ? 1.0 : 0.0);
    gluTessBeginPolygon(m_tess, this);
}

void KivoTessellator::beginContour()
{
    if (m_tess)
        gluTessBeginContour(m_tess);
}

void KivoTessellator::addVertex(QVector3D* point)
{
    if (!point || !m_tess)
        return;
    // GLU keeps the coordinate pointer until the polygon ends, so the doubles need storage that
    // outlives this call; reset frees them. `point` is what vertexCallback gets back.
    GLdouble* coordinates = new GLdouble[3]{point->x(), point->y(), point->z()};
    m_coordinateCopies.append(coordinates);
    gluTessVertex(m_tess, coordinates, point);
}

void KivoTessellator::endContour()
{
    if (m_tess)
        gluTessEndContour(m_tess);
}

void KivoTessellator::endTessellation()
{
    // Once this returns, the callbacks have delivered all primitives and combined points of the
    // run.
    if (m_tess)
        gluTessEndPolygon(m_tess);
}

void KivoTessellator::collectTessellation(const QSharedPointer<QVector<QVector3D>>& points)
{
    QHash<const QVector3D*, unsigned int> indexOf;
    indexOf.reserve(points->size() + m_combinedVertices.size());
    // constData does not detach, so these are the same addresses that were handed to GLU.
    const QVector3D* data = points->constData();
    for (int i = 0; i < points->size(); ++i)
        indexOf.insert(data + i, unsigned(i));
    // Appending may move the array; every address is mapped before that.
    unsigned int next = unsigned(points->size());
    // Combined points are numbered in the order in which they are appended below: after 4 original
    // points the first gets index 4, the second 5.
    for (const QVector3D* combined : qAsConst(m_combinedVertices))
        indexOf.insert(combined, next++);
    for (const QVector3D* combined : qAsConst(m_combinedVertices))
        points->append(*combined);
    for (const TessPrimitive* primitive : qAsConst(m_primitives)) {
        auto indices = QSharedPointer<QVector<unsigned int>>::create();
        indices->reserve(primitive->vertices.size());
        for (QVector3D* vertex : primitive->vertices)
            indices->append(indexOf.value(vertex, 0u));
        results.append(TessellatedPrimitive{int(primitive->type), indices});
    }
}

void KivoTessellator::begin(GLenum type)
{
    m_primitives.append(new TessPrimitive{type, {}});
}

void KivoTessellator::vertex(QVector3D* point)
{
    // A vertex belongs to the primitive opened last, as GLU finishes one before it begins the
    // next.
    if (!m_primitives.isEmpty())
        m_primitives.last()->vertices.append(point);
}

void KivoTessellator::combine(QVector3D* point)
{
    m_combinedVertices.append(point);
}

void GLAPIENTRY KivoTessellator::vertexCallback(void* vertexData, void* polygonData)
{
    static_cast<KivoTessellator*>(polygonData)->vertex(static_cast<QVector3D*>(vertexData));
}

void GLAPIENTRY KivoTessellator::beginCallback(GLenum type, void* polygonData)
{
    static_cast<KivoTessellator*>(polygonData)->begin(type);
}

// Nothing to close: the next begin simply starts a new list.
void GLAPIENTRY KivoTessellator::endCallback(void*)
{
}

void GLAPIENTRY KivoTessellator::combineCallback(GLdouble coords[3], void* [4], GLfloat[4], void** outData,
                                                 void* polygonData)
{
    // GLU hands the pointer stored in outData back as vertex data, so the point must stay alive
    // until collected. Only the position is kept; neighbours and weights are not needed for it.
    QVector3D* point = new QVector3D(float(coords[0]), float(coords[1]), float(coords[2]));
    *outData = point;
    static_cast<KivoTessellator*>(polygonData)->combine(point);
}

void GLAPIENTRY KivoTessellator::errorCallback(GLenum, void*)
{
}
