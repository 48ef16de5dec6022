/*
 * Builds the widgets around the 3D view for the work area page and connects them to the page, the
 * view and the shared managers. Each widget is entered in the widget record as it is made, and
 * later steps take it from there. buildSliceWidgets therefore has to run before buildSidePanels,
 * which connects to the colour slider and ends by giving the slice panel its preview opener. After
 * that the widgets talk through signals, with the page in the middle: tool buttons change its
 * mode, and slice results pass through it to the upload window.
 */
#include "KivoLayoutToolBuilder.h"

#include "KivoButtonGroup.h"
#include "KivoColorSlider.h"
#include "KivoLayout.h"
#include "KivoLayoutButtons.h"
#include "KivoModelInstance.h"
#include "KivoModelInstanceManager.h"
#include "KivoModelManager.h"
#include "KivoOneClickPrintWidget.h"
#include "KivoPositionWin.h"
#include "KivoPrompts.h"
#include "KivoRotation.h"
#include "KivoSizeSetWin.h"
#include "KivoSliceConfigureModel.h"
#include "KivoSliceModelWidget.h"
#include "KivoSlicePreferenceDialog.h"
#include "KivoSlicePreferenceModel.h"
#include "KivoSliceSettingManager.h"
#include "KivoSliceView.h"
#include "KivoSupportManager.h"
#include "KivoSupportUIContainer.h"
#include "KivoThicknessConfigWidget.h"
#include "KivoUploadWindowFactory.h"
#include "KivoWorldView.h"
#include "SliceInfo.h"
#include "SliderShowInfo.h"

#include <QFrame>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVector>

namespace {

// Each segment of the slider's record as the view's band, lowest first.
QVector<KivoWorldView::SliceBand> sliceBands(const SliderShowInfo& info)
{
    // The segments go over one to one in their given order, and none at all gives an empty list.
    // Each band is filled by position: upper height, lower height, colour.
    QVector<KivoWorldView::SliceBand> bands;
    bands.reserve(info.segments.size());
    for (const SliderShowInfo::Segment& segment : info.segments)
        bands.append({segment.upperHeight, segment.lowerHeight, segment.color});
    return bands;
}

} // namespace

// Only takes in what the build methods work with; no widget exists until one of them is called.
KivoLayoutToolBuilder::KivoLayoutToolBuilder(KivoLayout* page, KivoLayoutButtons& buttons, Widgets& widgets)
    : m_page(page)
    , m_buttons(buttons)
    , m_widgets(widgets)
{
}

