#pragma once
#include <QString>

// Camera and tray values of the 3D views by printer model. Pure lookups: a name outside the
// catalogue gets the values of the MORVO series.
class KivoViewSettingsUtils
{
public:
    // The printer group's initial camera distance.
    static float getCamOringin(const QString& type);
    // The printer group's largest banner distance.
    static float getBannerMaxDist(const QString& type);
    // interval := the tray's grid interval; marginX/marginY := the group's tray margins.
    static void getPanIntevalAndMargin(const QString& type, float& interval, float& marginX, float& marginY);
};
