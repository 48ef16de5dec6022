#pragma once
// Projects window points onto a plane (a, b, c, d): a·x + b·y + c·z + d = 0, normal (a, b, c).
#include "KivoProjector.h"

#include <QVector4D>

class KivoPlaneProjector : public KivoProjector
{
public:
    KivoPlaneProjector() = default;
    explicit KivoPlaneProjector(const QVector4D& plane) : plane(plane) {}

    void setPlane(const QVector4D& p) { plane = p; }
    const QVector4D& getPlane() const { return plane; }

    // True when the ray meets the plane from the side its normal points to, out the hit. When
    // the plane is seen from behind or nearly edge-on (|normal · ray| <= 50, the ray spanning
    // the whole depth range), false and out is the ray's point nearest the origin.
    bool project(const QPoint& windowPoint, QVector3D& out) override;
    // hit is always the line's meeting point with the plane (the nearest point when the line is
    // exactly parallel), nearest the line's point nearest the origin. True only when the ray
    // runs downwards (dir.z <= 0) and is not nearly edge-on.
    virtual bool project(const QPoint& windowPoint, QVector3D& hit, QVector3D& nearest);
    // The line under the window point met with the plane; (0, 0, 0) when parallel.
    QVector3D project(const QPoint& windowPoint);

    // p1 + t·(p2 − p1) on the plane; (0, 0, 0) when the line is parallel to it.
    static QVector3D intersect(const QVector4D& plane, const QVector3D& p1, const QVector3D& p2);
    // The rules of the two project overloads for the line through p1 (near) and p2 (far).
    static bool getPlaneLineIntersection(const QVector4D& plane, const QVector3D& p1,
                                         const QVector3D& p2, QVector3D& out);
    static bool getPlaneLineIntersection(const QVector4D& plane, const QVector3D& p1,
                                         const QVector3D& p2, QVector3D& hit, QVector3D& nearest);

private:
    QVector4D plane;
};
