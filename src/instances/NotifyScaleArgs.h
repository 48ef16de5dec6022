#pragma once
#include <QVector3D>

// The size of the selection (supports included) and the scale ratio the size panel shows.
class NotifyScaleArgs
{
public:
    QVector3D size;
    float scaleRatio = 1.0f;
    // The unit the selection is measured in, as the selection notice gives it (0 inch,
    // 1 millimetre, 2 mixed): a unit change undone changes it back. -1 where nothing is selected.
    int unitType = -1;
};
