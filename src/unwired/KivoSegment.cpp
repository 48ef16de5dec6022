/*
 * Keeps a cut line's unit normal at p1 to p2 turned a quarter counter-clockwise, so (0, 0) to (2,
 * 0) gives (0, 1), and orders the points to fit it.
 */
#include "KivoSegment.h"

#include "KivoSliceGeometry.h"

#include <utility>

KivoSegment::KivoSegment(QVector2D p1, QVector2D p2)
    : p1(p1)
    , p2(p2)
{
    FormNormal();
}

void KivoSegment::FormNormal()
{
    normal = QVector2D(-(p2.y() - p1.y()), p2.x() - p1.x()).normalized();
}

bool KivoSegment::CorrectPointOrder()
{
    if (PointLineCompare((p1 + p2) / 2.0f, normal, p1) < 0)
        return false;
    std::swap(p1, p2);
    return true;
}

bool KivoSegment::lessthanX(KivoSegment* a, KivoSegment* b)
{
    return a->p1.x() < b->p1.x();
}
