#pragma once
// The slicing range the layer slider sends to the slicer.
#include "SliceSegment.h"

#include <QMetaType>
#include <QVector>

struct SliderInfo
{
    QVector<SliceSegment> segments; // bottom first
    double startHeight = 0.0;       // height of the first slicing plane, mm
    double endHeight = 0.0;         // scene height the segments' ratios refer to, mm
};

Q_DECLARE_METATYPE(SliderInfo)
