/*
 * Takes one scene job at a time and lets six workers, all living on a single thread, do the heavy
 * part. A request passes takeRequest, becomes a run in startRun and is held in m_run; the workers'
 * signals come back queued to the GUI thread, where toRun hands them to that run, and finishJob
 * frees the pipeline. The settings, the slice name and the shared GL context are kept here for
 * runs to copy or borrow. Construction wires the workers before their thread starts, and
 * destruction empties their queues, cancels and waits, in that order.
 */
#include "KivoWorkPipeline.h"

#include "KivoArrangeJob.h"
#include "KivoCreateSupports.h"
#include "KivoGenerationJob.h"
#include "KivoJobPackageOutput.h"
#include "KivoLoadJob.h"
#include "KivoModelInstanceManager.h"
#include "KivoModelLayout.h"
#include "KivoProjectWriteJob.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoRegistrySliceSource.h"
#include "KivoSliceRequest.h"
#include "KivoSTLExport.h"
#include "KivoSceneExporter.h"
#include "KivoSceneImporter.h"
#include "KivoSceneInfoManager.h"
#include "KivoSliceJob.h"
#include "KivoStlExportJob.h"
#include "KivoSupportManager.h"
#include "KivoSupportPointerTypes.h"
#include "KivoUnattendedPrompts.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QUndoStack>

#include <algorithm>
#include <initializer_list>

// Hands a worker's answer to the current run if it is of type Run. With no run, or one of another
// kind, the cast gives null and the result is false, which lets the caller drop the answer or pass
// it on by itself.
template <class Run, class Answer> bool KivoWorkPipeline::toRun(Answer answer)
{
    // Held here: the answer may end the run, and the run goes on to its last line.
    const std::shared_ptr<Run> run = std::dynamic_pointer_cast<Run>(m_run);
    if (!run)
        return false;
    answer(*run);
    return true;
}

