#pragma once
// What an SLC conversion reads besides the SLC file: the printer type it converts for, that
// printer's properties and print-time rows, and the chosen resin as the resin table holds it now.
// Gathered once, on the GUI thread that edits the table and chooses the printer, when the
// conversion is made; the conversion's own thread reads only this copy, so a printer chosen or a
// resin edited meanwhile is the next conversion's.
//
// Plain value; any thread may copy it. gather reads the process-wide tables: GUI thread only.
#include "KivoPrinterProperty.h"
#include "KivoSliceConfigureModel.h"
#include "ResinSetting.h"

#include <QString>
#include <QStringList>

struct KivoSlcConversionInputs
{
    QString printerType;
    KivoPrinterProperty property{2560, 1600, 200, 75.0f};
    // The print-time rows of printerType's series (KivoSliceConfigureModel).
    KivoSliceConfigureModel::PrintTimeSettingMap printTimes;
    // KivoSliceConfigureModel::getResinSetting and getThicknessList of the chosen resin id.
    ResinSetting resin;
    QStringList thicknesses;

    // The current printer type and the resin `resinId`, from the built-in tables and the resin
    // table.
    static KivoSlcConversionInputs gather(int resinId);
};
