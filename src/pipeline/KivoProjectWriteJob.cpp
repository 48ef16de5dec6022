/*
 * Saves the project, or prepares the publishing window's file, on the worker thread and then
 * settles what follows on the GUI thread. The exporter's answer arrives as written, prepared or
 * endedWithoutFile, and each of these gives the controls back. The pending after-save action is
 * carried out only after a successful save and is dropped when a save leaves no file.
 */
#include "KivoProjectWriteJob.h"

#include "IKivoPipelinePrompts.h"
#include "KivoLoadJob.h"
#include "KivoSceneExporter.h"
#include "KivoSceneInfoManager.h"

#include <QCoreApplication>

KivoProjectWriteJob::KivoProjectWriteJob(KivoWorkPipeline& pipeline, const KivoDB::KivoSceneWriteInfo& info,
                                         bool forPublishing)
    : KivoPipelineJob(pipeline, KivoWorkPipeline::Job::Write)
    , m_info(info)
    , m_forPublishing(forPublishing)
{
}

void KivoProjectWriteJob::start()
{
    emit pipeline().controlsTaken();
    queueProcess(sceneExporter());
    if (m_forPublishing)
        emit pipeline().projectFileRequested(m_info);
    else
        emit pipeline().projectWriteRequested(m_info);
}

// Branches on the same constant flag as start(), so the work done matches the request that was
// announced.
void KivoProjectWriteJob::process()
{
    if (m_forPublishing)
        sceneExporter()->onPrepareSceneFile(m_info);
    else
        sceneExporter()->onWriteSceneFile(m_info);
}

void KivoProjectWriteJob::written()
{
    // The write is over: what it was for may change the scene now.
    releaseScene();
    emit pipeline().controlsGivenBack();
    emit pipeline().statusReported(QString());
    // Read into a local before afterSaveDone resets it, since the choice is needed again at the
    // end.
    const KivoWorkPipeline::AfterSave afterSave = pipeline().afterSave();
    const bool openNext = afterSave == KivoWorkPipeline::AfterSaveClearAndOpen;
    if (openNext) {
        afterSaveDone();
        clearScene();
        const QString project = takeProjectToOpen();
        // The load starts inside this call and is the current run when it returns; this run lives
        // on through the reference its caller holds.
        chain(KivoLoadJob::ofProject(pipeline(), project));
    } else if (afterSave == KivoWorkPipeline::AfterSaveClear) {
        afterSaveDone();
        clearScene();
    }
    KivoSceneInfoManager* sceneInfo = KivoSceneInfoManager::getInstance();
    sceneInfo->setSceneChanged(false);
    sceneInfo->onSaveFinished();
    // end() finishes whatever run is current. After chain() that is the load just started, which
    // would be cut off from its answers.
    if (!openNext)
        end();
}

void KivoProjectWriteJob::endedWithoutFile(bool failed)
{
    if (m_forPublishing) {
        // The publishing window's project file: the window reports it, not the save path.
        emit pipeline().controlsGivenBack();
        emit pipeline().statusReported(QString());
        emit pipeline().projectFilePreparationFailed();
        end();
        return;
    }
    emit pipeline().controlsGivenBack();
    emit pipeline().statusReported(QString());
    // Setting AfterSaveNothing also forgets the project that was to be opened, so a later save
    // does not open it.
    pipeline().setAfterSave(KivoWorkPipeline::AfterSaveNothing);
    KivoSceneInfoManager::getInstance()->doSaveStuffCanceled();
    if (failed)
        prompts()->error(IKivoPipelinePrompts::OverPage, QCoreApplication::translate("KivoLayout", "File Error"),
                         QCoreApplication::translate("KivoLayout", "The project could not be saved."),
                         QCoreApplication::translate("KivoLayout", "OK"));
    end();
}

void KivoProjectWriteJob::prepared()
{
    emit pipeline().controlsGivenBack();
    emit pipeline().projectFilePrepared();
    end();
}
