/*
 * Maps a layer's area or a printer's type to fixed values. The three automatic lookups share
 * areaClass, which picks the index into their small tables, so a table must keep three entries
 * ordered from small to large area.
 */
#include "KivoSliceSettingModel.h"

namespace {

// Strict single-precision comparisons: an area on a threshold, and NaN, fall to the lower class.
int areaClass(float area)
{
    // The larger bound is tested first: 3000 mm² gives 2, 2500 gives 1, and 100 gives 0.
    if (area > AREA_BOUND[0])
        return 2;
    if (area > AREA_BOUND[1])
        return 1;
    return 0;
}

} // namespace

KivoSliceSettingModel::KivoSliceSettingModel(QObject* parent)
    : QObject(parent)
{
}

int KivoSliceSettingModel::searchMoterSpeed(float area, QString)
{
    static constexpr int speeds[] = {3, 5, 10};
    return speeds[areaClass(area)];
}

int KivoSliceSettingModel::searchLiftHeight(float area, QString)
{
    static constexpr int heights[] = {3, 8, 15};
    return heights[areaClass(area)];
}

int KivoSliceSettingModel::searchCooldown(float area, QString)
{
    static constexpr int cooldowns[] = {2, 3, 4};
    return cooldowns[areaClass(area)];
}

int KivoSliceSettingModel::searchSliceScale(QString printerType)
{
    if (printerType == QLatin1String("MORVO J") || printerType == QLatin1String("MORVO J RVM") ||
        printerType == QLatin1String("T1"))
        return 4;
    return 1;
}

int KivoSliceSettingModel::searchThickness(double thickness, QString printerType)
{
    // A layer of 0.05 mm gives 320 units, or 256 with the factor 0.8.
    double value = thickness * 6400.0;
    if (printerType == QLatin1String("kRUVA 15") || printerType == QLatin1String("kRUVA 13 FF") ||
        printerType == QLatin1String("kRUVA 23") || printerType == QLatin1String("OKAP"))
        value *= 0.8;
    // The cast drops the fraction rather than rounding it.
    return int(value);
}

double KivoSliceSettingModel::searchSliceOffsetScaleX(QString)
{
    return 1.0;
}

double KivoSliceSettingModel::searchSliceOffsetScaleY(QString)
{
    return 1.0;
}
