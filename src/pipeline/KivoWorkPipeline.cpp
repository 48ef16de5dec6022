#include "KivoWorkPipeline.h"

#include "KivoCreateSupports.h"
#include "KivoEventHub.h"
#include "KivoFloorInstanceVistor.h"
#include "KivoJobPackageOutput.h"
#include "KivoModelInstance.h"
#include "KivoModelInstanceManager.h"
#include "KivoModelLayout.h"
#include "KivoPrinterPropertyManager.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoRegistrySliceSource.h"
#include "KivoSTLExport.h"
#include "KivoSceneExporter.h"
#include "KivoSceneImporter.h"
#include "KivoSceneInfoManager.h"
#include "KivoSliceConfigureModel.h"
#include "KivoSliceSettingManager.h"
#include "KivoSupportManager.h"
#include "KivoSupportParam.h"
#include "KivoSupportPointerTypes.h"
#include "KivoUnattendedPrompts.h"

#include <QCoreApplication>
#include <QFile>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSettings>
#include <QUndoCommand>
#include <QUndoStack>

#include <cmath>
#include <initializer_list>

// The texts keep the page's translation context ("KivoLayout"): they were the page's, and the
// translations carry them under it.

namespace {

// One step for a whole generation run: the removal of the old supports and the new ones, held
// on the run's own stack. Pushing it does nothing more: both have been done already.
class GenerationStep : public QUndoCommand
{
public:
    GenerationStep(std::unique_ptr<QUndoStack> run, const QString& text)
        : m_run(std::move(run))
    {
        setText(text);
    }
    void undo() override { m_run->setIndex(0); }
    void redo() override { m_run->setIndex(m_run->count()); }

private:
    std::unique_ptr<QUndoStack> m_run;
};

QVector3D sizeOf(const KivoModelInstance& instance)
{
    const KivoBoundingBoxf& box = instance.getBoundingBox();
    return box.max - box.min;
}

void dropOntoPlate(KivoModelInstance& instance)
{
    KivoFloorInstanceVistor floor;
    instance.accept(floor);
}

// The fixed support parameters of a one-click print; they stay after the run.
void applyOnePrintSupportParameters()
{
    KivoSupportParam* param = KivoSupportParam::Instance();
    param->setSupportPointSpace(4.8f, true);
    param->setSupportBodyRadius(1.0f, true);
    param->setCurrentTouchHeadRate(0.8f, true);
    param->setSupportTouchPointRadius(0.5f, true);
    param->setSupportHeadLength(3.0f, true);
    param->setBaseStyle(param->trayStyleString(KivoSupportParam::BASE_STYLE_FULL), true);
    param->setFootHeight(1.0f, true);
}

} // namespace

