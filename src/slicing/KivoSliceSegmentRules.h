#pragma once
// The one rule for layer segments and their parameters, applied wherever they enter: the project
// reader, the slice presets, the layer slider and the slicer. Values from a file or a typed field
// reach loops whose length is height / thickness and byte fields of the job file, so a thickness
// of 1e-12, a ratio of 1e8 or a non-finite number would otherwise run a job (or the slider's layer
// count on the GUI thread) without end.
//
// Each check returns an empty text when the values are fine and otherwise a sentence for the user
// that names the first offending value. Nothing here throws or allocates more than the message.
#include "SliceParameter.h"
#include "SliceSegment.h"

#include <QCoreApplication>
#include <QString>
#include <QVector>

class KivoSliceSegmentRules
{
    Q_DECLARE_TR_FUNCTIONS(KivoSliceSegmentRules)

public:
    // Layer thickness in mm: the thinnest row of the resin and print-time tables and the thickest
    // value the thickness fields admit.
    static constexpr double kMinThickness = 0.01;
    static constexpr double kMaxThickness = 0.5;
    // Exposure in seconds: the exposure field's smallest value; a job file stores tenths, so less
    // would be printed as no exposure at all.
    static constexpr float kMinExposure = 0.1f;
    // Slicing planes of one job: far above any printer's height at the thinnest layer, and a
    // bound on the memory and time a job may take.
    static constexpr int kMaxPlanes = 100000;
    // Segments of one list: each boundary is a handle the user placed.
    static constexpr int kMaxSegments = 1000;

    static QString thicknessError(double thickness);
    static QString exposureError(float exposure);
    // Thickness, exposure and the other floating-point fields (finite).
    static QString valuesError(double thickness, float exposure, float pixelShrink, float flickerValue,
                               float flickerRatio);
    static QString parameterError(const SliceParameter& parameter);
    // As parameterError, for one segment of a list (index 0 is the bottom one) with its ratios.
    static QString segmentError(const SliceSegment& segment, int index);
    // Every segment, the count, and the ratios: within [0, 1], each segment's lower end not above
    // its upper end (no inverted band) and its upper end not below the previous one's (the slicer
    // reads only the upper ends, bottom first).
    static QString segmentListError(const QVector<SliceSegment>& segments);

    // The slicing planes the segments give from startHeight up to endHeight (the slicer's walk),
    // counted up to limit + 1 at most, so the count costs no more than the limit. Meaningful only
    // for lists without segmentListError and finite heights.
    static qint64 countPlanes(const QVector<SliceSegment>& segments, double startHeight, double endHeight,
                              qint64 limit);
    // A segment ratio as a job package's description holds it (three decimals). Package jobs
    // compute their planes from this value, so the description and the G-code count the same
    // layers per segment: a ratio between two such values is widened to the next one, never
    // narrowed, so a segment keeps every plane it asked for. Non-finite input is returned as is.
    static constexpr double kPackageRatioStep = 0.001;
    static double packageRatio(double ratio);
    // For a package job of `height` mm: a segment of some height whose two ends widen to the
    // same package ratio would get no layer (its description says down = up) and its values
    // would reach no layer either; the first such segment is named with its heights.
    static QString packageSegmentError(const QVector<SliceSegment>& segments, double height);

    // The first segment of some height above startHeight that the slicer's walk gives no plane: the
    // layers below it already reach past its upper end, so its values would reach no layer. Ratios
    // are taken as a job package writes them when `package` is set. Empty when every segment of
    // some height gets a layer. Meaningful only for lists without jobError.
    static QString layerlessSegmentError(const QVector<SliceSegment>& segments, double startHeight, double endHeight,
                                         bool package);

    // The top ratio of the first-three segment of a model `height` mm high: three layers of its
    // thickness, the first cut at its middle. A model lower than that ends the segment at its own
    // top: above it the next segment would end below its start, an inverted band.
    static double firstThreeTop(double thickness, double height);

    // segmentListError, finite heights, and at most kMaxPlanes planes.
    static QString jobError(const QVector<SliceSegment>& segments, double startHeight, double endHeight);
};