KivoWorkPipeline::KivoWorkPipeline(KivoModelInstanceManager* registry, KivoSupportManager* supports,
                                   QUndoStack* undoStack, IKivoPipelinePrompts* prompts, QObject* parent)
    : QObject(parent)
    , m_registry(registry)
    , m_supports(supports)
    , m_undoStack(undoStack)
    , m_prompts(prompts)
{
    // Queued connections copy their arguments by registered type, and the name has to match the
    // signal's spelling: SliceTaskInfo is therefore registered without its class in front.
    KivoModelLoader::registerMetaTypes();
    qRegisterMetaType<KivoModelRepair::ModelInfo>("KivoModelRepair::ModelInfo");
    qRegisterMetaType<KivoDB::KivoSceneWriteInfo>("KivoDB::KivoSceneWriteInfo");
    qRegisterMetaType<KivoSliceWoker::SliceTaskInfo>("SliceTaskInfo");
    qRegisterMetaType<KivoSliceResult>("KivoSliceResult");
    qRegisterMetaType<SliderInfo>("SliderInfo");
    qRegisterMetaType<KivoSliceSettings>("KivoSliceSettings");
    qRegisterMetaType<KivoSupportSettings>("KivoSupportSettings");
    qRegisterMetaType<QVector<KivoModelInstance*>>("QVector<KivoModelInstance *>");
    qRegisterMetaType<QVector<bool>>("QVector<bool>");
    // The generation worker hands each model's supports over queued.
    qRegisterMetaType<spKivoGroup>("spKivoGroup");
    qRegisterMetaType<spSupportInstanceList>("spSupportInstanceList");

    // Created without a parent, as are the other workers, because moveToThread refuses an object
    // that has one.
    m_modelLoader = new KivoModelLoader();
    m_modelLoader->setSceneReader(KivoSceneImporter::sceneReader());
    runOnWorkerThread(m_modelLoader);
    // Each worker's answers go to the run under way when it is of the worker's kind.
    connect(m_modelLoader, &KivoModelLoader::loadModelFinished, this, [this](KivoModelLoader::ModelInfo info) {
        toRun<KivoLoadJob>([&](KivoLoadJob& run) { run.modelsLoaded(info); });
    });
    connect(m_modelLoader, &KivoModelLoader::loadSceneFinished, this, [this](KivoModelLoader::SceneInfo info) {
        toRun<KivoLoadJob>([&](KivoLoadJob& run) { run.projectLoaded(info); });
    });
    connect(m_modelLoader, &KivoModelLoader::taskCanceled, this,
            [this] { toRun<KivoLoadJob>([](KivoLoadJob& run) { run.canceled(); }); });
    connect(m_modelLoader, &KivoModelLoader::loadedFailed, this,
            [this] { toRun<KivoLoadJob>([](KivoLoadJob& run) { run.failed(); }); });

    m_modelRepair = new KivoModelRepair();
    runOnWorkerThread(m_modelRepair);
    // Repair is a step of a load and has no run of its own, so its answers go to the load run, and
    // a cancelled repair is taken there as a failed one.
    connect(m_modelRepair, &KivoModelRepair::cancelRepairTask, this,
            [this] { toRun<KivoLoadJob>([](KivoLoadJob& run) { run.repairFailed(); }); });
    connect(m_modelRepair, &KivoModelRepair::repairFinished, this, [this](KivoModelRepair::ModelInfo repaired) {
        toRun<KivoLoadJob>([&](KivoLoadJob& run) { run.repaired(repaired); });
    });

    m_sceneExporter = new KivoSceneExporter();
    runOnWorkerThread(m_sceneExporter);
    connect(m_sceneExporter, &KivoSceneExporter::writeFileFinished, this,
            [this] { toRun<KivoProjectWriteJob>([](KivoProjectWriteJob& run) { run.written(); }); });
    // Cancelled and failed writes share one end; the flag decides whether an error box is shown
    // for a save.
    connect(m_sceneExporter, &KivoSceneExporter::writeFileCanceled, this,
            [this] { toRun<KivoProjectWriteJob>([](KivoProjectWriteJob& run) { run.endedWithoutFile(false); }); });
    connect(m_sceneExporter, &KivoSceneExporter::writeFileFailed, this,
            [this] { toRun<KivoProjectWriteJob>([](KivoProjectWriteJob& run) { run.endedWithoutFile(true); }); });
    connect(m_sceneExporter, &KivoSceneExporter::prepareSceneFileFinished, this,
            [this] { toRun<KivoProjectWriteJob>([](KivoProjectWriteJob& run) { run.prepared(); }); });

    m_sliceWorker = new KivoSliceWoker();
    // The scene's slice name is kept here, on the GUI thread, and goes with each request.
    m_sliceWorker->setSliceSource(
        std::make_unique<KivoRegistrySliceSource>(registry, [this](const QString& name) { m_sliceName = name; }));
    m_sliceWorker->setPackageOutputFactory(&KivoJobPackageOutput::create);
    runOnWorkerThread(m_sliceWorker);
    connect(m_sliceWorker, &KivoSliceWoker::savePreviewImage, this, &KivoWorkPipeline::previewImageWanted);
    // The reason is stored in the run first, since the failure that follows carries just a code.
    connect(m_sliceWorker, &KivoSliceWoker::sliceWorkError, this,
            [this](const QString& reason) { toRun<KivoSliceJob>([&](KivoSliceJob& run) { run.noteError(reason); }); });
    // An answer of no slicing run of this pipeline's is only passed on.
    connect(m_sliceWorker, &KivoSliceWoker::sliceWorkFinished, this, [this](KivoSliceWoker::SliceTaskInfo info) {
        // A job of no run was given its request by whoever drove the slicer, before it ran.
        if (!toRun<KivoSliceJob>([&](KivoSliceJob& run) { run.finished(info); }))
            emit slicingFinished(KivoSliceResult::of(m_sliceWorker->request(), info));
    });
    connect(m_sliceWorker, &KivoSliceWoker::sliceWorkFailed, this, [this](int code) {
        if (!toRun<KivoSliceJob>([&](KivoSliceJob& run) { run.failed(code); }))
            emit slicingFailed(code);
    });

    m_createSupports = new KivoCreateSupports();
    runOnWorkerThread(m_createSupports);
    // The worker lives on the other thread, so the emit returns at once and createSupport runs
    // there later.
    connect(this, &KivoWorkPipeline::generationRequested, m_createSupports, &KivoCreateSupports::createSupport);
    // The manager's slots are connected before this object's, so a run's results are in the
    // manager (and on the run's stack) by the time the run's undo step is closed.
    connect(m_createSupports, &KivoCreateSupports::sig_addInstanceSupport, supports,
            &KivoSupportManager::onAddSupportsToInstance);
    connect(m_createSupports, &KivoCreateSupports::sig_generateCommand, supports,
            &KivoSupportManager::onGenerateSupportCommand);
    connect(m_createSupports, &KivoCreateSupports::sig_generateCommand, this,
            [this] { toRun<KivoGenerationJob>([](KivoGenerationJob& run) { run.ran(); }); });
    connect(m_createSupports, &KivoCreateSupports::sig_generateCanceled, this,
            [this] { toRun<KivoGenerationJob>([](KivoGenerationJob& run) { run.canceled(); }); });
    connect(m_createSupports, &KivoCreateSupports::sig_generateFinish, supports,
            &KivoSupportManager::onGenerateSupportFinish);
    connect(m_createSupports, &KivoCreateSupports::sig_cancelSupportTask, supports,
            &KivoSupportManager::onGenerateSupportFinish);
    // The worker's reason arrives before the finish that ends the failed run.
    connect(m_createSupports, &KivoCreateSupports::sig_generateFailed, this, [this](const QString& reason) {
        toRun<KivoGenerationJob>([&](KivoGenerationJob& run) { run.recordFailure(reason); });
    });
    // A finish of no generation run of this pipeline's only gives the controls back.
    const auto finishGeneration = [this] {
        if (toRun<KivoGenerationJob>([](KivoGenerationJob& run) { run.finish(); }))
            return;
        emit controlsGivenBack();
        emit statusReported(QString());
    };
    // Connected after the manager's slots for the same two signals. Slots run in the order of
    // connection, so the manager has closed its side before the run finishes and may start the
    // next step.
    connect(m_createSupports, &KivoCreateSupports::sig_generateFinish, this, finishGeneration);
    connect(m_createSupports, &KivoCreateSupports::sig_cancelSupportTask, this, finishGeneration);

    m_modelLayout = new KivoModelLayout();
    m_modelLayout->setModelInstanceManager(registry);
    runOnWorkerThread(m_modelLayout);
    // Progress that belongs to no arrangement run is still passed on, for whoever drove the layout
    // directly.
    connect(m_modelLayout, &KivoModelLayout::emitRedirectedProgress, this, [this](int value) {
        if (!toRun<KivoArrangeJob>([&](KivoArrangeJob& run) { run.progressed(value); }))
            emit arrangeProgressed(value);
    });
    connect(m_modelLayout, &KivoModelLayout::emitStartLayoutInstances, this,
            [this] { toRun<KivoArrangeJob>([](KivoArrangeJob& run) { run.apply(); }); });

    m_workerThread.setObjectName(QStringLiteral("KivoWorkAreaWorker"));
    // Started last, so no worker code runs before the connections above exist.
    m_workerThread.start(QThread::InheritPriority);
}

