/*
 * Runs the work area's long jobs and leads each one back to an idle page. Six workers share one
 * worker thread and take their requests as signals of the page, so they work one after the other;
 * their answers arrive on the GUI thread, where the handlers change the scene, give the controls
 * back and end the job with finishJob(). The STL export has a thread of its own. Some jobs lead
 * into another without an idle moment between: a load into repair or slicing, a save into opening
 * a project, and a one-click print from arrangement through supports to slicing.
 */
#include "KivoLayoutJobs.h"

#include "BaseImporter.h"
#include "KivoCollectSliceInfoVisitor.h"
#include "KivoColorSlider.h"
#include "KivoCreateSupports.h"
#include "KivoEventHub.h"
#include "KivoFloorInstanceVistor.h"
#include "KivoJobPackageOutput.h"
#include "KivoLayout.h"
#include "KivoLayoutPrompts.h"
#include "KivoModelInstance.h"
#include "KivoModelInstanceManager.h"
#include "KivoModelLayout.h"
#include "KivoOneClickPrintWidget.h"
#include "KivoPositionWin.h"
#include "KivoPrinterPropertyManager.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoProgressBar.h"
#include "KivoSTLExport.h"
#include "KivoSceneExporter.h"
#include "KivoSceneImporter.h"
#include "KivoSceneInfoManager.h"
#include "KivoSliceModelWidget.h"
#include "KivoSliceWoker.h"
#include "KivoSupportManager.h"
#include "KivoSupportParam.h"
#include "KivoSupportPointerTypes.h"
#include "KivoSupportUIContainer.h"
#include "KivoTextButton.h"
#include "KivoThicknessConfigWidget.h"
#include "KivoWorldView.h"
#include "SliderInfo.h"

#include <QCoreApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSettings>
#include <QUndoCommand>
#include <QUndoStack>

#include <cmath>
#include <initializer_list>

