#include "KivoArrangeJob.h"

#include "IKivoPipelinePrompts.h"
#include "KivoGenerationJob.h"
#include "KivoModelInstanceManager.h"
#include "KivoModelLayout.h"
#include "KivoSupportParam.h"

#include <QCoreApplication>

namespace {

// The fixed support parameters of a one-click print over those in use; they stay after the run.
KivoSupportSettings onePrintSupportSettings(KivoSupportSettings settings)
{
    settings.pointSpace = 4.8f;
    settings.bodyRadius = 1.0f;
    settings.touchHeadRate = 0.8f;
    settings.touchPointRadius = 0.5f;
    settings.headLength = 3.0f;
    settings.baseStyle = KivoSupportParam::BASE_STYLE_FULL;
    settings.footHeight = 1.0f;
    return settings;
}

} // namespace

KivoArrangeJob::KivoArrangeJob(KivoWorkPipeline& pipeline, bool onePrint)
    : KivoPipelineJob(pipeline, KivoWorkPipeline::Job::Arrange, onePrint)
    , m_mode(onePrint ? 1 : 0)
{
}

void KivoArrangeJob::start()
{
    if (onePrint()) {
        emit pipeline().printersWanted();
        registry()->selectAllInstances();
    }
    emit pipeline().arrangementLocked(true);
    KivoModelLayout* arranger = pipeline().arranger();
    // Copied here, on the registry's thread: the run never waits for this thread.
    arranger->prepareRun(KivoModelLayout::snapshotScene(registry()));
    queueProcess(arranger);
    emit pipeline().arrangementRequested(m_mode);
}

void KivoArrangeJob::process()
{
    pipeline().arranger()->startAutoArrange(m_mode);
}

void KivoArrangeJob::progressed(int value)
{
    emit pipeline().arrangeProgressed(value);
    if (value != 100)
        return;
    emit pipeline().statusReported(QString());
    emit pipeline().arrangementLocked(false);
    if (!onePrint()) {
        emit pipeline().arrangementEnded();
        end();
        return;
    }
    if (pipeline().arranger()->stopCondition()) {
        // The arrangement of a one-click run was cancelled: the run stops here.
        endOnePrint();
        end();
        return;
    }
    pipeline().setSupportSettings(onePrintSupportSettings(pipeline().supportSettings()));
    emit pipeline().oneClickGenerationStarting();
    chain(std::make_shared<KivoGenerationJob>(pipeline(), true));
}

void KivoArrangeJob::apply()
{
    KivoModelLayout* arranger = pipeline().arranger();
    registry()->updateArrange(arranger->getInstancePostureMaps());
    if (!arranger->arrangeNotice().isEmpty())
        prompts()->warning(IKivoPipelinePrompts::OverPage, QCoreApplication::translate("KivoLayout", "Warning"),
                           arranger->arrangeNotice(), QCoreApplication::translate("KivoLayout", "OK"));
    progressed(100);
}
