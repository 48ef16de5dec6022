#pragma once
// A candidate touch point of automatic generation: a point on the model's surface and the surface
// normal there, both in world coordinates (millimetres). Held by QSharedPointer; both vectors start
// at zero.
#include <QVector3D>

class TouchPoint
{
public:
    QVector3D getTouchPoint() const { return m_touchPoint; }
    void setTouchPoint(const QVector3D& point) { m_touchPoint = point; }
    QVector3D getNormal() const { return m_normal; }
    void setNormal(const QVector3D& normal) { m_normal = normal; }

private:
    QVector3D m_touchPoint;
    QVector3D m_normal;
};
