#pragma once
// A project write run: the project writer on the worker thread, then what the save was for
// (setAfterSave: nothing, the scene cleared, or cleared and the next project opened); or the
// publishing window's project file, which that window reports (projectFilePrepared or
// projectFilePreparationFailed). A save that wrote nothing leaves the previous file standing.
#include "KivoPipelineJob.h"
#include "KivoSceneWriteInfo.h"

class KivoProjectWriteJob : public KivoPipelineJob
{
public:
    // forPublishing: the publishing window's file, else a save.
    KivoProjectWriteJob(KivoWorkPipeline& pipeline, const KivoDB::KivoSceneWriteInfo& info, bool forPublishing);

    void start() override;
    void process() override;

    // The writer's answers.
    void written();
    void prepared();
    // A write that wrote nothing (cancelled or failed): the previous file stands, nothing pending
    // runs and the scene stays unsaved.
    void endedWithoutFile(bool failed);

private:
    const KivoDB::KivoSceneWriteInfo m_info;
    const bool m_forPublishing;
};
