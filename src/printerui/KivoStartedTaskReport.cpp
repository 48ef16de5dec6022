/*
 * Collects the facts of a started task and hands them to KivoTaskReport, which reads the job file
 * and writes the PDF. A picture has to be set before content or write is called, since both use
 * what is stored at that moment.
 */
#include "KivoStartedTaskReport.h"

#include "KivoPrinterTypeMgr.h"

#include <QDebug>

KivoStartedTaskReport::KivoStartedTaskReport(const KivoPrintJobFacts& facts, const Printer& printer,
                                             const QString& jobPath, const QString& jobType)
    : m_facts(facts)
    , m_printer(printer)
    , m_jobPath(jobPath)
    , m_jobType(jobType)
{
}

void KivoStartedTaskReport::setOverview(const QImage& overview)
{
    m_withOverview = true;
    m_overview = overview;
}

bool KivoStartedTaskReport::content(const QDateTime& produced, KivoTaskReport::Content* content) const
{
    // Filled locally first, so the caller's content stays untouched when the job file cannot be
    // read.
    KivoTaskReport::Content result;
    const QString type = m_jobType.isEmpty() ? m_printer.type : m_jobType;
    // The summary's layout follows the printer's own type, even when the report names the job's
    // type.
    if (!KivoTaskReport::readSummary(m_jobPath, KivoPrinterTypeMgr::isSeriesOne(m_printer.type), &result.summary))
        return false;
    result.taskName = m_facts.taskName;
    result.produced = produced.toString(QStringLiteral("MMM dd,yyyy hh:mm:ss"));
    result.printerType = type;
    result.serialNumber = m_printer.serialNumber;
    result.withOverview = m_withOverview;
    result.overview = m_overview;
    *content = result;
    return true;
}

QString KivoStartedTaskReport::write(const QString& folder, const QDateTime& produced) const
{
    KivoTaskReport::Content report;
    if (!content(produced, &report))
        return QString();
    const QString path = KivoTaskReport::reportPath(folder, produced);
    if (!KivoTaskReport::write(path, report)) {
        qWarning() << "task report: cannot write" << path;
        return QString();
    }
    return path;
}