KivoWorkPipeline::KivoWorkPipeline(KivoModelInstanceManager* registry, KivoSupportManager* supports,
                                   QUndoStack* undoStack, IKivoPipelinePrompts* prompts, QObject* parent)
    : QObject(parent)
    , m_registry(registry)
    , m_supports(supports)
    , m_undoStack(undoStack)
    , m_prompts(prompts)
{
    KivoModelLoader::registerMetaTypes();
    qRegisterMetaType<KivoModelRepair::ModelInfo>("KivoModelRepair::ModelInfo");
    qRegisterMetaType<KivoDB::KivoSceneWriteInfo>("KivoDB::KivoSceneWriteInfo");
    qRegisterMetaType<KivoSliceWoker::SliceTaskInfo>("SliceTaskInfo");
    qRegisterMetaType<SliderInfo>("SliderInfo");
    qRegisterMetaType<KivoSliceSettings>("KivoSliceSettings");
    qRegisterMetaType<QVector<KivoModelInstance*>>("QVector<KivoModelInstance *>");
    qRegisterMetaType<QVector<bool>>("QVector<bool>");
    // The generation worker hands each model's supports over queued.
    qRegisterMetaType<spKivoGroup>("spKivoGroup");
    qRegisterMetaType<spSupportInstanceList>("spSupportInstanceList");

    m_modelLoader = new KivoModelLoader();
    m_modelLoader->setSceneReader(KivoSceneImporter::sceneReader());
    runOnWorkerThread(m_modelLoader);
    connect(this, &KivoWorkPipeline::modelFilesRequested, m_modelLoader, &KivoModelLoader::loadModels);
    connect(this, &KivoWorkPipeline::projectRequested, m_modelLoader, &KivoModelLoader::loadScene);
    connect(m_modelLoader, &KivoModelLoader::loadModelFinished, this, &KivoWorkPipeline::onLoadingModelFinished);
    connect(m_modelLoader, &KivoModelLoader::loadSceneFinished, this, &KivoWorkPipeline::onLoadSceneFinished);
    connect(m_modelLoader, &KivoModelLoader::taskCanceled, this, &KivoWorkPipeline::onLoadingCanceled);
    connect(m_modelLoader, &KivoModelLoader::loadedFailed, this, &KivoWorkPipeline::onLoadingFailed);

    m_modelRepair = new KivoModelRepair();
    runOnWorkerThread(m_modelRepair);
    connect(this, &KivoWorkPipeline::repairRequested, m_modelRepair,
            [repair = m_modelRepair](KivoModelRepair::ModelInfo defective) {
                repair->setModelInstance(defective);
                repair->repair();
            });
    connect(m_modelRepair, &KivoModelRepair::cancelRepairTask, this, &KivoWorkPipeline::repairFailed);
    connect(m_modelRepair, &KivoModelRepair::repairFinished, this, &KivoWorkPipeline::repairFinished);

    m_sceneExporter = new KivoSceneExporter();
    runOnWorkerThread(m_sceneExporter);
    connect(this, &KivoWorkPipeline::projectWriteRequested, m_sceneExporter, &KivoSceneExporter::onWriteSceneFile);
    connect(m_sceneExporter, &KivoSceneExporter::writeFileFinished, this, &KivoWorkPipeline::writeSceneFinished);
    connect(m_sceneExporter, &KivoSceneExporter::writeFileCanceled, this,
            [this] { writeSceneEndedWithoutFile(false); });
    connect(m_sceneExporter, &KivoSceneExporter::writeFileFailed, this, [this] { writeSceneEndedWithoutFile(true); });
    connect(this, &KivoWorkPipeline::projectFileRequested, m_sceneExporter, &KivoSceneExporter::onPrepareSceneFile);
    connect(m_sceneExporter, &KivoSceneExporter::prepareSceneFileFinished, this,
            &KivoWorkPipeline::onPrepareSceneFileFinished);

    m_sliceWorker = new KivoSliceWoker();
    m_sliceWorker->setSliceSource(std::make_unique<KivoRegistrySliceSource>(
        registry, [worker = m_sliceWorker](const QString& name) { worker->nameChanged(name); }));
    m_sliceWorker->setPackageOutputFactory(&KivoJobPackageOutput::create);
    runOnWorkerThread(m_sliceWorker);
    // Runs on the worker thread: a request cancelled before it started ends as a cancelled job.
    // The job reads the request's copy of the settings only.
    connect(this, &KivoWorkPipeline::slicingRequested, m_sliceWorker, [this](const KivoSliceSettings& settings) {
        if (m_sliceCancelWanted.load()) {
            emit m_sliceWorker->sliceWorkFailed(KivoSliceWoker::Canceled);
            return;
        }
        if (!settings.printerType.isNull())
            m_sliceWorker->updateType(settings.printerType);
        m_sliceWorker->onSliderInfoChanged(settings.sliderInfo());
        m_sliceWorker->onSlicingModel();
    });
    connect(m_sliceWorker, &KivoSliceWoker::savePreviewImage, this, &KivoWorkPipeline::previewImageWanted);
    // Direct, on the reporting thread: the slicer's first report comes after it cleared its flag.
    // Only the worker thread's own reports count; other threads report jobs of their own.
    m_progressHook = connect(
        KivoEventHub::getInstance(), &KivoEventHub::progressReported, this,
        [this] {
            if (QThread::currentThread() == &m_workerThread && m_sliceCancelWanted.load())
                m_sliceWorker->cancel();
        },
        Qt::DirectConnection);
    // The reason arrives before the failure it explains; the outcome is noted before anyone
    // hears of the answer, since a page may end the run at once.
    connect(m_sliceWorker, &KivoSliceWoker::sliceWorkError, this,
            [this](const QString& reason) { m_sliceError = reason; });
    connect(m_sliceWorker, &KivoSliceWoker::sliceWorkFinished, this, [this](KivoSliceWoker::SliceTaskInfo info) {
        // The run was shown going until this answer arrived: a cancel given meanwhile holds even
        // when the slicer had already written its job, which then goes with the run.
        if (m_sliceCancelWanted.load()) {
            if (!info.filePath.isEmpty())
                QFile::remove(info.filePath);
            m_sliceOutcome = KivoSliceWoker::Canceled;
            emit slicingFailed(KivoSliceWoker::Canceled);
            onSliceAnswered(KivoSliceWoker::Canceled);
            return;
        }
        m_sliceOutcome = 0;
        emit slicingFinished(info);
        onSliceAnswered(0);
    });
    connect(m_sliceWorker, &KivoSliceWoker::sliceWorkFailed, this, [this](int code) {
        m_sliceOutcome = code;
        emit slicingFailed(code);
        onSliceAnswered(code);
    });

    m_createSupports = new KivoCreateSupports();
    runOnWorkerThread(m_createSupports);
    connect(this, &KivoWorkPipeline::generationRequested, m_createSupports, &KivoCreateSupports::createSupport);
    // The manager's slots are connected before this object's, so a run's results are in the
    // manager (and on the run's stack) by the time the run's undo step is closed.
    connect(m_createSupports, &KivoCreateSupports::sig_addInstanceSupport, supports,
            &KivoSupportManager::onAddSupportsToInstance);
    connect(m_createSupports, &KivoCreateSupports::sig_generateCommand, supports,
            &KivoSupportManager::onGenerateSupportCommand);
    connect(m_createSupports, &KivoCreateSupports::sig_generateCommand, this, [this] { m_generationRan = true; });
    connect(m_createSupports, &KivoCreateSupports::sig_generateCanceled, this, [this] { m_generationCanceled = true; });
    connect(m_createSupports, &KivoCreateSupports::sig_generateFinish, supports,
            &KivoSupportManager::onGenerateSupportFinish);
    connect(m_createSupports, &KivoCreateSupports::sig_cancelSupportTask, supports,
            &KivoSupportManager::onGenerateSupportFinish);
    // The worker's reason arrives before the finish that ends the failed run.
    connect(m_createSupports, &KivoCreateSupports::sig_generateFailed, this,
            &KivoWorkPipeline::recordGenerationFailure);
    connect(m_createSupports, &KivoCreateSupports::sig_generateFinish, this, &KivoWorkPipeline::finishGeneration);
    connect(m_createSupports, &KivoCreateSupports::sig_cancelSupportTask, this, &KivoWorkPipeline::finishGeneration);

    m_modelLayout = new KivoModelLayout();
    m_modelLayout->setModelInstanceManager(registry);
    runOnWorkerThread(m_modelLayout);
    connect(this, &KivoWorkPipeline::arrangementRequested, m_modelLayout, &KivoModelLayout::startAutoArrange);
    connect(m_modelLayout, &KivoModelLayout::emitRedirectedProgress, this, &KivoWorkPipeline::onArrangeProgress);
    connect(m_modelLayout, &KivoModelLayout::emitStartLayoutInstances, this, &KivoWorkPipeline::applyArrangement);

    m_workerThread.setObjectName(QStringLiteral("KivoWorkAreaWorker"));
    m_workerThread.start(QThread::InheritPriority);
}

