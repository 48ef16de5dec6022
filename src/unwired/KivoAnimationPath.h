#pragma once
// Control points (position, rotation, scale) keyed by time, with interpolation between them and
// three loop modes. Nothing in the application drives a path yet.
#include <QQuaternion>
#include <QVector3D>

#include <map>

class KivoAnimationPath
{
public:
    enum LoopMode
    {
        SWING = 0,
        LOOP = 1,
        NO_LOOPING = 2
    };

    class ControlPoint
    {
    public:
        ControlPoint() = default;
        ControlPoint(const QVector3D& position, const QQuaternion& rotation, const QVector3D& scale)
            : position(position)
            , rotation(rotation)
            , scale(scale)
        {
        }

        QVector3D position{0.0f, 0.0f, 0.0f};
        QQuaternion rotation; // the identity
        QVector3D scale{1.0f, 1.0f, 1.0f};
    };

    // Any value other than SWING and LOOP means no looping.
    void setLoopMode(int mode) { m_loopMode = mode; }
    int getLoopMode() const { return m_loopMode; }

    // Stores the point under the time, replacing a point of the same time.
    void insert(double time, const ControlPoint& point);

    // The point at `time`: false without control points, and false for a query past the last key
    // once one such query has returned the last point (the flag is never cleared); otherwise
    // true with `point` filled (the first point at or before the first key, positions and
    // scales interpolated linearly and rotations spherically between keys).
    bool getInterpolatedControlPoint(double time, ControlPoint& point) const;

private:
    // A new path loops: the mode nothing else asks for is the one a camera turntable wants.
    int m_loopMode = LOOP;
    std::map<double, ControlPoint> m_points;
    mutable bool m_pastEnd = false;
};
