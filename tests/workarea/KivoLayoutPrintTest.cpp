// The command-line print after a load: the resin type and thickness check by both slice-parameter
// panels, the refusal that closes the main window, the print after slicing with `useparam`; and
// the placement of the two panels beside the colour slider's handle.
#include "KivoColorSlider.h"
#include "KivoLayoutTestSupport.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoSliceModelWidget.h"
#include "KivoThicknessConfigWidget.h"
#include "KivoWorkPipeline.h"
#include "KivoWorldView.h"
#include "SliceSegment.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QTemporaryDir>
#include <QTest>

using namespace KivoTest;

// Each case builds its own folder, page and spies, so the counts belong to that case alone. A
// refused case is followed to its error box and close request, an accepted one through slicing to
// the panels, the slider and the settings in use.
TEST(KivoLayoutPrint, CommandLinePrintIsCheckedByBothPanelsBeforeSlicing)
{
    struct Case
    {
        const char* resin;
        const char* thickness;
        // Null when the print is expected to go on to slicing; otherwise the exact text of the
        // error box. The loop picks its branch by this field.
        const char* shown;
    };
    // Resin names are matched as written; the thickness must be one of the resin's own entries.
    const Case cases[] = {{"kABS WHITE", "0.05", nullptr},
                          {"kabs white", "0.05", "Unknown Resin Type: kabs white ."},
                          {"kABS WHITE", "0.050", "Unknown Thickness: 0.050 ."}};
    for (const Case& c : cases) {
        const std::string name = QString("%1 / %2").arg(c.resin, c.thickness).toStdString();
        // The printer type is held by a shared manager, so it is set before the fixture builds its
        // page.
        KivoPrinterTypeMgr::getInstance()->updatePrinterType(QStringLiteral("MORVO PLUS"));
        QTemporaryDir dir;
        PageFixture f;
        QSignalSpy slicing(f.page.get(), &KivoLayout::slicingModel);
        QSignalSpy closing(f.page.get(), &KivoLayout::closeMainWindow);
        QSignalSpy modes(f.page.get(), &KivoLayout::operationModeChanged);
        // Resin and thickness are handed over as text. That is why "0.050" can be refused although
        // it equals 0.05 as a number.
        f.page->loadingFiles({writeBox(dir.filePath("a.stl"), QVector3D(10, 10, 10))}, true, c.resin, c.thickness);
        if (c.shown) {
            ASSERT_TRUE(f.waitForJob()) << name;
            EXPECT_EQ(slicing.size(), 0) << name;
            // The close follows the job's end.
            EXPECT_TRUE(!closing.isEmpty() || closing.wait(5000)) << name;
            EXPECT_EQ(closing.size(), 1) << name;
            ASSERT_FALSE(f.prompts->questions.isEmpty()) << name;
            const ScriptedPrompts::Question& q = f.prompts->questions.last();
            EXPECT_EQ(q.kind, QStringLiteral("error")) << name;
            EXPECT_EQ(q.title, QStringLiteral("Error")) << name;
            EXPECT_EQ(q.text, QLatin1String(c.shown)) << name;
            EXPECT_EQ(q.parent, nullptr) << name;
        } else {
            // wait() counts only signals that arrive while it runs the event loop, so this also
            // requires that slicing does not start inside loadingFiles itself.
            ASSERT_TRUE(slicing.wait(60000)) << name;
            EXPECT_EQ(closing.size(), 0) << name;
            ASSERT_TRUE(f.waitForJob(60000)) << name;
            for (KivoThicknessConfigWidget* panel : {f.page->upperThicknessWidget(), f.page->lowerThicknessWidget()}) {
                // findChild looks the box up by object name and returns null if there is none, so
                // renaming resinBox would crash this test instead of failing it.
                EXPECT_EQ(panel->findChild<QComboBox*>("resinBox")->currentText(), QLatin1String(c.resin)) << name;
                EXPECT_DOUBLE_EQ(panel->currentInfo().thickness, 0.05) << name;
            }
            const QVector<SliceSegment> segments = f.page->colorSlider()->getSegmentList();
            ASSERT_FALSE(segments.isEmpty()) << name;
            // Segments carry a resin id, not a name. The upper panel's id serves as the reference,
            // its name having just been checked.
            const int resinId = f.page->upperThicknessWidget()->currentInfo().resinId;
            for (const SliceSegment& segment : segments)
                EXPECT_EQ(segment.resinType, resinId) << name << ": the slider follows the panels";
            for (const SliceSegment& segment : f.page->pipeline()->sliceSettings().segments) {
                EXPECT_EQ(segment.resinType, resinId) << name << ": the settings in use";
                EXPECT_DOUBLE_EQ(segment.thickness, 0.05) << name << ": the settings in use";
            }
            ASSERT_FALSE(modes.isEmpty());
            EXPECT_EQ(modes.last()[0].toInt(), 7) << name << ": the print switches to slicing";
        }
    }
}

