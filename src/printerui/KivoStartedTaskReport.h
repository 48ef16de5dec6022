#pragma once
#include "KivoPrintJobFacts.h"
#include "KivoTaskReport.h"

#include <QDateTime>
#include <QImage>
#include <QString>

// The PDF report of the task a printer has just started. What it tells is fixed at that moment:
// the task's name from the facts the printer's session keeps for it, the printer's serial number
// and type, and the slicer's summary at the end of the job file. It reads no setting and no
// widget: its owner says whether reports are on, where they go and which overview to show.
class KivoStartedTaskReport
{
public:
    // The printer the task runs on.
    struct Printer
    {
        QString type;
        QString serialNumber;
    };

    // jobPath: the job file the printer received; jobType: the type it was sliced for (empty when
    // not known: the printer's type is named then, since the job only reaches a printer of its
    // type).
    KivoStartedTaskReport(const KivoPrintJobFacts& facts, const Printer& printer, const QString& jobPath,
                          const QString& jobType = QString());

    // The "Models on Tray:" row and its picture (a task issued from the work area).
    void setOverview(const QImage& overview);

    // The report's text as of that time; false when the job file cannot be read (no report then).
    bool content(const QDateTime& produced, KivoTaskReport::Content* content) const;

    // Writes the report into the folder under the name of that time (see KivoTaskReport::reportPath);
    // the path written, or empty when the job file cannot be read or the file cannot be written.
    QString write(const QString& folder, const QDateTime& produced) const;

private:
    KivoPrintJobFacts m_facts;
    Printer m_printer;
    QString m_jobPath;
    QString m_jobType;
    bool m_withOverview = false;
    QImage m_overview;
};
