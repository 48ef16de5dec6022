#pragma once
// Operator of TriangleIndexFunctor that drops triangles with a repeated corner or a corner that
// names no vertex (indices can come straight from a project file).
#include <QVector>

class KivoTriangleCheckFunctor
{
public:
    QVector<unsigned int>* outIndices = nullptr;
    unsigned int vertexCount = 0xFFFFFFFFu;

    void operator()(unsigned int a, unsigned int b, unsigned int c)
    {
        if (a == b || b == c || a == c || a >= vertexCount || b >= vertexCount || c >= vertexCount)
            return;
        outIndices->append(a);
        outIndices->append(b);
        outIndices->append(c);
    }
};
