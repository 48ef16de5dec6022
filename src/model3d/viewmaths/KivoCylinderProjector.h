#pragma once
// Projects window points for a drag about a cylinder's axis (a rotation ring of the gizmo).
// Seen from the side, points go onto the plane that holds the cylinder's far surface line and
// faces away from the eye; seen within about 18 degrees of the axis, onto the plane across the
// axis through the centre.
#include "KivoCylinder.h"
#include "KivoProjector.h"
#include "KivoCylinderAxes.h"

#include <QQuaternion>
#include <QVector4D>

class KivoCylinderProjector : public KivoProjector
{
public:
    KivoCylinderProjector() = default;
    explicit KivoCylinderProjector(const KivoCylinder& cylinder) : cylinder(cylinder) {}

    void setCylinder(const KivoCylinder& c) { cylinder = c; }
    const KivoCylinder& getCylinder() const { return cylinder; }
    // X, Y or Z; any other value keeps the current axis.
    void setCylinderAxis(KivoCylinderAxes::CylinderAxis cylinderAxis);
    const QVector3D& getAxis() const { return axis; }
    const QVector4D& getIntersectionPlane() const { return intersectionPlane; }
    bool isParallelPlane() const { return parallelPlane; }

    // Always true; out is left unchanged when the ray is exactly parallel to the chosen plane.
    bool project(const QPoint& windowPoint, QVector3D& out) override;

    // Chooses the drag plane for a ray direction; sets lineStart, lineEnd and parallelPlane.
    QVector4D computeIntersectionPlane(const QVector3D& rayDirection, const QVector3D& axis,
                                       const KivoCylinder& cylinder);
    // Closest point to p on the line ab; false (out unchanged) when a and b nearly coincide.
    static bool computeClosestPointOnLine(const QVector3D& a, const QVector3D& b,
                                          const QVector3D& p, QVector3D& out);
    // False only when the line is exactly parallel to the plane; out is then unchanged.
    static bool getPlaneLineIntersection(const QVector4D& plane, const QVector3D& p1,
                                         const QVector3D& p2, QVector3D& out);
    // The turn between two projected drag points, for the plane chosen by the last projection.
    // Identity when the points give no defined turn (coincident with the centre, zero radius).
    QQuaternion getRotation(const QVector3D& p1, const QVector3D& p2) const;

private:
    KivoCylinder cylinder;
    QVector3D lineStart;
    QVector3D lineEnd;
    QVector4D intersectionPlane;
    bool parallelPlane = false;
    QVector3D axis = QVector3D(0.0f, 0.0f, 1.0f);
};