namespace {

// One step for a whole generation run: the removal of the old supports and the new ones, held
// on the run's own stack. Pushing it does nothing more: both have been done already.
class GenerationStep : public QUndoCommand
{
public:
    // Takes over the run's stack together with the commands on it.
    GenerationStep(std::unique_ptr<QUndoStack> run, const QString& text)
        : m_run(std::move(run))
    {
        setText(text);
    }
    // Index 0 undoes the run's commands from the last to the first: the new supports go, then the
    // old ones come back.
    void undo() override { m_run->setIndex(0); }
    // QUndoStack::push() calls redo() at once. The run's stack already stands at its count then,
    // so setIndex() finds nothing to do and no command is applied twice.
    void redo() override { m_run->setIndex(m_run->count()); }

private:
    // Owned by the step: when the page's stack drops the step, the run's commands go with it.
    std::unique_ptr<QUndoStack> m_run;
};

// Switched off while the scene is arranged or sliced, so that no edit or second job starts from
// them. The entries are object names: a button that is renamed must be renamed here too.
const QStringList kSliceLockedButtons{
    QStringLiteral("ToolOpen"),   QStringLiteral("ToolMove"),    QStringLiteral("ToolOnePrint"),
    QStringLiteral("ToolRot"),    QStringLiteral("ToolSize"),    QStringLiteral("ToolSlice"),
    QStringLiteral("ToolFont"),   QStringLiteral("ToolSupport"), QStringLiteral("MenuSave"),
    QStringLiteral("MenuSaveAs"), QStringLiteral("ExportSTL"),   QStringLiteral("MenuNew")};

// The extent of the instance's bounding box along each axis: a box from (1, 2, 0) to (4, 6, 5)
// gives (3, 4, 5).
QVector3D sizeOf(const KivoModelInstance& instance)
{
    const KivoBoundingBoxf& box = instance.getBoundingBox();
    return box.max - box.min;
}

// Both callers run this straight after setScale(), because a new scale can move the model's lowest
// point off the plate or below it.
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

// Creates the workers and wires them to the page and its panels. Slots connected to the same
// signal are called in the order of their connect() calls, and several results below depend on
// that, so connections should not be reordered freely.
KivoLayoutJobs::KivoLayoutJobs(KivoLayout* page)
    : m_page(page)
{
    KivoModelLoader::registerMetaTypes();
    // A queued connection copies its arguments into an event, which Qt can do only for types it
    // knows. They are registered here, before the first signal crosses between the threads.
    qRegisterMetaType<KivoModelRepair::ModelInfo>("KivoModelRepair::ModelInfo");
    qRegisterMetaType<KivoDB::KivoSceneWriteInfo>("KivoDB::KivoSceneWriteInfo");
    qRegisterMetaType<KivoSliceWoker::SliceTaskInfo>("SliceTaskInfo");
    qRegisterMetaType<SliderInfo>("SliderInfo");
    qRegisterMetaType<QVector<KivoModelInstance*>>("QVector<KivoModelInstance *>");
    qRegisterMetaType<QVector<bool>>("QVector<bool>");
    // The generation worker hands each model's supports over queued.
    qRegisterMetaType<spKivoGroup>("spKivoGroup");
    qRegisterMetaType<spSupportInstanceList>("spSupportInstanceList");

    KivoModelInstanceManager* instances = page->getModelInstanceManager();
    KivoSupportManager* supports = page->getSupportManager();

    m_modelLoader = new KivoModelLoader();
    m_modelLoader->setSceneReader(KivoSceneImporter::sceneReader());
    runOnWorkerThread(m_modelLoader);
    // The connection type is settled when the signal is emitted: the loader lives on the worker
    // thread, so the request is queued there and waits behind the work queued earlier.
    connect(page, &KivoLayout::readModelFiles, m_modelLoader, &KivoModelLoader::loadModels);
    connect(page, &KivoLayout::readSceneFile, m_modelLoader, &KivoModelLoader::loadScene);
    // The answers go through the page's slots, which hand them back here.
    connect(m_modelLoader, &KivoModelLoader::loadModelFinished, page, &KivoLayout::onLoadingModelFinished);
    connect(m_modelLoader, &KivoModelLoader::loadSceneFinished, page, &KivoLayout::onLoadSceneFinished);
    connect(m_modelLoader, &KivoModelLoader::taskCanceled, page, &KivoLayout::onLoadingCanceled);
    connect(m_modelLoader, &KivoModelLoader::loadedFailed, page, &KivoLayout::onLoadingFailed);

    m_modelRepair = new KivoModelRepair();
    runOnWorkerThread(m_modelRepair);
    // The models and the start come as two signals. Both are queued to the same object, so they
    // arrive in the order in which they were emitted: setModelInstance() has to go first.
    connect(page, &KivoLayout::repair, m_modelRepair, &KivoModelRepair::repair);
    connect(page, &KivoLayout::setModelInstance, m_modelRepair, &KivoModelRepair::setModelInstance);
    connect(m_modelRepair, &KivoModelRepair::cancelRepairTask, page, &KivoLayout::repairFailed);
    connect(m_modelRepair, &KivoModelRepair::repairFinished, page, &KivoLayout::repairFinished);

    m_sceneExporter = new KivoSceneExporter();
    runOnWorkerThread(m_sceneExporter);
    connect(page, &KivoLayout::writeSceneFile, m_sceneExporter, &KivoSceneExporter::onWriteSceneFile);
    connect(m_sceneExporter, &KivoSceneExporter::writeFileFinished, page, &KivoLayout::writeSceneFinished);
    // Both ends without a file share one handler; its flag decides whether an error box is shown.
    // With this as the context object, the lambda runs on this object's thread and not on the
    // worker's.
    connect(m_sceneExporter, &KivoSceneExporter::writeFileCanceled, this,
            [this] { writeSceneEndedWithoutFile(false); });
    connect(m_sceneExporter, &KivoSceneExporter::writeFileFailed, this, [this] { writeSceneEndedWithoutFile(true); });
    connect(page, &KivoLayout::prepareSceneFile, m_sceneExporter, &KivoSceneExporter::onPrepareSceneFile);
    connect(m_sceneExporter, &KivoSceneExporter::prepareSceneFileFinished, page,
            &KivoLayout::onPrepareSceneFileFinished);

    KivoSliceModelWidget* slicePanel = page->slicePanel();
    m_sliceWorker = new KivoSliceWoker();
    // Set by direct calls, as the worker thread does not run before the end of this constructor.
    m_sliceWorker->setModelInstanceManager(instances);
    m_sliceWorker->setPackageOutputFactory(&KivoJobPackageOutput::create);
    m_sliceWorker->setSupportManager(supports);
    runOnWorkerThread(m_sliceWorker);
    // Runs on the worker thread: a request cancelled before it started ends as a cancelled job.
    connect(page, &KivoLayout::slicingModel, m_sliceWorker, [this] {
        // The wish to cancel is held here besides the worker's own flag: the worker clears its
        // flag when a job starts, and a cancel given between queueing and start would be lost with
        // it.
        if (m_sliceCancelWanted.load())
            emit m_sliceWorker->sliceWorkFailed(KivoSliceWoker::Canceled);
        else
            m_sliceWorker->onSlicingModel();
    });
    // Direct, on the reporting thread: the slicer's first report comes after it cleared its flag.
    // Only the worker thread's own reports count; other threads report jobs of their own.
    m_progressHook = connect(
        KivoEventHub::getInstance(), &KivoEventHub::progressReported, this,
        [this] {
            if (QThread::currentThread() == &m_workerThread && m_sliceCancelWanted.load())
                m_sliceWorker->cancel();
        },
        Qt::DirectConnection);
    connect(m_sliceWorker, &KivoSliceWoker::savePreviewImage, page->worldView(), &KivoWorldView::onSaveOverview);
    // The outcome is noted before the panel hears of it: the panel ends the run at once. The page
    // tells the reason of a failed run itself (reportSlicingOutcome), so the panel is not given it
    // and shows no second box.
    connect(m_sliceWorker, &KivoSliceWoker::sliceWorkError, this,
            [this](const QString& reason) { m_sliceError = reason; });
    // 0 stands for success, -1 (set by beforeSlicing()) for no result yet, and any other value is
    // the failure code the worker sent.
    connect(m_sliceWorker, &KivoSliceWoker::sliceWorkFinished, this, [this] { m_sliceOutcome = 0; });
    connect(m_sliceWorker, &KivoSliceWoker::sliceWorkFailed, this, [this](int code) { m_sliceOutcome = code; });
    connect(m_sliceWorker, &KivoSliceWoker::sliceWorkFinished, slicePanel, &KivoSliceModelWidget::onSliceWorkFinished);
    connect(m_sliceWorker, &KivoSliceWoker::sliceWorkFailed, slicePanel, &KivoSliceModelWidget::onSliceWorkFailed);
    // Queued to the worker: a change made during a job reaches it once its thread is back in the
    // event loop.
    connect(page->colorSlider(), &KivoColorSlider::sliderInfoChanged, m_sliceWorker,
            &KivoSliceWoker::onSliderInfoChanged);
    connect(slicePanel, &KivoSliceModelWidget::sliceFileNameChanged, this,
            [this](const QString&, const QString& type) { m_slicedJobType = type; });

    m_createSupports = new KivoCreateSupports();
    runOnWorkerThread(m_createSupports);
    connect(page, &KivoLayout::startGenerateSupport, m_createSupports, &KivoCreateSupports::createSupport);
    // The manager's slots are connected before the page's, so a run's results are in the manager
    // (and on the stack) by the time the run's undo step is closed.
    connect(m_createSupports, &KivoCreateSupports::sig_addInstanceSupport, supports,
            &KivoSupportManager::onAddSupportsToInstance);
    connect(m_createSupports, &KivoCreateSupports::sig_generateCommand, supports,
            &KivoSupportManager::onGenerateSupportCommand);
    // Notes that the run got as far as handing over its command. finishGeneration() takes a
    // missing note, with models given and no cancel, as a run that could not work at all.
    connect(m_createSupports, &KivoCreateSupports::sig_generateCommand, this, [this] { m_generationRan = true; });
    connect(m_createSupports, &KivoCreateSupports::sig_generateCanceled, this, [this] { m_generationCanceled = true; });
    connect(m_createSupports, &KivoCreateSupports::sig_generateFinish, supports,
            &KivoSupportManager::onGenerateSupportFinish);
    // A finish and a cancel lead to the same slots. What became of the run is read afterwards from
    // the notes taken above, not from which signal came.
    connect(m_createSupports, &KivoCreateSupports::sig_cancelSupportTask, supports,
            &KivoSupportManager::onGenerateSupportFinish);
    // The worker's reason arrives before the finish that ends the failed run, so the page tells it.
    connect(m_createSupports, &KivoCreateSupports::sig_generateFailed, page, &KivoLayout::onGenerationFailed);
    connect(m_createSupports, &KivoCreateSupports::sig_generateFinish, page, &KivoLayout::onFinishGenerateSupport);
    connect(m_createSupports, &KivoCreateSupports::sig_cancelSupportTask, page, &KivoLayout::onFinishGenerateSupport);

    m_modelLayout = new KivoModelLayout();
    m_modelLayout->setModelInstanceManager(instances);
    runOnWorkerThread(m_modelLayout);
    connect(page, &KivoLayout::autoArrange, m_modelLayout, &KivoModelLayout::startAutoArrange);
    connect(m_modelLayout, &KivoModelLayout::emitRedirectedProgress, page, &KivoLayout::procRedirectedProgress);
    connect(m_modelLayout, &KivoModelLayout::emitStartLayoutInstances, page, &KivoLayout::procLayoutInstances);

    wirePanels();

    m_workerThread.setObjectName(QStringLiteral("KivoWorkAreaWorker"));
    // Started last, so that no worker handles a request while it is still being set up and
    // connected.
    m_workerThread.start(QThread::InheritPriority);
}

// The order counts: first no new work may start, then the running job is asked to stop, and only
// then is the thread ended and waited for. What the jobs left behind is reset after that.
KivoLayoutJobs::~KivoLayoutJobs()
{
    // The hook is called directly on the reporting thread, so it is cut before anything it uses is
    // taken down.
    disconnect(m_progressHook);
    // Requests still queued never start; the running job is asked to stop before the thread is,
    // so the wait is short.
    for (QObject* worker : std::initializer_list<QObject*>{m_modelLoader, m_modelRepair, m_sceneExporter, m_sliceWorker,
                                                           m_createSupports, m_modelLayout})
        QCoreApplication::removePostedEvents(worker, QEvent::MetaCall);
    cancelAll();
    // quit() takes effect only when the running slot has returned to the event loop, and wait()
    // holds the GUI thread until then. The workers are deleted as the thread ends, through the
    // connection made in runOnWorkerThread().
    m_workerThread.quit();
    m_workerThread.wait();
    // The readers' cancel flags belong to the whole process; with the jobs over they must not
    // stay raised, or any reader used after this page (the library's examples) refuses to read.
    BaseImporter::setCancelFlag(false);
    KivoSceneImporter::setcancelFlag(false);
    // The exporter reads the models: it must be done before the page's view goes.
    if (m_stlExport)
        m_stlExport->wait();
}

// Gives the worker to the thread and ties its deletion to the thread's end. The thread still
// handles deferred deletions after finished(), so deleteLater() takes effect there. The worker
// must have no parent, since moveToThread() refuses an object that has one.
void KivoLayoutJobs::runOnWorkerThread(QObject* worker)
{
    worker->moveToThread(&m_workerThread);
    connect(&m_workerThread, &QThread::finished, worker, &QObject::deleteLater);
}

// Called once the arranger exists, because three of the connections below end at it.
void KivoLayoutJobs::wirePanels()
{
    KivoPositionWin* position = m_page->positionWin();
    KivoOneClickPrintWidget* onePrint = m_page->onePrintPanel();
    KivoSliceModelWidget* slicePanel = m_page->slicePanel();
    // The panels' requests go through the page's slots, which hand them back here.
    connect(position, &KivoPositionWin::autoArrange, m_page, &KivoLayout::startAutoArrange);
    connect(onePrint, &KivoOneClickPrintWidget::OkBtnClicked, m_page, &KivoLayout::oneClickPrintStart);
    connect(m_page->supportPanel(), &KivoSupportUIContainer::sig_startGenerateSupport, m_page,
            &KivoLayout::onContextConstructed);
    connect(slicePanel, &KivoSliceModelWidget::beforeSlicingModel, m_page, &KivoLayout::onBeforeSlicingModel);
    connect(slicePanel, &KivoSliceModelWidget::afterSlicingModel, m_page, &KivoLayout::onAfterSlicingModel);
    // A query and not a copied flag: the panel gets the mode as it stands at the moment it asks.
    slicePanel->setOnePrintModeQuery([this] { return m_onePrintMode; });
    // Direct on purpose: the cancel only clears the arranger's atomic run flag while it runs.
    connect(position, &KivoPositionWin::cancelLayout, m_modelLayout, &KivoModelLayout::cancelAutoArrange,
            Qt::DirectConnection);
    connect(onePrint, &KivoOneClickPrintWidget::CancelLayout, m_modelLayout, &KivoModelLayout::cancelAutoArrange,
            Qt::DirectConnection);
    connect(position, &KivoPositionWin::postModelSpaceValue, m_modelLayout, &KivoModelLayout::setModelSpance,
            Qt::DirectConnection);
}

void KivoLayoutJobs::reportReady()
{
    // Without a bar the report is dropped and the job goes on as usual.
    if (probar_wid)
        probar_wid->setinfo(KivoProgressBar::readyText(), 100);
}

// Asks the workers to stop early, whichever of them is busy. These are direct calls, because a
// queued request would wait behind the very job it is meant to end. Model repair and the STL
// export are not covered.
void KivoLayoutJobs::cancelAll()
{
    m_createSupports->setTaskCanceled();
    m_sceneExporter->cancel();
    m_modelLoader->cancel();
    // Stored before the slicer itself is told, so that a slicing request which is still queued
    // ends as cancelled when its turn comes.
    m_sliceCancelWanted.store(true);
    m_sliceWorker->cancel();
    m_modelLayout->cancelAutoArrange();
}

void KivoLayoutJobs::reportStatus(const QString& text)
{
    if (probar_wid)
        probar_wid->setinfo(text, 100);
}

// The job is cleared before the signal goes out, so a slot of jobFinished() already finds no job
// running.
void KivoLayoutJobs::finishJob()
{
    m_job = Job::None;
    emit m_page->jobFinished();
}

QPoint KivoLayoutJobs::messagePosition() const
{
    return m_page->mapToGlobal(m_page->pos());
}

// Kept until the coming load is over, when continueCommandLinePrint() reads them. Passing false
// for print takes back an earlier request.
void KivoLayoutJobs::setCommandLinePrint(bool print, const QString& resinType, const QString& thickness)
{
    m_printAfterLoading = print;
    m_printResinType = resinType;
    m_printThickness = thickness;
}

void KivoLayoutJobs::setAfterSave(AfterSave action)
{
    m_afterSave = action;
    // The project waiting for the save goes with the action; otherwise a later save could open it.
    if (action == AfterSaveNothing)
        m_projectToOpen.clear();
}

// ---- Loading and repair ------------------------------------------------------------------------

void KivoLayoutJobs::placeRecords(const QVector<KivoLoadedModel>& records, bool keepLocation)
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
    // Models from a project come with their own places and must keep them; models from mesh files
    // take the other call.
    if (keepLocation)
        m_page->getModelInstanceManager()->addInstanceEntryListWithoutLocation(entries);
    else
        m_page->getModelInstanceManager()->addInstanceEntryList(entries);
}

