#pragma once
// One run of the work pipeline, one class per kind: what the run was given at its request (its
// inputs, copied then), what it does on the worker thread (process), and how the workers' answers
// are taken to its end on the GUI thread. The pipeline holds the one run under way, hands it the
// answers of its workers and is free again once the run calls end().
//
// Threads: a run is made, started, answered and ended on the GUI thread. process runs on the
// pipeline's worker thread, queued by queueProcess ahead of the request signal that followers of
// the run see; it reads only the run's own inputs and the worker it drives, never the scene. The
// pipeline and the queued call each hold the run, so it outlives whichever thread is still in it.
//
// A run that goes on as another (a one-click print's arrangement, generation and slicing; a save
// followed by the project it opens) hands over with chain(): the next run is then the current one
// and the earlier run ends without end().
#include "KivoWorkPipeline.h"

#include <QSharedPointer>

#include <memory>

struct KivoSliceRequest;
class KivoModelLoader;
class KivoModelRepair;
class QOffscreenSurface;
class QOpenGLContext;

class KivoPipelineJob : public std::enable_shared_from_this<KivoPipelineJob>
{
public:
    KivoPipelineJob(KivoWorkPipeline& pipeline, KivoWorkPipeline::Job kind, bool onePrint = false);
    virtual ~KivoPipelineJob();
    KivoPipelineJob(const KivoPipelineJob&) = delete;
    KivoPipelineJob& operator=(const KivoPipelineJob&) = delete;

    KivoWorkPipeline::Job kind() const { return m_kind; }
    // Part of a one-click print, until that print has ended.
    bool onePrint() const { return m_onePrint; }

    // GUI thread: takes the controls, copies what the run reads and queues its work.
    virtual void start() = 0;
    // Worker thread: the run's work on its worker, as queued by queueProcess.
    virtual void process() {}
    // GUI thread, from any state of the run: raises the run's own cancel flags (the workers'
    // flags are the pipeline's to raise).
    virtual void cancel() {}

protected:
    KivoWorkPipeline& pipeline() const { return m_pipeline; }
    KivoModelInstanceManager* registry() const;
    KivoSupportManager* supports() const;
    QUndoStack* undoStack() const;
    IKivoPipelinePrompts* prompts() const;
    KivoModelLoader* loader() const;
    KivoModelRepair* repairer() const;
    KivoSceneExporter* sceneExporter() const;

    // Queues process() on the worker's thread, behind what is already queued to that thread.
    void queueProcess(QObject* worker);
    // True while this is the pipeline's run.
    bool isCurrent() const;
    // The run has ended: the pipeline is free and says so (jobFinished).
    void end();
    // The next run of the same request takes over; it starts at once.
    void chain(std::shared_ptr<KivoPipelineJob> next);
    // The scene is free before the run's end has been handled (what a save was for may change it).
    void releaseScene();
    // The one-click print this run belongs to has ended (onePrintEnded).
    void endOnePrint();

    // The pipeline's own state that a run reads or ends.
    // A command-line print waiting for this load: true with its resin and thickness, and it is
    // no longer waiting; false when none waits.
    bool takeCommandLinePrint(QString* resinType, QString* thickness);
    void dropCommandLinePrint();
    QString takeProjectToOpen();
    // What the save was for has been done; the project to open stays until it is taken.
    void afterSaveDone();
    void clearScene();
    // An STL export for the pipeline's registry and supports, which the pipeline waits for at
    // its end; it deletes itself once its thread has finished.
    KivoSTLExport* newStlExport();
    // A slicing job's inputs as they are now (see KivoWorkPipeline::sliceRequest).
    KivoSliceRequest sliceRequest() const;
    // The context a generation's context shares with (see setShareContextSource).
    QOpenGLContext* generationShareContext();
    // GUI thread: a context for a generation run, sharing with generationShareContext and moved
    // to the worker thread, and the off-screen surface it draws on; false (and both left alone)
    // when the context cannot be created.
    bool newGenerationContext(QSharedPointer<QOpenGLContext>& context, QSharedPointer<QOffscreenSurface>& surface);

private:
    KivoWorkPipeline& m_pipeline;
    const KivoWorkPipeline::Job m_kind;
    bool m_onePrint = false;
};
