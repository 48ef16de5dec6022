#pragma once
// The cut segments of one slice plane (owned), linked into contours and traced into loops.
#include "KivoLoop.h"

#include <QVector2D>
#include <QVector>

class KivoModelInstance;
class KivoSegment;

class KivoSlice
{
public:
    KivoSlice(double height, int index);
    ~KivoSlice();
    KivoSlice(const KivoSlice&) = delete;
    KivoSlice& operator=(const KivoSlice&) = delete;

    void AddSegment(KivoSegment* segment);
    void GenerateSegments(KivoModelInstance* instance);
    void SortSegmentsByX();
    void ConnectSegmentNeighbors();
    // The segments whose start lies near x, from the sorted list.
    void GetSegmentsAroundX(QVector<KivoSegment*>& out, double x);
    bool TestIntersection(QVector2D& out, KivoSegment* s, KivoSegment* t);
    void Render();
    void RenderOutlines();
    void DebugRender(bool normals, bool links, bool triangles, bool order);

    QVector<KivoSegment*> segments;
    QVector<KivoLoop> loops;

private:
    double m_height = 0.0;
    int m_index = 0;
};
