#include "KivoLayout.h"

#include "KivoAdvancedSettingDlg.h"
#include "KivoColorSlider.h"
#include "KivoEventHub.h"
#include "KivoLayoutUIDelegate.h"
#include "KivoModelInstance.h"
#include "KivoModelInstanceManager.h"
#include "KivoModelLayout.h"
#include "KivoModelManager.h"
#include "KivoOneClickPrintWidget.h"
#include "KivoPipelinePagePrompts.h"
#include "KivoPositionWin.h"
#include "KivoProgressBar.h"
#include "KivoPrompts.h"
#include "KivoRotation.h"
#include "KivoSceneInfoManager.h"
#include "KivoSizeSetWin.h"
#include "KivoSliceModelWidget.h"
#include "KivoSupportManager.h"
#include "KivoSupportUIContainer.h"
#include "KivoTextButton.h"
#include "KivoThicknessConfigWidget.h"
#include "KivoVolumeReport.h"
#include "KivoWorkPipeline.h"
#include "KivoWorldView.h"
#include "MoveCommand.h"

#include <QAbstractButton>
#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMoveEvent>
#include <QOpenGLContext>
#include <QResizeEvent>
#include <QUndoStack>
#include <QVBoxLayout>

#include <initializer_list>

namespace {

// The tools that need a model to act on.
const QStringList kModelTools{QStringLiteral("ToolMove"),    QStringLiteral("ToolRot"),  QStringLiteral("ToolSize"),
                              QStringLiteral("ToolSlice"),   QStringLiteral("ToolFont"), QStringLiteral("ToolSupport"),
                              QStringLiteral("ToolOnePrint")};
const QStringList kSceneMenus{QStringLiteral("MenuSave"), QStringLiteral("MenuSaveAs"), QStringLiteral("ExportSTL")};

// The buttons a slicing run or an arrangement switches off.
const QStringList kSliceLockedButtons{
    QStringLiteral("ToolOpen"),   QStringLiteral("ToolMove"),    QStringLiteral("ToolOnePrint"),
    QStringLiteral("ToolRot"),    QStringLiteral("ToolSize"),    QStringLiteral("ToolSlice"),
    QStringLiteral("ToolFont"),   QStringLiteral("ToolSupport"), QStringLiteral("MenuSave"),
    QStringLiteral("MenuSaveAs"), QStringLiteral("ExportSTL"),   QStringLiteral("MenuNew")};

// The buttons support editing switches off and its end switches on again; Undo and Redo go off
// with them and come back as the stack says.
const QStringList kSupportEditButtons{QStringLiteral("ToolOpen"),
                                      QStringLiteral("ToolMove"),
                                      QStringLiteral("ToolRot"),
                                      QStringLiteral("ToolSize"),
                                      QStringLiteral("ToolSupport"),
                                      QStringLiteral("ToolSlice"),
                                      QStringLiteral("ToolOnePrint"),
                                      QStringLiteral("MenuSave"),
                                      QStringLiteral("MenuSaveAs"),
                                      QStringLiteral("MenuNew"),
                                      QStringLiteral("ExportSTL"),
                                      QStringLiteral("MenuSettings"),
                                      QStringLiteral("ToolModelManageList")};

// Shows panel at the height of its tool button. The view starts where the strip's buttons start,
// so a button's y in the strip is the panel's y in the view.
void placeBeside(QWidget* panel, const QAbstractButton* button, int extraY = 0)
{
    panel->move(0, button->y() + extraY);
    panel->raise();
    panel->show();
}

} // namespace

