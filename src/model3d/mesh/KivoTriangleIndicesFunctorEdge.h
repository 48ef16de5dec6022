#pragma once
// Operator of TriangleIndexFunctor that collects triangles with their winding kept, skipping
// triangles with a repeated corner.
#include <QVector>

class KivoTriangleIndicesFunctorEdge
{
public:
    QVector<unsigned int> indices;

    void operator()(unsigned int a, unsigned int b, unsigned int c)
    {
        if (a == b || b == c || a == c)
            return;
        indices.append(a);
        indices.append(b);
        indices.append(c);
    }
};
