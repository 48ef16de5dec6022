#pragma once
// Operator of TriangleFunctor that appends the unit face normal once per corner; a degenerate
// triangle gets a zero normal.
#include <QVector3D>
#include <QVector>

class KivoGenNormalFunctor
{
public:
    QVector<QVector3D>* outNormals = nullptr;

    static QVector3D normalOf(const QVector3D& p, const QVector3D& q, const QVector3D& r)
    {
        QVector3D n = QVector3D::crossProduct(q - p, r - p);
        n.normalize();
        return n;
    }

    void operator()(const QVector3D& p, const QVector3D& q, const QVector3D& r)
    {
        const QVector3D n = normalOf(p, q, r);
        outNormals->append(n);
        outNormals->append(n);
        outNormals->append(n);
    }
};