KivoLayout::KivoLayout(QWidget* parent)
    : QWidget(parent)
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
    connect(m_worldView, &KivoWorldView::rightBtnClicked, this, &KivoLayout::on_Rightbtn_clicked);
    m_worldView->installEventFilter(this);

    m_uiDelegate = QSharedPointer<KivoLayoutUIDelegate>::create(this);
    instances->registerUIDelegate(m_uiDelegate.data());

    // In this order: a later child of the view stacks above an earlier one, so the view selector
    // stays above the slice-parameter panels and below the side panels.
    KivoLayoutToolBuilder(this, m_buttons, m_widgets).buildSliceWidgets();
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

    m_pipelinePrompts = std::make_unique<KivoPipelinePagePrompts>(this, [this] { return prompts(); });
    m_pipeline =
        std::make_unique<KivoWorkPipeline>(instances, getSupportManager(), m_undoStack, m_pipelinePrompts.get());
    // Each generation's context shares with the view's, so the buffers it makes can be drawn; before
    // the view has drawn, with one of the page's. The models keep those buffers until the view goes,
    // after the pipeline: the context they share with must outlive them, so the page owns it.
    m_pipeline->setShareContextSource([this]() -> QOpenGLContext* {
        if (QOpenGLContext* viewContext = m_worldView->context())
            return viewContext;
        if (!m_shareRoot) {
            m_shareRoot = new QOpenGLContext(this);
            m_shareRoot->setFormat(QSurfaceFormat::defaultFormat());
            m_shareRoot->create();
        }
        return m_shareRoot;
    });
    wirePipeline();
    wirePanels();
    m_volumeReport = std::make_unique<KivoVolumeReport>(*instances, *getSupportManager(), [this](const QString&) {
        // A job's progress keeps the line; its end shows the report.
        if (!isBusy())
            reportReadyOrOutside();
    });

    for (QWidget* panel :
         std::initializer_list<QWidget*>{positionWin(), rotationWin(), sizeWin(), supportPanel(), onePrintPanel()})
        panel->hide();
    onChangeOperationMode(0);
    onNotHaveModel();
    updateUIAfterLoading();
    connect(KivoEventHub::getInstance(), &KivoEventHub::keyPressed, this, &KivoLayout::onHotKeyPressed);
}

KivoLayout::~KivoLayout()
{
    m_pipeline.reset();
    m_volumeReport.reset();
    KivoModelInstanceManager* instances = getModelInstanceManager();
    instances->unregisterUIDelegate(m_uiDelegate.data());
    instances->unregisterUIDelegate(positionWin());
    instances->unregisterUIDelegate(rotationWin());
    instances->unregisterUIDelegate(sizeWin());
    instances->unregisterUIDelegate(supportPanel());
    instances->unregisterUIDelegate(onePrintPanel());
    instances->setModelManagerWid(nullptr);
    // The commands point into the view's registry: they go first, without telling the page.
    disconnect(m_undoStack, nullptr, this, nullptr);
    m_undoStack->clear();
    delete m_worldView;
    m_worldView = nullptr;
    delete m_widgets.uploadWindow.data();
    if (probar_wid && probar_wid->parent() == this)
        probar_wid = nullptr;
}

void KivoLayout::InitMenu()
{
    m_menus = KivoLayoutMenuBuilder(this, m_buttons).build();
    if (probar_wid)
        probar_wid->setinfo(KivoProgressBar::readyText(), 100);
}

void KivoLayout::InitFrame()
{
    KivoLayoutToolBuilder(this, m_buttons, m_widgets).buildSidePanels();
}

void KivoLayout::InitToolBar()
{
    KivoLayoutToolBuilder(this, m_buttons, m_widgets).buildToolStrip();
}

QPushButton* KivoLayout::addButton(const QString& name, const QString& toolTip, const QString& sprite)
{
    return m_buttons.add(name, toolTip, sprite);
}

void KivoLayout::InitLayout()
{
    probar_wid->setFixedHeight(40);
    m_menus.menuRow->setFixedHeight(40);
    m_widgets.toolFrame->setFixedWidth(60);
    colorSlider()->hide();

    auto* viewColumn = new QVBoxLayout();
    viewColumn->setContentsMargins(0, 0, 0, 0);
    viewColumn->setSpacing(0);
    viewColumn->addWidget(m_worldView);
    viewColumn->addWidget(probar_wid);
    auto* body = new QHBoxLayout();
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(m_widgets.toolFrame);
    body->addLayout(viewColumn);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(m_menus.menuRow);
    page->addLayout(body);
    // The resize rules give the view ten pixels more than the page has (W - 50 right of a strip of
    // 60); without this the fixed sizes would make the page, and its window, grow on every resize.
    page->setSizeConstraint(QLayout::SetNoConstraint);
    setMinimumSize(1, 1);
}

