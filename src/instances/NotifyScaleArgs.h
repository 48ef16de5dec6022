#pragma once
#include <QVector3D>

// The size of the selection (supports included) and the scale ratio the size panel shows.
class NotifyScaleArgs
{
public:
    QVector3D size;
    float scaleRatio = 1.0f;
};
