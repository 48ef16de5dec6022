// The slider, the two parameter panels and the slice panel wired as the work area page wires them
// (until the page does): a first model height, a resin chosen in a panel, a thickness chosen for
// the first-three segment, and the slider's segments after each round trip.
#include "KivoColorSlider.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoSliceConfigureModel.h"
#include "KivoSliceModelWidget.h"
#include "KivoSlicePreferenceModel.h"
#include "KivoSliceSettingManager.h"
#include "KivoSliderSettingsOwner.h"
#include "KivoThicknessConfigWidget.h"

#include <QComboBox>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Joins a colour slider, a slice panel and two parameter panels inside one parent widget and
// checks that a change made in one reaches the others. The slider's segment list is the common
// record: panels send their changes to it, and it sends each panel the values to show. Every
// proposal of the slider is also handed back to it, in place of the owner of the settings. The
// printer type is set before the widgets are built, and the views are initialised after the
// signals are connected.
class SliceWiring : public testing::Test
{
protected:
    void SetUp() override
    {
        // The manager is shared by the whole process, so each test sets the type again and does
        // not depend on the one left by an earlier test.
        KivoPrinterTypeMgr::getInstance()->updatePrinterType(QStringLiteral("MORVO PLUS"));
        KivoSliceConfigureModel* model = KivoSliceSettingManager::getInstance()->getSliceConfigModel();
        view = std::make_unique<QWidget>();
        slider = new KivoColorSlider(view.get(), model);
        // Connected before the slice panel is. Slots run in the order of their connection, so the
        // slider has its own proposal back before the slice panel hears of it.
        SliceUiTest::takeEveryProposal(slider);
        slicePanel = new KivoSliceModelWidget(view.get(), view.get());
        upper = new KivoThicknessConfigWidget(view.get(), model, true);
        lower = new KivoThicknessConfigWidget(view.get(), model, false);
        for (KivoThicknessConfigWidget* panel : {upper, lower}) {
            panel->adjustSize();
            panel->setPreferenceModel(KivoSliceSettingManager::getInstance()->getSlicePreferenceModel());
            QObject::connect(slider, &KivoColorSlider::showConfigureView, panel, &QWidget::show);
            QObject::connect(slider, &KivoColorSlider::hideConfigureView, panel, &QWidget::hide);
            // Both panels report a chosen resin to the slider and not to each other; the second
            // panel learns of it from the slider's answer.
            QObject::connect(panel, &KivoThicknessConfigWidget::resinTypeChanged, slider,
                             &KivoColorSlider::onResinTypeChanged);
        }
        QObject::connect(slider, &KivoColorSlider::sliderInfoChanged, slicePanel,
                         &KivoSliceModelWidget::onSliderInfoChanged);
        QObject::connect(slider, &KivoColorSlider::changeUpViewParameter, upper,
                         &KivoThicknessConfigWidget::onChangeViewParameter);
        QObject::connect(slider, &KivoColorSlider::changeDownViewParameter, lower,
                         &KivoThicknessConfigWidget::onChangeViewParameter);
        QObject::connect(upper, &KivoThicknessConfigWidget::changeParameter, slider,
                         &KivoColorSlider::onUpChangeParameter);
        QObject::connect(lower, &KivoThicknessConfigWidget::changeParameter, slider,
                         &KivoColorSlider::onDownChangeParameter);
        QObject::connect(upper, &KivoThicknessConfigWidget::initFrinkByPrinterType, slider,
                         &KivoColorSlider::onInitFrinkValue);
        // The two connections cross, so opening the advanced pane of either panel opens it in the
        // other.
        QObject::connect(upper, &KivoThicknessConfigWidget::advanceTriggered, lower,
                         &KivoThicknessConfigWidget::slotExtension);
        QObject::connect(lower, &KivoThicknessConfigWidget::advanceTriggered, upper,
                         &KivoThicknessConfigWidget::slotExtension);
        // Both calls come after the connections above, so whatever they emit already reaches the
        // slider and the other panel.
        upper->initViewStatusByPrinterType();
        lower->initViewStatusByPrinterType();
        view->resize(800, 600);
        // A child widget counts as visible when its parents are shown as well, so the checks on
        // the panels need this window up.
        view->show();
        slider->onOperationModeChanged(7);
    }