// Takes the pipeline down while its members still exist, since a run inside process() keeps using
// them until the thread has stopped.
KivoWorkPipeline::~KivoWorkPipeline()
{
    // Requests still queued never start; the running job is asked to stop before the thread is,
    // so the wait is short.
    for (QObject* worker : std::initializer_list<QObject*>{m_modelLoader, m_modelRepair, m_sceneExporter, m_sliceWorker,
                                                           m_createSupports, m_modelLayout})
        QCoreApplication::removePostedEvents(worker, QEvent::MetaCall);
    // Must come before quit(): the workers are deleted when the thread finishes, and cancelAll
    // calls into them.
    cancelAll();
    m_workerThread.quit();
    m_workerThread.wait();
    // The exporter reads the models: it must be done before the registry goes.
    if (m_stlExport)
        m_stlExport->wait();
}

void KivoWorkPipeline::runOnWorkerThread(QObject* worker)
{
    worker->moveToThread(&m_workerThread);
    // The thread carries out these deletions as it ends, so each worker is destroyed on its own
    // thread and is gone once wait() returns.
    connect(&m_workerThread, &QThread::finished, worker, &QObject::deleteLater);
}

// Never null, so runs can report without a test; the silent fallback has no state and is shared by
// all pipelines.
IKivoPipelinePrompts* KivoWorkPipeline::prompts() const
{
    static KivoUnattendedPrompts unattended;
    return m_prompts ? m_prompts : &unattended;
}

void KivoWorkPipeline::cancelAll()
{
    // The run's own flag is needed beside the workers' flags: the slicer clears its flag when a
    // job begins, and a cancel given just before that would be lost without the one kept in the
    // run.
    if (m_run)
        m_run->cancel();
    m_createSupports->setTaskCanceled();
    m_sceneExporter->cancel();
    m_modelLoader->cancel();
    m_sliceWorker->cancel();
    m_modelLayout->cancelAutoArrange();
    if (m_stlExport)
        m_stlExport->cancel();
}

// Follows the current run, so it turns false when that run calls endOnePrint or ends.
bool KivoWorkPipeline::isOnePrintMode() const
{
    return m_run && m_run->onePrint();
}

