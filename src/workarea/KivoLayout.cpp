#include "KivoLayout.h"

#include "BaseImporter.h"
#include "KivoCollectSliceInfoVisitor.h"
#include "KivoColorSlider.h"
#include "KivoCreateSupports.h"
#include "KivoEventHub.h"
#include "KivoFloorInstanceVistor.h"
#include "KivoJobPackageOutput.h"
#include "KivoLayoutPrompts.h"
#include "KivoLayoutUIDelegate.h"
#include "KivoModelInstance.h"
#include "KivoModelInstanceManager.h"
#include "KivoModelLayout.h"
#include "KivoModelManager.h"
#include "KivoOneClickPrintWidget.h"
#include "KivoPositionWin.h"
#include "KivoPrinterPropertyManager.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoProgressBar.h"
#include "KivoRotation.h"
#include "KivoSTLExport.h"
#include "KivoSceneExporter.h"
#include "KivoSceneImporter.h"
#include "KivoSceneInfoManager.h"
#include "KivoSizeSetWin.h"
#include "KivoSliceModelWidget.h"
#include "KivoSliceSettingManager.h"
#include "KivoSliceWoker.h"
#include "KivoSupportManager.h"
#include "KivoSupportPointerTypes.h"
#include "KivoSupportUIContainer.h"
#include "KivoThicknessConfigWidget.h"
#include "KivoWorldView.h"
#include "MoveCommand.h"
#include "SliderInfo.h"

#include <QDebug>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QToolButton>
#include <QUndoStack>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>
#include <initializer_list>

namespace {

const QString kWorkingDirKey = QStringLiteral("WorkingDir");
const QString kProjectSuffix = QStringLiteral("kivo");

// The tools that need a model to act on.
const QStringList kModelTools{QStringLiteral("ToolMove"),    QStringLiteral("ToolRot"),  QStringLiteral("ToolSize"),
                              QStringLiteral("ToolSlice"),   QStringLiteral("ToolFont"), QStringLiteral("ToolSupport"),
                              QStringLiteral("ToolOnePrint")};
const QStringList kSceneMenus{QStringLiteral("MenuSave"), QStringLiteral("MenuSaveAs"), QStringLiteral("ExportSTL")};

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

} // namespace

