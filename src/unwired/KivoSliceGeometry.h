#pragma once
// Plane and space helpers of the contour tracer (KivoSlice, KivoLoop, KivoSegment).
#include <QVector2D>
#include <QVector3D>

class KivoSegment;

bool IsZero(float value, float tolerance);
bool PointsShare(QVector2D a, QVector2D b, float tolerance);
// Negative when point lies left of direction (from origin) by more than 0, 0 for (-1, 0].
int PointLineCompare(QVector2D origin, QVector2D direction, QVector2D point);
// The crossing point of segments a1-a2 and b1-b2; parallel (and collinear) segments never cross.
bool SegmentIntersection(QVector2D& out, QVector2D a1, QVector2D a2, QVector2D b1, QVector2D b2);
bool SegmentsAffiliated(KivoSegment* s, KivoSegment* t, float tolerance);
float Distance2D(QVector2D a, QVector2D b);
float Distance3D(QVector3D a, QVector3D b);
bool VectorComponentsEqual(QVector3D& v);
float VectorMaxComponentLength(QVector3D v);
// Radians; the vectors are taken as they are, not normalized.
float MinAngleBetweenVectors(QVector3D a, QVector3D b);
