#pragma once
// One contour of a slice traced over the segments' links, with the repairs for tiny, pinched,
// doubled-back and self-crossing stretches. Segments are owned by the slice.
#include <QVector2D>
#include <QVector>

#include <cstdint>

class KivoSegment;
class KivoSlice;

class KivoLoop
{
public:
    KivoLoop(KivoSegment* start, KivoSlice* slice);

    KivoSegment* ResetOrigin();
    KivoSegment* AttachSegment(KivoSegment* segment);
    std::uint32_t Grow();
    bool SealHole(KivoSegment* last);
    void Simplify();
    bool ThrowoutSmallestSegment();
    int NudgeSharedPoints();
    int CorrectDoubleBacks();
    bool AttemptSplitUp(KivoSlice* slice);
    void formPolygon();
    void formTriStrip();
    void Destroy();
    void RenderTriangles();

    KivoSlice* slice = nullptr;
    QVector<KivoSegment*> segments;
    KivoSegment* origin = nullptr;
    std::uint32_t segmentCount = 0;
    QVector<QVector2D> polygon;
    QVector<QVector2D> triangles;
    std::uint8_t renderFlag = 0;
    std::uint8_t closed = 0;
    std::uint8_t sealed = 0;

private:
    // Unlinks a segment and closes the gap from the side whose direction is closer to it.
    static void cutOut(KivoSegment* segment);
};
