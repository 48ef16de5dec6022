#pragma once
// Everything a slicing job reads besides the scene: the slice settings (segments, heights and the
// printer type), the base name of its job file, the printer's properties, the advanced values the
// layer filter and the layer file take (fill style, wall thickness, offset scales) and the
// print-time rows of the printer's series; with them the facts the finished job is told by (the
// models' extents and the resin's name, KivoSliceResult). The pipeline gathers one at each slicing request, on
// the GUI thread; the job reads nothing else, so what the panels, the advanced settings or the
// printer choice change while it runs is the next job's.
//
// Plain value; any thread may copy it. gather and takePrinterType read the process-wide tables and
// the advanced settings: call them on the GUI thread, which writes those, never on the job's.
#include "KivoPrinterProperty.h"
#include "KivoSliceConfigureModel.h"
#include "KivoSliceSettings.h"

#include <QMetaType>
#include <QString>

struct KivoSliceRequest
{
    KivoSliceSettings settings;
    QString jobName; // the job file is <history of settings.printerType>/<jobName>.kstl (or .kcode)
    KivoPrinterProperty property{2560, 1600, 200, 75.0f}; // of settings.printerType
    int fillStyle = 0;                                    // the infill lattice: 0 triangles, 1 squares, 2 hexagons
    int wallThickness = 4;                                // of an infilled model's shell, in the layer filter's units
    double offsetScaleX = 1.0;                            // the layer file's contour scales
    double offsetScaleY = 1.0;
    // The print-time rows of settings.printerType's series (KivoSliceConfigureModel).
    KivoSliceConfigureModel::PrintTimeSettingMap printTimes;
    // The extents of the placed models (mm) and the name of the bottom segment's resin, as the
    // request found them; the job does not read them, its result tells them.
    float modelLength = 0.0f;
    float modelWidth = 0.0f;
    float modelHeight = 0.0f;
    QString resinName;
    // The private key file a job package is signed with (empty: none is configured), as the
    // settings named it when the request was gathered.
    QString jobKeyFile;

    // The request of a job with these settings and job name: the advanced values as they are
    // now, the name of the bottom segment's resin in the resin table, and takePrinterType of the
    // settings' printer type.
    static KivoSliceRequest gather(const KivoSliceSettings& settings, const QString& jobName);
    // The printer type, its properties and its print-time rows, from the built-in tables.
    void takePrinterType(const QString& printerType);
    // The motion time of one layer in seconds (KivoSliceConfigureModel::searchPrintTime).
    double printTime(double thickness, int speed, int height) const
    {
        return KivoSliceConfigureModel::printTimeOf(printTimes, thickness, speed, height);
    }
};

Q_DECLARE_METATYPE(KivoSliceRequest)
