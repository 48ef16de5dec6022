/*
 * Judges layer segments before their numbers may drive a loop, and repeats the slicer's plane walk
 * to predict what it will give. The checks nest: the list check runs the segment check, which runs
 * the value check, and the first message found is handed up, with the segment's number in front
 * where there is one. layerlessSegmentError walks without a limit of its own, so jobError has to
 * pass before it is called. Nothing here keeps state between calls.
 */
#include "KivoSliceSegmentRules.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace {

// Ratios written by the slider are copies of each other; this only absorbs the last digit of a
// ratio that went through a text form.
constexpr double kRatioSlack = 1e-9;

bool finiteRatio(double ratio)
{
    // The bounds are exact, without kRatioSlack: 1.0 passes, a ratio one rounding step above it
    // does not.
    return std::isfinite(ratio) && ratio >= 0.0 && ratio <= 1.0;
}

} // namespace

QString KivoSliceSegmentRules::thicknessError(double thickness)
{
    // The 1e-12 mm on both sides lets a limit through that arithmetic has moved by its last digit,
    // such as 0.5 computed a hair too large.
    if (std::isfinite(thickness) && thickness >= kMinThickness - 1e-12 && thickness <= kMaxThickness + 1e-12)
        return QString();
    return tr("The layer thickness %1 mm lies outside %2 to %3 mm.")
        .arg(thickness)
        .arg(kMinThickness)
        .arg(kMaxThickness);
}

QString KivoSliceSegmentRules::exposureError(float exposure)
{
    // Compared in tenths, as the job file stores it: 0.1 s is one tenth even in single precision.
    if (std::isfinite(exposure) && exposure * 10.0f >= 1.0f - 1e-4f)
        return QString();
    return tr("The exposure time %1 s is below %2 s.").arg(exposure).arg(kMinExposure);
}

QString KivoSliceSegmentRules::valuesError(double thickness, float exposure, float pixelShrink, float flickerValue,
                                           float flickerRatio)
{
    // The order decides which fault the user reads: thickness, then exposure, then the remaining
    // fields, each tested only while the text is still empty.
    QString error = thicknessError(thickness);
    if (error.isEmpty())
        error = exposureError(exposure);
    // Only finiteness is asked of these three; a negative pixel shrink passes.
    if (error.isEmpty() && !(std::isfinite(pixelShrink) && std::isfinite(flickerValue) && std::isfinite(flickerRatio)))
        error = tr("A pixel shrink or flicker value is not a finite number.");
    return error;
}

QString KivoSliceSegmentRules::parameterError(const SliceParameter& parameter)
{
    return valuesError(parameter.thickness, parameter.exposure, parameter.pixelShrink, parameter.flickerValue,
                       parameter.flickerRatio);
}

QString KivoSliceSegmentRules::segmentError(const SliceSegment& segment, int index)
{
    QString error = valuesError(segment.thickness, segment.exposure, segment.pixelShrink, segment.flickerValue,
                                segment.flickerRatio);
    // The range test has to come before the comparison of the two ends: a NaN makes every
    // comparison false and would slip through the next check.
    if (error.isEmpty() && !(finiteRatio(segment.upRatio) && finiteRatio(segment.downRatio)))
        error = tr("Its range %1 to %2 lies outside the model's height (0 to 1).")
                    .arg(segment.downRatio)
                    .arg(segment.upRatio);
    // Equal ends pass, so a segment of no height is valid here.
    if (error.isEmpty() && segment.downRatio > segment.upRatio + kRatioSlack)
        error = tr("Its lower end %1 lies above its upper end %2.").arg(segment.downRatio).arg(segment.upRatio);
    if (error.isEmpty())
        return error;
    // Users count segments from 1, the list from 0: index 2 is reported as segment 3.
    return tr("Layer segment %1: %2").arg(index + 1).arg(error);
}

QString KivoSliceSegmentRules::segmentListError(const QVector<SliceSegment>& segments)
{
    // The size is tested first, so the loop below never runs over more than kMaxSegments entries.
    // An empty list passes.
    if (segments.size() > kMaxSegments)
        return tr("%1 layer segments are more than the %2 a job can hold.").arg(segments.size()).arg(kMaxSegments);
    for (int i = 0; i < segments.size(); ++i) {
        const QString error = segmentError(segments[i], i);
        if (!error.isEmpty())
            return error;
        // Upper ends may repeat but not fall. The lower end is not compared with the segment
        // below, so a gap or an overlap between neighbours raises no message.
        if (i > 0 && segments[i].upRatio + kRatioSlack < segments[i - 1].upRatio)
            return tr("Layer segment %1: %2")
                .arg(i + 1)
                .arg(tr("It ends at %1, below the end %2 of the segment under it.")
                         .arg(segments[i].upRatio)
                         .arg(segments[i - 1].upRatio));
    }
    return QString();
}

// One height z runs through all segments and each takes the planes below its own top. From 0.25 to
// 2 mm with one segment of 0.5 mm up to ratio 1, the planes are 0.25, 0.75, 1.25 and 1.75, so the
// count is 4.
qint64 KivoSliceSegmentRules::countPlanes(const QVector<SliceSegment>& segments, double startHeight, double endHeight,
                                          qint64 limit)
{
    // The slicer's own walk (KivoSliceWoker::computePlanes), stopped past the limit.
    if (!(startHeight < endHeight))
        return 0;
    qint64 count = 0;
    double z = startHeight;
    for (const SliceSegment& segment : segments) {
        const double top = segment.upRatio * endHeight;
        // A zero or NaN thickness would never move z past the top; such a segment adds nothing.
        if (!(segment.thickness > 0.0))
            continue;
        while (z < top) {
            // Counting before comparing makes the result limit + 1 when the limit is passed, which
            // is how jobError tells too many planes from exactly the limit.
            if (++count > limit)
                return count;
            z += segment.thickness;
        }
    }
    return count;
}