// Asks once for all defective files, with their paths joined by commas. Only Repair returns true.
// Ignore and a closed question both return false, and the callers then place the models
// unrepaired.
bool KivoLayoutJobs::askToRepair(const QVector<KivoLoadedModel>& defective) const
{
    QStringList names;
    for (const KivoLoadedModel& record : defective)
        names.append(record.filePath);
    const int answer = m_page->prompts()->choise(
        m_page, messagePosition(), KivoLayout::tr("Defective Model"),
        names.join(QLatin1Char(',')) + KivoLayout::tr(" is defective, repair with built-in auto-repair?"),
        KivoLayout::tr("Repair"), KivoLayout::tr("Ignore"), QString());
    return answer == 1;
}

// Sorts the records three ways: unreadable, defective (not closed) and good. Unreadable files are
// reported and do not hold up the others. If a repair is wanted, placing the models is left to
// repairFinished(); if not, the defective ones join the good ones and all are placed here.
void KivoLayoutJobs::onLoadingModelFinished(KivoModelLoader::ModelInfo modelInfo)
{
    reportReady();
    // Comes before adaptModel(): a model scaled from inches by 25.4 may turn out too big for the
    // build area, and only then can that be noticed.
    autoAdjustValueUnit(modelInfo);

    // One line per unreadable file: its name and the reader's reason.
    QStringList unreadable;
    QVector<KivoLoadedModel> defective;
    QVector<KivoLoadedModel> good;
    for (const KivoLoadedModel& record : modelInfo.items) {
        if (!record.loaded)
            unreadable.append(record.filePath
                              + (record.failure.isEmpty() ? KivoLayout::tr(" cannot be read.") : record.failure));
        else if (!record.closed)
            defective.append(record);
        else
            good.append(record);
    }
    if (!unreadable.isEmpty())
        m_page->prompts()->error(m_page, messagePosition(), KivoLayout::tr("Error"), unreadable.join(QLatin1Char('\n')),
                                 KivoLayout::tr("OK"));
    if (!defective.isEmpty()) {
        if (askToRepair(defective)) {
            // Set aside until the repair is over, so that all models of this load are placed
            // together.
            m_pendingModels = good;
            // The false is read again in repairFinished() and means models from mesh files, which
            // still have to be fitted to the build area. The return below leaves the job open; the
            // repair's end finishes it.
            emit m_page->setModelInstance(KivoModelRepair::ModelInfo{defective, false});
            emit m_page->repair();
            return;
        }
        good += defective;
    }

    m_page->updateUIAfterLoading();
    if (!good.isEmpty()) {
        adaptModel(KivoModelLoader::ModelInfo{good});
        placeRecords(good, false);
    }
    // If slicing has started, the job must stay open: afterSlicing() ends it.
    if (!continueCommandLinePrint())
        finishJob();
}