// The main window asks whether to save when it closes; a save answered there must find the page
// free, so the refusal's close may only come once the load's job has ended.
TEST(KivoLayoutPrint, RefusedCommandLinePrintClosesOnlyAfterTheLoadEnds)
{
    // Stands in for the main window. It samples the page's state inside the close event, because a
    // check made after the wait could miss a job that ended in between.
    class Host : public QWidget
    {
    public:
        bool closed = false;
        // Starts as true so that the final check passes only if a close event ran and found the
        // page idle.
        bool busyWhenClosed = true;
        KivoLayout* page = nullptr;

    protected:
        void closeEvent(QCloseEvent* event) override
        {
            closed = true;
            busyWhenClosed = page->isBusy();
            QWidget::closeEvent(event);
        }
    };
    KivoPrinterTypeMgr::getInstance()->updatePrinterType(QStringLiteral("MORVO PLUS"));
    QTemporaryDir dir;
    Host host;
    PageFixture f;
    host.page = f.page.get();
    // No signal is connected to the host, so being the page's parent is the link through which the
    // close reaches it.
    f.page->setParent(&host);
    host.show();
    f.page->loadingFiles({writeBox(dir.filePath("a.stl"), QVector3D(10, 10, 10))}, true, "kabs white", "0.05");
    ASSERT_TRUE(QTest::qWaitFor([&] { return host.closed; }, 30000)) << "the refused print closes the window";
    EXPECT_FALSE(host.busyWhenClosed) << "the load's job has ended when the window closes";
    // The fixture owns the page and a parent widget deletes its children, so the page is detached
    // to leave it one owner.
    f.page->setParent(nullptr);
}

TEST(KivoLayoutPrint, UseparamLoadsLaterAndPrintsAfterSlicing)
{
    KivoPrinterTypeMgr::getInstance()->updatePrinterType(QStringLiteral("MORVO PLUS"));
    QTemporaryDir dir;
    PageFixture f;
    QSignalSpy reads(f.page.get(), &KivoLayout::readModelFiles);
    QSignalSpy prints(f.page.get(), &KivoLayout::startPrint);
    // The final true selects the `useparam` path, in which the read is requested after this call
    // has returned.
    f.page->loadingFiles({writeBox(dir.filePath("a.stl"), QVector3D(10, 10, 10))}, true, "kABS WHITE", "0.05", false,
                         true);
    EXPECT_EQ(reads.size(), 0) << "the load waits";
    ASSERT_TRUE(reads.wait(10000));
    EXPECT_TRUE(f.page->slicePanel()->findChild<QCheckBox*>("autoPrintBox")->isChecked());
    ASSERT_TRUE(f.waitForJob(60000)) << "load";
    // The first wait may already have covered the slicing as well. Once a print has been requested
    // there may be no job left to wait for, so the second wait is skipped.
    if (prints.isEmpty()) {
        ASSERT_TRUE(f.waitForJob(60000)) << "slicing";
    }
    ASSERT_EQ(prints.size(), 1);
    EXPECT_EQ(prints[0][0].toInt(), 0) << "not a one-click print";
}

TEST(KivoLayoutPrint, SliceParameterPanelsFollowTheHandle)
{
    PageFixture f;
    KivoWorldView* view = f.page->worldView();
    // Sizes and positions are fixed here because the expected coordinates below are computed from
    // them.
    view->setFixedSize(800, 600);
    KivoColorSlider* slider = f.page->colorSlider();
    slider->setGeometry(745, 100, 40, 400);
    KivoThicknessConfigWidget* upper = f.page->upperThicknessWidget();
    KivoThicknessConfigWidget* lower = f.page->lowerThicknessWidget();
    upper->setFixedSize(200, 120);
    lower->setFixedSize(200, 80);
    struct Case
    {
        int handle;
        int top;
    };
    // y = 100 + handle in the view: room below (top y - 120), none below (600 - 10 - 200), and a
    // negative top (-5).
    const Case cases[] = {{200, 180}, {450, 390}, {0, -5}};
    // Handle 200 gives y = 300, so the upper panel starts at 300 - 120 = 180 and the lower one at
    // 300: they meet at the handle. Handle 450 gives 550, and 550 + 80 passes the limit of 590, so
    // the top becomes 590 - 200 = 390. Handle 0 gives 100 - 120 = -20, which is replaced by -5.
    for (const Case& c : cases) {
        f.page->onHandlePositionChanged(c.handle);
        // 800 - 57 - 200 = 543, so the panels end at 743, two pixels left of the slider at 745.
        EXPECT_EQ(upper->pos(), QPoint(800 - 57 - 200, c.top)) << c.handle;
        EXPECT_EQ(lower->pos(), QPoint(800 - 57 - 200, c.top + 120)) << c.handle;
    }
    upper->setFixedSize(200, 100);
    // No handle value is passed, so the page must remember 0 from the last case: 100 + 0 - 100 =
    // 0, which is not negative and stays as it is.
    f.page->onThicknessWidgetSizeChanged();
    EXPECT_EQ(upper->pos(), QPoint(543, 0)) << "the last handle height is used again";
    EXPECT_EQ(lower->pos(), QPoint(543, 100));
}
