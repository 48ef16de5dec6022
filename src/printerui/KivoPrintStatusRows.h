#pragma once
#include <QString>

class KivoPrintJobState;
class PrinterWidgetForm;

// The status rows of one printer's page, as the printer's replies fill them: the job's estimated
// and remaining time, volume, model name and layer, and the printer's temperature and lid. While
// the printer is idle the job's rows keep what they show unless the write is forced (the page
// clears them so when a print ends).
class KivoPrintStatusRows
{
public:
    KivoPrintStatusRows(PrinterWidgetForm* form, const KivoPrintJobState* job);

    void setEstimatedTime(int secs, bool force);
    void setRemainingTime(int secs, bool force);
    // The volume text in millilitres, without its unit.
    void setVolume(const QString& volume, bool force);
    // The name, cut to 12 characters and "..." (the whole of it in the tool tip, never markup).
    void setModelName(const QString& name, bool force);
    // "layer/total"; nothing before the total is known.
    void setPrintingLayer(int layer, int total);
    // See KivoPrinterReports::temperatureText: a value out of range keeps the row as it is.
    void setTemperature(int value);
    // The lid row shows only while the printer reports its lid open (1).
    void setLidStatus(int lid);
    // The bottle and tank pictures of the resin level the printer of that model reported (models
    // without a level sensor show none); true when the bottle is low.
    bool setResinLevel(const QString& printerType, int bottle, int tank);

    // "hh:mm:ss", hours unbounded.
    static QString timeText(int secs);

private:
    bool keeps(bool force) const;

    PrinterWidgetForm* m_form;
    const KivoPrintJobState* m_job;
};
