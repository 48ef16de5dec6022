#pragma once
// What one slicing job made and what it was made for: the job file and its format, the printer
// type, the job name, the model's size and resin of the request that made the job, and the totals
// the slicer counted. The work pipeline builds one when the slicer answers, from the request the
// run took at its start; the slice panel, the printer bar and pages, the layer preview, the print
// record and the upload read the job's facts from it, never from the printer type or the slice
// settings in use when the job ends (the user may have picked another printer meanwhile).
//
// Plain value; any thread may copy it. Copies share the layer records.
#include "KivoPrintJobFacts.h"
#include "KivoSliceRequest.h"
#include "KivoSliceWoker.h"

#include <QMetaType>
#include <QString>

struct KivoSliceResult
{
    enum class Format
    {
        None,      // the job chose no output
        LayerFile, // a layer job file (".kstl")
        Package,   // a job package (".kcode")
    };

    QString filePath;
    Format format = Format::None;
    QString printerType; // the type the job was sliced for; only printers of it may take the job
    QString jobName;
    // The extents of the placed models (mm) and the resin of the bottom segment, as requested.
    float modelLength = 0.0f;
    float modelWidth = 0.0f;
    float modelHeight = 0.0f;
    QString resinType;
    float volume = 0.0f; // mL
    int layerCount = 0;
    int printSeconds = 0;
    // The slicer's own report: the empty-layer warning, the bottom layers, the notes and the layer
    // records the panel and the preview show.
    KivoSliceWoker::SliceTaskInfo task;

    // The result of a job made from request that the slicer reported as task.
    static KivoSliceResult of(const KivoSliceRequest& request, const KivoSliceWoker::SliceTaskInfo& task);
    // Whether a job file was made for a printer of that type.
    bool isFor(const QString& type) const { return !filePath.isEmpty() && !type.isEmpty() && type == printerType; }
    // The job's part of a print record: no printer, task name or printer reports yet.
    KivoPrintJobFacts printFacts() const;
};

Q_DECLARE_METATYPE(KivoSliceResult)
