// The command-line print after a load: the resin type and thickness check by both slice-parameter
// panels, the refusal that closes the main window, the print after slicing with `useparam`; and
// the placement of the two panels beside the colour slider's handle.
#include "KivoColorSlider.h"
#include "KivoLayoutTestSupport.h"
#include "KivoWorkAreaStandins.h"
#include "KivoWorldView.h"

#include <QTemporaryDir>

using namespace KivoTest;

TEST(KivoLayoutPrint, CommandLinePrintIsCheckedByBothPanelsBeforeSlicing)
{
    struct Case
    {
        const char* name;
        const char* upperError;
        const char* lowerError;
        const char* shown;
    };
    const Case cases[] = {{"both accept", "", "", nullptr},
                          {"upper refuses", "bad resin", "bad layer", "bad resin"},
                          {"lower refuses", "", "bad layer", "bad layer"}};
    for (const Case& c : cases) {
        QTemporaryDir dir;
        PageFixture f;
        f.page->upperThicknessWidget()->setValidationError(QLatin1String(c.upperError));
        f.page->lowerThicknessWidget()->setValidationError(QLatin1String(c.lowerError));
        QSignalSpy slicing(f.page.get(), &KivoLayout::slicingModel);
        QSignalSpy closing(f.page.get(), &KivoLayout::closeMainWindow);
        QSignalSpy modes(f.page.get(), &KivoLayout::operationModeChanged);
        f.page->loadingFiles({writeBox(dir.filePath("a.stl"), QVector3D(10, 10, 10))}, true, "Standard", "0.05");
        if (c.shown) {
            ASSERT_TRUE(f.waitForJob()) << c.name;
            EXPECT_EQ(slicing.size(), 0) << c.name;
            EXPECT_EQ(closing.size(), 1) << c.name;
            ASSERT_FALSE(f.prompts->questions.isEmpty()) << c.name;
            const ScriptedPrompts::Question& q = f.prompts->questions.last();
            EXPECT_EQ(q.kind, QStringLiteral("error")) << c.name;
            EXPECT_EQ(q.title, QStringLiteral("Error")) << c.name;
            EXPECT_EQ(q.text, QLatin1String(c.shown)) << c.name;
            EXPECT_EQ(q.parent, nullptr) << c.name;
        } else {
            ASSERT_TRUE(slicing.wait(60000)) << c.name;
            EXPECT_EQ(closing.size(), 0) << c.name;
            ASSERT_TRUE(f.waitForJob(60000)) << c.name;
        }
        EXPECT_EQ(f.page->upperThicknessWidget()->checked(), QStringList{"Standard/0.05"}) << c.name;
        EXPECT_EQ(f.page->lowerThicknessWidget()->checked(), QStringList{"Standard/0.05"}) << c.name;
        ASSERT_FALSE(modes.isEmpty());
        EXPECT_EQ(modes.last()[0].toInt(), 7) << c.name << ": the print switches to slicing first";
    }
}

TEST(KivoLayoutPrint, UseparamLoadsLaterAndPrintsAfterSlicing)
{
    QTemporaryDir dir;
    PageFixture f;
    QSignalSpy reads(f.page.get(), &KivoLayout::readModelFiles);
    QSignalSpy prints(f.page.get(), &KivoLayout::startPrint);
    f.page->loadingFiles({writeBox(dir.filePath("a.stl"), QVector3D(10, 10, 10))}, true, "Standard", "0.05", false,
                         true);
    EXPECT_EQ(reads.size(), 0) << "the load waits";
    ASSERT_TRUE(reads.wait(10000));
    EXPECT_TRUE(f.page->slicePanel()->autoPrint());
    ASSERT_TRUE(f.waitForJob(60000)) << "load";
    if (prints.isEmpty())
        ASSERT_TRUE(f.waitForJob(60000)) << "slicing";
    ASSERT_EQ(prints.size(), 1);
    EXPECT_EQ(prints[0][0].toInt(), 0) << "not a one-click print";
}

TEST(KivoLayoutPrint, SliceParameterPanelsFollowTheHandle)
{
    PageFixture f;
    KivoWorldView* view = f.page->worldView();
    view->setFixedSize(800, 600);
    KivoColorSlider* slider = f.page->colorSlider();
    slider->setGeometry(745, 100, 40, 400);
    KivoThicknessPanelStandin* upper = f.page->upperThicknessWidget();
    KivoThicknessPanelStandin* lower = f.page->lowerThicknessWidget();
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
    for (const Case& c : cases) {
        f.page->onHandlePositionChanged(c.handle);
        EXPECT_EQ(upper->pos(), QPoint(800 - 57 - 200, c.top)) << c.handle;
        EXPECT_EQ(lower->pos(), QPoint(800 - 57 - 200, c.top + 120)) << c.handle;
    }
    upper->setFixedSize(200, 100);
    f.page->onThicknessWidgetSizeChanged();
    EXPECT_EQ(upper->pos(), QPoint(543, 0)) << "the last handle height is used again";
    EXPECT_EQ(lower->pos(), QPoint(543, 100));
}
