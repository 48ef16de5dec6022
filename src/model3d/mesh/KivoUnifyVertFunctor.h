#pragma once
// Welding operator of TriangleFunctor: corners within 1e-5 on every axis become one vertex.
// outVertices receives each distinct position once (the first met is kept), numbered in order
// of first appearance; outIndices three vertex numbers per triangle in the input order.
#include "KivoVertexWeldMap.h"

#include <QVector>
#include <QVector3D>

class KivoUnifyVertFunctor
{
public:
    KivoVertexWeldMap vertexMap;
    QVector<QVector3D>* outVertices = nullptr;
    QVector<unsigned int>* outIndices = nullptr;

    void operator()(const QVector3D& a, const QVector3D& b, const QVector3D& c)
    {
        weld(a);
        weld(b);
        weld(c);
    }

private:
    void weld(const QVector3D& p)
    {
        unsigned int index = vertexMap.find(p);
        if (index == KivoVertexWeldMap::kNotFound) {
            index = static_cast<unsigned int>(outVertices->size());
            vertexMap.insert(p, index);
            outVertices->append(p);
        }
        outIndices->append(index);
    }
};