void KivoLayout::resizeEvent(QResizeEvent* event)
{
    const int width = event->size().width();
    const int height = event->size().height();
    m_menus.menuRow->setFixedHeight(40);
    m_widgets.toolFrame->setFixedWidth(60);
    const int w = width - 50;
    const int h = height - 70;
    m_worldView->setFixedSize(w, h);
    m_worldView->move(60, 40);
    probar_wid->setFixedHeight(40);
    probar_wid->move(60, height - 40);
    m_menus.viewSelector->move(w - 83, 13);
    const int sliderHeight = int(h * 0.65);
    colorSlider()->setFixedHeight(sliderHeight);
    colorSlider()->move(w - 55, (h - sliderHeight) / 2);
    // The floating model list stays where it is when the page only moves.
    modelManager()->setFixedHeight(sliderHeight);
    QAbstractButton* listButton = button(QStringLiteral("ToolModelManageList"));
    modelManager()->move(listButton->mapToGlobal(QPoint(0, 0)) + QPoint(180, 40));
    QWidget::resizeEvent(event);
}

void KivoLayout::moveEvent(QMoveEvent* event)
{
    // The floating model list stays where it is until the next resize.
    QWidget::moveEvent(event);
}

void KivoLayout::setPrompts(std::unique_ptr<KivoPrompts> prompts)
{
    m_prompts = std::move(prompts);
}

KivoPrompts* KivoLayout::prompts() const
{
    return m_prompts ? m_prompts.get() : KivoPrompts::instance();
}

KivoModelInstanceManager* KivoLayout::getModelInstanceManager() const
{
    return m_worldView->getModelInstanceManager();
}

KivoSupportManager* KivoLayout::getSupportManager() const
{
    return m_worldView->getSupportManager();
}

KivoCreateSupports* KivoLayout::supportWorker() const
{
    return m_pipeline->supportWorker();
}

KivoModelLayout* KivoLayout::modelLayout() const
{
    return m_pipeline->arranger();
}

QThread* KivoLayout::workerThread()
{
    return m_pipeline->workerThread();
}

bool KivoLayout::isOnePrintMode() const
{
    return m_pipeline->isOnePrintMode();
}

bool KivoLayout::isBusy() const
{
    return m_pipeline && m_pipeline->busy();
}

void KivoLayout::reportReady()
{
    if (probar_wid)
        probar_wid->setinfo(KivoProgressBar::readyText(), 100);
}

void KivoLayout::reportStatus(const QString& text)
{
    if (probar_wid)
        probar_wid->setinfo(text, 100);
}

void KivoLayout::reportReadyOrOutside()
{
    const QString outside = volumeReport();
    outside.isEmpty() ? reportReady() : reportStatus(outside);
}

QString KivoLayout::volumeReport() const
{
    return m_volumeReport ? m_volumeReport->text() : QString();
}

