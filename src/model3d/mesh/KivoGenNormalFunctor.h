#pragma once
// Operator of TriangleFunctor that appends the unit face normal once per corner; a degenerate
// triangle gets a zero normal.
#include <QVector3D>
#include <QVector>
#include <QtGlobal>

#include <cmath>

class KivoGenNormalFunctor
{
public:
    QVector<QVector3D>* outNormals = nullptr;

    // QVector3D::crossProduct(q - p, r - p), normalized. Qt's two functions are calls into its
    // library, and a dense scan's load makes a million normals, so their arithmetic is written out
    // here, in the same order and precision, to be inlined: the bits are Qt's (the tests hold them
    // to it). Like QVector3D::normalize, a vector of about unit length or about none stays as it is.
    static QVector3D normalOf(const QVector3D& p, const QVector3D& q, const QVector3D& r)
    {
        const float ux = q.x() - p.x(), uy = q.y() - p.y(), uz = q.z() - p.z();
        const float vx = r.x() - p.x(), vy = r.y() - p.y(), vz = r.z() - p.z();
        const float x = uy * vz - uz * vy, y = uz * vx - ux * vz, z = ux * vy - uy * vx;
        const double squared = double(x) * double(x) + double(y) * double(y) + double(z) * double(z);
        if (qFuzzyIsNull(squared - 1.0f) || qFuzzyIsNull(squared))
            return QVector3D(x, y, z);
        const double length = std::sqrt(squared);
        return QVector3D(float(double(x) / length), float(double(y) / length), float(double(z) / length));
    }

    void operator()(const QVector3D& p, const QVector3D& q, const QVector3D& r)
    {
        const QVector3D n = normalOf(p, q, r);
        outNormals->append(n);
        outNormals->append(n);
        outNormals->append(n);
    }
};
