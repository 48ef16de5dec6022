/*
 * Carries the segments, their heights and the printer type between the slider record and the
 * slicer, and fills the segments from a resin's tables. A command-line print first has its resin
 * name and thickness looked up by commandLineError, whose resin id applyResinAndThickness can then
 * take. Nothing is checked while values are applied; error() judges the result.
 */
#include "KivoSliceSettings.h"

#include "KivoPrinterType.h"
#include "KivoSliceConfigureModel.h"
#include "KivoSliceSegmentRules.h"
#include "ResinSetting.h"

#include <QtGlobal>

SliderInfo KivoSliceSettings::sliderInfo() const
{
    SliderInfo info;
    info.segments = segments;
    info.startHeight = startHeight;
    info.endHeight = endHeight;
    return info;
}

KivoSliceSettings KivoSliceSettings::of(const SliderInfo& info, const QString& printerType)
{
    KivoSliceSettings settings;
    settings.segments = info.segments;
    settings.startHeight = info.startHeight;
    settings.endHeight = info.endHeight;
    settings.printerType = printerType;
    return settings;
}

QString KivoSliceSettings::error() const
{
    if (segments.isEmpty())
        return QString();
    return KivoSliceSegmentRules::jobError(segments, startHeight, endHeight);
}

void KivoSliceSettings::applyParameter(SliceSegment& segment, const SliceParameter& parameter)
{
    segment.thickness = parameter.thickness;
    segment.exposure = parameter.exposure;
    segment.cooldown = parameter.cooldown;
    segment.pixelShrink = parameter.pixelShrink;
    segment.flicker = parameter.flicker;
    segment.flickerValue = parameter.flickerValue;
    segment.flickerRatio = parameter.flickerRatio;
    segment.ledPower = parameter.ledPower;
    segment.speed = parameter.speed;
    segment.height = parameter.liftHeight;
    segment.infill = parameter.infill;
    segment.rvm = parameter.rvm;
}

bool KivoSliceSettings::resinOffered(const ResinSetting& resin, int id, const QString& printerType)
{
    // The restriction concerns one printer type; for all others every resin passes.
    return printerType != KivoPrinterType::MORVO_C || resin.bindPrinter == QStringLiteral("C") || id >= 1000;
}

QString KivoSliceSettings::commandLineError(const KivoSliceConfigureModel& table, const QString& printerType,
                                            const QString& resinName, const QString& thickness, int* resinId)
{
    int id = -1;
    // The search runs to the end, so of two resins with the same name the later one wins.
    for (const auto& pair : table.getResinNamePairList()) {
        if (pair.first == resinName)
            id = pair.second;
    }
    // A resin the type does not offer would be replaced by another one: the print would run with
    // another resin than asked.
    if (id == -1 || !resinOffered(table.getResinSetting(id), id, printerType))
        return QStringLiteral("Unknown Resin Type: %1 .").arg(resinName);
    // Compared as text: "0.050" is not found where the table holds "0.05".
    if (!table.getThicknessList(id).contains(thickness))
        return QStringLiteral("Unknown Thickness: %1 .").arg(thickness);
    if (resinId)
        *resinId = id;
    return QString();
}

void KivoSliceSettings::applyResinAndThickness(const KivoSliceConfigureModel& table, int resinId, double thickness)
{
    const ResinSetting resin = table.getResinSetting(resinId);
    // A negative value means that no row matched; the segment then keeps the exposure of the
    // resin's own parameters.
    float exposure = -1.0f;
    float firstThreeExposure = -1.0f;
    for (const ThicknessItem& row : table.getRecommendExposureList(resinId)) {
        // An exact comparison of doubles, so the thickness has to come from the same decimal text
        // as the row's, not from a calculation.
        if (row.thickness.toDouble() == thickness) {
            exposure = row.exposure.toFloat();
            firstThreeExposure = row.firstThreeExposure.toFloat();
        }
    }
    for (int i = 0; i < segments.size(); ++i) {
        // A lone segment is the whole model, not its first three layers, and takes the ordinary
        // parameters.
        const bool firstThree = i == 0 && segments.size() > 1;
        const SliceParameter& parameter =
            firstThree ? resin.firstThreePreference.parameter : resin.othersPreference.parameter;
        SliceSegment& segment = segments[i];
        // Has to run before the lines below, since it also writes thickness and exposure, which
        // are then replaced by the chosen thickness and its row.
        applyParameter(segment, parameter);
        segment.preferenceName = QStringLiteral("Default");
        segment.resinType = resinId;
        segment.pause = parameter.pause;
        segment.thickness = thickness;
        const float rowExposure = firstThree ? firstThreeExposure : exposure;
        if (rowExposure > 0.0f)
            segment.exposure = rowExposure;
    }
    // Also keeps firstThreeTop from dividing by a height of zero.
    if (segments.size() < 2 || endHeight <= 0.0)
        return;
    const double top = KivoSliceSegmentRules::firstThreeTop(thickness, endHeight);
    // Segments that would start inside the three bottom layers are merged into the second one.
    // With 0.1 mm layers on 10 mm the top is 0.03: ends at 0.01, 0.02 and 1 become 0.03 and 1.
    // Otherwise the second segment would end below its new start.
    while (segments.size() > 2 && segments.at(2).downRatio < top) {
        segments[1].upRatio = segments.at(2).upRatio;
        segments.remove(2);
    }
    segments[0].upRatio = top;
    segments[0].downRatio = 0.0;
    segments[1].downRatio = top;
}