void KivoLayout::wirePipeline()
{
    KivoWorkPipeline* pipeline = m_pipeline.get();
    connect(pipeline, &KivoWorkPipeline::statusReported, this,
            [this](const QString& text) { text.isEmpty() ? reportReadyOrOutside() : reportStatus(text); });
    connect(pipeline, &KivoWorkPipeline::controlsTaken, this, &KivoLayout::updateUIBeforeLoading);
    connect(pipeline, &KivoWorkPipeline::controlsGivenBack, this, &KivoLayout::updateUIAfterLoading);
    connect(pipeline, &KivoWorkPipeline::undoGivenBack, this, [this] {
        enableUndoRedoBtn();
        m_worldView->setEnabled(true);
    });
    connect(pipeline, &KivoWorkPipeline::jobFinished, this, [this] {
        m_placeExampleOnPlate = false;
        // A slice's figures already carry the warning.
        if (!volumeReport().isEmpty() && !slicePanel()->showsSummary())
            reportReadyOrOutside();
    });
    connect(pipeline, &KivoWorkPipeline::jobFinished, this, &KivoLayout::jobFinished);

    // The requests as they go to the workers, under the page's names.
    connect(pipeline, &KivoWorkPipeline::modelFilesRequested, this, &KivoLayout::readModelFiles);
    connect(pipeline, &KivoWorkPipeline::projectRequested, this, &KivoLayout::readSceneFile);
    connect(pipeline, &KivoWorkPipeline::repairRequested, this, [this](KivoModelRepair::ModelInfo defective) {
        emit setModelInstance(defective);
        emit repair();
    });
    connect(pipeline, &KivoWorkPipeline::projectWriteRequested, this, &KivoLayout::writeSceneFile);
    connect(pipeline, &KivoWorkPipeline::projectFileRequested, this, &KivoLayout::prepareSceneFile);
    connect(pipeline, &KivoWorkPipeline::generationRequested, this, &KivoLayout::startGenerateSupport);
    connect(pipeline, &KivoWorkPipeline::arrangementRequested, this, &KivoLayout::autoArrange);
    connect(pipeline, &KivoWorkPipeline::slicingRequested, this, &KivoLayout::slicingModel);

    connect(pipeline, &KivoWorkPipeline::projectLoaded, this, [this](QVector<SliceSegment> segments, int selected) {
        if (m_placeExampleOnPlate)
            placeOnPlate();
        colorSlider()->setSegmentList(segments);
        colorSlider()->setSelected(selected);
    });
    // Queued: the refusal comes before the load's job has ended, and the close question's save
    // must find the page free.
    connect(
        pipeline, &KivoWorkPipeline::commandLinePrintRefused, this,
        [this] {
            emit closeMainWindow();
            if (window() != this)
                window()->close();
        },
        Qt::QueuedConnection);
    connect(pipeline, &KivoWorkPipeline::commandLinePrintStarting, this, [this] {
        if (!upperThicknessWidget()->isVisible())
            onChangeOperationMode(7);
    });
    connect(pipeline, &KivoWorkPipeline::projectFilePrepared, this, &KivoLayout::prepareSceneFileFinished);
    connect(pipeline, &KivoWorkPipeline::projectFilePreparationFailed, this, &KivoLayout::prepareSceneFileFailed);
    connect(pipeline, &KivoWorkPipeline::stlExportEnded, this, &KivoLayout::stlExportFinished);
    connect(pipeline, &KivoWorkPipeline::generationEnded, this, &KivoLayout::supportGenerationEnded);

    connect(pipeline, &KivoWorkPipeline::arrangementLocked, this, [this](bool locked) {
        // The view stays enabled so that its move panel can still cancel; the page keeps the
        // view's own input from the scene meanwhile (eventFilter).
        if (locked) {
            setButtonsEnabled(kSliceLockedButtons, false);
            disableUndoRedoBtn();
        } else {
            m_worldView->update();
            updateUIAfterLoading();
        }
        positionWin()->setArranging(locked);
    });
    connect(pipeline, &KivoWorkPipeline::arrangeProgressed, this, [](int value) {
        if (probar_wid)
            probar_wid->setinfo(arrangeProgressText(value), value);
    });
    connect(pipeline, &KivoWorkPipeline::arrangementEnded, this, [this] {
        KivoTextButton* arrange = positionWin()->arrangeButton();
        arrange->setEnabled(true);
        arrange->setText(QObject::tr("Auto Arrange"));
    });
    connect(pipeline, &KivoWorkPipeline::printersWanted, this, &KivoLayout::findPrinters);
    connect(pipeline, &KivoWorkPipeline::oneClickGenerationStarting, this,
            [this] { supportPanel()->onModelHeightChanged(5.0f); });
    connect(pipeline, &KivoWorkPipeline::onePrintEnded, this, [this] { onePrintPanel()->setOnePrintDone(true); });

    KivoSliceModelWidget* slicePanel = this->slicePanel();
    connect(pipeline, &KivoWorkPipeline::slicingStarted, this, [this] {
        this->slicePanel()->updateUIBeforeSlicing();
        setButtonsEnabled(kSliceLockedButtons, false);
        disableUndoRedoBtn();
        m_worldView->setEnabled(false);
    });
    connect(pipeline, &KivoWorkPipeline::slicingEnded, this, [this] {
        setButtonsEnabled(kSliceLockedButtons, true);
        enableUndoRedoBtn();
        m_worldView->setEnabled(true);
    });
    // The page tells the reason of a failed run through the pipeline, so the panel is not given
    // it and shows no second box.
    connect(pipeline, &KivoWorkPipeline::slicingFinished, slicePanel, &KivoSliceModelWidget::onSliceWorkFinished);
    connect(pipeline, &KivoWorkPipeline::slicingFailed, slicePanel, &KivoSliceModelWidget::onSliceWorkFailed);
    connect(pipeline, &KivoWorkPipeline::previewImageWanted, m_worldView, &KivoWorldView::onSaveOverview);

    // The slice settings: the slider (for itself and the panels) proposes, the pipeline decides, the
    // slider and the panels show what it took.
    connect(colorSlider(), &KivoColorSlider::sliderInfoChanged, this, &KivoLayout::proposeSliceSettings);
    connect(pipeline, &KivoWorkPipeline::sliceSettingsChanged, this, &KivoLayout::showSliceSettings);
    connect(colorSlider(), &KivoColorSlider::parametersRefused, this, [this](const QString& reason, bool upper) {
        (upper ? upperThicknessWidget() : lowerThicknessWidget())->showRefusal(reason);
    });
    proposeSliceSettings(sliderProposal());
    // After the first settings: a change the pipeline takes from then on is one of the project.
    connect(pipeline, &KivoWorkPipeline::sliceSettingsChanged, KivoSceneInfoManager::getInstance(),
            &KivoSceneInfoManager::onSliceInfoDirty);

    // The support generation parameters: the support panels propose, the pipeline decides, the
    // panels show. The first proposal is what the general panel read from the settings.
    KivoSupportUIContainer* supportPanel = this->supportPanel();
    supportPanel->setSettingsProposal(
        [pipeline](const KivoSupportSettings& settings) { return pipeline->setSupportSettings(settings); });
    connect(pipeline, &KivoWorkPipeline::supportSettingsChanged, supportPanel,
            &KivoSupportUIContainer::showSupportSettings);
    connect(supportPanel, &KivoSupportUIContainer::supportSettingsRefused, this, &KivoLayout::reportStatus);
    supportPanel->proposeStoreSettings();
    connect(slicePanel, &KivoSliceModelWidget::sliceFileNameChanged, this,
            [this](const QString&, const QString& type) { m_slicedJobType = type; });
    connect(slicePanel, &KivoSliceModelWidget::sliceJobMade, this, &KivoLayout::updateUploadEnabled);
}

