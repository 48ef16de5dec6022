#pragma once
// The coloured height bands the layer slider hands to the 3D view, one per segment, bottom first.
#include <QColor>
#include <QMetaType>
#include <QVector>

struct SliderShowInfo
{
    struct Segment
    {
        double upperHeight = 0.0; // mm
        double lowerHeight = 0.0; // mm
        QColor color;
    };
    QVector<Segment> segments;
};

Q_DECLARE_METATYPE(SliderShowInfo)
