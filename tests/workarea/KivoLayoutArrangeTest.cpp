// Auto Arrange as the user runs it, judged by what the page itself says afterwards: after an
// arrangement that put everything on the plate, the status line names nothing outside the
// printable volume, supports included, whether the supports were there before the arrangement or
// are generated after it (the one-click order).
#include "../../tools/partgen/KivoArrangeRecipe.h"
#include "KivoInstanceRedirection.h"
#include "KivoLayoutTestSupport.h"
#include "KivoOneClickPrintWidget.h"
#include "KivoPositionWin.h"
#include "KivoPrinterPropertyManager.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoProgressBar.h"
#include "KivoTextButton.h"

#include <QPushButton>

using namespace KivoTest;

namespace {

// Two of these, laid flat and turned by a one-click run, fill most of the plate's width: nested
// without room for the supports generated afterwards, the supports end past the edge.
const QVector3D kSupportedBox(80, 57, 10);

// The page's Auto Arrange button, run to its end.
bool autoArrange(JobsFixture& f)
{
    f.page->positionWin()->arrangeButton()->click();
    return f.waitForJob(120000);
}

QStringList warnings(const ScriptedPrompts& prompts)
{
    QStringList texts;
    for (const ScriptedPrompts::Question& q : prompts.questions)
        if (q.kind == QLatin1String("warning"))
            texts << q.text;
    return texts;
}

// Two lifted boxes of `size` side by side in x with room between them, both selected.
void loadTwoLiftedBoxes(JobsFixture& f, const QVector3D& size)
{
    f.loadLifted({writeBox(f.dir.filePath(QStringLiteral("left.stl")), size),
                  writeBox(f.dir.filePath(QStringLiteral("right.stl")), size)});
    f.registry()->selectAllInstances();
}

} // namespace

// Parts may reach the plate's edge. 32 parts of the corpus's kinds, several sets the peer fits
// whole: after each arrangement the page finds nothing outside.
TEST(KivoLayoutArrange, ThirtyTwoArrangedPartsAreAllInsideByThePagesOwnTest)
{
    KivoPrinterTypeMgr::getInstance()->updatePrinterType(QStringLiteral("MORVO PLUS"));
    for (const quint32 seed : {1u, 2u, 3u, 4u, 6u}) {
        JobsFixture f;
        QStringList files;
        for (int i = 0; i < 32; ++i) {
            const QString path = f.dir.filePath(QStringLiteral("p%1.stl").arg(i, 2, 10, QLatin1Char('0')));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(KivoArrangeRecipe::binaryStl(KivoArrangeRecipe::part(seed, i)));
            files << path;
        }
        f.page->loadingFiles(files);
        ASSERT_TRUE(f.waitForJob());
        ASSERT_TRUE(autoArrange(f)) << "seed " << seed;
        EXPECT_TRUE(warnings(*f.prompts).isEmpty())
            << "seed " << seed << ": " << qPrintable(warnings(*f.prompts).join(' '));
        EXPECT_EQ(f.page->volumeReport().toStdString(), "") << "seed " << seed;
    }
}

// Supports generated before the arrangement move with their models and stay on the plate (the
// nesting with their footprint is checked on a crowded plate in KivoModelLayoutTest).
TEST(KivoLayoutArrange, AutoArrangeKeepsExistingSupportsOnThePlate)
{
    KivoPrinterTypeMgr::getInstance()->updatePrinterType(QStringLiteral("MORVO PLUS"));
    JobsFixture f;
    loadTwoLiftedBoxes(f, kSupportedBox);
    ASSERT_TRUE(f.generate());
    for (KivoModelInstance* m : f.registry()->getAllInstances())
        ASSERT_FALSE(f.supports(m)->isEmpty());
    ASSERT_TRUE(autoArrange(f));
    EXPECT_TRUE(warnings(*f.prompts).isEmpty()) << qPrintable(warnings(*f.prompts).join(' '));
    for (KivoModelInstance* m : f.registry()->getAllInstances())
        EXPECT_FALSE(f.supports(m)->isEmpty()) << "the supports moved with their model";
    EXPECT_EQ(f.page->volumeReport().toStdString(), "");
}

// The one-click run arranges first and generates after: the arrangement leaves room for the
// supports to come.
TEST(KivoLayoutArrange, AOneClickRunLeavesTheSupportsItGeneratesOnThePlate)
{
    // The run turns each model by a clock-seeded 10 to 39 degrees; at the widest turns these two
    // boxes with room for their supports no longer fit side by side, which the run says. The turn
    // is fixed so that the test does not depend on the second it runs in.
    KivoInstanceRedirection::setFixedSeed(1);
    struct ClockSeedBack
    {
        ~ClockSeedBack() { KivoInstanceRedirection::setFixedSeed(-1); }
    } clockSeedBack;
    KivoPrinterTypeMgr::getInstance()->updatePrinterType(QStringLiteral("MORVO PLUS"));
    JobsFixture f;
    loadTwoLiftedBoxes(f, kSupportedBox);
    QPushButton* quickPrint = f.page->onePrintPanel()->findChild<QPushButton*>("pushButton_OK");
    ASSERT_NE(quickPrint, nullptr);
    quickPrint->click();
    ASSERT_TRUE(f.waitForJob(240000));
    for (KivoModelInstance* m : f.registry()->getAllInstances())
        EXPECT_FALSE(f.supports(m)->isEmpty()) << "the run generated supports";
    EXPECT_TRUE(warnings(*f.prompts).isEmpty()) << qPrintable(warnings(*f.prompts).join(' '));
    EXPECT_EQ(f.page->volumeReport().toStdString(), "");
}
