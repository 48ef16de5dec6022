#include "KivoHeldPrintJob.h"

#include <QFileInfo>

void KivoHeldPrintJob::hold(const KivoSliceResult& job)
{
    m_job = job;
    m_taskName.clear();
}

void KivoHeldPrintJob::holdFile(const QString& path, const QString& printerType)
{
    KivoSliceResult job;
    job.filePath = path;
    job.printerType = printerType;
    hold(job);
}

QString KivoHeldPrintJob::filePathFor(const QString& printerType) const
{
    return m_job.isFor(printerType) ? m_job.filePath : QString();
}

QString KivoHeldPrintJob::refusalText(const QString& printerType) const
{
    // A job sliced for another printer type cannot go to this printer.
    if (!m_job.filePath.isEmpty() && !m_job.printerType.isEmpty() && m_job.printerType != printerType)
        return tr("The scene was sliced for %1. Please slice it again for %2 to print on this printer.")
            .arg(m_job.printerType, printerType);
    return tr("Slice not found. Please slice a model first.");
}

QString KivoHeldPrintJob::nameForStart(const QString& printerType)
{
    if (m_taskName.isEmpty())
        m_taskName = QFileInfo(filePathFor(printerType)).completeBaseName().remove(QLatin1Char('\\'));
    return m_taskName;
}

KivoPrintJobFacts KivoHeldPrintJob::factsFor(const QString& printerType, const QString& serialNumber,
                                             const QString& name) const
{
    // The job's facts as its slice made them; the printer's own reports complete them.
    KivoPrintJobFacts facts = m_job.isFor(printerType) ? m_job.printFacts() : KivoPrintJobFacts();
    // A job file whose slice is not known has no resin; its record still names one, empty.
    if (facts.resinType.isNull())
        facts.resinType = QLatin1String("");
    facts.printerSn = serialNumber;
    facts.taskName = name;
    return facts;
}