// Goes on from a load to the print the command line asked for. True means that slicing was started
// and will end the job; on false the caller has to end it. Every way out clears the request, so it
// serves one load only.
bool KivoLayoutJobs::continueCommandLinePrint()
{
    if (!m_printAfterLoading)
        return false;
    // Nothing stands on the plate, for example because the only file given could not be read.
    if (!m_page->getModelInstanceManager()->hasInstance()) {
        m_printAfterLoading = false;
        return false;
    }
    if (!m_page->upperThicknessWidget()->isVisible())
        m_page->onChangeOperationMode(7);
    const QString upperError = m_page->upperThicknessWidget()->isValid(m_printResinType, m_printThickness);
    const QString lowerError = m_page->lowerThicknessWidget()->isValid(m_printResinType, m_printThickness);
    // Both widgets have to accept the resin and the thickness. If both refuse, the upper one's
    // message is shown.
    const QString error = !upperError.isEmpty() ? upperError : lowerError;
    if (!error.isEmpty()) {
        // The print cannot be made as asked; the application, started only for it, closes.
        m_printAfterLoading = false;
        m_page->prompts()->error(nullptr, QPoint(0, 0), QStringLiteral("Error"), error, KivoLayout::tr("OK"));
        emit m_page->closeMainWindow();
        // window() returns the page itself when the page is not inside another window; then there
        // is no surrounding window to close.
        if (m_page->window() != m_page)
            m_page->window()->close();
        return false;
    }
    // Cleared before slicing: whatever happens next, a later load is never printed by accident.
    m_printAfterLoading = false;
    m_page->slicePanel()->onSliceButtonClicked();
    return true;
}

