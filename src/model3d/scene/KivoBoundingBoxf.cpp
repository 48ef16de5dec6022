/*
 * Grows, measures and compares axis-aligned boxes, with inverted corners standing for an empty
 * box. center() and size() do plain arithmetic, so check isValid() first where a box may be empty.
 */
#include "KivoBoundingBoxf.h"

#include <cfloat>

KivoBoundingBoxf::KivoBoundingBoxf()
{
    init();
}

KivoBoundingBoxf::KivoBoundingBoxf(const QVector3D& minCorner, const QVector3D& maxCorner)
    : min(minCorner), max(maxCorner)
{
}

void KivoBoundingBoxf::init()
{
    min = QVector3D(FLT_MAX, FLT_MAX, FLT_MAX);
    max = QVector3D(-FLT_MAX, -FLT_MAX, -FLT_MAX);
}

bool KivoBoundingBoxf::isValid() const
{
    // Equal corners pass, so a box around a single point is valid.
    return min.x() <= max.x() && min.y() <= max.y() && min.z() <= max.z();
}

void KivoBoundingBoxf::expandBy(const QVector3D& point)
{
    // Both corners are tested because the first point sets both: adding (1, 2, 3) to an empty box
    // makes min and max (1, 2, 3).
    min.setX(qMin(min.x(), point.x()));
    min.setY(qMin(min.y(), point.y()));
    min.setZ(qMin(min.z(), point.z()));
    max.setX(qMax(max.x(), point.x()));
    max.setY(qMax(max.y(), point.y()));
    max.setZ(qMax(max.z(), point.z()));
}

void KivoBoundingBoxf::expandBy(const KivoBoundingBoxf& other)
{
    // Otherwise an empty box's min of +FLT_MAX would become this box's max.
    if (!other.isValid())
        return;
    expandBy(other.min);
    expandBy(other.max);
}

QVector3D KivoBoundingBoxf::center() const
{
    return (min + max) * 0.5f;
}

QVector3D KivoBoundingBoxf::size() const
{
    // For the empty box this overflows to minus infinity on each axis.
    return max - min;
}

bool KivoBoundingBoxf::operator==(const KivoBoundingBoxf& other) const
{
    // QVector3D's own operator== is fuzzy; boxes compare exactly so the empty box stays distinct.
    return min.x() == other.min.x() && min.y() == other.min.y() && min.z() == other.min.z()
        && max.x() == other.max.x() && max.y() == other.max.y() && max.z() == other.max.z();
}
