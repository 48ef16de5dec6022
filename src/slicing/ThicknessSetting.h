#pragma once
#include <QString>
#include <QVector>

// One layer-thickness row of a resin. The texts stay exactly as the resin files hold them: the
// user interface compares thicknesses as texts, so "0.05" and "0.050" are different rows. A row
// read from a file without flicker attributes has "1" and "0" there; a row built in code starts
// with every text empty.
struct ThicknessItem
{
    QString thickness;            // mm, e.g. "0.05"
    QString exposure;             // s, the other layers at this thickness
    QString firstThreeExposure;   // s, the first layers at this thickness
    QString flickerValue;
    QString flickerRatio;
};

// The thickness rows of a resin, in file order: never sorted, never de-duplicated.
struct ThicknessSetting
{
    QVector<ThicknessItem> items;
};