// Takes over a project that was read. Its models bring their places with them, so there is neither
// the question about inches nor the one about fitting. Detached supports, segments and the
// selected slider handle come from the project as well.
void KivoLayoutJobs::onLoadSceneFinished(KivoModelLoader::SceneInfo sceneInfo)
{
    reportReady();
    // From now on sceneSave() writes to this file without asking for a name, as long as the file
    // exists and can be opened.
    m_page->getModelInstanceManager()->setSceneName(sceneInfo.sceneFile);
    if (sceneInfo.detachedSupports && !sceneInfo.detachedSupports->isEmpty())
        m_page->getSupportManager()->addSupportsOfNoModel(sceneInfo.detachedSupports);
    // For this printer type a fixed speed replaces the one stored in each segment. It is done
    // before the segments are either set aside or shown, so the way through repair gets the same
    // values.
    if (KivoPrinterTypeMgr::getInstance()->getPrinterType() == QLatin1String("MORVO C"))
        for (SliceSegment& segment : sceneInfo.segments)
            segment.speed = 10;

    QVector<KivoLoadedModel> defective;
    QVector<KivoLoadedModel> good;
    for (const KivoLoadedModel& record : sceneInfo.models.items)
        (record.closed ? good : defective).append(record);
    if (!defective.isEmpty()) {
        if (askToRepair(defective)) {
            // Whatever the rest of the load needs is set aside, as sceneInfo is gone once this
            // slot returns. m_pendingFromProject tells repairFinished() that segments are waiting
            // too.
            m_pendingModels = good;
            m_pendingFromProject = true;
            m_pendingSegments = sceneInfo.segments;
            m_pendingSelectedSegment = sceneInfo.selectedSegment;
            emit m_page->setModelInstance(KivoModelRepair::ModelInfo{defective, true});
            emit m_page->repair();
            return;
        }
        good += defective;
    }

    m_page->updateUIAfterLoading();
    placeRecords(good, true);
    m_page->colorSlider()->setSegmentList(sceneInfo.segments);
    m_page->colorSlider()->setSelected(sceneInfo.selectedSegment);
    // Comes after the models and the slider, so that a project just opened counts as unchanged and
    // replaceScene() does not ask to save it.
    KivoSceneInfoManager::getInstance()->setSceneChanged(false);
    finishJob();
}

void KivoLayoutJobs::onLoadingCanceled()
{
    // The print request belonged to this load. Left standing, it would make the next load print.
    m_printAfterLoading = false;
    reportReady();
    m_page->updateUIAfterLoading();
    finishJob();
}

// Ends the load with one general message; the reasons for single unreadable files are told in
// onLoadingModelFinished() instead.
void KivoLayoutJobs::onLoadingFailed()
{
    m_printAfterLoading = false;
    reportReady();
    m_page->prompts()->error(m_page, messagePosition(), KivoLayout::tr("File Error"),
                             KivoLayout::tr("File is corrupt and cannot be opened."), KivoLayout::tr("OK"));
    m_page->updateUIAfterLoading();
    finishJob();
}

// Looks for models so small that their numbers, read as inches, would still fit the printer, and
// offers to scale them up. One answer counts for all of them, and anything but Yes leaves them as
// they are.
void KivoLayoutJobs::autoAdjustValueUnit(const KivoModelLoader::ModelInfo& info)
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("Device"));
    settings.beginGroup(KivoPrinterTypeMgr::getInstance()->getPrinterType());
    // The second arguments apply when nothing is stored for this printer type.
    const float pixel = settings.value(QStringLiteral("PixelSize"), 75.0f).toFloat();
    const int rx = settings.value(QStringLiteral("ResolutionX"), 2560).toInt();
    const int ry = settings.value(QStringLiteral("ResolutionY"), 1600).toInt();
    const int rz = settings.value(QStringLiteral("ResolutionZ"), 200).toInt();
    const float widthMicrons = rx * pixel;
    const float depthMicrons = ry * pixel;
    // Limits in inches, with fractions of a millimetre cut off first. With the defaults, 2560 * 75
    // = 192000 microns gives 192 mm and a limit of 7.56; 1600 * 75 gives 120 mm and 4.72; the
    // height of 200 gives 7.87.
    const double tx = std::trunc(double(widthMicrons) * 0.001) / 25.4;
    const double ty = std::trunc(double(depthMicrons) * 0.001) / 25.4;
    const double tz = rz / 25.4;

    QVector<KivoModelInstance*> small;
    for (const KivoLoadedModel& record : info.items) {
        // Passes over files that were not read and models that already carry a unit other than
        // millimetres.
        if (!record.loaded || !record.instance || record.instance->getValueUnit() != QLatin1String("millimeter"))
            continue;
        const QVector3D size = sizeOf(*record.instance);
        // Every axis must be within its limit. With the default limits a model of 5 x 4 x 7 is
        // taken, while one of 5 x 5 x 7 is not, as 5 is above 4.72.
        if (double(size.x()) <= tx && double(size.y()) <= ty && double(size.z()) <= tz)
            small.append(record.instance.data());
    }
    if (small.isEmpty())
        return;
    const int answer =
        m_page->prompts()->choise(m_page, messagePosition(), KivoLayout::tr("Information"),
                                  KivoLayout::tr("The model appears very small and maybe it is in inches.Would you "
                                                 "like to scale it form inches to millimeters?"),
                                  KivoLayout::tr("Yes"), KivoLayout::tr("No"), QString());
    if (answer != 1)
        return;
    for (KivoModelInstance* instance : small) {
        instance->setValueUnit(QStringLiteral("inch"));
        // Multiplies the scale the model already has: a scale of 2 becomes 50.8.
        instance->setScale(instance->getScale() * 25.4f);
        dropOntoPlate(*instance);
    }
}

// Offers to shrink models that exceed the build area on at least one axis. It is used for models
// from mesh files, repaired or not; models of a project are never passed to it.
void KivoLayoutJobs::adaptModel(const KivoModelLoader::ModelInfo& info)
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
    const int answer = m_page->prompts()->choise(
        m_page, messagePosition(), KivoLayout::tr("Information"),
        KivoLayout::tr("The model is too big, would you like to shrink it to fit in the printing area?"),
        KivoLayout::tr("Yes"), KivoLayout::tr("No"), QString());
    if (answer != 1)
        return;
    for (KivoModelInstance* instance : big) {
        const QVector3D size = sizeOf(*instance);
        // qy is the share of the area used along y divided by the share used along x, and qz is
        // the same for z. A value above 1 means that axis is tighter than x. The branches below
        // pick the tightest of the three.
        const float qy = (size.y() / size.x()) / (area.y() / area.x());
        const float qz = (size.z() / size.x()) / (area.z() / area.x());
        int axis = 0;
        if (qy < 1.0f)
            axis = qz < 1.0f ? 0 : 2;
        else
            axis = qy > qz ? 1 : 2;
        // Example: an area of 192 x 120 x 200 and a model of 400 x 100 x 100 give qy = 0.4 and qz
        // = 0.24, so axis 0 is chosen and the factor is 0.9 * 192 / 400 = 0.432. One factor serves
        // all three axes.
        const float factor = size[axis] > area[axis] ? 0.9f * area[axis] / size[axis] : 1.0f;
        instance->setScale(QVector3D(factor, factor, factor));
        dropOntoPlate(*instance);
    }
}