void KivoLayout::wirePanels()
{
    KivoPositionWin* position = positionWin();
    KivoOneClickPrintWidget* onePrint = onePrintPanel();
    KivoSliceModelWidget* slicePanel = this->slicePanel();
    KivoModelLayout* arranger = m_pipeline->arranger();
    // The panels' requests go through the page's slots, which hand them to the pipeline.
    connect(position, &KivoPositionWin::autoArrange, this, &KivoLayout::startAutoArrange);
    connect(onePrint, &KivoOneClickPrintWidget::OkBtnClicked, this, &KivoLayout::oneClickPrintStart);
    connect(supportPanel(), &KivoSupportUIContainer::sig_startGenerateSupport, this, &KivoLayout::onContextConstructed);
    // The pipeline ends the run itself once the panel has shown the slicer's answer.
    connect(slicePanel, &KivoSliceModelWidget::beforeSlicingModel, this, &KivoLayout::onBeforeSlicingModel);
    slicePanel->setOnePrintModeQuery([pipeline = m_pipeline.get()] { return pipeline->isOnePrintMode(); });
    slicePanel->setOutsideReport([this] { return volumeReport(); });
    // Direct on purpose: the cancel only clears the arranger's atomic run flag while it runs.
    connect(position, &KivoPositionWin::cancelLayout, arranger, &KivoModelLayout::cancelAutoArrange,
            Qt::DirectConnection);
    connect(onePrint, &KivoOneClickPrintWidget::CancelLayout, arranger, &KivoModelLayout::cancelAutoArrange,
            Qt::DirectConnection);
    // Direct: the spacing is kept on this thread and copied into each arrangement when it is asked
    // for, so a run under way keeps its own.
    connect(position, &KivoPositionWin::postModelSpaceValue, arranger, &KivoModelLayout::setModelSpance,
            Qt::DirectConnection);
}

void KivoLayout::warnBusy()
{
    prompts()->warning(this, mapToGlobal(pos()), tr("Warning"), tr("Kivo desktop is busy, try again later."), tr("OK"));
}

