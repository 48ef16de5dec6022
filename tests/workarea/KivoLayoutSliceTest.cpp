// The page's slice-mode wiring: the colour slider's bands in the 3D view, the slider and the two
// slice-parameter panels talking to each other, the panels placed beside the handle on the
// slider's own report, and both panels feeding the one preferences dialog.
#include "KivoColorSlider.h"
#include "KivoLayoutTestSupport.h"
#include "KivoLineEdit.h"
#include "KivoNumberFieldChecks.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoSceneInfoManager.h"
#include "KivoSegmentsShowNode.h"
#include "KivoSliceModelWidget.h"
#include "KivoSlicePreferenceDialog.h"
#include "KivoThicknessConfigWidget.h"
#include "KivoWorkPipeline.h"
#include "KivoWorldView.h"
#include "SliceInfo.h"
#include "SliceSegment.h"
#include "SliderShowInfo.h"
#include "WorldViewState.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

using namespace KivoTest;

namespace {

struct SliceFixture : PageFixture
{
    SliceFixture()
    {
        KivoPrinterTypeMgr::getInstance()->updatePrinterType(QStringLiteral("MORVO PLUS"));
        page->worldView()->setFixedSize(800, 600);
        page->onChangeOperationMode(7);
    }
};

// The exposure (s) a layer of a written job holds: the first byte of its parameter record, in
// tenths, after the value record. -1 when the bytes at the offset are no parameter block (a layer
// that repeats the previous one's parameters).
float jobExposure(const QString& path, int fileOffset)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1.0f;
    const QByteArray bytes = file.readAll();
    const bool wideTags = bytes.startsWith(QByteArray::fromHex("0BFFFFFF"));
    const QByteArray valueTag = QByteArray::fromHex(wideTags ? "0AFFFFFF" : "0AFF");
    const QByteArray parameterTag = QByteArray::fromHex(wideTags ? "1BFFFFFF" : "1BFF");
    int at = fileOffset;
    if (bytes.mid(at, valueTag.size()) != valueTag)
        return -1.0f;
    at += valueTag.size() + (wideTags ? 4 : 2);
    if (bytes.mid(at, parameterTag.size()) != parameterTag)
        return -1.0f;
    at += parameterTag.size();
    return at < bytes.size() ? quint8(bytes[at]) / 10.0f : -1.0f;
}

} // namespace

TEST(KivoLayoutSlice, SliderSegmentsReachTheViewAndThePanels)
{
    SliceFixture f;
    KivoColorSlider* slider = f.page->colorSlider();
    QSignalSpy shown(slider, &KivoColorSlider::sliderShowInfoChanged);
    EXPECT_TRUE(f.page->slicePanel()->isSliceDirty());
    slider->setModelHeight(20.0);
    ASSERT_FALSE(shown.isEmpty());
    const SliderShowInfo info = shown.last()[0].value<SliderShowInfo>();
    ASSERT_EQ(info.segments.size(), 2);
    const QVector<KivoSegmentsShowNode::Segment> bands =
        f.page->worldView()->getState()->containerNode->getSliceSegments();
    ASSERT_EQ(bands.size(), 2);
    EXPECT_FLOAT_EQ(bands[0].clipPlane0.w(), float(info.segments[0].upperHeight)) << "the lowest band's top";
    EXPECT_FLOAT_EQ(bands[1].clipPlane1.w(), float(-info.segments[1].lowerHeight)) << "the next band's bottom";
    const QColor color = info.segments[1].color;
    EXPECT_EQ(bands[1].color, QVector3D(float(color.redF()), float(color.greenF()), float(color.blueF())));

    // The first height selects the upper segment: both panels show it and its neighbour.
    ASSERT_EQ(slider->getSelected(), 1);
    EXPECT_FALSE(f.page->upperThicknessWidget()->isHidden());
    EXPECT_FALSE(f.page->lowerThicknessWidget()->isHidden());
    EXPECT_TRUE(f.page->lowerThicknessWidget()->isFirstThree());
    const QVector<SliceSegment> segments = slider->getSegmentList();
    EXPECT_FLOAT_EQ(f.page->upperThicknessWidget()->currentInfo().exposure, segments[1].exposure);

    // A resin chosen in the upper panel reaches every segment through the slider.
    QComboBox* resinBox = f.page->upperThicknessWidget()->findChild<QComboBox*>(QStringLiteral("resinBox"));
    ASSERT_NE(resinBox, nullptr);
    const int other = resinBox->itemData(resinBox->count() - 1).toInt();
    resinBox->setCurrentIndex(resinBox->count() - 1);
    for (const SliceSegment& segment : slider->getSegmentList())
        EXPECT_EQ(segment.resinType, other);
    EXPECT_EQ(f.page->lowerThicknessWidget()->currentInfo().resinId, other);

    slider->setSelected(-1);
    EXPECT_TRUE(f.page->upperThicknessWidget()->isHidden());
    EXPECT_TRUE(f.page->lowerThicknessWidget()->isHidden());
}