// Makes the slider, the slice panel, the preferences dialog and the two thickness panels. The
// slider comes first because the others are connected to it, and the first values are set last,
// once every connection stands.
void KivoLayoutToolBuilder::buildSliceWidgets()
{
    // A queued connection copies its arguments by their registered type, so both records are
    // registered before any signal carries them.
    qRegisterMetaType<SliceInfo>("SliceInfo");
    qRegisterMetaType<SliderShowInfo>("SliderShowInfo");

    KivoLayout* page = m_page;
    KivoWorldView* view = page->worldView();
    KivoSliceSettingManager* settings = KivoSliceSettingManager::getInstance();
    KivoSliceConfigureModel* configModel = settings->getSliceConfigModel();
    KivoSlicePreferenceModel* preferenceModel = settings->getSlicePreferenceModel();
    KivoModelInstanceManager* instances = page->getModelInstanceManager();

    auto* slider = new KivoColorSlider(view, configModel);
    m_widgets.colorSlider = slider;
    slider->setToolTip(KivoLayout::tr("Double Click to Add More Interface"));
    slider->setModelInstanceManager(instances);
    // The slider is told of each mode by the page's signal and needs no pointer to the page's
    // state.
    QObject::connect(page, &KivoLayout::operationModeChanged, slider, &KivoColorSlider::onOperationModeChanged);

    auto* slicePanel = new KivoSliceModelWidget(view, page);
    m_widgets.slicePanel = slicePanel;
    slicePanel->setModelInstanceManager(instances);
    slicePanel->hide();
    QObject::connect(slicePanel, &KivoSliceModelWidget::startPrint, page, &KivoLayout::startPrint);
    // The page passes on the file name and the job under signals of its own, to which
    // buildUploadWindow connects the upload window. Panel and window thus never need to know each
    // other.
    QObject::connect(slicePanel, &KivoSliceModelWidget::sliceFileNameChanged, page, &KivoLayout::sliceFileNameChanged);
    QObject::connect(slicePanel, &KivoSliceModelWidget::sliceJobMade, page, &KivoLayout::sliceJobMade);
    QObject::connect(slider, &KivoColorSlider::handlePositionChanged, page, &KivoLayout::onHandlePositionChanged);

    auto* preferences = new KivoSlicePreferenceDialog(page);
    m_widgets.preferenceDialog = preferences;
    // The dialog works on two models: the user's own preferences, and the slice configuration as
    // the defaults.
    preferences->setCustomPreferenceModel(preferenceModel);
    preferences->setDefaultPreferenceModel(configModel);

    // true makes the upper panel, false the lower one. The slider's Up signals and slots belong to
    // the first and its Down ones to the second.
    auto* upper = new KivoThicknessConfigWidget(view, configModel, true);
    auto* lower = new KivoThicknessConfigWidget(view, configModel, false);
    m_widgets.upperThicknessWidget = upper;
    m_widgets.lowerThicknessWidget = lower;
    for (KivoThicknessConfigWidget* panel : {upper, lower}) {
        // The size is settled before sizeChanged is connected, so this call does not reach the
        // page.
        panel->adjustSize();
        panel->setPreferenceModel(preferenceModel);
        panel->hide();
        QObject::connect(slider, &KivoColorSlider::showConfigureView, panel, &QWidget::show);
        QObject::connect(slider, &KivoColorSlider::hideConfigureView, panel, &QWidget::hide);
        // Either change moves the pair back beside the handle.
        QObject::connect(panel, &KivoThicknessConfigWidget::widgetChanged, page, &KivoLayout::onExtBtnClicked);
        QObject::connect(panel, &KivoThicknessConfigWidget::sizeChanged, page,
                         &KivoLayout::onThicknessWidgetSizeChanged);
        QObject::connect(panel, &KivoThicknessConfigWidget::resinTypeChanged, slider,
                         &KivoColorSlider::onResinTypeChanged);
        // Both panels share this one dialog, so it has to be created before the loop.
        preferences->connectPanel(panel);
    }
    // Opening the extra part of one panel opens it in the other. The slot must not answer each
    // call with the same signal, or the pair would loop.
    QObject::connect(upper, &KivoThicknessConfigWidget::advanceTriggered, lower,
                     &KivoThicknessConfigWidget::slotExtension);
    QObject::connect(lower, &KivoThicknessConfigWidget::advanceTriggered, upper,
                     &KivoThicknessConfigWidget::slotExtension);
    // Edits in a panel go to the slider, and the next two connections bring the slider's values
    // back to the panels. Note that the Down signal belongs to the lower panel.
    QObject::connect(upper, &KivoThicknessConfigWidget::changeParameter, slider, &KivoColorSlider::onUpChangeParameter);
    QObject::connect(lower, &KivoThicknessConfigWidget::changeParameter, slider,
                     &KivoColorSlider::onDownChangeParameter);
    QObject::connect(slider, &KivoColorSlider::changeDownViewParameter, lower,
                     &KivoThicknessConfigWidget::onChangeViewParameter);
    QObject::connect(slider, &KivoColorSlider::changeUpViewParameter, upper,
                     &KivoThicknessConfigWidget::onChangeViewParameter);
    // Connected for the upper panel alone, so the slider is not given this value twice.
    QObject::connect(upper, &KivoThicknessConfigWidget::initFrinkByPrinterType, slider,
                     &KivoColorSlider::onInitFrinkValue);
    // The view takes plain height bands: it knows nothing of the slider's record.
    QObject::connect(slider, &KivoColorSlider::sliderShowInfoChanged, view,
                     [view](const SliderShowInfo& info) { view->onSliderShowInfoChanged(sliceBands(info)); });
    QObject::connect(slider, &KivoColorSlider::handleHeightChanged, view, &KivoWorldView::onWhiteLineHeightChanged);
    // These calls may emit signals, which reach the slider and the page only because everything is
    // already connected.
    upper->initViewStatusByPrinterType();
    lower->initViewStatusByPrinterType();
}

