#pragma once
// The job one printer page holds for its next print: the last sliced job the application handed
// it (or a bare job file), and the name the next start gives the task. Only a job sliced for the
// page's printer type is the page's to print; the facts of its task's record come from the job's
// own slice, never from what is selected now. Plain state, no widget.
#include "KivoPrintJobFacts.h"
#include "KivoSliceResult.h"

#include <QCoreApplication>
#include <QString>

class KivoHeldPrintJob
{
    Q_DECLARE_TR_FUNCTIONS(KivoPrintProcessWid)

public:
    // A new job: the next start names its task after the job's file.
    void hold(const KivoSliceResult& job);
    // A job file of that type whose slice facts are not known.
    void holdFile(const QString& path, const QString& printerType);

    // The job file for a printer of that type: empty when none is held or it is of another type.
    QString filePathFor(const QString& printerType) const;
    // The type the held job was sliced for (empty when none is held).
    QString slicedType() const { return m_job.printerType; }
    // Why a start on a printer of that type has nothing to print.
    QString refusalText(const QString& printerType) const;

    // The task's name: given with the last issued job, else taken from the file on the next start.
    QString taskName() const { return m_taskName; }
    void setTaskName(const QString& name) { m_taskName = name; }
    // The name for a start on a printer of that type: the name kept, or else the file's base
    // name without backslashes, which is then kept.
    QString nameForStart(const QString& printerType);

    // The facts the task's record starts from: the job's slice for a job of that type (none for
    // a bare file), with the printer's serial number and the task's name; the resin is empty text
    // when not known.
    KivoPrintJobFacts factsFor(const QString& printerType, const QString& serialNumber, const QString& name) const;

private:
    KivoSliceResult m_job;
    QString m_taskName;
};
