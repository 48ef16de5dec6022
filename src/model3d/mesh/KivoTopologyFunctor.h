#pragma once
// Half-edge operator of TriangleIndexFunctor. For each triangle without a repeated corner it
// appends three half edges (half edge base+d runs from corner d-1 to corner d) and links each
// to the half edge of the opposite direction when that exists, the newest link winning. A
// directed edge met again is not entered: its half edge keeps no twin, the pair (first carrier,
// repeat) goes into overlapMap when set, and closed becomes false.
#include "HalfEdge.h"
#include "KivoDirectedEdgeMap.h"

#include <QMultiMap>

#include <vector>

class KivoTopologyFunctor
{
public:
    QMultiMap<unsigned int, unsigned int>* overlapMap = nullptr;
    std::vector<HalfEdge>* halfEdges = nullptr;
    unsigned int halfEdgeCount = 0;
    bool closed = true;
    // Triangles naming a vertex at or past this are skipped like degenerate ones, so a bad index
    // never sizes the edge map.
    unsigned int vertexCount = 0xFFFFFFFFu;
    KivoDirectedEdgeMap edgeMap;

    void operator()(unsigned int a, unsigned int b, unsigned int c)
    {
        if (a == b || b == c || a == c || a >= vertexCount || b >= vertexCount || c >= vertexCount)
            return;
        const unsigned int corners[3] = {a, b, c};
        const unsigned int base = halfEdgeCount;
        for (unsigned int d = 0; d < 3; ++d) {
            const unsigned int from = corners[(d + 2) % 3];
            const unsigned int to = corners[d];
            const unsigned int self = base + d;
            HalfEdge edge;
            edge.vertex = to;
            edge.next = base + (d + 1) % 3;
            const unsigned int earlier = edgeMap.find(from, to);
            if (earlier != KivoDirectedEdgeMap::kNotFound) {
                if (overlapMap)
                    overlapMap->insert(earlier, self);
                closed = false;
            } else {
                edgeMap.insert(from, to, self);
                const unsigned int reverse = edgeMap.find(to, from);
                if (reverse != KivoDirectedEdgeMap::kNotFound && reverse < halfEdges->size()) {
                    edge.twin = reverse;
                    (*halfEdges)[reverse].twin = self;
                }
            }
            halfEdges->push_back(edge);
        }
        halfEdgeCount += 3;
    }
};