TEST(KivoLayoutSlice, PanelsFollowTheSlidersHandleReport)
{
    SliceFixture f;
    KivoColorSlider* slider = f.page->colorSlider();
    slider->setGeometry(745, 100, 40, 400);
    KivoThicknessConfigWidget* upper = f.page->upperThicknessWidget();
    KivoThicknessConfigWidget* lower = f.page->lowerThicknessWidget();
    upper->setFixedSize(200, 120);
    lower->setFixedSize(200, 80);
    emit slider->handlePositionChanged(200);
    EXPECT_EQ(upper->pos(), QPoint(543, 180));
    EXPECT_EQ(lower->pos(), QPoint(543, 300));
    upper->setFixedSize(200, 100);
    emit lower->widgetChanged();
    EXPECT_EQ(upper->pos(), QPoint(543, 200)) << "the stored handle height is used again";
    EXPECT_EQ(lower->pos(), QPoint(543, 300));
}

TEST(KivoLayoutSlice, BothPanelsFeedThePreferencesDialog)
{
    SliceFixture f;
    KivoSlicePreferenceDialog* dialog = f.page->preferenceDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->parent(), f.page.get());
    for (KivoThicknessConfigWidget* panel : {f.page->upperThicknessWidget(), f.page->lowerThicknessWidget()}) {
        SliceInfo info = panel->currentInfo();
        info.resinId = panel == f.page->upperThicknessWidget() ? 3 : 5;
        emit panel->sendCurrentSliceInfo(info);
        EXPECT_EQ(dialog->currentResinId(), info.resinId);
    }
    EXPECT_GT(dialog->treeModel()->rowCount(), 0) << "the dialog lists the resins of its models";
}

// The job is sliced with what the panels show: a thickness typed with a point and ended by Return,
// an exposure typed the same way, a cool-down and a rise height typed and then set back to the
// current "Auto" entry from the list, read back from the written job's layer records.
TEST(KivoLayoutSlice, TheNextJobIsSlicedWithWhatThePanelShowsInThreeLanguages)
{
    for (const QString& locale : tourLocales()) {
        SCOPED_TRACE(locale.isEmpty() ? "en" : locale.toStdString());
        const TourLanguage language(locale);
        ASSERT_TRUE(language.ok());
        KivoPrinterTypeMgr::getInstance()->updatePrinterType(QStringLiteral("MORVO PLUS"));
        JobsFixture f;
        ASSERT_NO_FATAL_FAILURE(f.loadFlat(1));
        f.page->button("ToolSlice")->click();
        KivoThicknessConfigWidget* upper = f.page->upperThicknessWidget();
        ASSERT_FALSE(upper->isHidden()) << "the first height selects the upper segment";
        QComboBox* thickness = upper->findChild<QComboBox*>(QStringLiteral("thicknessBox"));
        auto* exposure = upper->findChild<KivoLineEdit*>(QStringLiteral("exposureEdit"));
        QComboBox* cooldown = upper->findChild<QComboBox*>(QStringLiteral("cooldownBox"));
        ASSERT_TRUE(thickness && exposure && cooldown);

        QComboBox* height = upper->findChild<QComboBox*>(QStringLiteral("heightBox"));
        ASSERT_TRUE(height);
        // A point, as typed out of habit or from the keypad: the decimal sign in every language.
        typeAndReturn(thickness->lineEdit(), QStringLiteral("0.125"));
        typeAndReturn(exposure, QLocale().toString(9.0, 'f', 1));
        // Typed, then the current "Auto" entry picked again: Auto is in use, not the typed value
        // and not its text read as 0.
        ASSERT_EQ(cooldown->currentIndex(), 0);
        typeAndReturn(cooldown->lineEdit(), QStringLiteral("7"));
        pickEntry(cooldown, 0);
        upper->findChild<QAbstractButton*>(QStringLiteral("advancedButton"))->click();
        ASSERT_EQ(height->currentIndex(), 0);
        typeAndReturn(height->lineEdit(), QStringLiteral("10"));
        pickEntry(height, 0);
        EXPECT_EQ(exposure->text(), QLocale().toString(9.0, 'f', 1)) << "the panel shows 9 s";
        EXPECT_EQ(cooldown->currentText(), cooldown->itemText(0));

        f.page->slicePanel()->findChild<QAbstractButton*>(QStringLiteral("sliceButton"))->click();
        ASSERT_TRUE(f.waitForJob(120000));
        const KivoSliceModelWidget::LayerList layers = f.page->slicePanel()->layerInfos();
        ASSERT_TRUE(layers && !layers->isEmpty()) << f.prompts->questions.size();
        const KivoSliceWoker::LayerInfo top = layers->last();
        EXPECT_FLOAT_EQ(top.thickness, 0.125f) << "the job's thickness is the typed one";
        EXPECT_FLOAT_EQ(top.exposure, 9.0f) << "the job's exposure is the one shown";
        EXPECT_FLOAT_EQ(top.cooldown, 2.0f) << "the job's cool-down is Auto's, as shown";
        EXPECT_NE(top.liftHeight, 10) << "the job lifts Auto's height, not the typed 10 mm";
        EXPECT_GT(top.liftHeight, 0);
        const QVector<SliceSegment> used = f.page->pipeline()->sliceSettings().segments;
        ASSERT_EQ(used.size(), 2);
        EXPECT_FLOAT_EQ(used[1].exposure, 9.0f) << "the settings in use are the panel's";
    }
}