KivoWorkPipeline::~KivoWorkPipeline()
{
    disconnect(m_progressHook);
    // Requests still queued never start; the running job is asked to stop before the thread is,
    // so the wait is short.
    for (QObject* worker : std::initializer_list<QObject*>{m_modelLoader, m_modelRepair, m_sceneExporter, m_sliceWorker,
                                                           m_createSupports, m_modelLayout})
        QCoreApplication::removePostedEvents(worker, QEvent::MetaCall);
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
    connect(&m_workerThread, &QThread::finished, worker, &QObject::deleteLater);
}

IKivoPipelinePrompts* KivoWorkPipeline::prompts() const
{
    static KivoUnattendedPrompts unattended;
    return m_prompts ? m_prompts : &unattended;
}

void KivoWorkPipeline::cancelAll()
{
    m_createSupports->setTaskCanceled();
    m_sceneExporter->cancel();
    m_modelLoader->cancel();
    m_sliceCancelWanted.store(true);
    m_sliceWorker->cancel();
    m_modelLayout->cancelAutoArrange();
    if (m_stlExport)
        m_stlExport->cancel();
}

void KivoWorkPipeline::setJob(Job job)
{
    m_job = job;
}

void KivoWorkPipeline::reserve(Job job)
{
    setJob(job);
    m_reserved = true;
}

bool KivoWorkPipeline::takeRequest(Job job)
{
    if (busy() && !(m_reserved && m_job == job))
        return false;
    m_reserved = false;
    setJob(job);
    return true;
}

void KivoWorkPipeline::finishJob()
{
    m_reserved = false;
    setJob(Job::None);
    emit jobFinished();
}

void KivoWorkPipeline::setCommandLinePrint(bool print, const QString& resinType, const QString& thickness)
{
    m_printAfterLoading = print;
    m_printResinType = resinType;
    m_printThickness = thickness;
}

void KivoWorkPipeline::setAfterSave(AfterSave action)
{
    m_afterSave = action;
    if (action == AfterSaveNothing)
        m_projectToOpen.clear();
}

QString KivoWorkPipeline::setSliceSettings(const KivoSliceSettings& settings)
{
    const QString error = settings.error();
    if (!error.isEmpty())
        return error;
    m_sliceSettings = settings;
    emit sliceSettingsChanged(m_sliceSettings);
    return QString();
}

// ---- Loading and repair ------------------------------------------------------------------------

bool KivoWorkPipeline::loadModels(const QStringList& files)
{
    if (files.isEmpty() || !takeRequest(Job::Load))
        return false;
    startModelLoad(files);
    return true;
}

bool KivoWorkPipeline::loadProject(const QString& path)
{
    if (!takeRequest(Job::Load))
        return false;
    startProjectLoad(path);
    return true;
}

void KivoWorkPipeline::startModelLoad(const QStringList& files)
{
    emit controlsTaken();
    emit modelFilesRequested(files);
}

void KivoWorkPipeline::startProjectLoad(const QString& path)
{
    emit controlsTaken();
    emit projectRequested(path);
}

void KivoWorkPipeline::placeRecords(const QVector<KivoLoadedModel>& records, bool keepLocation)
{
    if (records.isEmpty())
        return;
    KivoModelInstanceManager::EntryList entries;
    for (const KivoLoadedModel& record : records) {
        auto entry = KivoModelInstanceManager::EntryPtr::create();
        entry->instance = record.instance;
        entry->filePath = record.filePath;
        entry->supportGroup = record.supportGroup;
        entry->supportInstanceList = record.supportList;
        entries.append(entry);
    }
    if (keepLocation)
        m_registry->addInstanceEntryListWithoutLocation(entries);
    else
        m_registry->addInstanceEntryList(entries);
}

