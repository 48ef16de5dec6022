#pragma once
// Operator of TriangleIndexFunctor that drops triangles with a repeated corner.
#include <QVector>

class KivoTriangleCheckFunctor
{
public:
    QVector<unsigned int>* outIndices = nullptr;

    void operator()(unsigned int a, unsigned int b, unsigned int c)
    {
        if (a == b || b == c || a == c)
            return;
        outIndices->append(a);
        outIndices->append(b);
        outIndices->append(c);
    }
};
