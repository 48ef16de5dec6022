#pragma once
// The package output of a slicing job, for the printer type that takes job packages (".kcode").
// The package writer builds on this library, so the slicer reaches it through this seam; the
// application installs the writer with KivoSliceWoker::setPackageOutputFactory.
//
// Calling order, all on the slicing job's thread: prepare once, addLayer for every layer in
// order, then finish; discard instead of (or after a failed) finish. Every call that returns
// false fills `error` with a readable reason; after any failure, and after discard, no
// temporary file of the job is left.
#include "KivoSliceWoker.h"
#include "SliceSegment.h"

#include <QPolygonF>
#include <QString>
#include <QVector>

#include <atomic>

class KivoPrinterProperty;
class KivoSliceProgress;

class IKivoJobPackageOutput
{
public:
    virtual ~IKivoJobPackageOutput() = default;

    // Loads the job key from keyFile (the job's request names it; empty: none configured),
    // creates the export folder beside `packagePath` and writes the start lines of the G-code.
    // The preview picture is expected at previewImagePath() afterwards.
    virtual bool prepare(const QString& packagePath, const QString& printerType, const KivoPrinterProperty& property,
                         const QString& keyFile, QString* error) = 0;
    virtual QString previewImagePath() const = 0;
    // One layer: its contours in millimetres (build-plate centre at the origin), its record and
    // its segment; startHeight is the slider's start height in millimetres.
    virtual bool addLayer(int index, const QVector<QPolygonF>& contours, const KivoSliceWoker::LayerInfo& layer,
                          const SliceSegment& segment, double startHeight, QString* error) = 0;
    // Renders the masks, writes the end lines and the job description, and packs the package at
    // the path given to prepare. Returns false (package removed) on failure or when `cancel`
    // became true.
    virtual bool finish(const KivoSliceWoker::SliceTaskInfo& task, const QVector<SliceSegment>& segments,
                        KivoSliceProgress* handler, const std::atomic<bool>& cancel, QString* error) = 0;
    // Removes the export folder and any partial package.
    virtual void discard() = 0;
};