// Makes the tool panels, the support panel and the model list, then the upload window. A panel
// that follows the models is given the registry and is also registered with it as a delegate, so
// it can both change the models and hear of changes.
void KivoLayoutToolBuilder::buildSidePanels()
{
    KivoLayout* page = m_page;
    KivoWorldView* view = page->worldView();
    KivoModelInstanceManager* instances = page->getModelInstanceManager();
    KivoSupportManager* supports = page->getSupportManager();
    // Set before the panels are registered, so the registry can already reach the supports.
    instances->setSupportManager(supports);

    auto* position = new KivoPositionWin(view);
    m_widgets.positionWin = position;
    position->setModel(instances);
    instances->registerUIDelegate(position);

    auto* rotation = new KivoRotation(view);
    m_widgets.rotationWin = rotation;
    rotation->setModel(instances);
    instances->registerUIDelegate(rotation);
    // Requests go from the panel to the page, and the resulting mode comes back by the next
    // connection. The panel's slot runs while the page is still inside onChangeOperationMode, so
    // it must not request a mode on each call.
    QObject::connect(rotation, &KivoRotation::changeOperationMode, page, &KivoLayout::onChangeOperationMode);
    QObject::connect(page, &KivoLayout::operationModeChanged, rotation, &KivoRotation::onOperationModeChanged);

    auto* size = new KivoSizeSetWin(view);
    m_widgets.sizeWin = size;
    size->setModel(instances);
    instances->registerUIDelegate(size);

    auto* onePrint = new KivoOneClickPrintWidget(view, KivoSliceSettingManager::getInstance()->getSliceConfigModel());
    m_widgets.onePrintPanel = onePrint;
    instances->registerUIDelegate(onePrint);
    // A resin chosen here reaches the same slot as one chosen in the thickness panels. The slider
    // must already be in the record: connecting to a null receiver fails with no more than a
    // warning.
    QObject::connect(onePrint, &KivoOneClickPrintWidget::changeResinType, m_widgets.colorSlider,
                     &KivoColorSlider::onResinTypeChanged);

    auto* supportPanel = new KivoSupportUIContainer(view);
    m_widgets.supportPanel = supportPanel;
    supportPanel->setModelInstanceObserver(instances);
    supportPanel->setSupportInstanceObserver(supports);
    instances->registerUIDelegate(supportPanel);
    // Registered a second time, with the support manager, so the panel follows supports as well as
    // models.
    supports->addUIDelegate(supportPanel);
    QObject::connect(supportPanel, &KivoSupportUIContainer::changeOperationMode, page,
                     &KivoLayout::onChangeOperationMode);

    auto* list = new KivoModelManager(view);
    m_widgets.modelManager = list;
    QObject::connect(list, &KivoModelManager::opereteModelInstances, page, &KivoLayout::procOpereteModelInstances);
    QObject::connect(list, &KivoModelManager::selectOrNotSelectModelItem, page,
                     &KivoLayout::procSelectOrNotSelectInstance);
    // Goes through the button so that it does not stay checked with the list closed. The page is
    // the context object, which drops the connection when the page is destroyed.
    QObject::connect(list, &KivoModelManager::closeButtonPushdown, page,
                     [page] { page->button(QStringLiteral("ToolModelManageList"))->click(); });
    QObject::connect(page, &KivoLayout::SysCloseButtonPushdown, list, &KivoModelManager::procSysCloseButtonPushdown);
    QObject::connect(page, &KivoLayout::SysMinButtonPushdown, list, &KivoModelManager::procSysMinButtonPushdown);
    QObject::connect(page, &KivoLayout::SysMaxButtonPushdown, list, &KivoModelManager::procSysMaxButtonPushdown);
    QObject::connect(page, &KivoLayout::SysNormal, list, &KivoModelManager::procSysNormal);
    list->hide();
    instances->setModelManagerWid(list);
    buildUploadWindow();
}

// Creates the upload window and sets up the layer preview. The two are independent: without an
// upload window its connections are skipped, but the preview still gets its opener.
void KivoLayoutToolBuilder::buildUploadWindow()
{
    KivoLayout* page = m_page;
    // May be null. The record then holds null too, and KivoLayoutPrompts::showUploadWindow does
    // nothing for a null window.
    QWidget* window = KivoUploadWindowFactory::create(page);
    m_widgets.uploadWindow = window;
    if (window) {
        // Set while the window is hidden, because Qt applies a change of modality only when a
        // window is next shown. While it is open it blocks the application's other windows.
        window->setWindowModality(Qt::ApplicationModal);
        window->hide();
        // By name: the window's class is the library's (see KivoUploadWindowFactory).
        QObject::connect(window, SIGNAL(prepareSceneFile(QString)), page, SLOT(onPrepareSceneFile(QString)));
        // The second half of an exchange: the window asks the page for a scene file and waits for
        // one of two answers. Finished lets it go on to compress the file, failed tells it to stop
        // waiting.
        QObject::connect(page, SIGNAL(prepareSceneFileFinished()), window, SLOT(compressFile()));
        QObject::connect(page, SIGNAL(prepareSceneFileFailed()), window, SLOT(onPrepareSceneFileFailed()));
        QObject::connect(page, SIGNAL(sliceFileNameChanged(QString, QString)), window,
                         SLOT(onSliceNameChanged(QString, QString)));
        // Connections by name are matched as text at run time. Renaming a signal, a slot or the
        // argument type still compiles and leaves only a warning and a dead connection.
        QObject::connect(page, SIGNAL(sliceJobMade(KivoSliceResult)), window, SLOT(onSliceJobMade(KivoSliceResult)));
    }

    // Gives the slice panel a function to call when the preview is wanted, so the panel itself
    // need not know the view. The panel must already exist, which is why buildSliceWidgets runs
    // earlier. Models and supports are read at each call and so match the scene at that moment.
    m_widgets.slicePanel->setSliceViewOpener(
        [page](const QString& path, const QString& printerType, KivoSliceModelWidget::LayerList layers) {
            // The preview draws its first layer when shown: it needs one.
            if (!layers || layers->isEmpty())
                return;
            // A new view for each preview, destroyed when the function returns. runDialog must
            // therefore not return before the dialog is closed.
            KivoSliceView view(nullptr);
            view.resize(1024, 720);
            view.setSliceFileName(path);
            view.setPrinterType(printerType);
            // Holds shared pointers, so the instances stay alive for as long as the preview shows
            // them.
            QVector<QSharedPointer<KivoModelInstance>> instances;
            for (const KivoModelInstanceManager::EntryPtr& entry :
                 page->getModelInstanceManager()->getAllInstanceEntryList())
                instances.append(entry->instance);
            view.setSliceInstances(instances);
            view.setSliceSupports(page->getSupportManager()->getAllSupports());
            view.setLayerInfo(layers);
            page->prompts()->runDialog(&view);
        });
}

