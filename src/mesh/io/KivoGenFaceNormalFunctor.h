#pragma once
// Operator of TriangleFunctor that appends one unit face normal per triangle; a triangle
// without area gets the zero vector.
#include <QVector>
#include <QVector3D>

class KivoGenFaceNormalFunctor
{
public:
    QVector<QVector3D>* faceNormals = nullptr;

    void operator()(const QVector3D& a, const QVector3D& b, const QVector3D& c)
    {
        faceNormals->append(QVector3D::crossProduct(b - a, c - a).normalized());
    }
};
