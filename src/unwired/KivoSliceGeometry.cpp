/*
 * Answers geometric questions about points, segments and vectors from the arguments alone, without
 * shared state; the closeness tests take their tolerance from the caller, while
 * SegmentIntersection has a fixed limit for parallel lines.
 */
#include "KivoSliceGeometry.h"

#include "KivoSegment.h"

#include <algorithm>
#include <cmath>

bool IsZero(float value, float tolerance)
{
    return std::fabs(value) <= tolerance;
}

bool PointsShare(QVector2D a, QVector2D b, float tolerance)
{
    return std::fabs(b.x() - a.x()) <= tolerance && std::fabs(b.y() - a.y()) <= tolerance;
}

int PointLineCompare(QVector2D origin, QVector2D direction, QVector2D point)
{
    // For a unit direction the cross product is the signed distance from the line, and ceil makes
    // the test uneven: 0.2 to the left gives -1, 0.5 to the right gives 0, and 1.5 to the right
    // gives 1.
    const QVector2D d = point - origin;
    return int(-std::ceil(direction.x() * d.y() - direction.y() * d.x()));
}

bool SegmentIntersection(QVector2D& out, QVector2D a1, QVector2D a2, QVector2D b1, QVector2D b2)
{
    const float x1 = a1.x(), y1 = a1.y(), x2 = a2.x(), y2 = a2.y();
    const float x3 = b1.x(), y3 = b1.y(), x4 = b2.x(), y4 = b2.y();
    const float d = (x1 - x2) * (y3 - y4) - (y1 - y2) * (x3 - x4);
    if (std::fabs(d) < 1e-5f)
        return false;
    // For (0, 0)-(2, 2) and (0, 2)-(2, 0), d is -8, u is 0 and w is -4, which gives the point (1,
    // 1).
    const float u = x1 * y2 - y1 * x2;
    const float w = x3 * y4 - y3 * x4;
    const float x = ((x3 - x4) * u - (x1 - x2) * w) / d;
    const float y = (u * (y3 - y4) - (y1 - y2) * w) / d;
    auto within = [](float v, float a, float b) { return v >= std::min(a, b) && v <= std::max(a, b); };
    if (!within(x, x1, x2) || !within(x, x3, x4) || !within(y, y1, y2) || !within(y, y3, y4))
        return false;
    out = QVector2D(x, y);
    return true;
}

bool SegmentsAffiliated(KivoSegment* s, KivoSegment* t, float tolerance)
{
    return Distance2D(t->p1, s->p2) < tolerance || Distance2D(t->p1, s->p1) < tolerance
        || Distance2D(t->p2, s->p2) < tolerance || Distance2D(t->p2, s->p1) < tolerance;
}

float Distance2D(QVector2D a, QVector2D b)
{
    const double dx = double(b.x()) - a.x(), dy = double(b.y()) - a.y();
    return float(std::sqrt(dx * dx + dy * dy));
}

float Distance3D(QVector3D a, QVector3D b)
{
    const double dx = double(b.x()) - a.x(), dy = double(b.y()) - a.y(), dz = double(b.z()) - a.z();
    return float(std::sqrt(dx * dx + dy * dy + dz * dz));
}

bool VectorComponentsEqual(QVector3D& v)
{
    return v.x() == v.y() && v.y() == v.z();
}

float VectorMaxComponentLength(QVector3D v)
{
    return std::max({std::fabs(v.x()), std::fabs(v.y()), std::fabs(v.z())});
}

float MinAngleBetweenVectors(QVector3D a, QVector3D b)
{
    // Rounding can push the dot product of unit vectors just past 1, where acos gives NaN, so it
    // is clamped first.
    return std::acos(std::clamp(QVector3D::dotProduct(a, b), -1.0f, 1.0f));
}
