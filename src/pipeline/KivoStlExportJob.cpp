#include "KivoStlExportJob.h"

#include "IKivoPipelinePrompts.h"
#include "KivoSTLExport.h"

#include <QCoreApplication>

KivoStlExportJob::KivoStlExportJob(KivoWorkPipeline& pipeline, const QString& fileName)
    : KivoPipelineJob(pipeline, KivoWorkPipeline::Job::StlExport)
    , m_fileName(fileName)
{
}

void KivoStlExportJob::start()
{
    emit pipeline().controlsTaken();
    KivoSTLExport* exporter = newStlExport();
    // The exporter reports every end, failed or not, so the controls always come back.
    QObject::connect(exporter, &KivoSTLExport::exportFinished, &pipeline(),
                     [run = std::weak_ptr<KivoPipelineJob>(shared_from_this())](int status, QString message) {
                         if (const std::shared_ptr<KivoPipelineJob> self = run.lock())
                             static_cast<KivoStlExportJob&>(*self).ended(status, message);
                     });
    exporter->setFileName(m_fileName);
    // Read here, on the GUI thread: the export thread never waits for this thread, which may be
    // waiting for it.
    exporter->takeSnapshot();
    exporter->start(QThread::InheritPriority);
}

void KivoStlExportJob::ended(int status, const QString& message)
{
    emit pipeline().controlsGivenBack();
    emit pipeline().statusReported(QString());
    if (status != KivoSTLExport::StatusOk && status != KivoSTLExport::StatusCanceled)
        prompts()->error(IKivoPipelinePrompts::OverPage, QCoreApplication::translate("KivoLayout", "Export STL"),
                         message, QCoreApplication::translate("KivoLayout", "OK"));
    emit pipeline().stlExportEnded(status, message);
    end();
}
