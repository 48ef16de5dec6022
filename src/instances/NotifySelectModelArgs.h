#pragma once
#include "KivoBoundingBoxf.h"

#include <QVector3D>

// The selection as the side panels show it. Built on the stack for one notification.
class NotifySelectModelArgs
{
public:
    // Bottom centre of the selected models without supports: x, y of the centre, z of the bottom.
    QVector3D position;
    // The selected models with their supports.
    KivoBoundingBoxf boundingBox;
    float scaleRatio = 1.0f;
    // 0 every selected model in "inch", 1 every one in "millimeter", 2 mixed or another unit.
    int unitType = 2;
};