KivoLayout::KivoLayout(QWidget* parent)
    : QWidget(parent)
    , m_prompts(std::make_unique<KivoLayoutPrompts>())
{
    setObjectName(QStringLiteral("KivoLayout"));
    // Worker jobs report through the event hub to the shared bar, so it exists before any job
    // can run.
    if (!probar_wid) {
        probar_wid = new KivoProgressBar();
        connect(KivoEventHub::getInstance(), &KivoEventHub::progressReported, probar_wid, &KivoProgressBar::setinfo);
    }

    m_undoStack = new QUndoStack(this);
    m_undoStack->setUndoLimit(8);
    setAcceptDrops(true);

    m_worldView = new KivoWorldView();
    KivoModelInstanceManager* instances = m_worldView->getModelInstanceManager();
    instances->setUndoRedoStack(m_undoStack);
    getSupportManager()->setUndoRedoStack(m_undoStack);
    // The view's arrow keys turn the selected heads through the page's own manager.
    m_worldView->setSupportEditOperations(getSupportManager());
    connect(this, &KivoLayout::operationModeChanged, m_worldView, &KivoWorldView::onOperationModeChanged);

    m_uiDelegate = QSharedPointer<KivoLayoutUIDelegate>::create(this);
    instances->registerUIDelegate(m_uiDelegate.data());

    InitSliceWidgets();

    InitMenu();
    InitFrame();
    InitToolBar();
    InitLayout();

    // The main window's close question asks whether the scene holds unsaved changes.
    KivoSceneInfoManager* sceneInfo = KivoSceneInfoManager::getInstance();
    connect(m_undoStack, &QUndoStack::indexChanged, this, [this, sceneInfo] {
        sceneInfo->setModelCount(getModelInstanceManager()->getAllInstanceEntryList().size());
        sceneInfo->setSceneChanged(true);
    });
    connect(sceneInfo, &KivoSceneInfoManager::saveScene, this, &KivoLayout::onSaveScene);

    KivoModelLoader::registerMetaTypes();
    qRegisterMetaType<KivoModelRepair::ModelInfo>("KivoModelRepair::ModelInfo");
    qRegisterMetaType<KivoDB::KivoSceneWriteInfo>("KivoDB::KivoSceneWriteInfo");
    qRegisterMetaType<KivoSliceWoker::SliceTaskInfo>("SliceTaskInfo");
    qRegisterMetaType<SliderInfo>("SliderInfo");
    qRegisterMetaType<QVector<KivoModelInstance*>>("QVector<KivoModelInstance *>");
    qRegisterMetaType<QVector<bool>>("QVector<bool>");
    // The generation worker hands each model's supports over queued.
    qRegisterMetaType<spKivoGroup>("spKivoGroup");
    qRegisterMetaType<spSupportInstanceList>("spSupportInstanceList");

    // The workers have no parent: they live on the worker thread and go when it finishes.
    m_modelLoader = new KivoModelLoader();
    m_modelLoader->setSceneReader(KivoSceneImporter::sceneReader());
    m_modelLoader->moveToThread(&m_workerThread);
    connect(&m_workerThread, &QThread::finished, m_modelLoader, &QObject::deleteLater);
    connect(this, &KivoLayout::readModelFiles, m_modelLoader, &KivoModelLoader::loadModels);
    connect(this, &KivoLayout::readSceneFile, m_modelLoader, &KivoModelLoader::loadScene);
    connect(m_modelLoader, &KivoModelLoader::loadModelFinished, this, &KivoLayout::onLoadingModelFinished);
    connect(m_modelLoader, &KivoModelLoader::loadSceneFinished, this, &KivoLayout::onLoadSceneFinished);
    connect(m_modelLoader, &KivoModelLoader::taskCanceled, this, &KivoLayout::onLoadingCanceled);
    connect(m_modelLoader, &KivoModelLoader::loadedFailed, this, &KivoLayout::onLoadingFailed);

    m_modelRepair = new KivoModelRepair();
    m_modelRepair->moveToThread(&m_workerThread);
    connect(&m_workerThread, &QThread::finished, m_modelRepair, &QObject::deleteLater);
    connect(this, &KivoLayout::repair, m_modelRepair, &KivoModelRepair::repair);
    connect(this, &KivoLayout::setModelInstance, m_modelRepair, &KivoModelRepair::setModelInstance);
    connect(m_modelRepair, &KivoModelRepair::cancelRepairTask, this, &KivoLayout::repairFailed);
    connect(m_modelRepair, &KivoModelRepair::repairFinished, this, &KivoLayout::repairFinished);

    m_sceneExporter = new KivoSceneExporter();
    m_sceneExporter->moveToThread(&m_workerThread);
    connect(&m_workerThread, &QThread::finished, m_sceneExporter, &QObject::deleteLater);
    connect(this, &KivoLayout::writeSceneFile, m_sceneExporter, &KivoSceneExporter::onWriteSceneFile);
    connect(m_sceneExporter, &KivoSceneExporter::writeFileFinished, this, &KivoLayout::writeSceneFinished);
    connect(m_sceneExporter, &KivoSceneExporter::writeFileCanceled, this,
            [this] { writeSceneEndedWithoutFile(false); });
    connect(m_sceneExporter, &KivoSceneExporter::writeFileFailed, this, [this] { writeSceneEndedWithoutFile(true); });
    connect(this, &KivoLayout::prepareSceneFile, m_sceneExporter, &KivoSceneExporter::onPrepareSceneFile);
    connect(m_sceneExporter, &KivoSceneExporter::prepareSceneFileFinished, this,
            &KivoLayout::onPrepareSceneFileFinished);

    m_sliceWorker = new KivoSliceWoker();
    m_sliceWorker->setModelInstanceManager(instances);
    m_sliceWorker->setPackageOutputFactory(&KivoJobPackageOutput::create);
    m_sliceWorker->setSupportManager(getSupportManager());
    m_sliceWorker->moveToThread(&m_workerThread);
    connect(&m_workerThread, &QThread::finished, m_sliceWorker, &QObject::deleteLater);
    connect(this, &KivoLayout::slicingModel, m_sliceWorker, &KivoSliceWoker::onSlicingModel);
    connect(m_sliceWorker, &KivoSliceWoker::savePreviewImage, m_worldView, &KivoWorldView::onSaveOverview);
    connect(m_sliceWorker, &KivoSliceWoker::sliceWorkFinished, m_slicePanel,
            &KivoSliceModelWidget::onSliceWorkFinished);
    connect(m_sliceWorker, &KivoSliceWoker::sliceWorkFailed, m_slicePanel, &KivoSliceModelWidget::onSliceWorkFailed);
    connect(m_colorSlider, &KivoColorSlider::sliderInfoChanged, m_sliceWorker, &KivoSliceWoker::onSliderInfoChanged);
    connect(m_sliceWorker, &KivoSliceWoker::sliceWorkCanceled, m_slicePanel,
            [this] { m_slicePanel->onSliceWorkFailed(KivoSliceWoker::Canceled); });

    InitWorkers();

    m_workerThread.setObjectName(QStringLiteral("KivoWorkAreaWorker"));
    m_workerThread.start(QThread::InheritPriority);

    for (QWidget* panel :
         std::initializer_list<QWidget*>{m_positionWin, m_rotationWin, m_sizeWin, m_supportPanel, m_onePrintPanel})
        panel->hide();
    onChangeOperationMode(0);
    onNotHaveModel();
    updateUIAfterLoading();
    connect(KivoEventHub::getInstance(), &KivoEventHub::keyPressed, this, &KivoLayout::onHotKeyPressed);
}

