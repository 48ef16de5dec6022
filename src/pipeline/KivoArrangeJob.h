#pragma once
// An arrangement run: the placed models nested on the plate by the arranger on the worker thread,
// from a copy of the scene taken at its start, and its posture map taken into the registry as one
// undo step. The first step of a one-click print (all models selected, laid flat and turned, with
// room for the supports), which then goes on to its generation with the one-click parameters
// unless the arrangement was cancelled.
#include "KivoPipelineJob.h"

class KivoArrangeJob : public KivoPipelineJob
{
public:
    KivoArrangeJob(KivoWorkPipeline& pipeline, bool onePrint);

    void start() override;
    void process() override;

    // The arranger's progress in percent; 100 ends the run.
    void progressed(int value);
    // The arranger's result.
    void apply();

private:
    const int m_mode;
};
