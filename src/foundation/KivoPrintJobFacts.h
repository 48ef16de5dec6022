#pragma once
#include <QMetaType>
#include <QString>

// The facts of one print job as its print record tells them. A plain value, copied whole: the
// printer's page takes it from the sliced job it holds (KivoSliceResult) when the job is issued,
// its session keeps it for the task the printer runs and completes it from that printer's own
// reports; the print log builds the task's record from the copy it is handed. Nothing process-wide is read at the time
// of the record, so two printers printing at once each record their own job.
struct KivoPrintJobFacts
{
    QString printerSn;
    QString taskName;
    // The model's size in millimetres and its resin, as the slice had them.
    float modelLength = 0.0f;
    float modelWidth = 0.0f;
    float modelHeight = 0.0f;
    QString resinType;
    // The estimated print time (seconds), the resin volume (mL) and the layer count of the job.
    int printSeconds = 0;
    double volume = 0.0;
    int layers = 0;
    // The layers printed so far.
    int printedLayers = 0;
};

Q_DECLARE_METATYPE(KivoPrintJobFacts)