KivoLayout::~KivoLayout()
{
    // Every running job is asked to stop before the thread is, so the wait is short.
    cancelAllStuff();
    m_workerThread.quit();
    m_workerThread.wait();
    // The readers' cancel flags belong to the whole process; with the jobs over they must not
    // stay raised, or any reader used after this page (the library's examples) refuses to read.
    BaseImporter::setCancelFlag(false);
    KivoSceneImporter::setcancelFlag(false);
    // The exporter reads the models: it must be done before the view goes.
    if (m_stlExport)
        m_stlExport->wait();
    KivoModelInstanceManager* instances = getModelInstanceManager();
    instances->unregisterUIDelegate(m_uiDelegate.data());
    instances->unregisterUIDelegate(m_positionWin);
    instances->unregisterUIDelegate(m_rotationWin);
    instances->unregisterUIDelegate(m_sizeWin);
    instances->unregisterUIDelegate(m_supportPanel);
    instances->setModelManagerWid(nullptr);
    // The commands point into the view's registry: they go first, without telling the page.
    disconnect(m_undoStack, nullptr, this, nullptr);
    m_undoStack->clear();
    delete m_worldView;
    m_worldView = nullptr;
    delete m_upLoadWin.data();
    if (probar_wid && probar_wid->parent() == this)
        probar_wid = nullptr;
}

void KivoLayout::setPrompts(std::unique_ptr<KivoLayoutPrompts> prompts)
{
    m_prompts = std::move(prompts);
}

KivoModelInstanceManager* KivoLayout::getModelInstanceManager() const
{
    return m_worldView->getModelInstanceManager();
}

KivoSupportManager* KivoLayout::getSupportManager() const
{
    return m_worldView->getSupportManager();
}

void KivoLayout::setButtonsEnabled(const QStringList& names, bool enabled)
{
    for (const QString& name : names)
        if (QAbstractButton* b = m_buttons.value(name))
            b->setEnabled(enabled);
}

QPoint KivoLayout::messagePosition() const
{
    return mapToGlobal(pos());
}

void KivoLayout::setReady()
{
    if (probar_wid)
        probar_wid->setinfo(QStringLiteral("Ready"), 100);
}

void KivoLayout::setEnableUpdateSlice(QString type)
{
    static const QStringList uploadTypes{QStringLiteral("MORVO"),          QStringLiteral("MORVO+"),
                                         QStringLiteral("MORVO OL"),       QStringLiteral("MORVO PLUS"),
                                         QStringLiteral("MORVO PLUS RVM"), QStringLiteral("MORVO 2"),
                                         QStringLiteral("MORVO 2 BETA"),   QStringLiteral("MORVO 2 OL")};
    m_buttons.value(QStringLiteral("ToolUpload"))->setEnabled(uploadTypes.contains(type));
}

void KivoLayout::cancelAllStuff()
{
    m_createSupports->setTaskCanceled();
    m_sceneExporter->cancel();
    m_modelLoader->cancel();
    m_sliceWorker->cancel();
}