// The second half of a load that went through repair: joins the models set aside with the repaired
// ones and places them. The flag is true for a project, whose models keep their places and are not
// fitted to the build area.
void KivoLayoutJobs::repairFinished(KivoModelRepair::ModelInfo repairedItems)
{
    QVector<KivoLoadedModel> combined = m_pendingModels + repairedItems.items;
    m_pendingModels.clear();
    m_page->updateUIAfterLoading();
    if (!combined.isEmpty()) {
        if (!repairedItems.flag)
            adaptModel(KivoModelLoader::ModelInfo{combined});
        placeRecords(combined, repairedItems.flag);
    }
    reportReady();
    // Segments were set aside only if the models came from a project. The mark is cleared so that
    // a later repair of mesh files leaves the slider alone.
    if (m_pendingFromProject) {
        m_page->colorSlider()->setSegmentList(m_pendingSegments);
        m_page->colorSlider()->setSelected(m_pendingSelectedSegment);
        m_pendingFromProject = false;
        KivoSceneInfoManager::getInstance()->setSceneChanged(false);
    }
    bool stillDefective = false;
    // The models set aside were closed from the start, so only those that went through the repair
    // are looked at.
    for (const KivoLoadedModel& record : repairedItems.items)
        stillDefective = stillDefective || !record.closed;
    if (stillDefective)
        m_page->prompts()->warning(
            nullptr, QPoint(0, 0), KivoLayout::tr("Warning"),
            KivoLayout::tr("The model could not be fully repaired. Please check slice layers before printing. "),
            KivoLayout::tr("OK"));
    if (!continueCommandLinePrint())
        finishJob();
}

void KivoLayoutJobs::repairFailed()
{
    m_printAfterLoading = false;
    m_page->enableUndoRedoBtn();
    reportReady();
    m_page->worldView()->setEnabled(true);
    finishJob();
}

// ---- Project writes and the STL export ---------------------------------------------------------

void KivoLayoutJobs::writeSceneFinished()
{
    // The write is over: what it was for may change the scene now.
    m_job = Job::None;
    m_page->updateUIAfterWriting();
    reportReady();
    // Kept in a variable because m_afterSave is reset below, while the end of the method still has
    // to know which way was taken.
    const bool openNext = m_afterSave == AfterSaveClearAndOpen;
    if (openNext) {
        // Reset before the action is carried out, so one save triggers it once.
        m_afterSave = AfterSaveNothing;
        // sceneClear() refuses to work while a job is running, so it has to stand between clearing
        // m_job above and beginning the load below.
        m_page->sceneClear();
        beginJob(Job::Load);
        m_page->updateUIBeforeLoading();
        const QString project = m_projectToOpen;
        m_projectToOpen.clear();
        emit m_page->readSceneFile(project);
    } else if (m_afterSave == AfterSaveClear) {
        m_afterSave = AfterSaveNothing;
        m_page->sceneClear();
    }
    KivoSceneInfoManager* sceneInfo = KivoSceneInfoManager::getInstance();
    sceneInfo->setSceneChanged(false);
    sceneInfo->onSaveFinished();
    // When a project is being opened, the load begun above is still running and ends the job
    // itself.
    if (!openNext)
        finishJob();
}

void KivoLayoutJobs::writeSceneEndedWithoutFile(bool failed)
{
    // The exporter reports a cancelled or failed write with the same signals for a save and for a
    // file to be published; this flag tells which of the two has ended.
    if (m_preparingUploadFile) {
        // The publishing window's project file: the window reports it, not the save path.
        m_preparingUploadFile = false;
        m_page->updateUIAfterWriting();
        reportReady();
        emit m_page->prepareSceneFileFailed();
        finishJob();
        return;
    }
    m_page->updateUIAfterWriting();
    reportReady();
    // Nothing was saved, so the scene must not be cleared, and the project that was to follow is
    // forgotten.
    setAfterSave(AfterSaveNothing);
    KivoSceneInfoManager::getInstance()->doSaveStuffCanceled();
    // A cancel was asked for and needs no message.
    if (failed)
        m_page->prompts()->error(m_page, messagePosition(), KivoLayout::tr("File Error"),
                                 KivoLayout::tr("The project could not be saved."), KivoLayout::tr("OK"));
    finishJob();
}

void KivoLayoutJobs::onPrepareSceneFileFinished()
{
    // Neither the scene's changed mark nor m_afterSave is touched here: this file is not the
    // user's saved project.
    m_preparingUploadFile = false;
    m_page->updateUIAfterWriting();
    emit m_page->prepareSceneFileFinished();
    finishJob();
}

// Starts a thread object for this one export, which deletes itself when it has finished.
// m_stlExport is kept so that the destructor can wait for it.
void KivoLayoutJobs::exportStl(const QString& fileName)
{
    auto* exporter = new KivoSTLExport();
    exporter->setModelInstanceManager(m_page->getModelInstanceManager());
    exporter->setSupportManager(m_page->getSupportManager());
    connect(exporter, &QThread::finished, exporter, &QObject::deleteLater);
    // The exporter reports every end, failed or not, so the controls always come back.
    connect(exporter, &KivoSTLExport::exportFinished, this, [this](int status, QString message) {
        // Runs on this object's thread, where the controls and the message box belong. The
        // controls come back before an error is shown.
        m_page->writeSTLFileFinished();
        if (status != KivoSTLExport::StatusOk)
            m_page->prompts()->error(m_page, messagePosition(), KivoLayout::tr("Export STL"), message,
                                     KivoLayout::tr("OK"));
        emit m_page->stlExportFinished(status, message);
        finishJob();
    });
    exporter->setFileName(fileName);
    // Read here, on the GUI thread: the export thread never waits for this thread, which may be
    // waiting for it.
    exporter->takeSnapshot();
    m_stlExport = exporter;
    // The job is on record before the thread starts, as a short export may report its end very
    // soon.
    beginJob(Job::StlExport);
    exporter->start(QThread::InheritPriority);
}

