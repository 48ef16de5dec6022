#pragma once
// One slice segment: a range of layers printed with its own parameters. A segment list is
// ordered bottom first; each segment ends at its upRatio of the slider's end height and the next
// continues from there.
#include <QMetaType>
#include <QString>

struct SliceSegment
{
    double upRatio = 1.0;   // upper end, fraction of SliderInfo::endHeight
    double downRatio = 0.0; // lower end, same fraction; the slicer does not read it
    QString preferenceName = QStringLiteral("Default");
    int resinType = 0;
    double thickness = 0.1;    // layer thickness, mm
    float exposure = 2.0f;     // seconds
    int cooldown = -1;         // seconds; -1 = automatic
    float pixelShrink = 0.0f;  // contour shrink handed to the layer filter, mm
    bool flicker = false;      // split the exposure into two images
    float flickerValue = 1.0f; // parameter of the flicker image
    float flickerRatio = 0.0f; // weight of the flicker image in the split exposure
    int ledPower = 250;
    int speed = 0;      // motor speed key; -1 = automatic
    int height = -10;   // lift height, mm; -1 = automatic
    int infill = 0;     // 0 hollow, 1 to 9 hollow with a lattice, 10 solid
    bool pause = false; // pause after the layer
    bool rvm = false;   // the branded printing mode flag; the slicer does not read it
};

Q_DECLARE_METATYPE(SliceSegment)