bool KivoWorkPipeline::askToRepair(const QVector<KivoLoadedModel>& defective) const
{
    QStringList names;
    for (const KivoLoadedModel& record : defective)
        names.append(record.filePath);
    // The slicer chains a layer's open ends only where they pair up unambiguously (the two rims of
    // one hole) and refuses the model at the first layer where they do not: "Ignore" can end in a
    // refused slicing, and the user should know before choosing it.
    const int answer =
        prompts()->choice(QCoreApplication::translate("KivoLayout", "Defective Model"),
                          QCoreApplication::translate(
                              "KivoLayout",
                              "%1 is not closed: it has holes.\n\n"
                              "Repair closes them now with the built-in auto-repair.\n\n"
                              "Ignore keeps the holes. Slicing then closes a hole only where its edges pair up "
                              "unambiguously; where they do not, it will refuse the model and name the layer height.")
                              .arg(names.join(QStringLiteral(", "))),
                          QCoreApplication::translate("KivoLayout", "Repair"),
                          QCoreApplication::translate("KivoLayout", "Ignore"), QString());
    return answer == 1;
}

void KivoWorkPipeline::onLoadingModelFinished(KivoModelLoader::ModelInfo modelInfo)
{
    emit statusReported(QString());
    autoAdjustValueUnit(modelInfo);

    // One line per unreadable file: its name and the reader's reason.
    QStringList unreadable;
    QVector<KivoLoadedModel> defective;
    QVector<KivoLoadedModel> good;
    for (const KivoLoadedModel& record : modelInfo.items) {
        if (!record.loaded)
            unreadable.append(record.filePath
                              + (record.failure.isEmpty()
                                     ? QCoreApplication::translate("KivoLayout", " cannot be read.")
                                     : record.failure));
        else if (!record.closed)
            defective.append(record);
        else
            good.append(record);
    }
    if (!unreadable.isEmpty())
        prompts()->error(IKivoPipelinePrompts::OverPage, QCoreApplication::translate("KivoLayout", "Error"),
                         unreadable.join(QLatin1Char('\n')), QCoreApplication::translate("KivoLayout", "OK"));
    // A face the reader could not cut into triangles leaves a hole the user must hear of by name,
    // before any repair closes it with a guess.
    QStringList lost;
    for (const KivoLoadedModel& record : modelInfo.items)
        if (record.loaded && record.lostFaces > 0)
            lost.append(QCoreApplication::translate("KivoLayout",
                                                    "%1 lost faces that could not be cut into triangles (%2 of them: "
                                                    "faces that cross or touch themselves, or have fewer than three "
                                                    "corners); the model has holes there.")
                            .arg(record.filePath)
                            .arg(record.lostFaces));
    if (!lost.isEmpty())
        prompts()->warning(IKivoPipelinePrompts::OverPage, QCoreApplication::translate("KivoLayout", "Warning"),
                           lost.join(QLatin1Char('\n')), QCoreApplication::translate("KivoLayout", "OK"));
    if (!defective.isEmpty()) {
        if (askToRepair(defective)) {
            m_pendingModels = good;
            emit repairRequested(KivoModelRepair::ModelInfo{defective, false});
            return;
        }
        good += defective;
    }

    emit controlsGivenBack();
    if (!good.isEmpty()) {
        adaptModel(KivoModelLoader::ModelInfo{good});
        placeRecords(good, false);
    }
    if (!continueCommandLinePrint())
        finishJob();
}

bool KivoWorkPipeline::continueCommandLinePrint()
{
    if (!m_printAfterLoading)
        return false;
    if (!m_registry->hasInstance()) {
        m_printAfterLoading = false;
        return false;
    }
    // The table answers; the settings change only once the print can be made as asked.
    const KivoSliceConfigureModel& table = *KivoSliceSettingManager::getInstance()->getSliceConfigModel();
    int resinId = -1;
    QString error = KivoSliceSettings::commandLineError(table, KivoPrinterTypeMgr::getInstance()->getPrinterType(),
                                                        m_printResinType, m_printThickness, &resinId);
    KivoSliceSettings settings = m_sliceSettings;
    if (error.isEmpty()) {
        settings.applyResinAndThickness(table, resinId, m_printThickness.toDouble());
        error = settings.error();
    }
    if (!error.isEmpty()) {
        // The print cannot be made as asked; the application, started only for it, closes.
        m_printAfterLoading = false;
        prompts()->error(IKivoPipelinePrompts::WithoutOwner, QStringLiteral("Error"), error,
                         QCoreApplication::translate("KivoLayout", "OK"));
        emit commandLinePrintRefused();
        return false;
    }
    // Cleared before slicing: whatever happens next, a later load is never printed by accident.
    m_printAfterLoading = false;
    setSliceSettings(settings);
    emit commandLinePrintStarting();
    startSlicingRun();
    return true;
}

