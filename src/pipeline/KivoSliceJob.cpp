#include "KivoSliceJob.h"

#include "IKivoPipelinePrompts.h"
#include "KivoEventHub.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

KivoSliceJob::KivoSliceJob(KivoWorkPipeline& pipeline, bool onePrint)
    : KivoPipelineJob(pipeline, KivoWorkPipeline::Job::Slice, onePrint)
{
}

void KivoSliceJob::start()
{
    emit pipeline().slicingStarted();
    m_request = sliceRequest();
    queueProcess(pipeline().sliceWorker());
    emit pipeline().slicingRequested(m_request.settings);
}

void KivoSliceJob::process()
{
    KivoSliceWoker* slicer = pipeline().sliceWorker();
    QThread* const thread = QThread::currentThread();
    // Direct, on the reporting thread: the slicer's first report comes after it cleared its flag.
    // Only this thread's reports count; the slicer's helper threads report parts of its job.
    const QMetaObject::Connection hook = QObject::connect(
        KivoEventHub::getInstance(), &KivoEventHub::progressReported, slicer,
        [this, slicer, thread] {
            if (QThread::currentThread() == thread && m_cancelWanted.load())
                slicer->cancel();
        },
        Qt::DirectConnection);
    // A request cancelled before it started ends as a cancelled job. The job reads its request
    // only.
    if (m_cancelWanted.load()) {
        emit slicer->sliceWorkFailed(KivoSliceWoker::Canceled);
    } else {
        slicer->setRequest(m_request);
        slicer->onSlicingModel();
    }
    QObject::disconnect(hook);
}

void KivoSliceJob::cancel()
{
    m_cancelWanted.store(true);
}

void KivoSliceJob::finished(const KivoSliceWoker::SliceTaskInfo& info)
{
    // The run was shown going until this answer arrived: a cancel given meanwhile holds even
    // when the slicer had already written its job, which then goes with the run.
    if (m_cancelWanted.load()) {
        if (!info.filePath.isEmpty())
            QFile::remove(info.filePath);
        m_outcome = KivoSliceWoker::Canceled;
        emit pipeline().slicingFailed(KivoSliceWoker::Canceled);
        answered(KivoSliceWoker::Canceled);
        return;
    }
    // Noted before anyone hears of the answer, since a page may end the run at once.
    m_outcome = 0;
    emit pipeline().slicingFinished(KivoSliceResult::of(m_request, info));
    answered(0);
}

void KivoSliceJob::failed(int code)
{
    m_outcome = code;
    emit pipeline().slicingFailed(code);
    answered(code);
}

void KivoSliceJob::answered(int outcome)
{
    // A page that shows the answer may have ended the run already (its panel's end of slicing).
    if (isCurrent() && m_outcome == outcome)
        afterSlicing();
}

void KivoSliceJob::afterSlicing()
{
    emit pipeline().slicingEnded();
    reportOutcome();
    endOnePrint();
    end();
}

void KivoSliceJob::reportOutcome()
{
    const int outcome = m_outcome;
    m_outcome = -1;
    // A finished job's summary (time, volume, layers) stays on the progress line until the next
    // job.
    if (outcome == 0)
        return;
    if (outcome < 0 || outcome == KivoSliceWoker::Canceled) {
        emit pipeline().statusReported(QString());
        return;
    }
    emit pipeline().statusReported(QCoreApplication::translate("KivoLayout", "Slicing failed"));
    // The slice panel tells of a full system partition itself.
    if (outcome == KivoSliceWoker::NotEnoughSpace)
        return;
    QString reason = m_error;
    if (outcome == KivoSliceWoker::NoModel)
        reason = QCoreApplication::translate("KivoLayout", "There is no model on the plate to slice.");
    if (reason.isEmpty())
        reason = QCoreApplication::translate("KivoLayout", "The slicing job failed (code %1).").arg(outcome);
    prompts()->error(IKivoPipelinePrompts::OverPage, QCoreApplication::translate("KivoLayout", "Slice"), reason,
                     QCoreApplication::translate("KivoLayout", "OK"));
}
