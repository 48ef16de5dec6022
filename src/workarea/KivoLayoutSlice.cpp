// The work area page's slice-mode widgets: the layer-range slider, the slice panel, the two
// slice-parameter panels and the preferences dialog they share, wired to each other, to the page
// and to the 3D view.
#include "KivoColorSlider.h"
#include "KivoLayout.h"
#include "KivoModelInstanceManager.h"
#include "KivoSceneInfoManager.h"
#include "KivoSliceConfigureModel.h"
#include "KivoSliceModelWidget.h"
#include "KivoSlicePreferenceDialog.h"
#include "KivoSlicePreferenceModel.h"
#include "KivoSliceSettingManager.h"
#include "KivoThicknessConfigWidget.h"
#include "KivoWorldView.h"
#include "SliceInfo.h"
#include "SliderInfo.h"
#include "SliderShowInfo.h"

#include <QVector>

#include <initializer_list>

namespace {

// Each segment of the slider's record as the view's band, lowest first.
QVector<KivoWorldView::SliceBand> sliceBands(const SliderShowInfo& info)
{
    // Keeps the order of the segments, and a record without segments gives an empty list. The
    // braces fill each band by position, so upper height, lower height and colour must stay in the
    // order SliceBand declares them.
    QVector<KivoWorldView::SliceBand> bands;
    bands.reserve(info.segments.size());
    for (const SliderShowInfo::Segment& segment : info.segments)
        bands.append({segment.upperHeight, segment.lowerHeight, segment.color});
    return bands;
}

} // namespace