    // The parent owns the slider and the panels below. They are plain pointers and go away with
    // it.
    std::unique_ptr<QWidget> view;
    KivoColorSlider* slider = nullptr;
    KivoSliceModelWidget* slicePanel = nullptr;
    KivoThicknessConfigWidget* upper = nullptr;
    KivoThicknessConfigWidget* lower = nullptr;
};

TEST_F(SliceWiring, FirstHeightShowsBothSegmentsInThePanels)
{
    slider->setModelHeight(20.0);
    ASSERT_EQ(slider->getSelected(), 1);
    EXPECT_TRUE(upper->isVisible());
    EXPECT_TRUE(lower->isVisible());
    EXPECT_TRUE(lower->isFirstThree());
    EXPECT_FALSE(upper->isFirstThree());
    const QVector<SliceSegment> segments = slider->getSegmentList();
    // A first height yields two segments: index 0 is the first-three segment shown in the lower
    // panel, index 1 the rest, shown in the upper one.
    ASSERT_EQ(segments.size(), 2);
    EXPECT_DOUBLE_EQ(lower->currentInfo().thickness, segments[0].thickness);
    EXPECT_FLOAT_EQ(lower->currentInfo().exposure, segments[0].exposure);
    EXPECT_FLOAT_EQ(upper->currentInfo().exposure, segments[1].exposure);
    EXPECT_TRUE(slicePanel->isSliceDirty());

    // Selecting -1 means no segment, which takes the panels away again.
    slider->setSelected(-1);
    EXPECT_FALSE(upper->isVisible());
}

TEST_F(SliceWiring, ResinChosenInAPanelReachesEverySegment)
{
    slider->setModelHeight(20.0);
    // Splits the rest of the model at half its height, giving three segments, so the resin has to
    // reach one that neither the selection nor the first-three panel stands for.
    slider->addSegment(0.5);
    slider->setSelected(2);
    QComboBox* resinBox = upper->findChild<QComboBox*>(QStringLiteral("resinBox"));
    const int pmma = 5;
    // Looked up by the id stored with the entry, as the position in the list says nothing about
    // the resin.
    resinBox->setCurrentIndex(resinBox->findData(pmma));
    const ResinSetting resin = KivoSliceSettingManager::getInstance()->getSliceConfigModel()->getResinSetting(pmma);
    const QVector<SliceSegment> segments = slider->getSegmentList();
    ASSERT_EQ(segments.size(), 3);
    for (int i = 0; i < segments.size(); ++i) {
        EXPECT_EQ(segments[i].resinType, pmma) << i;
        EXPECT_EQ(segments[i].preferenceName, QStringLiteral("Default")) << i;
    }
    // The same resin has two parameter sets: segment 0 takes the one for the first three layers,
    // the later segments take the other.
    EXPECT_DOUBLE_EQ(segments[0].thickness, resin.firstThreePreference.parameter.thickness);
    EXPECT_FLOAT_EQ(segments[0].exposure, resin.firstThreePreference.parameter.exposure);
    EXPECT_FLOAT_EQ(segments[2].exposure, resin.othersPreference.parameter.exposure);
    EXPECT_EQ(lower->currentInfo().resinId, pmma) << "the lower panel follows through the slider";
}

TEST_F(SliceWiring, FirstThreeThicknessFromTheLowerPanelMovesHandleOne)
{
    slider->setModelHeight(20.0);
    QComboBox* thickness = lower->findChild<QComboBox*>(QStringLiteral("thicknessBox"));
    const int index = thickness->findText(QStringLiteral("0.05"));
    ASSERT_GE(index, 0);
    thickness->setCurrentIndex(index);
    const QVector<SliceSegment> segments = slider->getSegmentList();
    EXPECT_DOUBLE_EQ(segments[0].thickness, 0.05);
    // Three layers of 0.05 are 0.15, so at a height of 20 the first segment has to end at the
    // ratio 0.0075.
    EXPECT_DOUBLE_EQ(segments[0].upRatio * 20.0, 0.15);
    const QVector<ThicknessItem> rows =
        KivoSliceSettingManager::getInstance()->getSliceConfigModel()->getRecommendExposureList(segments[0].resinType);
    for (const ThicknessItem& row : rows) {
        if (row.thickness == QStringLiteral("0.05")) {
            EXPECT_FLOAT_EQ(segments[0].exposure, row.firstThreeExposure.toFloat()) << "first-three exposure";
        }
    }
}

} // namespace