// ---- Support generation ------------------------------------------------------------------------

void KivoLayoutJobs::startGeneration()
{
    m_page->updateUIBeforeLoading();
    beginJob(Job::Generate);
    KivoModelInstanceManager* registry = m_page->getModelInstanceManager();

    // The worker generates with a context of its own that shares GL objects with the view's, so
    // buffers made in one can be used in the other. It is created on this thread and then handed
    // over.
    QSharedPointer<QOpenGLContext> context(new QOpenGLContext());
    QOpenGLContext* shareWith = m_page->worldView()->context();
    if (!shareWith) {
        // The view has not been shown yet. The models keep GL buffers made in a generation
        // context; they must outlive that context, so every run shares one page-owned context.
        if (!m_shareRoot) {
            m_shareRoot = new QOpenGLContext(m_page);
            m_shareRoot->setFormat(QSurfaceFormat::defaultFormat());
            m_shareRoot->create();
        }
        shareWith = m_shareRoot;
    }
    // Format and share context count only if they are set before create(). The format is taken
    // from the context it shares with.
    context->setFormat(shareWith->format());
    context->setShareContext(shareWith);
    if (!context->create()) {
        // Nothing has been removed yet: the run ends here.
        m_generating = false;
        rollBackGeneration(KivoLayout::tr("Supports cannot be generated: no OpenGL context could be created for the "
                                          "generation."));
        return;
    }
    // A context can be made current only on the thread it belongs to.
    context->moveToThread(&m_workerThread);
    // The worker has no window to make its context current on, so it gets this surface. It is
    // created here because some platforms allow that only on the GUI thread.
    QSharedPointer<QOffscreenSurface> surface(new QOffscreenSurface());
    surface->setFormat(QSurfaceFormat::defaultFormat());
    surface->create();

    m_generating = true;
    m_generationCanceled = false;
    m_generationRan = false;
    m_generationFailure.clear();
    // The removal and the new supports go to a stack of the run's own; the page's stack takes them
    // as one step at a normal end, so a run that ends otherwise leaves it as it was (also when it
    // is full and a push would drop its oldest step).
    m_generationStack = std::make_unique<QUndoStack>();
    // Until the run ends, the support manager records its commands on this stack.
    // finishGeneration() or rollBackGeneration() must give it the page's stack again.
    m_page->getSupportManager()->setUndoRedoStack(m_generationStack.get());
    // Comes after the change of stacks, so that removing the old supports is part of the run and
    // is undone with it.
    registry->removeSupportGroupsFromSelectedInstances();

    const QVector<KivoModelInstance*> models = registry->getSelectedInstance();
    // Noted for finishGeneration(): a run that was given no models may end without a command and
    // still has not failed.
    m_generationModels = models.size();
    m_createSupports->setInstances(models);
    m_createSupports->setContext(context);
    m_createSupports->setOffscreenSurface(surface);
    // Cleared before the run is queued, never by the run: a Ctrl+Q from here on stops it.
    m_createSupports->resetTaskCanceled();
    emit m_page->startGenerateSupport();
}

void KivoLayoutJobs::recordGenerationFailure(const QString& reason)
{
    // The first reason is kept, and reports that arrive outside a run are ignored.
    if (m_generating && m_generationFailure.isEmpty())
        m_generationFailure = reason;
}

// The shared end of a cancelled run (empty reason, no message box) and a failed one. Afterwards
// the supports stand as they did before the run, and the page's own undo stack has taken no part
// in it.
void KivoLayoutJobs::rollBackGeneration(const QString& reason)
{
    // There is no stack yet if the GL context could not be created. Otherwise index 0 takes back
    // the supports added so far and then the removal of the old ones.
    if (m_generationStack) {
        m_generationStack->setIndex(0);
        m_generationStack.reset();
    }
    m_page->getSupportManager()->setUndoRedoStack(m_page->undoStack());
    m_page->updateUIAfterLoading();
    m_page->worldView()->setEnabled(true);
    if (reason.isEmpty()) {
        reportReady();
    } else {
        reportStatus(KivoLayout::tr("Support generation failed"));
        m_page->prompts()->error(m_page, messagePosition(), KivoLayout::tr("Generate Supports"), reason,
                                 KivoLayout::tr("OK"));
    }
    emit m_page->supportGenerationEnded(true);
    // A one-click run goes on only after a normal generation.
    if (m_onePrintMode)
        endOnePrint();
    finishJob();
}

// Decides how a run ended from the notes taken on the way. A cancelled or failed run is rolled
// back; a normal one becomes a single step on the page's undo stack, and a one-click run then goes
// on to slicing.
void KivoLayoutJobs::finishGeneration()
{
    if (!m_generating) {
        // No run of the page's: only the controls come back.
        m_page->updateUIAfterLoading();
        reportReady();
        m_page->worldView()->setEnabled(true);
        if (m_job == Job::Generate)
            finishJob();
        return;
    }
    m_generating = false;
    const bool canceled = m_generationCanceled;
    m_generationCanceled = false;
    // A run with models that neither ran to its end nor was cancelled could not run at all.
    if (!canceled && !m_generationRan && m_generationModels > 0 && m_generationFailure.isEmpty())
        m_generationFailure =
            KivoLayout::tr("Supports cannot be generated: the generation's OpenGL context could not be made current.");
    // A cancel outranks a recorded failure: the run is rolled back without an error box.
    if (canceled || !m_generationFailure.isEmpty()) {
        rollBackGeneration(canceled ? QString() : m_generationFailure);
        return;
    }
    // Done before the run's stack changes hands or is deleted, so that the manager does not go on
    // recording to it.
    m_page->getSupportManager()->setUndoRedoStack(m_page->undoStack());
    // A run that recorded nothing puts no empty step on the page's stack.
    if (m_generationStack->count() > 0)
        m_page->undoStack()->push(
            new GenerationStep(std::move(m_generationStack), KivoLayout::tr("Generate Supports")));
    // Already null if the step took the stack; otherwise this deletes the empty one.
    m_generationStack.reset();
    m_page->updateUIAfterLoading();
    reportReady();
    m_page->worldView()->setEnabled(true);
    emit m_page->supportGenerationEnded(false);
    // A one-click run goes straight on: beforeSlicing() turns the job from Generate into Slice
    // with no finishJob() between, so jobFinished() is not sent halfway.
    if (!m_onePrintMode) {
        finishJob();
        return;
    }
    beforeSlicing();
    m_page->slicePanel()->onSliceButtonClicked();
}

