/*
 * Gives the runs their way into the pipeline's own members: the managers and workers are handed
 * out here, and the changes a run may make to the pipeline's state go through these functions. A
 * run becomes current in startRun, queues its process with queueProcess and then leaves by end()
 * or by chain(). The pipeline is held by reference, so a run must not be used once its pipeline is
 * gone.
 */
#include "KivoPipelineJob.h"

#include "KivoSliceRequest.h"
#include "KivoSTLExport.h"

#include <QMetaObject>
#include <QOffscreenSurface>
#include <QOpenGLContext>

KivoPipelineJob::KivoPipelineJob(KivoWorkPipeline& pipeline, KivoWorkPipeline::Job kind, bool onePrint)
    : m_pipeline(pipeline)
    , m_kind(kind)
    , m_onePrint(onePrint)
{
}

KivoPipelineJob::~KivoPipelineJob() = default;

KivoModelInstanceManager* KivoPipelineJob::registry() const
{
    return m_pipeline.m_registry;
}

KivoSupportManager* KivoPipelineJob::supports() const
{
    return m_pipeline.m_supports;
}

QUndoStack* KivoPipelineJob::undoStack() const
{
    return m_pipeline.m_undoStack;
}

IKivoPipelinePrompts* KivoPipelineJob::prompts() const
{
    return m_pipeline.prompts();
}

KivoModelLoader* KivoPipelineJob::loader() const
{
    return m_pipeline.m_modelLoader;
}

KivoModelRepair* KivoPipelineJob::repairer() const
{
    return m_pipeline.m_modelRepair;
}

KivoSceneExporter* KivoPipelineJob::sceneExporter() const
{
    return m_pipeline.m_sceneExporter;
}

// shared_from_this needs a shared_ptr that already owns the run, so this is for start() and later,
// not for a constructor. The copy in the call keeps the run alive even if the pipeline lets go of
// it before process returns.
void KivoPipelineJob::queueProcess(QObject* worker)
{
    // Posted to the worker object, so the pipeline's end drops it with the worker's requests.
    QMetaObject::invokeMethod(
        worker, [run = shared_from_this()] { run->process(); }, Qt::QueuedConnection);
}

// Turns false after end(), which empties m_run, and after chain(), which puts the next run there.
bool KivoPipelineJob::isCurrent() const
{
    return m_pipeline.m_run.get() == this;
}

// Drops the pipeline's reference to this run, so a caller that goes on afterwards relies on
// another one, such as the copy toRun holds.
void KivoPipelineJob::end()
{
    m_pipeline.finishJob();
}

void KivoPipelineJob::chain(std::shared_ptr<KivoPipelineJob> next)
{
    m_pipeline.startRun(std::move(next));
}

// Only the job kind is reset; m_run still holds this run, so end() or chain() must still follow.
void KivoPipelineJob::releaseScene()
{
    m_pipeline.m_job = KivoWorkPipeline::Job::None;
}

// The flag falls first, so a slot of onePrintEnded that asks isOnePrintMode already gets false.
void KivoPipelineJob::endOnePrint()
{
    m_onePrint = false;
    emit m_pipeline.onePrintEnded();
}

bool KivoPipelineJob::takeCommandLinePrint(QString* resinType, QString* thickness)
{
    KivoWorkPipeline::CommandLinePrint& print = m_pipeline.m_commandLinePrint;
    if (!print.wanted)
        return false;
    // Cleared on the first take, so one waiting print is started by one load and not again by the
    // next.
    print.wanted = false;
    *resinType = print.resinType;
    *thickness = print.thickness;
    return true;
}

void KivoPipelineJob::dropCommandLinePrint()
{
    m_pipeline.m_commandLinePrint.wanted = false;
}

QString KivoPipelineJob::takeProjectToOpen()
{
    QString project = m_pipeline.m_projectToOpen;
    m_pipeline.m_projectToOpen.clear();
    return project;
}

void KivoPipelineJob::afterSaveDone()
{
    m_pipeline.m_afterSave = KivoWorkPipeline::AfterSaveNothing;
}

void KivoPipelineJob::clearScene()
{
    m_pipeline.clearSceneNow();
}

QOpenGLContext* KivoPipelineJob::generationShareContext()
{
    return m_pipeline.generationShareContext();
}

bool KivoPipelineJob::newGenerationContext(QSharedPointer<QOpenGLContext>& context,
                                           QSharedPointer<QOffscreenSurface>& surface)
{
    QSharedPointer<QOpenGLContext> made(new QOpenGLContext());
    QOpenGLContext* shareWith = generationShareContext();
    // Format and share context count only when set before create().
    made->setFormat(shareWith->format());
    made->setShareContext(shareWith);
    if (!made->create())
        return false;
    // A context can be made current only on the thread it lives in, while the surface is created
    // here because some platforms back it with a window, which belongs to the GUI thread.
    made->moveToThread(m_pipeline.workerThread());
    QSharedPointer<QOffscreenSurface> offscreen(new QOffscreenSurface());
    offscreen->setFormat(QSurfaceFormat::defaultFormat());
    offscreen->create();
    context = std::move(made);
    surface = std::move(offscreen);
    return true;
}

KivoSTLExport* KivoPipelineJob::newStlExport()
{
    auto* exporter = new KivoSTLExport();
    exporter->setModelInstanceManager(m_pipeline.m_registry);
    exporter->setSupportManager(m_pipeline.m_supports);
    // The exporter has no parent, so this connection is what frees it.
    QObject::connect(exporter, &QThread::finished, exporter, &QObject::deleteLater);
    m_pipeline.m_stlExport = exporter;
    return exporter;
}

KivoSliceRequest KivoPipelineJob::sliceRequest() const
{
    return m_pipeline.sliceRequest();
}
