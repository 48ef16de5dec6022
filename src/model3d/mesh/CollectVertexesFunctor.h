#pragma once
// Operator of TriangleFunctor that de-indexes a mesh: three positions per triangle, in order.
#include <QVector>
#include <QVector3D>

class CollectVertexesFunctor
{
public:
    QVector<QVector3D> vertices;

    void operator()(const QVector3D& a, const QVector3D& b, const QVector3D& c)
    {
        vertices.append(a);
        vertices.append(b);
        vertices.append(c);
    }
};
