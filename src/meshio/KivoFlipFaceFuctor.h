#pragma once
// Operator of TriangleIndexFunctor that appends every triangle with its winding reversed.
#include <QVector>

class KivoFlipFaceFuctor
{
public:
    QVector<unsigned int>* flippedIndices = nullptr;

    void operator()(unsigned int a, unsigned int b, unsigned int c)
    {
        flippedIndices->append(a);
        flippedIndices->append(c);
        flippedIndices->append(b);
    }
};