void KivoLayout::onHaveModel()
{
    setButtonsEnabled(kModelTools, true);
    setButtonsEnabled(kSceneMenus, true);
    setButtonsEnabled({QStringLiteral("MenuNew")}, true);
}

void KivoLayout::onNotHaveModel()
{
    setButtonsEnabled({QStringLiteral("ToolOpen")}, true);
    setButtonsEnabled(kModelTools, false);
    setButtonsEnabled(kSceneMenus, false);
}

void KivoLayout::updateUIBeforeLoading()
{
    setButtonsEnabled(
        {QStringLiteral("ToolOpen"), QStringLiteral("MenuUndo"), QStringLiteral("MenuRedo"), QStringLiteral("MenuNew")},
        false);
    setButtonsEnabled(kModelTools, false);
    setButtonsEnabled(kSceneMenus, false);
    m_worldView->setEnabled(false);
}

void KivoLayout::updateUIAfterLoading()
{
    setButtonsEnabled({QStringLiteral("ToolOpen")}, true);
    m_worldView->setEnabled(true);
    setButtonsEnabled({QStringLiteral("MenuRedo")}, m_undoStack->canRedo());
    setButtonsEnabled({QStringLiteral("MenuUndo")}, m_undoStack->canUndo());
    const bool haveModel = getModelInstanceManager()->hasInstance();
    setButtonsEnabled(kModelTools, haveModel);
    setButtonsEnabled(kSceneMenus, haveModel);
    setButtonsEnabled({QStringLiteral("MenuNew")}, haveModel);
}

// ---- Opening -----------------------------------------------------------------------------------

void KivoLayout::onOpenButtonClicked()
{
    const QString folder = QSettings().value(kWorkingDirKey).toString();
    const QStringList files = m_prompts->openFileNames(
        window(), tr("Open"), folder,
        tr("All (*.stl *.obj *.3mf *.amf *.kivo);;STL Files (*.stl);;OBJ Files (*.obj);;3MF Files (*.3mf);;AMF "
           "Files (*.amf);;Kivo Project (*.kivo)"));
    loadingFiles(files);
}

void KivoLayout::loadingFiles(const QStringList& files, bool startPrint, QString resinType, QString thickness, bool rvm,
                              bool useparam)
{
    if (files.isEmpty())
        return;
    qInfo().noquote() << "loadingFiles:" << files.join(QLatin1Char(';'));
    QStringList projects;
    QStringList meshes;
    for (const QString& given : files) {
        const QFileInfo info(given);
        // A link counts as what it points to.
        const QString path = info.isSymLink() ? info.symLinkTarget() : given;
        if (QFileInfo(path).suffix().toLower() == kProjectSuffix)
            projects.append(path);
        else
            meshes.append(path);
    }
    setFocus(Qt::OtherFocusReason);

    if ((!projects.isEmpty() && !meshes.isEmpty()) || projects.size() > 1) {
        m_prompts->warning(this, messagePosition(), tr("Error"),
                           tr("Cannot open multiple Project files at the same time."), tr("OK"));
        return;
    }

    if (projects.isEmpty()) {
        QSettings().setValue(kWorkingDirKey, QFileInfo(meshes.first()).absolutePath());
        m_printAfterLoading = startPrint;
        m_printResinType = resinType;
        m_printThickness = thickness;
        m_rvm = rvm;
        if (!useparam) {
            updateUIBeforeLoading();
            emit readModelFiles(meshes);
            return;
        }
        m_colorSlider->resetSegments();
        m_delayedFiles = meshes;
        // The delay lets the main window finish showing before the load starts.
        QTimer::singleShot(3000, this, &KivoLayout::startPendingModelLoad);
        return;
    }

    const QString project = projects.first();
    QSettings().setValue(kWorkingDirKey, QFileInfo(project).absolutePath());
    if (sceneCreate(true)) {
        // A write is under way only when the save question was answered with a file; the project
        // opens once it has been written.
        if (m_afterSaveAction == AfterSaveClearAndOpen)
            m_pendingProjectPath = project;
        return;
    }
    updateUIBeforeLoading();
    emit readSceneFile(project);
}

