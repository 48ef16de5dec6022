#pragma once
// Static intersection and point-in-triangle tests shared by picking, dragging and support
// placement. Every test returns false instead of producing a non-finite point; the out
// arguments are written only on success unless stated.
#include <QVector3D>
#include <QVector4D>

#include "KivoSphere.h"

class KivoGeometryUtils
{
public:
    // Plane (a, b, c, d) and the line through p1 and p2. False when the line is within 0.001 of
    // parallel (|normal · (p2 - p1)| < 0.001).
    static bool getPlaneLineIntersection(const QVector4D& plane, const QVector3D& p1,
                                         const QVector3D& p2, QVector3D& out);
    // The plane of triangle abc. With checkInside the result is also false when the hit lies
    // outside the triangle (out is written all the same). A degenerate triangle gives false.
    static bool getPlaneLineIntersection(const QVector3D& a, const QVector3D& b, const QVector3D& c,
                                         const QVector3D& p1, const QVector3D& p2, QVector3D& out,
                                         bool checkInside);
    // The plane through pointOnPlane with the given normal.
    static bool getPlaneLineIntersection(const QVector3D& pointOnPlane, const QVector3D& normal,
                                         const QVector3D& p1, const QVector3D& p2, QVector3D& out);

    // Barycentric test; vertices and edges count as inside; a degenerate triangle contains nothing.
    static bool isPointinTriangle(const QVector3D& a, const QVector3D& b, const QVector3D& c,
                                  const QVector3D& p);
    // Same-side test on all three edges.
    static bool isPointinTriangle1(const QVector3D& a, const QVector3D& b, const QVector3D& c,
                                   const QVector3D& p);
    // True when c and p lie on the same side of the line ab (or on it).
    static bool isSameSide(const QVector3D& a, const QVector3D& b, const QVector3D& c,
                           const QVector3D& p);

    // The line through p1 and p2 against the sphere: false when it misses. first is the entry
    // point in the direction p1 to p2, second the exit point. p1 = p2 tests the point p1 alone.
    static bool getSphereLineIntersection(const KivoSphere& sphere, const QVector3D& p1,
                                          const QVector3D& p2, QVector3D& first, QVector3D& second);
};
