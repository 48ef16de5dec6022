#pragma once
// A slicing run: the slicer on the worker thread with a copy of the slice settings in use (and the
// printer type) taken at its start, its answer told (slicingFinished or slicingFailed, with the
// reason it gave) and the run ended once the answer has been shown. The last step of a one-click
// print; a slicing run's end also ends any one-click print (onePrintEnded).
#include "KivoPipelineJob.h"
#include "KivoSliceRequest.h"
#include "KivoSliceWoker.h"

#include <atomic>

class KivoSliceJob : public KivoPipelineJob
{
public:
    KivoSliceJob(KivoWorkPipeline& pipeline, bool onePrint);

    void start() override;
    void process() override;
    // Raised until the run's end: the slicer clears its own flag when its job starts, so a cancel
    // that lands just before is raised again at its first report.
    void cancel() override;

    // The slicer's answers. The reason arrives before the failure it explains.
    void noteError(const QString& reason) { m_error = reason; }
    void finished(const KivoSliceWoker::SliceTaskInfo& info);
    void failed(int code);

private:
    // The slicer's answer: noted, told, and the run ended unless a page has ended it already.
    void answered(int outcome);
    void afterSlicing();
    // Tells why the run failed, when it did.
    void reportOutcome();

    KivoSliceRequest m_request;
    std::atomic<bool> m_cancelWanted{false};
    // The slicer's answer: -1 none yet, 0 finished, else its failure code, with the reason it gave.
    int m_outcome = -1;
    QString m_error;
};