// Creates the slider first, because the slice panel and both thickness panels are connected to it.
// It must run before the first onChangeOperationMode, which hides or shows these widgets without
// checking for null.
void KivoLayout::InitSliceWidgets()
{
    // Registered types can travel in queued connections, where Qt has to copy the argument by its
    // type name.
    qRegisterMetaType<SliceInfo>("SliceInfo");
    qRegisterMetaType<SliderShowInfo>("SliderShowInfo");

    KivoSliceSettingManager* settings = KivoSliceSettingManager::getInstance();
    KivoSliceConfigureModel* configModel = settings->getSliceConfigModel();
    KivoSlicePreferenceModel* preferenceModel = settings->getSlicePreferenceModel();
    KivoModelInstanceManager* instances = getModelInstanceManager();

    m_colorSlider = new KivoColorSlider(m_worldView, configModel);
    m_colorSlider->setToolTip(tr("Double Click to Add More Interface"));
    m_colorSlider->setModelInstanceManager(instances);
    // The page emits this at the end of onChangeOperationMode, so in mode 7 the slider has already
    // been shown when its slot runs.
    connect(this, &KivoLayout::operationModeChanged, m_colorSlider, &KivoColorSlider::onOperationModeChanged);

    m_slicePanel = new KivoSliceModelWidget(m_worldView, this);
    m_slicePanel->setModelInstanceManager(instances);
    // Reads the flag at the time of each call, so the panel follows later changes of
    // m_onePrintMode without being told.
    m_slicePanel->setOnePrintModeQuery([this] { return m_onePrintMode; });
    m_slicePanel->hide();
    connect(m_slicePanel, &KivoSliceModelWidget::beforeSlicingModel, this, &KivoLayout::onBeforeSlicingModel);
    connect(m_slicePanel, &KivoSliceModelWidget::afterSlicingModel, this, &KivoLayout::onAfterSlicingModel);
    connect(m_slicePanel, &KivoSliceModelWidget::slicingModel, this, &KivoLayout::slicingModel);
    connect(m_slicePanel, &KivoSliceModelWidget::startPrint, this, &KivoLayout::startPrint);
    connect(m_slicePanel, &KivoSliceModelWidget::sliceFileNameChanged, this, &KivoLayout::sliceFileNameChanged);
    // One change of the slider feeds both the slice panel and the scene information. Direct
    // connections run in the order they were made, so the panel hears of it first.
    connect(m_colorSlider, &KivoColorSlider::sliderInfoChanged, m_slicePanel,
            &KivoSliceModelWidget::onSliderInfoChanged);
    connect(m_colorSlider, &KivoColorSlider::sliderInfoChanged, KivoSceneInfoManager::getInstance(),
            &KivoSceneInfoManager::onSliceInfoDirty);
    connect(m_colorSlider, &KivoColorSlider::handlePositionChanged, this, &KivoLayout::onHandlePositionChanged);

    m_preferenceDialog = new KivoSlicePreferenceDialog(this);
    m_preferenceDialog->setCustomPreferenceModel(preferenceModel);
    m_preferenceDialog->setDefaultPreferenceModel(configModel);

    // The last argument tells the two panels apart: true for the upper one, false for the lower.
    // The connections below must keep to the same pairing.
    m_upperThicknessWidget = new KivoThicknessConfigWidget(m_worldView, configModel, true);
    m_lowerThicknessWidget = new KivoThicknessConfigWidget(m_worldView, configModel, false);
    for (KivoThicknessConfigWidget* panel : {m_upperThicknessWidget, m_lowerThicknessWidget}) {
        // Comes before sizeChanged is connected, so this first sizing cannot call
        // onThicknessWidgetSizeChanged while the widgets are still being set up.
        panel->adjustSize();
        panel->setPreferenceModel(preferenceModel);
        panel->hide();
        connect(m_colorSlider, &KivoColorSlider::showConfigureView, panel, &QWidget::show);
        connect(m_colorSlider, &KivoColorSlider::hideConfigureView, panel, &QWidget::hide);
        connect(panel, &KivoThicknessConfigWidget::widgetChanged, this, &KivoLayout::onExtBtnClicked);
        connect(panel, &KivoThicknessConfigWidget::sizeChanged, this, &KivoLayout::onThicknessWidgetSizeChanged);
        connect(panel, &KivoThicknessConfigWidget::resinTypeChanged, m_colorSlider,
                &KivoColorSlider::onResinTypeChanged);
        m_preferenceDialog->connectPanel(panel);
    }
    // The panels are cross-wired so that extending one extends the other. slotExtension must
    // therefore not emit advanceTriggered on every call, or the two would call each other without
    // end.
    connect(m_upperThicknessWidget, &KivoThicknessConfigWidget::advanceTriggered, m_lowerThicknessWidget,
            &KivoThicknessConfigWidget::slotExtension);
    connect(m_lowerThicknessWidget, &KivoThicknessConfigWidget::advanceTriggered, m_upperThicknessWidget,
            &KivoThicknessConfigWidget::slotExtension);
    // Values travel both ways between slider and panels: an edit in a panel goes to the slider's
    // Up or Down slot, and the slider sends its own changes back through changeUpViewParameter and
    // changeDownViewParameter. Swapping one pair would show the upper values in the lower panel.
    connect(m_upperThicknessWidget, &KivoThicknessConfigWidget::changeParameter, m_colorSlider,
            &KivoColorSlider::onUpChangeParameter);
    connect(m_lowerThicknessWidget, &KivoThicknessConfigWidget::changeParameter, m_colorSlider,
            &KivoColorSlider::onDownChangeParameter);
    connect(m_colorSlider, &KivoColorSlider::changeDownViewParameter, m_lowerThicknessWidget,
            &KivoThicknessConfigWidget::onChangeViewParameter);
    connect(m_colorSlider, &KivoColorSlider::changeUpViewParameter, m_upperThicknessWidget,
            &KivoThicknessConfigWidget::onChangeViewParameter);
    // Only the upper panel is connected here, so the slider takes this value from one source.
    connect(m_upperThicknessWidget, &KivoThicknessConfigWidget::initFrinkByPrinterType, m_colorSlider,
            &KivoColorSlider::onInitFrinkValue);
    // The view takes plain height bands: it knows nothing of the slider's record.
    connect(m_colorSlider, &KivoColorSlider::sliderShowInfoChanged, m_worldView,
            [view = m_worldView](const SliderShowInfo& info) { view->onSliderShowInfoChanged(sliceBands(info)); });
    connect(m_colorSlider, &KivoColorSlider::handleHeightChanged, m_worldView,
            &KivoWorldView::onWhiteLineHeightChanged);
    // Runs after all the connections: a signal emitted during these calls would be lost if its
    // connection were made later.
    m_upperThicknessWidget->initViewStatusByPrinterType();
    m_lowerThicknessWidget->initViewStatusByPrinterType();
}