// Holds the pipeline for a job that is about to be requested. Only a request of the same kind gets
// through while the reservation stands, and it uses the reservation up.
void KivoWorkPipeline::reserve(Job job)
{
    m_job = job;
    m_reserved = true;
}

bool KivoWorkPipeline::takeRequest(Job job)
{
    // A busy pipeline refuses, unless it is busy merely through a reservation of this kind. After
    // reserve(Job::Load), for example, loadModels is let in while arrange is turned away.
    if (busy() && !(m_reserved && m_job == job))
        return false;
    m_reserved = false;
    m_job = job;
    return true;
}

void KivoWorkPipeline::startRun(std::shared_ptr<KivoPipelineJob> run)
{
    m_job = run->kind();
    // Set before start(), so that isCurrent holds and answers find the run from its first step.
    // Replacing m_run releases the earlier run, and the parameter keeps the new one alive even if
    // start() ends it at once.
    m_run = run;
    run->start();
}

void KivoWorkPipeline::finishJob()
{
    // The state is cleared before the signal goes out, so a slot of jobFinished can request the
    // next job straight away.
    m_reserved = false;
    m_job = Job::None;
    m_run.reset();
    emit jobFinished();
}

void KivoWorkPipeline::setCommandLinePrint(bool print, const QString& resinType, const QString& thickness)
{
    // Replaces a print that is still waiting; passing false for print withdraws it.
    m_commandLinePrint = CommandLinePrint{print, resinType, thickness};
}

void KivoWorkPipeline::setAfterSave(AfterSave action)
{
    m_afterSave = action;
    // With nothing to do after the save, a remembered project must not survive into a later one. A
    // run's afterSaveDone sets the action directly instead, since it still has to take the
    // project.
    if (action == AfterSaveNothing)
        m_projectToOpen.clear();
}

namespace {

// A field left out here would make a change to it alone look like no change, and setSliceSettings
// would then ignore it. The comparison is exact, so even the smallest numeric difference counts.
bool sameSegment(const SliceSegment& a, const SliceSegment& b)
{
    return a.upRatio == b.upRatio && a.downRatio == b.downRatio && a.preferenceName == b.preferenceName
        && a.resinType == b.resinType && a.thickness == b.thickness && a.exposure == b.exposure
        && a.cooldown == b.cooldown && a.pixelShrink == b.pixelShrink && a.flicker == b.flicker
        && a.flickerValue == b.flickerValue && a.flickerRatio == b.flickerRatio && a.ledPower == b.ledPower
        && a.speed == b.speed && a.height == b.height && a.infill == b.infill && a.pause == b.pause && a.rvm == b.rvm;
}

bool sameSettings(const KivoSliceSettings& a, const KivoSliceSettings& b)
{
    // With both ends given, std::equal also compares the lengths: two segments never equal three,
    // even when the first two match.
    return a.startHeight == b.startHeight && a.endHeight == b.endHeight && a.printerType == b.printerType
        && std::equal(a.segments.cbegin(), a.segments.cend(), b.segments.cbegin(), b.segments.cend(), sameSegment);
}

} // namespace

QString KivoWorkPipeline::setSliceSettings(const KivoSliceSettings& settings)
{
    // Refused settings leave those in use untouched; the returned text is the reason, and an empty
    // one means accepted.
    const QString error = settings.error();
    if (!error.isEmpty())
        return error;
    // What is in use already changes nothing: no one is told, no project is marked as changed.
    if (sameSettings(settings, m_sliceSettings))
        return QString();
    m_sliceSettings = settings;
    emit sliceSettingsChanged(m_sliceSettings);
    return QString();
}

KivoSliceRequest KivoWorkPipeline::sliceRequest() const
{
    // Everything the job reads is copied here, on the GUI thread: what the GUI changes meanwhile
    // is the next job's.
    KivoSliceSettings settings = m_sliceSettings;
    // The printer type in use now overrides the one stored with the settings, in the copy only.
    settings.printerType = KivoPrinterTypeMgr::getInstance()->getPrinterType();
    KivoSliceRequest request = KivoSliceRequest::gather(settings, m_sliceName);
    request.jobKeyFile = KivoJobPackageOutput::configuredKeyFile();
    const KivoBoundingBoxf box = m_registry->getAllInstancesBoundingBox();
    // An empty plate has no valid box, and the sizes then stay as gather left them. Otherwise a
    // box of 30 by 40 by 25 along x, y and z gives length 30, width 40 and height 25.
    if (box.isValid()) {
        const QVector3D size = box.size();
        request.modelLength = size.x();
        request.modelWidth = size.y();
        request.modelHeight = size.z();
    }
    return request;
}

