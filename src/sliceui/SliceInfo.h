#pragma once
// The parameters of one layer segment without its height range: what the layer slider, the two
// slice parameter panels and the preferences dialog pass each other by value. The meanings of the
// automatic values follow SliceSegment (-1 in cooldown, speed and liftHeight).
#include <QMetaType>
#include <QString>

struct SliceInfo
{
    QString preferenceName = QStringLiteral("Default");
    int resinId = 0;
    double thickness = 0.0;   // mm
    float exposure = 0.0f;    // s
    int cooldown = 0;         // s; -1 automatic
    float pixelShrink = 0.0f; // mm
    bool flicker = false;
    float flickerValue = 0.0f;
    float flickerRatio = 0.0f;
    int ledPower = 0;
    int speed = 0;      // -1 automatic, 3 high, 5 medium, 10 low
    int liftHeight = 0; // mm; -1 automatic
    int infill = 0;     // tenths, 0 to 10
    bool pause = false;
    bool rvm = false;

    bool operator==(const SliceInfo& o) const
    {
        return preferenceName == o.preferenceName && resinId == o.resinId && thickness == o.thickness
            && exposure == o.exposure && cooldown == o.cooldown && pixelShrink == o.pixelShrink && flicker == o.flicker
            && flickerValue == o.flickerValue && flickerRatio == o.flickerRatio && ledPower == o.ledPower
            && speed == o.speed && liftHeight == o.liftHeight && infill == o.infill && pause == o.pause && rvm == o.rvm;
    }
};

Q_DECLARE_METATYPE(SliceInfo)