void KivoLayout::startPendingModelLoad()
{
    const QStringList files = m_delayedFiles;
    m_delayedFiles.clear();
    m_slicePanel->setAutoPrint(true);
    updateUIBeforeLoading();
    emit readModelFiles(files);
}

void KivoLayout::dragEnterEvent(QDragEnterEvent* event)
{
    static const QStringList accepted{QStringLiteral("stl"), QStringLiteral("kivo"), QStringLiteral("obj"),
                                      QStringLiteral("amf"), QStringLiteral("3mf")};
    const QMimeData* data = event->mimeData();
    if (!data || !data->hasFormat(QStringLiteral("text/uri-list")) || data->urls().isEmpty())
        return;
    for (const QUrl& url : data->urls())
        if (!accepted.contains(QFileInfo(url.toLocalFile()).suffix().toLower()))
            return;
    event->acceptProposedAction();
}

void KivoLayout::dropEvent(QDropEvent* event)
{
    if (!m_buttons.value(QStringLiteral("ToolOpen"))->isEnabled()) {
        m_prompts->warning(this, messagePosition(), tr("Warning"), tr("Kivo desktop is busy, try again later."),
                           tr("OK"));
        event->ignore();
        return;
    }
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        paths.append(url.toLocalFile());
    loadingFiles(paths);
}

void KivoLayout::placeRecords(const QVector<KivoLoadedModel>& records, bool keepLocation)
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
        getModelInstanceManager()->addInstanceEntryListWithoutLocation(entries);
    else
        getModelInstanceManager()->addInstanceEntryList(entries);
}

void KivoLayout::onLoadingModelFinished(KivoModelLoader::ModelInfo modelInfo)
{
    setReady();
    autoAdjustValueUnit(modelInfo);

    QStringList unreadable;
    QVector<KivoLoadedModel> defective;
    QVector<KivoLoadedModel> good;
    for (const KivoLoadedModel& record : modelInfo.items) {
        if (!record.loaded)
            unreadable.append(record.filePath);
        else if (!record.closed)
            defective.append(record);
        else
            good.append(record);
    }
    if (!unreadable.isEmpty())
        m_prompts->error(this, messagePosition(), tr("Information"),
                         tr("%1").arg(unreadable.join(QLatin1Char(','))) + QStringLiteral(" is error!"), tr("OK"));
    if (!defective.isEmpty()) {
        QStringList names;
        for (const KivoLoadedModel& record : defective)
            names.append(record.filePath);
        const int answer =
            m_prompts->choise(this, messagePosition(), tr("Defective Model"),
                              names.join(QLatin1Char(',')) + tr(" is defective, repair with built-in auto-repair?"),
                              tr("Repair"), tr("Ignore"), QString());
        if (answer == 1) {
            m_pendingModels = good;
            emit setModelInstance(KivoModelRepair::ModelInfo{defective, false});
            emit repair();
            return;
        }
        good += defective;
    }

    updateUIAfterLoading();
    if (!good.isEmpty()) {
        adaptModel(KivoModelLoader::ModelInfo{good});
        placeRecords(good, false);
    }
    if (!continueCommandLinePrint())
        emit jobFinished();
}

bool KivoLayout::continueCommandLinePrint()
{
    if (!m_printAfterLoading)
        return false;
    if (!getModelInstanceManager()->hasInstance()) {
        m_printAfterLoading = false;
        return false;
    }
    if (!m_upperThicknessWidget->isVisible())
        onChangeOperationMode(7);
    const QString upperError = m_upperThicknessWidget->isValid(m_printResinType, m_printThickness);
    const QString lowerError = m_lowerThicknessWidget->isValid(m_printResinType, m_printThickness);
    const QString error = !upperError.isEmpty() ? upperError : lowerError;
    if (!error.isEmpty()) {
        // The print cannot be made as asked; the application, started only for it, closes.
        m_printAfterLoading = false;
        m_prompts->error(nullptr, QPoint(0, 0), QStringLiteral("Error"), error, tr("OK"));
        emit closeMainWindow();
        if (window() != this)
            window()->close();
        return false;
    }
    // Cleared before slicing: whatever happens next, a later load is never printed by accident.
    m_printAfterLoading = false;
    m_slicePanel->onSliceButtonClicked();
    return true;
}