// Builds the tool buttons in the order of the table and leaves their effect to the page's slots.
// Toggling a mode button makes the page use the panels of the other build methods, so those must
// exist before the user can click.
void KivoLayoutToolBuilder::buildToolStrip()
{
    KivoLayout* page = m_page;
    auto* frame = new QFrame();
    m_widgets.toolFrame = frame;
    frame->setObjectName(QStringLiteral("leftFrame"));
    auto* strip = new QVBoxLayout(frame);
    strip->setAlignment(Qt::AlignTop);
    strip->setContentsMargins(0, 0, 0, 0);
    auto* group = new KivoButtonGroup(page);
    struct Tool
    {
        const char* name;
        // Doubles as the operation mode sent to onToolBtnToggled; 0 keeps a button out of the
        // group.
        int id;
        QString tip;
        const char* sprite;
    };
    // KivoLayout::tr looks the texts up under the page's translation context, so they share its
    // translations.
    const Tool tools[] = {{"ToolOpen", 0, KivoLayout::tr("Open"), ":/image/lefttool_open.png"},
                          {"ToolOnePrint", 1, KivoLayout::tr("One Click Print"), ":/image/lefttool_print.png"},
                          {"ToolMove", 2, KivoLayout::tr("Position"), ":/image/lefttool_move.png"},
                          {"ToolRot", 3, KivoLayout::tr("Rotation"), ":/image/lefttool_rot.png"},
                          {"ToolSize", 4, KivoLayout::tr("Size"), ":/image/lefttool_size.png"},
                          {"ToolSupport", 5, KivoLayout::tr("Supports"), ":/image/lefttool_support.png"},
                          {"ToolSlice", 7, KivoLayout::tr("Slice"), ":/image/lefttool_slice.png"}};
    for (const Tool& tool : tools) {
        QPushButton* button = m_buttons.add(QLatin1String(tool.name), tool.tip, QLatin1String(tool.sprite));
        strip->addWidget(button);
        // Open has no mode to hold, so it skips the checkable state, the disabled start and the
        // group.
        if (tool.id == 0)
            continue;
        button->setCheckable(true);
        // A mode button stays unusable until the page enables it.
        button->setEnabled(false);
        group->addButton(button, tool.id);
    }
    // Free height collects here, so Upload sits at the bottom of the strip.
    strip->addStretch(1);
    QPushButton* upload =
        m_buttons.add(QStringLiteral("ToolUpload"), KivoLayout::tr("Upload"), ":/image/lefttool_upload.png");
    strip->addWidget(upload);
    // The font tool has no function here: it is grouped and enabled like the others, never shown.
    QPushButton* font = m_buttons.add(QStringLiteral("ToolFont"), KivoLayout::tr("Font"), ":/image/lefttool_text.png");
    // Without a place in the layout the button gets no parent by itself; this makes the frame own
    // and delete it.
    font->setParent(frame);
    // Keeps the button out of sight when the frame is shown, since children not hidden explicitly
    // appear with their parent.
    font->hide();
    font->setCheckable(true);
    font->setEnabled(false);
    group->addButton(font, 8);

    // Looked up by name because the loop keeps no pointer. This relies on add having filed the
    // button under the name in the table.
    QObject::connect(m_buttons.value(QStringLiteral("ToolOpen")), &QAbstractButton::clicked, page,
                     &KivoLayout::onOpenButtonClicked);
    QObject::connect(upload, &QAbstractButton::clicked, page, &KivoLayout::onUploadButtonClicked);
    // One connection serves all the grouped buttons, so a new mode row in the table needs no
    // connect of its own, only a case in the page's mode switch.
    QObject::connect(group, &KivoButtonGroup::buttonToggled, page, &KivoLayout::onToolBtnToggled);
}
