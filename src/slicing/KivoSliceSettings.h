#pragma once
// The slice settings of the scene: its layer segments, bottom first, each with its resin,
// thickness, exposure, cool-down, rise height, flicker and the rest of its parameters, the
// heights the segments' ratios refer to, and the printer type a job is made for. One value of it
// is in use at a time, owned below the pages by the work pipeline: the panels and the slider
// show it and propose changes, the slicer gets a copy of it with each slicing request.
//
// Plain value; any thread may copy it.
#include "SliceSegment.h"
#include "SliderInfo.h"

#include <QMetaType>
#include <QString>
#include <QVector>

class KivoSliceConfigureModel;
struct ResinSetting;
struct SliceParameter;

struct KivoSliceSettings
{
    QVector<SliceSegment> segments; // bottom first
    double startHeight = 0.0;       // height of the first slicing plane, mm
    double endHeight = 0.0;         // scene height the segments' ratios refer to, mm
    QString printerType;            // the type of the next job; empty until a request names it

    // The slicer's view of the settings: the segments and their heights.
    SliderInfo sliderInfo() const;
    // Segments and heights of a slider record, for the given printer type.
    static KivoSliceSettings of(const SliderInfo& info, const QString& printerType = QString());

    // Empty when a job could be made from these settings, else why not in the user's language
    // (the first offending value, as KivoSliceSegmentRules names it). Settings without segments
    // (no model yet) are fine: there is nothing to slice.
    QString error() const;

    // A parameter set's values in a segment; its name, resin and pause stay.
    static void applyParameter(SliceSegment& segment, const SliceParameter& parameter);
    // Whether the resin list of a printer type offers a resin: the package printer lists only its
    // own resins and the user's (ids from 1000 on).
    static bool resinOffered(const ResinSetting& resin, int id, const QString& printerType);
    // The resin of a command-line print, by its exact name, and its thickness, as the table's
    // exact text, for a printer type: empty when the table offers both, else the message. Asks
    // the table only; resinId (may be null) gets the resin's id when both are known.
    static QString commandLineError(const KivoSliceConfigureModel& table, const QString& printerType,
                                    const QString& resinName, const QString& thickness, int* resinId = nullptr);
    // Every segment takes the resin's default parameters (the bottom one its first-three ones), then
    // the thickness with its row's exposure; the bottom segment keeps its three layers.
    void applyResinAndThickness(const KivoSliceConfigureModel& table, int resinId, double thickness);
};

Q_DECLARE_METATYPE(KivoSliceSettings)