void KivoLayout::onLoadSceneFinished(KivoModelLoader::SceneInfo sceneInfo)
{
    setReady();
    getModelInstanceManager()->setSceneName(sceneInfo.sceneFile);
    if (sceneInfo.detachedSupports && !sceneInfo.detachedSupports->isEmpty())
        getSupportManager()->addSupportsOfNoModel(sceneInfo.detachedSupports);
    if (KivoPrinterTypeMgr::getInstance()->getPrinterType() == QLatin1String("MORVO C"))
        for (SliceSegment& segment : sceneInfo.segments)
            segment.speed = 10;

    QVector<KivoLoadedModel> defective;
    QVector<KivoLoadedModel> good;
    for (const KivoLoadedModel& record : sceneInfo.models.items)
        (record.closed ? good : defective).append(record);
    if (!defective.isEmpty()) {
        QStringList names;
        for (const KivoLoadedModel& record : defective)
            names.append(record.filePath);
        const int answer =
            m_prompts->choise(this, messagePosition(), tr("Defective Model"),
                              names.join(QLatin1Char(',')) + tr(" is defective, repair with built-in auto-repair?"),
                              tr("Repair"), tr("Ignore"), QString());
        if (answer == 1) {
            m_pendingModels = good;
            m_pendingFromProject = true;
            m_pendingSegments = sceneInfo.segments;
            m_pendingSelectedSegment = sceneInfo.selectedSegment;
            emit setModelInstance(KivoModelRepair::ModelInfo{defective, true});
            emit repair();
            return;
        }
        good += defective;
    }

    updateUIAfterLoading();
    placeRecords(good, true);
    m_colorSlider->setSegmentList(sceneInfo.segments);
    m_colorSlider->setSelected(sceneInfo.selectedSegment);
    KivoSceneInfoManager::getInstance()->setSceneChanged(false);
    emit jobFinished();
}

void KivoLayout::onLoadingCanceled()
{
    m_printAfterLoading = false;
    setReady();
    updateUIAfterLoading();
    emit jobFinished();
}

void KivoLayout::onLoadingFailed()
{
    m_printAfterLoading = false;
    setReady();
    m_prompts->error(this, messagePosition(), tr("File Error"), tr("File is corrupt and cannot be opened."), tr("OK"));
    updateUIAfterLoading();
    emit jobFinished();
}

// ---- Fitting -----------------------------------------------------------------------------------

void KivoLayout::autoAdjustValueUnit(const KivoModelLoader::ModelInfo& info)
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
    const int answer = m_prompts->choise(this, messagePosition(), tr("Information"),
                                         tr("The model appears very small and maybe it is in inches.Would you like "
                                            "to scale it form inches to millimeters?"),
                                         tr("Yes"), tr("No"), QString());
    if (answer != 1)
        return;
    for (KivoModelInstance* instance : small) {
        instance->setValueUnit(QStringLiteral("inch"));
        instance->setScale(instance->getScale() * 25.4f);
        dropOntoPlate(*instance);
    }
}

void KivoLayout::adaptModel(const KivoModelLoader::ModelInfo& info)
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
    const int answer =
        m_prompts->choise(this, messagePosition(), tr("Information"),
                          tr("The model is too big, would you like to shrink it to fit in the printing area?"),
                          tr("Yes"), tr("No"), QString());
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

// ---- Repair, saving and export -----------------------------------------------------------------

void KivoLayout::repairFinished(KivoModelRepair::ModelInfo repairedItems)
{
    QVector<KivoLoadedModel> combined = m_pendingModels + repairedItems.items;
    m_pendingModels.clear();
    updateUIAfterLoading();
    if (!combined.isEmpty()) {
        if (!repairedItems.flag)
            adaptModel(KivoModelLoader::ModelInfo{combined});
        placeRecords(combined, repairedItems.flag);
    }
    setReady();
    if (m_pendingFromProject) {
        m_colorSlider->setSegmentList(m_pendingSegments);
        m_colorSlider->setSelected(m_pendingSelectedSegment);
        m_pendingFromProject = false;
        KivoSceneInfoManager::getInstance()->setSceneChanged(false);
    }
    bool stillDefective = false;
    for (const KivoLoadedModel& record : repairedItems.items)
        stillDefective = stillDefective || !record.closed;
    if (stillDefective)
        m_prompts->warning(nullptr, QPoint(0, 0), tr("Warning"),
                           tr("The model could not be fully repaired. Please check slice layers before printing. "),
                           tr("OK"));
    if (!continueCommandLinePrint())
        emit jobFinished();
}