void KivoWorkPipeline::onLoadSceneFinished(KivoModelLoader::SceneInfo sceneInfo)
{
    emit statusReported(QString());
    m_registry->setSceneName(sceneInfo.sceneFile);
    if (sceneInfo.detachedSupports && !sceneInfo.detachedSupports->isEmpty())
        m_supports->addSupportsOfNoModel(sceneInfo.detachedSupports);
    if (KivoPrinterTypeMgr::getInstance()->getPrinterType() == QLatin1String("MORVO C"))
        for (SliceSegment& segment : sceneInfo.segments)
            segment.speed = 10;

    QVector<KivoLoadedModel> defective;
    QVector<KivoLoadedModel> good;
    for (const KivoLoadedModel& record : sceneInfo.models.items)
        (record.closed ? good : defective).append(record);
    if (!defective.isEmpty()) {
        if (askToRepair(defective)) {
            m_pendingModels = good;
            m_pendingFromProject = true;
            m_pendingSegments = sceneInfo.segments;
            m_pendingSelectedSegment = sceneInfo.selectedSegment;
            emit repairRequested(KivoModelRepair::ModelInfo{defective, true});
            return;
        }
        good += defective;
    }

    emit controlsGivenBack();
    placeRecords(good, true);
    emit projectLoaded(sceneInfo.segments, sceneInfo.selectedSegment);
    KivoSceneInfoManager::getInstance()->setSceneChanged(false);
    finishJob();
}

void KivoWorkPipeline::onLoadingCanceled()
{
    m_printAfterLoading = false;
    emit statusReported(QString());
    emit controlsGivenBack();
    finishJob();
}

void KivoWorkPipeline::onLoadingFailed()
{
    m_printAfterLoading = false;
    emit statusReported(QString());
    prompts()->error(IKivoPipelinePrompts::OverPage, QCoreApplication::translate("KivoLayout", "File Error"),
                     QCoreApplication::translate("KivoLayout", "File is corrupt and cannot be opened."),
                     QCoreApplication::translate("KivoLayout", "OK"));
    emit controlsGivenBack();
    finishJob();
}

void KivoWorkPipeline::autoAdjustValueUnit(const KivoModelLoader::ModelInfo& info)
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("Device"));
    settings.beginGroup(KivoPrinterTypeMgr::getInstance()->getPrinterType());
    const float pixel = settings.value(QStringLiteral("PixelSize"), 75.0f).toFloat();
    const int rx = settings.value(QStringLiteral("ResolutionX"), 2560).toInt();
    const int ry = settings.value(QStringLiteral("ResolutionY"), 1600).toInt();
    const int rz = settings.value(QStringLiteral("ResolutionZ"), 200).toInt();
    const float widthMicrons = rx * pixel;
    const float depthMicrons = ry * pixel;
    const double tx = std::trunc(double(widthMicrons) * 0.001) / 25.4;
    const double ty = std::trunc(double(depthMicrons) * 0.001) / 25.4;
    const double tz = rz / 25.4;

    QVector<KivoModelInstance*> small;
    for (const KivoLoadedModel& record : info.items) {
        if (!record.loaded || !record.instance || record.instance->getValueUnit() != QLatin1String("millimeter"))
            continue;
        const QVector3D size = sizeOf(*record.instance);
        if (double(size.x()) <= tx && double(size.y()) <= ty && double(size.z()) <= tz)
            small.append(record.instance.data());
    }
    if (small.isEmpty())
        return;
    const int answer = prompts()->choice(
        QCoreApplication::translate("KivoLayout", "Information"),
        QCoreApplication::translate("KivoLayout",
                                    "The model appears very small and maybe it is in inches.Would "
                                    "you like to scale it form inches to millimeters?"),
        QCoreApplication::translate("KivoLayout", "Yes"), QCoreApplication::translate("KivoLayout", "No"), QString());
    if (answer != 1)
        return;
    for (KivoModelInstance* instance : small) {
        instance->setValueUnit(QStringLiteral("inch"));
        instance->setScale(instance->getScale() * 25.4f);
        dropOntoPlate(*instance);
    }
}

void KivoWorkPipeline::adaptModel(const KivoModelLoader::ModelInfo& info)
{
    const QVector3D area = KivoPrinterPropertyManager::getInstance()
                               ->getPrinterProperty(KivoPrinterTypeMgr::getInstance()->getPrinterType())
                               .computeBuildArea();
    QVector<KivoModelInstance*> big;
    for (const KivoLoadedModel& record : info.items) {
        if (!record.instance)
            continue;
        const QVector3D size = sizeOf(*record.instance);
        if (size.x() > area.x() || size.y() > area.y() || size.z() > area.z())
            big.append(record.instance.data());
    }
    if (big.isEmpty())
        return;
    const int answer = prompts()->choice(
        QCoreApplication::translate("KivoLayout", "Information"),
        QCoreApplication::translate("KivoLayout",
                                    "The model is too big, would you like to shrink it to fit in the printing area?"),
        QCoreApplication::translate("KivoLayout", "Yes"), QCoreApplication::translate("KivoLayout", "No"), QString());
    if (answer != 1)
        return;
    for (KivoModelInstance* instance : big) {
        const QVector3D size = sizeOf(*instance);
        const float qy = (size.y() / size.x()) / (area.y() / area.x());
        const float qz = (size.z() / size.x()) / (area.z() / area.x());
        int axis = 0;
        if (qy < 1.0f)
            axis = qz < 1.0f ? 0 : 2;
        else
            axis = qy > qz ? 1 : 2;
        const float factor = size[axis] > area[axis] ? 0.9f * area[axis] / size[axis] : 1.0f;
        instance->setScale(QVector3D(factor, factor, factor));
        dropOntoPlate(*instance);
    }
}