// Rounds up to the next step of 0.001: 0.1234 is 123.4 steps and becomes 0.124, while 0.29 stays
// at 290 steps.
double KivoSliceSegmentRules::packageRatio(double ratio)
{
    if (!std::isfinite(ratio))
        return ratio;
    // The tolerance keeps a ratio that is already a three-decimal value (0.29 is 0.28999... in
    // binary, 0.29 × 1000 a hair above 290) from being widened by a rounding error.
    const double steps = std::ceil(ratio / kPackageRatioStep - 1e-6);
    // The clamp keeps a ratio at the top from being widened past 1, and turns the negative zero
    // that a ratio of 0 gives after the tolerance into plain 0.
    return std::min(1.0, std::max(0.0, steps * kPackageRatioStep));
}

// Example for a height of 50 mm: a segment from 0.1002 to 0.1008 covers 5.01 to 5.04 mm, but both
// ends widen to 0.101, so it is refused.
QString KivoSliceSegmentRules::packageSegmentError(const QVector<SliceSegment>& segments, double height)
{
    for (int i = 0; i < segments.size(); ++i) {
        const SliceSegment& segment = segments[i];
        const double end = packageRatio(segment.upRatio);
        // Comparing the doubles exactly works because both went through the same rounding: equal
        // step counts give identical values. A segment whose ends already coincide is not
        // reported.
        if (segment.upRatio > segment.downRatio && end == packageRatio(segment.downRatio))
            return tr("Layer segment %1, from %2 mm to %3 mm, is thinner than a job package can describe: "
                      "its ends are written in steps of %4 mm (0.001 of the model's height) and both become "
                      "%5 mm, so it would get no layer. Join it to a neighbouring segment or make it higher.")
                .arg(i + 1)
                .arg(segment.downRatio * height, 0, 'g', 6)
                .arg(segment.upRatio * height, 0, 'g', 6)
                .arg(kPackageRatioStep * height, 0, 'g', 6)
                .arg(end * height, 0, 'g', 6);
    }
    return QString();
}

QString KivoSliceSegmentRules::layerlessSegmentError(const QVector<SliceSegment>& segments, double startHeight,
                                                     double endHeight, bool package)
{
    // The slicer's own walk (KivoSliceWoker::computePlanes), which jobError bounds.
    if (!(startHeight < endHeight))
        return QString();
    double z = startHeight;
    // A segment that ends below the first plane lies where no layer is asked for.
    double below = startHeight;
    for (int i = 0; i < segments.size(); ++i) {
        const SliceSegment& segment = segments[i];
        const double top = (package ? packageRatio(segment.upRatio) : segment.upRatio) * endHeight;
        if (!(segment.thickness > 0.0))
            continue;
        int planes = 0;
        // z is not reset between segments: where one segment stops decides whether the next gets a
        // plane.
        for (; z < top; z += segment.thickness)
            ++planes;
        // Without a plane it is a fault only if the segment adds height above what was covered so
        // far; one of no height, or one wholly below the first plane, is passed over.
        if (planes == 0 && top > below)
            return tr("Layer segment %1, from %2 mm to %3 mm, gets no layer: the layers below it already reach "
                      "%4 mm. Join it to a neighbouring segment or make it higher.")
                .arg(i + 1)
                .arg(below, 0, 'g', 6)
                .arg(top, 0, 'g', 6)
                .arg(z, 0, 'g', 6);
        below = std::max(below, top);
    }
    return QString();
}

QString KivoSliceSegmentRules::jobError(const QVector<SliceSegment>& segments, double startHeight, double endHeight)
{
    // First, because it bounds each thickness to at least about kMinThickness, on which the length
    // of the later plane walk depends.
    const QString error = segmentListError(segments);
    if (!error.isEmpty())
        return error;
    if (!std::isfinite(startHeight) || !std::isfinite(endHeight))
        return tr("The height of the models (%1 mm) is not a finite number.").arg(endHeight);
    // The slicer sorts the meshes into 1 mm height buckets, also when no segment makes a layer.
    if (endHeight - startHeight > kMaxPlanes)
        return tr("The models are %1 mm high, more than %2 mm.").arg(endHeight).arg(kMaxPlanes);
    // The limit passed in ends the walk at kMaxPlanes + 1, so even a hopeless job is judged in
    // bounded time.
    if (countPlanes(segments, startHeight, endHeight, kMaxPlanes) > kMaxPlanes)
        return tr("The layer segments give more than %1 layers over %2 mm.").arg(kMaxPlanes).arg(endHeight);
    return QString();
}

// The two halves are the half layer below and above the first plane, followed by two whole layers.
// At 0.05 mm and a height of 10 mm that is 0.15 / 10 = 0.015. The height must be above zero, which
// applyResinAndThickness checks before it calls.
double KivoSliceSegmentRules::firstThreeTop(double thickness, double height)
{
    return qMin(1.0, (0.5 * thickness + 0.5 * thickness + thickness + thickness) / height);
}
