#pragma once
// A support generation run for the selected models: their old supports removed, new ones made by
// the generation worker on the worker thread in a context of the run's own, and the removal and
// the new supports made one undo step when the run has ended normally; a run that was cancelled,
// failed or could not run takes the removal back. The second step of a one-click print, which
// goes on to its slicing only after a normal end.
//
// The generation itself is the worker's createSupport, reached by generationRequested (which
// followers of the run may hook on the worker's thread); process hands the worker the run's
// inputs just ahead of it.
#include "KivoPipelineJob.h"

#include <QSharedPointer>
#include <QVector>

class KivoModelInstance;
class QOffscreenSurface;

class KivoGenerationJob : public KivoPipelineJob
{
public:
    KivoGenerationJob(KivoWorkPipeline& pipeline, bool onePrint);
    ~KivoGenerationJob() override;

    void start() override;
    void process() override;

    // The worker's answers: its undo command was pushed (the run reached its end), it stopped on
    // a cancel, it could not run (the reason comes before the finish that ends the run).
    void ran() { m_ran = true; }
    void canceled() { m_canceled = true; }
    void recordFailure(const QString& reason);
    // The worker's finish, after a normal, cancelled or failed run: pushes the run's undo step or
    // takes the removal back, and goes on with a one-click run only after a normal end.
    void finish();

private:
    // A run that did not reach the scene: the removal of the old supports is taken back and, with
    // a reason, the user is told why.
    void rollBack(const QString& reason);

    // Handed to the worker by process.
    QVector<KivoModelInstance*> m_models;
    QSharedPointer<QOpenGLContext> m_context;
    QSharedPointer<QOffscreenSurface> m_surface;
    // The parameters in use at the request; edits after it are the next run's.
    KivoSupportSettings m_settings;

    bool m_canceled = false;
    bool m_ran = false;
    QString m_failure;
    // The run's removal and new supports, pushed here while it runs; the undo stack takes them
    // as one step only when the run has ended normally.
    std::unique_ptr<QUndoStack> m_stack;
};