void KivoWorkPipeline::repairFinished(KivoModelRepair::ModelInfo repairedItems)
{
    QVector<KivoLoadedModel> combined = m_pendingModels + repairedItems.items;
    m_pendingModels.clear();
    emit controlsGivenBack();
    if (!combined.isEmpty()) {
        if (!repairedItems.flag)
            adaptModel(KivoModelLoader::ModelInfo{combined});
        placeRecords(combined, repairedItems.flag);
    }
    emit statusReported(QString());
    if (m_pendingFromProject) {
        emit projectLoaded(m_pendingSegments, m_pendingSelectedSegment);
        m_pendingFromProject = false;
        KivoSceneInfoManager::getInstance()->setSceneChanged(false);
    }
    bool stillDefective = false;
    for (const KivoLoadedModel& record : repairedItems.items)
        stillDefective = stillDefective || !record.closed;
    if (stillDefective)
        prompts()->warning(
            IKivoPipelinePrompts::WithoutOwner, QCoreApplication::translate("KivoLayout", "Warning"),
            QCoreApplication::translate(
                "KivoLayout", "The model could not be fully repaired. Please check slice layers before printing. "),
            QCoreApplication::translate("KivoLayout", "OK"));
    if (!continueCommandLinePrint())
        finishJob();
}

void KivoWorkPipeline::repairFailed()
{
    m_printAfterLoading = false;
    emit undoGivenBack();
    emit statusReported(QString());
    finishJob();
}

// ---- Project writes, the scene's clearing and the STL export -----------------------------------

bool KivoWorkPipeline::writeProject(const KivoDB::KivoSceneWriteInfo& info)
{
    if (!takeRequest(Job::Write))
        return false;
    emit controlsTaken();
    emit projectWriteRequested(info);
    return true;
}

bool KivoWorkPipeline::prepareProjectFile(const KivoDB::KivoSceneWriteInfo& info)
{
    if (!takeRequest(Job::Write))
        return false;
    m_preparingUploadFile = true;
    emit controlsTaken();
    emit projectFileRequested(info);
    return true;
}

void KivoWorkPipeline::writeSceneFinished()
{
    // The write is over: what it was for may change the scene now.
    setJob(Job::None);
    emit controlsGivenBack();
    emit statusReported(QString());
    const bool openNext = m_afterSave == AfterSaveClearAndOpen;
    if (openNext) {
        m_afterSave = AfterSaveNothing;
        clearSceneNow();
        setJob(Job::Load);
        const QString project = m_projectToOpen;
        m_projectToOpen.clear();
        startProjectLoad(project);
    } else if (m_afterSave == AfterSaveClear) {
        m_afterSave = AfterSaveNothing;
        clearSceneNow();
    }
    KivoSceneInfoManager* sceneInfo = KivoSceneInfoManager::getInstance();
    sceneInfo->setSceneChanged(false);
    sceneInfo->onSaveFinished();
    if (!openNext)
        finishJob();
}

void KivoWorkPipeline::writeSceneEndedWithoutFile(bool failed)
{
    if (m_preparingUploadFile) {
        // The publishing window's project file: the window reports it, not the save path.
        m_preparingUploadFile = false;
        emit controlsGivenBack();
        emit statusReported(QString());
        emit projectFilePreparationFailed();
        finishJob();
        return;
    }
    emit controlsGivenBack();
    emit statusReported(QString());
    setAfterSave(AfterSaveNothing);
    KivoSceneInfoManager::getInstance()->doSaveStuffCanceled();
    if (failed)
        prompts()->error(IKivoPipelinePrompts::OverPage, QCoreApplication::translate("KivoLayout", "File Error"),
                         QCoreApplication::translate("KivoLayout", "The project could not be saved."),
                         QCoreApplication::translate("KivoLayout", "OK"));
    finishJob();
}

void KivoWorkPipeline::onPrepareSceneFileFinished()
{
    m_preparingUploadFile = false;
    emit controlsGivenBack();
    emit projectFilePrepared();
    finishJob();
}

bool KivoWorkPipeline::clearScene()
{
    if (busy())
        return false;
    clearSceneNow();
    return true;
}

void KivoWorkPipeline::clearSceneNow()
{
    m_registry->removeAllInstanceEntryList();
    // Supports of no model belong to no entry: they go on their own, before the history does.
    m_registry->removeDetachSupport();
    m_registry->setSceneName(QString());
    m_undoStack->clear();
    KivoSceneInfoManager* sceneInfo = KivoSceneInfoManager::getInstance();
    sceneInfo->setModelCount(0);
    sceneInfo->setSceneChanged(false);
}