QString KivoWorkPipeline::setSupportSettings(const KivoSupportSettings& settings)
{
    const QString error = settings.error();
    if (!error.isEmpty())
        return error;
    m_supportSettings = settings;
    // Sent for every accepted call, even when the values are the same as before, unlike
    // sliceSettingsChanged.
    emit supportSettingsChanged(m_supportSettings);
    return QString();
}

// ---- Requests ----------------------------------------------------------------------------------

bool KivoWorkPipeline::loadModels(const QStringList& files)
{
    // The list is tested first, so an empty one is refused without using up a reservation.
    if (files.isEmpty() || !takeRequest(Job::Load))
        return false;
    startRun(KivoLoadJob::ofFiles(*this, files));
    return true;
}

bool KivoWorkPipeline::loadProject(const QString& path)
{
    if (!takeRequest(Job::Load))
        return false;
    startRun(KivoLoadJob::ofProject(*this, path));
    return true;
}

bool KivoWorkPipeline::writeProject(const KivoDB::KivoSceneWriteInfo& info)
{
    if (!takeRequest(Job::Write))
        return false;
    startRun(std::make_shared<KivoProjectWriteJob>(*this, info, false));
    return true;
}

bool KivoWorkPipeline::prepareProjectFile(const KivoDB::KivoSceneWriteInfo& info)
{
    if (!takeRequest(Job::Write))
        return false;
    // Shares Job::Write with a normal save, so the two exclude each other; the last argument makes
    // the run report to the publishing window.
    startRun(std::make_shared<KivoProjectWriteJob>(*this, info, true));
    return true;
}

bool KivoWorkPipeline::exportStl(const QString& fileName)
{
    if (!takeRequest(Job::StlExport))
        return false;
    startRun(std::make_shared<KivoStlExportJob>(*this, fileName));
    return true;
}

bool KivoWorkPipeline::generateSupports()
{
    if (!takeRequest(Job::Generate))
        return false;
    startRun(std::make_shared<KivoGenerationJob>(*this, false));
    return true;
}

bool KivoWorkPipeline::arrange()
{
    if (!takeRequest(Job::Arrange))
        return false;
    startRun(std::make_shared<KivoArrangeJob>(*this, false));
    return true;
}

bool KivoWorkPipeline::startOneClickPrint()
{
    // Asks for Job::Arrange because arrangement is the first step; a reservation for Arrange
    // therefore admits this as well as arrange().
    if (!takeRequest(Job::Arrange))
        return false;
    startRun(std::make_shared<KivoArrangeJob>(*this, true));
    return true;
}

bool KivoWorkPipeline::slice()
{
    if (!takeRequest(Job::Slice))
        return false;
    startRun(std::make_shared<KivoSliceJob>(*this, false));
    return true;
}

bool KivoWorkPipeline::clearScene()
{
    // Checked without takeRequest, since clearing is done at once and leaves no run behind.
    if (busy())
        return false;
    clearSceneNow();
    return true;
}

// Does not test for a running job: a caller has to make sure that nothing still works on the
// scene, as a finished save does with releaseScene.
void KivoWorkPipeline::clearSceneNow()
{
    m_registry->removeAllInstanceEntryList();
    // Supports of no model belong to no entry: they go on their own, before the history does.
    m_registry->removeDetachSupport();
    m_registry->setSceneName(QString());
    m_undoStack->clear();
    KivoSceneInfoManager* sceneInfo = KivoSceneInfoManager::getInstance();
    sceneInfo->setModelCount(0);
    // Comes after the removals, so that the emptied scene counts as unchanged whatever they may
    // have marked.
    sceneInfo->setSceneChanged(false);
}

QOpenGLContext* KivoWorkPipeline::generationShareContext()
{
    // Asked anew on each call, so a view's context is preferred as soon as the source has one to
    // give.
    QOpenGLContext* shareWith = m_shareContextSource ? m_shareContextSource() : nullptr;
    if (shareWith)
        return shareWith;
    // No view has drawn yet. The models keep GL buffers made in a generation context; they must
    // outlive that context, so every run shares one context of this object's.
    if (!m_shareRoot) {
        // Made once and owned by this object, so it lasts as long as the pipeline and is the same
        // for later runs.
        m_shareRoot = new QOpenGLContext(this);
        m_shareRoot->setFormat(QSurfaceFormat::defaultFormat());
        m_shareRoot->create();
    }
    return m_shareRoot;
}