void KivoLayoutJobs::failGeneration()
{
    m_page->enableUndoRedoBtn();
    reportReady();
    m_page->worldView()->setEnabled(true);
    endOnePrint();
}

// ---- Arrangement, one-click print and slicing --------------------------------------------------

void KivoLayoutJobs::lockForArrangement(bool locked)
{
    // The view stays enabled so that its move panel can still cancel; the page keeps the view's
    // own input from the scene meanwhile (KivoLayout::eventFilter).
    if (locked) {
        m_page->setButtonsEnabled(kSliceLockedButtons, false);
        m_page->disableUndoRedoBtn();
    } else {
        m_page->updateUIAfterLoading();
    }
    m_page->positionWin()->setArranging(locked);
}

// The arranger works on a snapshot of the scene and not on the scene itself. Its result is written
// back by applyArrangement() on the GUI thread, which then reports 100 and so brings the job to
// its end.
void KivoLayoutJobs::startAutoArrange()
{
    beginJob(Job::Arrange);
    lockForArrangement(true);
    // Copied here, on the registry's thread: the run never waits for this thread.
    m_modelLayout->prepareRun(KivoModelLayout::snapshotScene(m_page->getModelInstanceManager()));
    emit m_page->autoArrange(m_onePrintMode ? 1 : 0);
}

void KivoLayoutJobs::onArrangeProgress(int value)
{
    if (probar_wid)
        probar_wid->setinfo(KivoLayout::arrangeProgressText(value), value);
    // Lower values only move the bar; 100 ends the arrangement, whether it was completed or
    // stopped.
    if (value != 100)
        return;
    reportReady();
    m_page->worldView()->update();
    lockForArrangement(false);
    if (!m_onePrintMode) {
        KivoTextButton* arrange = m_page->positionWin()->arrangeButton();
        arrange->setEnabled(true);
        arrange->setText(QObject::tr("Auto Arrange"));
        finishJob();
        return;
    }
    if (m_modelLayout->stopCondition()) {
        // The arrangement of a one-click run was cancelled: the run stops here.
        endOnePrint();
        finishJob();
        return;
    }
    // Set before the generation starts, so that this run's supports are built with these values.
    applyOnePrintSupportParameters();
    m_page->supportPanel()->onModelHeightChanged(5.0f);
    // The job changes from Arrange to Generate without finishJob(), as the one-click run is still
    // under way.
    startGeneration();
}

void KivoLayoutJobs::applyArrangement()
{
    m_page->getModelInstanceManager()->updateArrange(m_modelLayout->getInstancePostureMaps());
    if (!m_modelLayout->arrangeNotice().isEmpty())
        m_page->prompts()->warning(m_page, messagePosition(), KivoLayout::tr("Warning"), m_modelLayout->arrangeNotice(),
                                   KivoLayout::tr("OK"));
    onArrangeProgress(100);
}

// Starts a chain of three jobs: arrangement, support generation and slicing. m_onePrintMode
// carries the run from one to the next, as each handler looks at it when its own job is done.
void KivoLayoutJobs::startOneClickPrint()
{
    m_onePrintMode = true;
    emit m_page->findPrinters();
    // The support generation works on the selected models only, so the whole plate is selected
    // first.
    m_page->getModelInstanceManager()->selectAllInstances();
    startAutoArrange();
}

// Also called after an ordinary slicing, so nothing here may assume that a one-click run was under
// way.
void KivoLayoutJobs::endOnePrint()
{
    m_onePrintMode = false;
    m_page->onePrintPanel()->setOnePrintDone(true);
}

// Clears what the last run left behind. It has to run before the slicing request is queued: if the
// wish to cancel were cleared any later, a cancel given in between would be lost.
void KivoLayoutJobs::beforeSlicing()
{
    beginJob(Job::Slice);
    m_sliceOutcome = -1;
    m_sliceError.clear();
    m_sliceCancelWanted.store(false);
    m_page->setButtonsEnabled(kSliceLockedButtons, false);
    m_page->disableUndoRedoBtn();
    m_page->worldView()->setEnabled(false);
}

// Reached after success, failure and cancel alike; which of them it was has been noted in
// m_sliceOutcome. The controls come back before the outcome is told.
void KivoLayoutJobs::afterSlicing()
{
    m_page->setButtonsEnabled(kSliceLockedButtons, true);
    m_page->enableUndoRedoBtn();
    m_page->worldView()->setEnabled(true);
    reportSlicingOutcome();
    endOnePrint();
    finishJob();
}

void KivoLayoutJobs::reportSlicingOutcome()
{
    const int outcome = m_sliceOutcome;
    // Set back to no result, so that one outcome is not told twice.
    m_sliceOutcome = -1;
    // A finished job's summary (time, volume, layers) stays on the bar until the next job.
    if (outcome == 0)
        return;
    // A negative value means that the worker reported no result. Like a cancel, it only sets the
    // bar to ready.
    if (outcome < 0 || outcome == KivoSliceWoker::Canceled) {
        reportReady();
        return;
    }
    reportStatus(KivoLayout::tr("Slicing failed"));
    // The slice panel tells of a full system partition itself.
    if (outcome == KivoSliceWoker::NotEnoughSpace)
        return;
    QString reason = m_sliceError;
    // For a missing model this text replaces the worker's own. In other cases the worker's reason
    // is shown, and the bare code only if it gave none.
    if (outcome == KivoSliceWoker::NoModel)
        reason = KivoLayout::tr("There is no model on the plate to slice.");
    if (reason.isEmpty())
        reason = KivoLayout::tr("The slicing job failed (code %1).").arg(outcome);
    m_page->prompts()->error(m_page, messagePosition(), KivoLayout::tr("Slice"), reason, KivoLayout::tr("OK"));
}