bool KivoWorkPipeline::exportStl(const QString& fileName)
{
    if (!takeRequest(Job::StlExport))
        return false;
    emit controlsTaken();
    auto* exporter = new KivoSTLExport();
    exporter->setModelInstanceManager(m_registry);
    exporter->setSupportManager(m_supports);
    connect(exporter, &QThread::finished, exporter, &QObject::deleteLater);
    // The exporter reports every end, failed or not, so the controls always come back.
    connect(exporter, &KivoSTLExport::exportFinished, this, [this](int status, QString message) {
        emit controlsGivenBack();
        emit statusReported(QString());
        if (status != KivoSTLExport::StatusOk && status != KivoSTLExport::StatusCanceled)
            prompts()->error(IKivoPipelinePrompts::OverPage, QCoreApplication::translate("KivoLayout", "Export STL"),
                             message, QCoreApplication::translate("KivoLayout", "OK"));
        emit stlExportEnded(status, message);
        finishJob();
    });
    exporter->setFileName(fileName);
    // Read here, on the GUI thread: the export thread never waits for this thread, which may be
    // waiting for it.
    exporter->takeSnapshot();
    m_stlExport = exporter;
    exporter->start(QThread::InheritPriority);
    return true;
}

// ---- Support generation ------------------------------------------------------------------------

bool KivoWorkPipeline::generateSupports()
{
    if (!takeRequest(Job::Generate))
        return false;
    startGeneration();
    return true;
}

void KivoWorkPipeline::startGeneration()
{
    emit controlsTaken();
    setJob(Job::Generate);

    QSharedPointer<QOpenGLContext> context(new QOpenGLContext());
    QOpenGLContext* shareWith = m_shareContextSource ? m_shareContextSource() : nullptr;
    if (!shareWith) {
        // No view has drawn yet. The models keep GL buffers made in a generation context; they
        // must outlive that context, so every run shares one context of this object's.
        if (!m_shareRoot) {
            m_shareRoot = new QOpenGLContext(this);
            m_shareRoot->setFormat(QSurfaceFormat::defaultFormat());
            m_shareRoot->create();
        }
        shareWith = m_shareRoot;
    }
    context->setFormat(shareWith->format());
    context->setShareContext(shareWith);
    if (!context->create()) {
        // Nothing has been removed yet: the run ends here.
        m_generating = false;
        rollBackGeneration(
            QCoreApplication::translate("KivoLayout",
                                        "Supports cannot be generated: no OpenGL context could be created for "
                                        "the generation."));
        return;
    }
    context->moveToThread(&m_workerThread);
    QSharedPointer<QOffscreenSurface> surface(new QOffscreenSurface());
    surface->setFormat(QSurfaceFormat::defaultFormat());
    surface->create();

    m_generating = true;
    m_generationCanceled = false;
    m_generationRan = false;
    m_generationFailure.clear();
    // The removal and the new supports go to a stack of the run's own; the undo stack takes them
    // as one step at a normal end, so a run that ends otherwise leaves it as it was (also when it
    // is full and a push would drop its oldest step).
    m_generationStack = std::make_unique<QUndoStack>();
    m_supports->setUndoRedoStack(m_generationStack.get());
    m_registry->removeSupportGroupsFromSelectedInstances();

    const QVector<KivoModelInstance*> models = m_registry->getSelectedInstance();
    m_generationModels = models.size();
    m_createSupports->setInstances(models);
    m_createSupports->setContext(context);
    m_createSupports->setOffscreenSurface(surface);
    // Cleared before the run is queued, never by the run: a cancel from here on stops it.
    m_createSupports->resetTaskCanceled();
    emit generationRequested();
}

void KivoWorkPipeline::recordGenerationFailure(const QString& reason)
{
    if (m_generating && m_generationFailure.isEmpty())
        m_generationFailure = reason;
}

void KivoWorkPipeline::rollBackGeneration(const QString& reason)
{
    if (m_generationStack) {
        m_generationStack->setIndex(0);
        m_generationStack.reset();
    }
    m_supports->setUndoRedoStack(m_undoStack);
    emit controlsGivenBack();
    if (reason.isEmpty()) {
        emit statusReported(QString());
    } else {
        emit statusReported(QCoreApplication::translate("KivoLayout", "Support generation failed"));
        prompts()->error(IKivoPipelinePrompts::OverPage, QCoreApplication::translate("KivoLayout", "Generate Supports"),
                         reason, QCoreApplication::translate("KivoLayout", "OK"));
    }
    emit generationEnded(true);
    // A one-click run goes on only after a normal generation.
    if (m_onePrintMode)
        endOnePrint();
    finishJob();
}

