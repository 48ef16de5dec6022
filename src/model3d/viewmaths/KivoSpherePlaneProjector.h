#pragma once
// Projects window points onto the front of a sphere, or, off its silhouette, onto the plane
// through its centre that faces the eye (the rotation gizmo's drag surface).
#include "KivoProjector.h"
#include "KivoSphere.h"

#include <QVector4D>

class KivoSpherePlaneProjector : public KivoProjector
{
public:
    KivoSpherePlaneProjector() = default;
    explicit KivoSpherePlaneProjector(const KivoSphere& sphere) : sphere(sphere) {}

    void setSphere(const KivoSphere& s) { sphere = s; }
    const KivoSphere& getSpere() const { return sphere; }

    // Always true. out is left unchanged only when the ray under the point has zero length
    // (a singular matrix).
    bool project(const QPoint& windowPoint, QVector3D& out) override;

    static bool getSphereLineIntersection(const KivoSphere& sphere, const QVector3D& p1,
                                          const QVector3D& p2, QVector3D& first, QVector3D& second);
    // False only when the line is exactly parallel to the plane; out is then unchanged.
    static bool getPlaneLineIntersection(const QVector4D& plane, const QVector3D& p1,
                                         const QVector3D& p2, QVector3D& out);
    // The plane with normal n through p: (n, −(n·p)).
    static QVector4D getOrientedEyePlane(const QVector3D& n, const QVector3D& p);

private:
    KivoSphere sphere;
};