bool KivoLayout::eventFilter(QObject* watched, QEvent* event)
{
    // The view stays enabled while an arrangement runs, for its move panel's cancel; its own
    // clicks and keys would change the scene the arranger works on.
    if (watched == m_worldView && isBusy()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void KivoLayout::onPrinterTypeFollowedPrinter(const QString& type)
{
    QString text = tr("Printer type changed to %1, the type of the printer shown.").arg(type);
    if (!m_slicedJobType.isEmpty() && m_slicedJobType != type)
        text += QLatin1Char(' ') + tr("Slice the scene again to print on it.");
    reportStatus(text);
}

QString KivoLayout::arrangeProgressText(int value)
{
    return tr("Auto Arrange :") + QString::number(value) + QStringLiteral("%");
}

void KivoLayout::cancelAllStuff()
{
    m_pipeline->cancelAll();
}

// ---- The jobs' answers and requests ------------------------------------------------------------

void KivoLayout::writeSTLFileFinished()
{
    updateUIAfterWriting();
    reportReady();
}

void KivoLayout::onContextConstructed()
{
    if (isBusy())
        return;
    m_pipeline->generateSupports();
}

void KivoLayout::startAutoArrange()
{
    if (isBusy()) {
        // The panel already reads "Cancel Arrange": it goes back to idle.
        positionWin()->arrangeButton()->setText(QObject::tr("Auto Arrange"));
        return;
    }
    m_pipeline->arrange();
}

void KivoLayout::oneClickPrintStart()
{
    if (isBusy()) {
        onePrintPanel()->setOnePrintDone(true);
        return;
    }
    m_pipeline->startOneClickPrint();
}

void KivoLayout::onBeforeSlicingModel()
{
    if (m_pipeline->slice())
        return;
    slicePanel()->updateUIAfterSlicing();
    warnBusy();
}

void KivoLayout::proposeSliceSettings(const SliderInfo& info)
{
    KivoSliceSettings settings = m_pipeline->sliceSettings();
    settings.segments = info.segments;
    settings.startHeight = info.startHeight;
    settings.endHeight = info.endHeight;
    const QString refused = m_pipeline->setSliceSettings(settings);
    if (refused.isEmpty())
        return;
    reportStatus(refused);
    // The slider and the panels go back to the settings in use, then say why.
    colorSlider()->showSettings(m_pipeline->sliceSettings().sliderInfo());
    for (KivoThicknessConfigWidget* panel : {upperThicknessWidget(), lowerThicknessWidget()})
        panel->showRefusal(refused);
}

void KivoLayout::showSliceSettings(const KivoSliceSettings& settings)
{
    slicePanel()->onSliderInfoChanged();
    colorSlider()->showSettings(settings.sliderInfo());
}

SliderInfo KivoLayout::sliderProposal() const
{
    SliderInfo info;
    info.segments = colorSlider()->getSegmentList();
    info.startHeight = colorSlider()->getFirstLayerHeight();
    info.endHeight = colorSlider()->getModelHeight();
    return info;
}

// ---- Control states ----------------------------------------------------------------------------

void KivoLayout::setButtonsEnabled(const QStringList& names, bool enabled)
{
    m_buttons.setEnabled(names, enabled);
}

void KivoLayout::setEnableUpdateSlice(QString type)
{
    m_chosenType = type;
    updateUploadEnabled();
}

void KivoLayout::updateUploadEnabled()
{
    static const QStringList uploadTypes{QStringLiteral("MORVO"),          QStringLiteral("MORVO+"),
                                         QStringLiteral("MORVO OL"),       QStringLiteral("MORVO PLUS"),
                                         QStringLiteral("MORVO PLUS RVM"), QStringLiteral("MORVO 2"),
                                         QStringLiteral("MORVO 2 BETA"),   QStringLiteral("MORVO 2 OL")};
    // The upload sends the held job: its type decides, not the one chosen since (a job package
    // of another type is no upload). Before any job the chosen type does.
    const KivoSliceModelWidget* panel = slicePanel();
    const bool held = panel && !panel->job().filePath.isEmpty();
    const QString& type = held ? panel->job().printerType : m_chosenType;
    button(QStringLiteral("ToolUpload"))->setEnabled(uploadTypes.contains(type));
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
    setButtonsEnabled({QStringLiteral("ToolOpen"), QStringLiteral("MenuNew")}, false);
    disableUndoRedoBtn();
    setButtonsEnabled(kModelTools, false);
    setButtonsEnabled(kSceneMenus, false);
    m_worldView->setEnabled(false);
}

void KivoLayout::updateUIAfterLoading()
{
    setButtonsEnabled({QStringLiteral("ToolOpen")}, true);
    m_worldView->setEnabled(true);
    enableUndoRedoBtn();
    const bool haveModel = getModelInstanceManager()->hasInstance();
    setButtonsEnabled(kModelTools, haveModel);
    setButtonsEnabled(kSceneMenus, haveModel);
    setButtonsEnabled({QStringLiteral("MenuNew")}, haveModel);
}

void KivoLayout::changeUndoStatus(bool enabled)
{
    button(QStringLiteral("MenuUndo"))->setEnabled(enabled && m_undoHolds == 0);
}

void KivoLayout::changeRedoStatus(bool enabled)
{
    button(QStringLiteral("MenuRedo"))->setEnabled(enabled && m_undoHolds == 0);
}

void KivoLayout::showUndoState()
{
    changeUndoStatus(m_undoStack->canUndo());
    changeRedoStatus(m_undoStack->canRedo());
}

void KivoLayout::holdUndo(UndoHold reason, bool held)
{
    m_undoHolds = held ? m_undoHolds | reason : m_undoHolds & ~reason;
    showUndoState();
}

void KivoLayout::disableUndoRedoBtn()
{
    holdUndo(HeldByJob, true);
}

void KivoLayout::enableUndoRedoBtn()
{
    holdUndo(HeldByJob, false);
}

// ---- Operation modes, side panels and the model list -------------------------------------------

void KivoLayout::onChangeOperationMode(int mode)
{
    m_operationMode = mode;
    QAbstractButton* listButton = button(QStringLiteral("ToolModelManageList"));
    listButton->setEnabled(true);
    if (listButton->isChecked()) {
        modelManager()->raise();
        modelManager()->show();
    }
    switch (mode) {
    case 0:
        updateUIForDefaultMode();
        break;
    case 1:
        placeBeside(onePrintPanel(), button(QStringLiteral("ToolOnePrint")), 20);
        break;
    case 2:
        placeBeside(positionWin(), button(QStringLiteral("ToolMove")));
        break;
    case 3:
    case 10:
        placeBeside(rotationWin(), button(QStringLiteral("ToolRot")));
        break;
    case 4:
        placeBeside(sizeWin(), button(QStringLiteral("ToolSize")));
        break;
    case 5:
        placeBeside(supportPanel(), button(QStringLiteral("ToolSupport")));
        setButtonsEnabled(kSupportEditButtons, true);
        holdUndo(HeldBySupportEditing, false);
        break;
    case 6:
        placeBeside(supportPanel(), button(QStringLiteral("ToolSupport")));
        setButtonsEnabled(kSupportEditButtons, false);
        holdUndo(HeldBySupportEditing, true);
        break;
    case 7:
        listButton->setEnabled(false);
        modelManager()->hide();
        placeBeside(slicePanel(), button(QStringLiteral("ToolSlice")));
        colorSlider()->show();
        break;
    default:
        break;
    }
    emit operationModeChanged(mode);
}

void KivoLayout::onToolBtnToggled(int id, bool checked)
{
    onChangeOperationMode(checked ? id : 0);
}

void KivoLayout::updateUIForDefaultMode()
{
    for (QWidget* panel : std::initializer_list<QWidget*>{positionWin(), rotationWin(), sizeWin(), onePrintPanel(),
                                                          supportPanel(), slicePanel(), colorSlider()})
        panel->hide();
}

void KivoLayout::showAdvancedSetting()
{
    KivoAdvancedSettingDlg dialog;
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    dialog.move(origin.x() + (width() - dialog.width()) / 2, origin.y() + (height() - dialog.height()) / 2);
    prompts()->runDialog(&dialog);
}

void KivoLayout::onUploadButtonClicked()
{
    if (isBusy())
        return;
    if (slicePanel()->isSliceDirty()) {
        prompts()->warning(window(), mapToGlobal(pos()), tr("Warning"),
                           tr("Slice not found, please slice a model first."), tr("OK"));
        return;
    }
    if (!prompts()->isLoggedIn() && !prompts()->login())
        return;
    prompts()->showWindow(m_widgets.uploadWindow, this);
}

void KivoLayout::onModelManagerButtonClicked(bool checked)
{
    if (modelManager()->isVisible()) {
        modelManager()->hide();
    } else if (checked) {
        modelManager()->raise();
        modelManager()->show();
    }
}

void KivoLayout::modelManagerListNeedSynch(bool need)
{
    if (need) {
        modelManager()->hide();
    } else if (button(QStringLiteral("ToolModelManageList"))->isChecked()) {
        modelManager()->raise();
        modelManager()->show();
    }
}

void KivoLayout::onHotKeyPressed(QKeyEvent* event)
{
    if (!isVisible())
        return;
    auto action = m_menus.hotKeys.constFind(int(event->modifiers()) | event->key());
    if (action == m_menus.hotKeys.constEnd())
        action = m_menus.hotKeys.constFind(event->key());
    if (action == m_menus.hotKeys.constEnd())
        return;
    // While a job runs only its cancel is taken.
    if (isBusy() && action.key() != (int(Qt::ControlModifier) | Qt::Key_Q))
        return;
    (*action)();
}

// ---- Menu row, view buttons and the context menu ------------------------------------------------

void KivoLayout::onClickedLeftView()
{
    m_worldView->LeftView();
}

void KivoLayout::onClickedRightView()
{
    m_worldView->RightView();
}

void KivoLayout::onClickedFrontView()
{
    m_worldView->FrontView();
}

void KivoLayout::onClickedTopView()
{
    m_worldView->TopView();
}

void KivoLayout::onClickedHome()
{
    m_worldView->BottomView();
}

void KivoLayout::on_undobtn_clicked()
{
    if (!isBusy())
        m_undoStack->undo();
}

void KivoLayout::on_redobtn_clicked()
{
    if (!isBusy())
        m_undoStack->redo();
}

void KivoLayout::on_Rightbtn_clicked(QPoint globalPosition)
{
    if (isBusy() || getModelInstanceManager()->getSelectedInstance().isEmpty())
        return;
    KivoLayoutMenuBuilder::runContextMenu(this, modelManager(), globalPosition);
}

void KivoLayout::procOpereteModelInstances(QVector<KivoModelInstance*> instances, int operation)
{
    if (isBusy())
        return;
    KivoModelInstanceManager* registry = getModelInstanceManager();
    switch (operation) {
    case 1:
        registry->hideInstances(instances);
        break;
    case 2:
        registry->duplicate();
        break;
    case 3: {
        // Deletes on the same conditions as the key would.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QString(), false, 1);
        onHotKeyPressed(&press);
        break;
    }
    case 4:
        registry->mirrorInstances(instances, 1);
        break;
    case 5:
        registry->mirrorInstances(instances, 2);
        break;
    case 6:
        registry->mirrorInstances(instances, 4);
        break;
    case 7:
        registry->floor();
        break;
    case 8: {
        // Unlike the move panel's Centered, the list puts the selection down to height 0.
        MoveCommand command;
        command.position = QVector3D(0, 0, 0);
        registry->updateMove(command);
        break;
    }
    default:
        registry->showInstances(instances);
        break;
    }
}

void KivoLayout::procSelectOrNotSelectInstance(QVector<KivoModelInstance*> instances, int operation)
{
    if (isBusy())
        return;
    if (operation == 9)
        getModelInstanceManager()->selectInstances(instances);
    else if (operation == 10)
        getModelInstanceManager()->deselectInstances(instances);
}

void KivoLayout::onHandlePositionChanged(int height)
{
    m_handleHeight = height;
    KivoThicknessConfigWidget* upper = upperThicknessWidget();
    KivoThicknessConfigWidget* lower = lowerThicknessWidget();
    const int y = colorSlider()->mapTo(m_worldView, QPoint(0, height)).y();
    const int hu = upper->height();
    const int hl = lower->height();
    const int wu = upper->width();
    const int viewWidth = m_worldView->width();
    const int viewHeight = m_worldView->height();
    int top = 0;
    if (viewHeight < y + 10 + hl) {
        top = viewHeight - 10 - hu - hl;
    } else {
        top = y - hu;
        if (top < 0)
            top = -5;
    }
    upper->move(viewWidth - 57 - wu, top);
    lower->move(viewWidth - 57 - wu, top + hu);
}

void KivoLayout::onThicknessWidgetSizeChanged()
{
    onHandlePositionChanged(m_handleHeight);
}

void KivoLayout::onExtBtnClicked()
{
    onHandlePositionChanged(m_handleHeight);
}