void KivoWorkPipeline::finishGeneration()
{
    if (!m_generating) {
        // No run of this pipeline's: only the controls come back.
        emit controlsGivenBack();
        emit statusReported(QString());
        if (m_job == Job::Generate)
            finishJob();
        return;
    }
    m_generating = false;
    // The page showed the run going until now: a cancel raised after the run's last check on its
    // thread still takes the run back.
    const bool canceled = m_generationCanceled || m_createSupports->taskCanceled();
    m_generationCanceled = false;
    // A run with models that neither ran to its end nor was cancelled could not run at all.
    if (!canceled && !m_generationRan && m_generationModels > 0 && m_generationFailure.isEmpty())
        m_generationFailure = QCoreApplication::translate(
            "KivoLayout", "Supports cannot be generated: the generation's OpenGL context could not be made current.");
    if (canceled || !m_generationFailure.isEmpty()) {
        rollBackGeneration(canceled ? QString() : m_generationFailure);
        return;
    }
    m_supports->setUndoRedoStack(m_undoStack);
    if (m_generationStack->count() > 0)
        m_undoStack->push(new GenerationStep(std::move(m_generationStack),
                                             QCoreApplication::translate("KivoLayout", "Generate Supports")));
    m_generationStack.reset();
    emit controlsGivenBack();
    emit statusReported(QString());
    emit generationEnded(false);
    if (!m_onePrintMode) {
        finishJob();
        return;
    }
    startSlicingRun();
}

// ---- Arrangement, one-click print and slicing --------------------------------------------------

bool KivoWorkPipeline::arrange()
{
    if (!takeRequest(Job::Arrange))
        return false;
    startAutoArrange();
    return true;
}

void KivoWorkPipeline::startAutoArrange()
{
    setJob(Job::Arrange);
    emit arrangementLocked(true);
    // Copied here, on the registry's thread: the run never waits for this thread.
    m_modelLayout->prepareRun(KivoModelLayout::snapshotScene(m_registry));
    emit arrangementRequested(m_onePrintMode ? 1 : 0);
}

void KivoWorkPipeline::onArrangeProgress(int value)
{
    emit arrangeProgressed(value);
    if (value != 100)
        return;
    emit statusReported(QString());
    emit arrangementLocked(false);
    if (!m_onePrintMode) {
        emit arrangementEnded();
        finishJob();
        return;
    }
    if (m_modelLayout->stopCondition()) {
        // The arrangement of a one-click run was cancelled: the run stops here.
        endOnePrint();
        finishJob();
        return;
    }
    applyOnePrintSupportParameters();
    emit oneClickGenerationStarting();
    startGeneration();
}

void KivoWorkPipeline::applyArrangement()
{
    m_registry->updateArrange(m_modelLayout->getInstancePostureMaps());
    if (!m_modelLayout->arrangeNotice().isEmpty())
        prompts()->warning(IKivoPipelinePrompts::OverPage, QCoreApplication::translate("KivoLayout", "Warning"),
                           m_modelLayout->arrangeNotice(), QCoreApplication::translate("KivoLayout", "OK"));
    onArrangeProgress(100);
}

bool KivoWorkPipeline::startOneClickPrint()
{
    if (!takeRequest(Job::Arrange))
        return false;
    m_onePrintMode = true;
    emit printersWanted();
    m_registry->selectAllInstances();
    startAutoArrange();
    return true;
}

void KivoWorkPipeline::endOnePrint()
{
    m_onePrintMode = false;
    emit onePrintEnded();
}

bool KivoWorkPipeline::slice()
{
    if (!takeRequest(Job::Slice))
        return false;
    startSlicingRun();
    return true;
}

void KivoWorkPipeline::startSlicingRun()
{
    beforeSlicing();
    requestSlicing();
}

void KivoWorkPipeline::beforeSlicing()
{
    setJob(Job::Slice);
    m_sliceOutcome = -1;
    m_sliceError.clear();
    m_sliceCancelWanted.store(false);
    emit slicingStarted();
}

void KivoWorkPipeline::requestSlicing()
{
    KivoSliceSettings settings = m_sliceSettings;
    settings.printerType = KivoPrinterTypeMgr::getInstance()->getPrinterType();
    emit slicingRequested(settings);
}

void KivoWorkPipeline::onSliceAnswered(int outcome)
{
    // A page that shows the answer may have ended the run already (its panel's end of slicing).
    if (m_job == Job::Slice && m_sliceOutcome == outcome)
        afterSlicing();
}

void KivoWorkPipeline::afterSlicing()
{
    emit slicingEnded();
    reportSlicingOutcome();
    endOnePrint();
    finishJob();
}

void KivoWorkPipeline::reportSlicingOutcome()
{
    const int outcome = m_sliceOutcome;
    m_sliceOutcome = -1;
    // A finished job's summary (time, volume, layers) stays on the progress line until the next
    // job.
    if (outcome == 0)
        return;
    if (outcome < 0 || outcome == KivoSliceWoker::Canceled) {
        emit statusReported(QString());
        return;
    }
    emit statusReported(QCoreApplication::translate("KivoLayout", "Slicing failed"));
    // The slice panel tells of a full system partition itself.
    if (outcome == KivoSliceWoker::NotEnoughSpace)
        return;
    QString reason = m_sliceError;
    if (outcome == KivoSliceWoker::NoModel)
        reason = QCoreApplication::translate("KivoLayout", "There is no model on the plate to slice.");
    if (reason.isEmpty())
        reason = QCoreApplication::translate("KivoLayout", "The slicing job failed (code %1).").arg(outcome);
    prompts()->error(IKivoPipelinePrompts::OverPage, QCoreApplication::translate("KivoLayout", "Slice"), reason,
                     QCoreApplication::translate("KivoLayout", "OK"));
}