void KivoLayout::repairFailed()
{
    m_printAfterLoading = false;
    setButtonsEnabled({QStringLiteral("MenuRedo")}, m_undoStack->canRedo());
    setButtonsEnabled({QStringLiteral("MenuUndo")}, m_undoStack->canUndo());
    setReady();
    m_worldView->setEnabled(true);
    emit jobFinished();
}

bool KivoLayout::sceneCreate(bool isReadNew)
{
    if (!getModelInstanceManager()->hasInstance()) {
        sceneClear();
        return false;
    }
    const int answer = m_prompts->choise(this, messagePosition(), tr("New Project"),
                                         tr("Would you like to save current project?"), tr("Yes"), tr("No"), QString());
    if (answer == 2) {
        sceneClear();
        return false;
    }
    if (answer != 1)
        return false;
    m_afterSaveAction = isReadNew ? AfterSaveClearAndOpen : AfterSaveClear;
    m_writeStarted = false;
    sceneSave();
    // A save that wrote nothing (its dialog was cancelled) ends the request: nothing is cleared,
    // and no later unrelated save may clear or open anything.
    if (m_writeStarted)
        return true;
    m_afterSaveAction = AfterSaveNothing;
    m_pendingProjectPath.clear();
    return true;
}

void KivoLayout::sceneSave()
{
    KivoModelInstanceManager* instances = getModelInstanceManager();
    if (!instances->hasInstance())
        return;
    const QString sceneName = instances->getSceneName();
    if (!sceneName.isEmpty() && QFileInfo::exists(sceneName)) {
        QFile file(sceneName);
        if (file.open(QIODevice::ReadWrite | QIODevice::Text)) {
            file.close();
            onSceneSave(sceneName);
            return;
        }
    }
    const QString name = m_prompts->saveFileName(tr("Save"), tr("Kivo Project (*.kivo)"));
    if (name.isEmpty())
        return;
    instances->setSceneName(name);
    onSceneSave(instances->getSceneName());
}

void KivoLayout::sceneSaveAs()
{
    KivoModelInstanceManager* instances = getModelInstanceManager();
    if (!instances->hasInstance())
        return;
    const QString name = m_prompts->saveFileName(tr("Save as"), tr("Kivo Project (*.kivo)"));
    if (name.isEmpty())
        return;
    instances->setSceneName(name);
    onSceneSave(instances->getSceneName());
}

bool KivoLayout::buildWriteInfo(const QString& name, KivoDB::KivoSceneWriteInfo& info) const
{
    if (name.isEmpty()) {
        qDebug() << "not have valid name!";
        return false;
    }
    KivoModelInstanceManager* instances = getModelInstanceManager();
    if (!instances->hasInstance()) {
        qDebug() << "not have information to save!";
        return false;
    }
    info.fileName = name;
    for (const KivoModelInstanceManager::EntryPtr& entry : instances->getAllInstanceEntryList()) {
        KivoDB::KivoModelInstanceWithSupports model;
        model.instance = entry->instance;
        QSharedPointer<KivoGroup> group;
        KivoSupportListPtr list;
        getSupportManager()->onGetInstanceSupportInfo(entry->instance.data(), group, list);
        model.supports = list;
        model.supportContainer = group;
        model.sourcePath = entry->filePath;
        info.instances.append(model);
    }
    info.segments = m_colorSlider->getSegmentList();
    info.selectedSegment = m_colorSlider->getSelected();
    // Supports standing on the plate for no model belong to the project as well.
    const KivoSupportListPtr detached = getSupportManager()->getDetachedSupports();
    if (detached && !detached->isEmpty())
        info.detachedSupports = KivoSupportListPtr::create(*detached);
    return true;
}

void KivoLayout::onSceneSave(QString name)
{
    KivoDB::KivoSceneWriteInfo info;
    if (!buildWriteInfo(name, info))
        return;
    updateUIBeforeWriting();
    m_writeStarted = true;
    emit writeSceneFile(info);
}

