/*
 * Computes the point and world normal where the mouse ray meets one triangle, which the id colour
 * names, so no search over the mesh is needed. Visiting an instance stores its local-to-world
 * matrix and descends; the data node below then uses that matrix. The window matrix, mouse
 * position and colour must be set before the traversal.
 */
#include "KivoTriangleIntersectVistor.h"

#include "KivoGeometryUtils.h"
#include "KivoModelData.h"
#include "KivoModelInstance.h"
#include "KivoSupportData.h"
#include "KivoSupportInstance.h"

#include <QMatrix3x3>
#include <QVector4D>

KivoTriangleIntersectVistor::KivoTriangleIntersectVistor()
    : KivoNodeVistor(VisitChildren)
{
}

void KivoTriangleIntersectVistor::setMVPWMatrix(const QMatrix4x4& matrix)
{
    inverseMVPWMatrix = matrix.inverted();
}

void KivoTriangleIntersectVistor::apply(KivoModelInstance& node)
{
    // Cleared so that nothing of a previously visited instance's matrix carries over.
    localToWorld.setToIdentity();
    node.computeLocalToWorldMatrix(localToWorld);
    traverse(node);
}

void KivoTriangleIntersectVistor::apply(KivoSupportInstance& node)
{
    localToWorld.setToIdentity();
    node.computeLocalToWorldMatrix(localToWorld);
    traverse(node);
}

void KivoTriangleIntersectVistor::apply(KivoModelData& node)
{
    intersectTriangle(node.getVertexArray(), node.getNormalArray(), node.getIndexArray());
}

void KivoTriangleIntersectVistor::apply(KivoSupportData& node)
{
    intersectTriangle(node.getVertexArray(), node.getNormalArray(), node.getIndexArray());
}

void KivoTriangleIntersectVistor::intersectTriangle(const QVector<QVector3D>* vertices,
                                                    const QVector<QVector3D>* normals,
                                                    const QVector<unsigned int>* indices)
{
    if (!vertices || !normals || !indices || !triangleColor.isValid())
        return;
    // The id colour is the triangle number in 24 bits; a colour beyond the mesh (white, the
    // clear colour, is 16 777 215) names nothing here.
    const qint64 triangle = qint64(triangleColor.red()) + 256 * qint64(triangleColor.green()) +
                            65536 * qint64(triangleColor.blue());
    // Colour (2, 1, 0) is triangle 2 + 256 = 258, whose first corner is entry 774 of the index
    // array.
    const qint64 corner = 3 * triangle;
    if (corner >= indices->size() || corner >= normals->size())
        return;
    const unsigned int first = (*indices)[int(corner)];
    if (first >= unsigned(vertices->size()))
        return;

    const QVector3D v = localToWorld.map((*vertices)[int(first)]);
    // Normals are read by corner number, vertices through the index array. One corner is enough,
    // since a point and a normal fix the plane.
    const QVector3D n = (*normals)[int(corner)];
    // The normal matrix keeps the normal perpendicular under scaling and turns it with a mirror.
    const QMatrix3x3 m = localToWorld.normalMatrix();
    const QVector3D worldNormal(m(0, 0) * n.x() + m(0, 1) * n.y() + m(0, 2) * n.z(),
                                m(1, 0) * n.x() + m(1, 1) * n.y() + m(1, 2) * n.z(),
                                m(2, 0) * n.x() + m(2, 1) * n.y() + m(2, 2) * n.z());

    // The plane is n·p + d = 0 with d = -v·n: v (0, 0, 5) and n (0, 0, 1) give (0, 0, 1, -5).
    const QVector4D plane(worldNormal, -QVector3D::dotProduct(v, worldNormal));
    const float x = float(mousePos.x());
    const float y = float(mousePos.y());
    // Window depths 0 and 1 are the near and far ends of the ray under the mouse.
    const QVector3D nearPoint = inverseMVPWMatrix.map(QVector3D(x, y, 0.0f));
    const QVector3D farPoint = inverseMVPWMatrix.map(QVector3D(x, y, 1.0f));
    KivoGeometryUtils::getPlaneLineIntersection(plane, nearPoint, farPoint, intersection);
    // Not rescaled to unit length: under a uniform scale of 2 a unit normal comes out with length
    // 0.5.
    normal = worldNormal;
    found = true;
}
