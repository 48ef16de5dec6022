#pragma once
// Operator of TriangleIndexFunctor that adds face normal k to the normals of triangle k's three
// vertices (k counts the triangles seen), unweighted by area.
#include <QVector>
#include <QVector3D>

class KivoGenVertNormalFunctor
{
public:
    QVector<QVector3D>* vertexNormals = nullptr;
    const QVector<QVector3D>* faceNormals = nullptr;
    int triangleCounter = 0;

    void operator()(unsigned int a, unsigned int b, unsigned int c)
    {
        const QVector3D n = faceNormals->at(triangleCounter);
        (*vertexNormals)[int(a)] += n;
        (*vertexNormals)[int(b)] += n;
        (*vertexNormals)[int(c)] += n;
        ++triangleCounter;
    }
};