void KivoLayout::onSaveScene()
{
    m_writeStarted = false;
    sceneSave();
    // With nothing placed there is nothing to write: the requested save is done, reported from
    // the event loop like a write's end so the window asking is past its close handling.
    if (!m_writeStarted && !getModelInstanceManager()->hasInstance()) {
        KivoSceneInfoManager* sceneInfo = KivoSceneInfoManager::getInstance();
        sceneInfo->setSceneChanged(false);
        QTimer::singleShot(0, sceneInfo, &KivoSceneInfoManager::onSaveFinished);
    }
}

void KivoLayout::writeSceneFinished()
{
    updateUIAfterWriting();
    setReady();
    const bool openNext = m_afterSaveAction == AfterSaveClearAndOpen;
    if (openNext) {
        m_afterSaveAction = AfterSaveNothing;
        sceneClear();
        updateUIBeforeLoading();
        const QString project = m_pendingProjectPath;
        m_pendingProjectPath.clear();
        emit readSceneFile(project);
    } else if (m_afterSaveAction == AfterSaveClear) {
        m_afterSaveAction = AfterSaveNothing;
        sceneClear();
    }
    KivoSceneInfoManager* sceneInfo = KivoSceneInfoManager::getInstance();
    sceneInfo->setSceneChanged(false);
    sceneInfo->onSaveFinished();
    if (!openNext)
        emit jobFinished();
}

void KivoLayout::writeSceneEndedWithoutFile(bool failed)
{
    if (m_preparingUploadFile) {
        // The publishing window's project file: the window reports it, not the save path.
        m_preparingUploadFile = false;
        updateUIAfterWriting();
        setReady();
        emit prepareSceneFileFailed();
        emit jobFinished();
        return;
    }
    updateUIAfterWriting();
    setReady();
    m_afterSaveAction = AfterSaveNothing;
    m_pendingProjectPath.clear();
    KivoSceneInfoManager::getInstance()->doSaveStuffCanceled();
    if (failed)
        m_prompts->error(this, messagePosition(), tr("File Error"), tr("The project could not be saved."), tr("OK"));
    emit jobFinished();
}

void KivoLayout::onPrepareSceneFile(QString name)
{
    KivoDB::KivoSceneWriteInfo info;
    if (!buildWriteInfo(name, info)) {
        emit prepareSceneFileFailed();
        return;
    }
    m_preparingUploadFile = true;
    updateUIBeforeWriting();
    emit prepareSceneFile(info);
}

void KivoLayout::onPrepareSceneFileFinished()
{
    m_preparingUploadFile = false;
    updateUIAfterWriting();
    emit prepareSceneFileFinished();
    emit jobFinished();
}

void KivoLayout::exportSTL()
{
    if (!getModelInstanceManager()->hasInstance())
        return;
    const QString name = m_prompts->saveFileName(tr("Export STL"), QStringLiteral("STL Files(*.stl)"));
    if (name.isEmpty())
        return;
    updateUIBeforeLoading();
    auto* exporter = new KivoSTLExport();
    exporter->setModelInstanceManager(getModelInstanceManager());
    exporter->setSupportManager(getSupportManager());
    connect(exporter, &QThread::finished, exporter, &QObject::deleteLater);
    // The exporter reports every end, failed or not, so the controls always come back.
    connect(exporter, &KivoSTLExport::exportFinished, this, [this](int status, QString message) {
        writeSTLFileFinished();
        if (status != KivoSTLExport::StatusOk)
            m_prompts->error(this, messagePosition(), tr("Export STL"), message, tr("OK"));
        emit stlExportFinished(status, message);
        emit jobFinished();
    });
    exporter->setFileName(name);
    m_stlExport = exporter;
    exporter->start(QThread::InheritPriority);
}

void KivoLayout::writeSTLFileFinished()
{
    updateUIAfterWriting();
    setReady();
}

void KivoLayout::sceneClear()
{
    KivoModelInstanceManager* instances = getModelInstanceManager();
    instances->removeAllInstanceEntryList();
    // Supports of no model belong to no entry: they go on their own, before the history does.
    instances->removeDetachSupport();
    instances->setSceneName(QString());
    m_undoStack->clear();
    KivoSceneInfoManager* sceneInfo = KivoSceneInfoManager::getInstance();
    sceneInfo->setModelCount(0);
    sceneInfo->setSceneChanged(false);
}
