/*
 * Derives a triangle's unit normal from its vertex order and detects triangles that have
 * collapsed.
 */
#include "KivoTriangle3D.h"

#include "KivoSliceGeometry.h"

#include <algorithm>

void KivoTriangle3D::UpdateNormalFromGeom()
{
    normal = QVector3D::crossProduct(vertex[1] - vertex[0], vertex[2] - vertex[0]).normalized();
}

bool KivoTriangle3D::IsBad() const
{
    QVector3D low = vertex[0], high = vertex[0];
    for (const QVector3D& v : vertex) {
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = std::min(low[axis], v[axis]);
            high[axis] = std::max(high[axis], v[axis]);
        }
    }
    if (low.isNull() || high.isNull())
        return false;
    // low and high are opposite corners of the bounding box, so a long thin triangle is not bad
    // even when its area is zero.
    return IsZero(Distance3D(low, high), 1e-5f);
}

bool KivoTriangle3D::IsOverLap(KivoTriangle3D*) const
{
    return false;
}
