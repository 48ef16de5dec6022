#pragma once
// Operator of TriangleIndexFunctor that collects the triangles of a tessellated outline with
// reversed winding (a, c, b), skipping triangles with a repeated corner.
#include <QVector>

class KivoTriangleIndicesFunctor
{
public:
    QVector<unsigned int> indices;

    void operator()(unsigned int a, unsigned int b, unsigned int c)
    {
        if (a == b || b == c || a == c)
            return;
        indices.append(a);
        indices.append(c);
        indices.append(b);
    }
};
