#pragma once
// Double-precision 3-vector for the intersection arithmetic of the projectors and geometry
// utilities: the inputs are single-precision points, but the differences of near and far points
// lose too much in float.
#include <QVector3D>
#include <cmath>

struct KivoDVec3
{
    double x = 0.0, y = 0.0, z = 0.0;

    KivoDVec3() = default;
    KivoDVec3(double ax, double ay, double az) : x(ax), y(ay), z(az) {}
    explicit KivoDVec3(const QVector3D& v) : x(v.x()), y(v.y()), z(v.z()) {}

    QVector3D toVector3D() const { return QVector3D(float(x), float(y), float(z)); }

    KivoDVec3 operator+(const KivoDVec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    KivoDVec3 operator-(const KivoDVec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    KivoDVec3 operator*(double s) const { return {x * s, y * s, z * s}; }
    double dot(const KivoDVec3& o) const { return x * o.x + y * o.y + z * o.z; }
    KivoDVec3 cross(const KivoDVec3& o) const
    {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
    double lengthSquared() const { return dot(*this); }
    double length() const { return std::sqrt(lengthSquared()); }
    // The zero vector stays zero rather than becoming NaN.
    KivoDVec3 normalized() const
    {
        const double len = length();
        return len > 0.0 ? *this * (1.0 / len) : KivoDVec3();
    }
};
