/*
 * Filters points by distance and direction. Its stores work apart from one another: images, points
 * by face, real 3D points by face with a normal, and a flat list of extra points. The face number
 * only files a point, and the distance tests run across the points of all faces. The extra points
 * and their normals sit in two lists matched by index, so the two must change together.
 */
#include "KivoEffectiveRect.h"

void KivoEffectiveRect::addImage(const QImage& image)
{
    if (!m_images.contains(image))
        m_images.append(image);
}

bool KivoEffectiveRect::EffectiveImagePixel(const QImage& image) const
{
    return !m_images.contains(image);
}

void KivoEffectiveRect::addEffectivePoint(long face, const QVector3D& point)
{
    // QMap makes an empty entry for a face not seen before, and the reference lets the append land
    // in the map itself.
    QVector<QVector3D>& points = m_effectivePoints[face];
    if (!points.contains(point))
        points.append(point);
}

void KivoEffectiveRect::addEffectiveReal3DPoint(long face, const QVector3D& point, const QVector3D& normal)
{
    QVector<QVector3D>& points = m_effectiveReal3DPoints[face];
    if (points.contains(point))
        return;
    points.append(point);
    // One normal serves the whole face, so the latest new point sets it; a repeated point has
    // returned above and leaves it as it was.
    m_faceIndexToNormals[face] = normal;
}

bool KivoEffectiveRect::EffectiveRealPoint(long, const QVector3D& p, float r) const
{
    if (m_effectiveReal3DPoints.isEmpty())
        return true;
    // With r = 5 the limit is 4: a stored point at distance 4 still blocks p, one at 4.1 does not.
    const double limit = 0.8 * double(r);
    for (const QVector<QVector3D>& points : m_effectiveReal3DPoints) {
        for (const QVector3D& q : points) {
            if (double(q.distanceToPoint(p)) <= limit)
                return false;
        }
    }
    return true;
}

bool KivoEffectiveRect::EffectiveRealPoint(long, const QVector3D& p, float r, QVector<QVector3D>& near) const
{
    if (m_effectiveReal3DPoints.isEmpty())
        return true;
    const double limit = 0.8 * double(r);
    for (const QVector<QVector3D>& points : m_effectiveReal3DPoints) {
        for (const QVector3D& q : points) {
            if (double(q.distanceToPoint(p)) <= limit)
                near.append(q);
        }
    }
    return near.isEmpty();
}

void KivoEffectiveRect::addOtherValid3DPoint(const QVector3D& p, const QPointF&, float radius, float, float,
                                             const QMatrix4x4&, const QMatrix4x4&, const QRect&,
                                             const QVector3D& normal)
{
    if (m_otherValidPoints.contains(p))
        return;
    // The dot product is the negated Z of the normal, which equals the cosine of the angle to
    // straight down only for a unit normal.
    if (QVector3D::dotProduct(normal, QVector3D(0, 0, -1)) < 0.5f)
        return;
    const double limit = 2.0 * double(radius);
    // Higher points are gathered first and removed after the loop, because a later point that is
    // no higher may still turn p down, and the lists must then be unchanged.
    QList<QVector3D> higher;
    for (const QVector3D& q : qAsConst(m_otherValidPoints)) {
        if (double(q.distanceToPoint(p)) > limit)
            continue;
        // A neighbour at equal height counts as no higher, so the earlier point stays.
        if (q.z() > p.z())
            higher.append(q);
        else
            return;
    }
    for (const QVector3D& q : qAsConst(higher)) {
        const int index = m_otherValidPoints.indexOf(q);
        if (index < 0)
            continue;
        m_otherValidPoints.removeAt(index);
        m_otherValidNormals.removeAt(index);
    }
    m_otherValidPoints.append(p);
    m_otherValidNormals.append(normal);
}

QVector3D KivoEffectiveRect::getPointNormal(const QVector3D& p) const
{
    const int index = m_otherValidPoints.indexOf(p);
    if (index < 0)
        return QVector3D(0, 0, -1);
    return m_otherValidNormals[index].normalized();
}