// One exposure typed into the upper panel changes the settings in use once and is shown to each
// panel once; nothing comes back as a further proposal, and the job written next holds it.
TEST(KivoLayoutSlice, AnExposureEditReachesThePipelineOnceAndThePanelsOnce)
{
    KivoPrinterTypeMgr::getInstance()->updatePrinterType(QStringLiteral("MORVO PLUS"));
    JobsFixture f;
    ASSERT_NO_FATAL_FAILURE(f.loadFlat(1));
    f.page->button("ToolSlice")->click();
    KivoColorSlider* slider = f.page->colorSlider();
    KivoThicknessConfigWidget* upper = f.page->upperThicknessWidget();
    ASSERT_FALSE(upper->isHidden()) << "the first height selects the upper segment";
    ASSERT_EQ(slider->getSelected(), 1);
    auto* exposure = upper->findChild<KivoLineEdit*>(QStringLiteral("exposureEdit"));
    ASSERT_NE(exposure, nullptr);
    ASSERT_NE(f.page->pipeline()->sliceSettings().segments.value(1).exposure, 8.0f);

    KivoSceneInfoManager::getInstance()->setSceneChanged(false);
    QSignalSpy taken(f.page->pipeline(), &KivoWorkPipeline::sliceSettingsChanged);
    QSignalSpy proposed(upper, &KivoThicknessConfigWidget::changeParameter);
    QSignalSpy upperShown(slider, &KivoColorSlider::changeUpViewParameter);
    QSignalSpy lowerShown(slider, &KivoColorSlider::changeDownViewParameter);
    typeAndReturn(exposure, QStringLiteral("8"));

    ASSERT_EQ(taken.count(), 1) << "one edit, one change of the settings in use";
    const KivoSliceSettings inUse = taken[0][0].value<KivoSliceSettings>();
    ASSERT_EQ(inUse.segments.size(), 2);
    EXPECT_FLOAT_EQ(inUse.segments[1].exposure, 8.0f);
    EXPECT_EQ(proposed.count(), 1) << "the panel shown the value in use proposes nothing back";
    ASSERT_EQ(upperShown.count(), 1) << "the upper panel is shown the value in use once";
    EXPECT_FLOAT_EQ(upperShown[0][0].value<SliceInfo>().exposure, 8.0f);
    EXPECT_EQ(lowerShown.count(), 1) << "and so is the lower one";
    EXPECT_FLOAT_EQ(upper->currentInfo().exposure, 8.0f);
    EXPECT_FLOAT_EQ(slider->getSegmentList().value(1).exposure, 8.0f) << "the slider shows the value in use";
    EXPECT_TRUE(KivoSceneInfoManager::getInstance()->isDirty()) << "a taken change is a change of the project";

    QSignalSpy named(f.page.get(), &KivoLayout::sliceFileNameChanged);
    f.page->slicePanel()->findChild<QAbstractButton*>(QStringLiteral("sliceButton"))->click();
    ASSERT_TRUE(f.waitForJob(120000));
    ASSERT_EQ(named.count(), 1);
    const KivoSliceModelWidget::LayerList layers = f.page->slicePanel()->layerInfos();
    ASSERT_TRUE(layers && layers->size() > 3);
    // Layer 4 is the first above the first three: it opens the edited segment with its own block.
    EXPECT_FLOAT_EQ(jobExposure(named[0][0].toString(), layers->at(3).fileOffset), 8.0f)
        << "the job file holds the edited exposure";
}
