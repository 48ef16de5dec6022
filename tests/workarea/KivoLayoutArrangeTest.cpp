// Auto Arrange as the user runs it, judged by what the page itself says afterwards: after an
// arrangement that put everything on the plate, the status line names nothing outside the
// printable volume, supports included, whether the supports were there before the arrangement or
// are generated after it (the one-click order).
#include "../../tools/partgen/KivoArrangeRecipe.h"
#include "KivoGroup.h"
#include "KivoInstanceRedirection.h"
#include "KivoLayoutTestSupport.h"
#include "KivoModelInstance.h"
#include "KivoOneClickPrintWidget.h"
#include "KivoPositionWin.h"
#include "KivoPrinterPropertyManager.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoProgressBar.h"
#include "KivoTestSupport.h"
#include "KivoTextButton.h"
#include "KivoWorkPipeline.h"
#include "ScaleCommand.h"
#include "SupportSnapshot.h"

#include <QMap>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QUndoStack>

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
// supports to come. It generates them with the panel's default sizes and base over the values in
// use, whose switches it keeps.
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
    KivoSupportSettings inUse = f.page->pipeline()->supportSettings();
    inUse.touchPointRadius = 0.6f;
    inUse.headLength = 2.5f;
    inUse.hasConn = false;
    ASSERT_EQ(f.page->pipeline()->setSupportSettings(inUse).toStdString(), "");
    QPushButton* quickPrint = f.page->onePrintPanel()->findChild<QPushButton*>("pushButton_OK");
    ASSERT_NE(quickPrint, nullptr);
    quickPrint->click();
    ASSERT_TRUE(f.waitForJob(240000));
    const KivoSupportSettings defaults = KivoSupportSettings::panelDefaults();
    for (KivoModelInstance* m : f.registry()->getAllInstances()) {
        EXPECT_FALSE(f.supports(m)->isEmpty()) << "the run generated supports";
        const SupportSnapshot::GeneratedSizes sizes = SupportSnapshot::generatedSizes(f.supports(m));
        EXPECT_EQ(SupportSnapshot::GeneratedSizes::text(sizes.touchRadii),
                  SupportSnapshot::number(defaults.touchPointRadius).toStdString())
            << "touch radii";
        EXPECT_EQ(SupportSnapshot::GeneratedSizes::text(sizes.headLengths),
                  SupportSnapshot::number(defaults.headLength).toStdString())
            << "head lengths";
    }
    EXPECT_FALSE(f.page->pipeline()->supportSettings().hasConn) << "the switches in use stay";
    EXPECT_TRUE(warnings(*f.prompts).isEmpty()) << qPrintable(warnings(*f.prompts).join(' '));
    EXPECT_EQ(f.page->volumeReport().toStdString(), "");
}

// Lifted models without supports are nested with the box of supports generated for the nesting
// only: the scene gets none of them, and a cancel, also one while they are being generated,
// leaves every model where it stood.
TEST(KivoLayoutArrange, ArrangingLiftedModelsAddsNoSupportsAndACancelMovesNothing)
{
    KivoPrinterTypeMgr::getInstance()->updatePrinterType(QStringLiteral("MORVO PLUS"));
    for (const bool cancel : {false, true}) {
        const char* run = cancel ? "cancelled" : "to its end";
        JobsFixture f;
        loadTwoLiftedBoxes(f, QVector3D(20, 15, 6));
        QMap<KivoModelInstance*, QVector3D> before;
        for (KivoModelInstance* m : f.registry()->getAllInstances())
            before.insert(m, m->getPosition());
        KivoTextButton* arrange = f.page->positionWin()->arrangeButton();
        const int steps = f.page->undoStack()->index();
        arrange->click();
        if (cancel) {
            ASSERT_EQ(arrange->text(), QStringLiteral("Cancel Arrange"));
            arrange->click();
        }
        ASSERT_TRUE(f.waitForJob(120000)) << run;
        int moved = 0;
        for (KivoModelInstance* m : f.registry()->getAllInstances()) {
            EXPECT_TRUE(f.supports(m)->isEmpty()) << run;
            moved += m->getPosition() != before.value(m) ? 1 : 0;
        }
        EXPECT_EQ(moved, cancel ? 0 : 2) << run;
        if (!cancel) {
            EXPECT_EQ(f.page->undoStack()->index(), steps + 1) << "the arrangement is one step";
        }
        EXPECT_EQ(arrange->text(), QStringLiteral("Auto Arrange")) << run;
    }
}

namespace {

// A plate of lifted corpus-kind parts, all selected.
void loadLiftedParts(JobsFixture& f, quint32 seed, int count)
{
    QStringList files;
    for (int i = 0; i < count; ++i) {
        const QString path = f.dir.filePath(QStringLiteral("p%1.stl").arg(i, 2, 10, QLatin1Char('0')));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(KivoArrangeRecipe::binaryStl(KivoArrangeRecipe::part(seed, i)));
        files << path;
    }
    f.loadLifted(files);
    f.registry()->selectAllInstances();
}

// The smallest gap between the boxes of two models' supports, in mm (negative when two overlap).
// The nesting keeps whole outlines, supports included, the spacing apart; the support boxes lie
// inside those outlines.
double smallestSupportGap(JobsFixture& f, QString* between)
{
    QVector<QPair<KivoModelInstance*, KivoBoundingBoxf>> boxes;
    for (KivoModelInstance* m : f.registry()->getAllInstances()) {
        QSharedPointer<KivoGroup> group;
        KivoSupportListPtr list;
        f.registry()->getInstanceSupportInfo(m, group, list);
        if (group && group->getBoundingBox().isValid())
            boxes.append({m, group->getBoundingBox()});
    }
    double smallest = 1e9;
    for (int i = 0; i < boxes.size(); ++i) {
        for (int j = i + 1; j < boxes.size(); ++j) {
            const KivoBoundingBoxf& a = boxes[i].second;
            const KivoBoundingBoxf& b = boxes[j].second;
            const double dx = std::max(b.min.x() - a.max.x(), a.min.x() - b.max.x());
            const double dy = std::max(b.min.y() - a.max.y(), a.min.y() - b.max.y());
            const double gap = std::max(dx, dy);
            if (gap < smallest) {
                smallest = gap;
                *between = QStringLiteral("models %1 and %2").arg(i).arg(j);
            }
        }
    }
    return smallest;
}

// The models whose supports the page names outside the printable volume while it does not name
// the model itself: supports past the plate under a model on it.
QStringList supportsPastTheirModel(const QString& report)
{
    QStringList past;
    const QRegularExpression entry(QStringLiteral("supports of (\\S+) \\("));
    for (auto it = entry.globalMatch(report); it.hasNext();) {
        const QString model = it.next().captured(1);
        if (!report.contains(
                QRegularExpression(QStringLiteral("(: |; )%1 \\(").arg(QRegularExpression::escape(model)))))
            past << model;
    }
    return past;
}

} // namespace

// The models the page names outside the printable volume (their supports aside).
int modelsNamedOutside(const QString& report)
{
    QSet<QString> outside;
    const QRegularExpression entry(QStringLiteral("(?:^|: |; )(\\S+) \\("));
    for (auto it = entry.globalMatch(report); it.hasNext();)
        outside.insert(it.next().captured(1));
    return outside.size();
}

// A full plate with real supports, both ways round: supports generated, then Auto Arrange (a move
// rebuilds each base, and the nesting must keep the outline it will have), and Auto Arrange of
// lifted parts, then supports generated by hand (the nesting keeps the room the supports to come
// will take, and a model it has no room for is placed beside the plate and said so). Either way
// round no support ends past the plate under a model on it, the boxes of the supports keep the
// spacing (arranged first: the supports generated after the move take the box the nesting kept
// for them), every model is on the plate where they all fit, and arranging first puts as many
// on it as generating first.
TEST(KivoLayoutArrange, AFullPlateWithGeneratedSupportsStaysOnThePlateAndKeepsTheSpacing)
{
    KivoPrinterTypeMgr::getInstance()->updatePrinterType(QStringLiteral("MORVO PLUS"));
    struct Case
    {
        int parts;
        quint32 seed;
        // Models on the plate generated first: 28 and 34 parts are more than it holds.
        int onPlate;
    };
    for (const Case& c : {Case{24, 1, 24}, Case{24, 3, 24}, Case{28, 1, 27}, Case{34, 1, 28}}) {
        // Models on the plate afterwards, generated first and arranged first.
        int onPlate[2] = {0, 0};
        for (const bool generateFirst : {true, false}) {
            const std::string run = std::string(generateFirst ? "generated, arranged" : "arranged, generated") + ", "
                + std::to_string(c.parts) + " parts, seed " + std::to_string(c.seed);
            JobsFixture f;
            loadLiftedParts(f, c.seed, c.parts);
            if (generateFirst) {
                ASSERT_TRUE(f.generate()) << run;
            }
            ASSERT_TRUE(autoArrange(f)) << run;
            if (!generateFirst) {
                f.registry()->selectAllInstances();
                ASSERT_TRUE(f.generate()) << run;
            }
            const QString report = f.page->volumeReport();
            EXPECT_EQ(supportsPastTheirModel(report).join(' ').toStdString(), "") << run << ": " << qPrintable(report);
            onPlate[generateFirst ? 0 : 1] = f.registry()->getAllInstances().size() - modelsNamedOutside(report);
            QString between;
            EXPECT_GE(smallestSupportGap(f, &between), 2.0 - 0.01) << run << ": " << qPrintable(between);
            if (c.parts > c.onPlate)
                continue;
            EXPECT_TRUE(warnings(*f.prompts).isEmpty()) << run << ": " << qPrintable(warnings(*f.prompts).join(' '));
            EXPECT_EQ(report.toStdString(), "") << run;
        }
        const std::string set = std::to_string(c.parts) + " parts, seed " + std::to_string(c.seed);
        EXPECT_EQ(onPlate[0], c.onPlate) << set << ", generated first";
        EXPECT_GE(onPlate[1], onPlate[0]) << set << ": arranged first, as many on the plate as generated first";
    }
}

namespace {

// `count` lifted copies of the corpus scans, each scaled to 28 mm at its longest side and loaded
// as the user loads files, all selected.
void loadLiftedScans(JobsFixture& f, int count)
{
    const QStringList scans = {QStringLiteral("spot.obj"), QStringLiteral("cow.obj"), QStringLiteral("homer.obj"),
                               QStringLiteral("rocker-arm.obj")};
    QStringList files;
    for (int i = 0; i < count; ++i)
        files << corpusDir() + QStringLiteral("/obj/") + scans[i % scans.size()];
    f.page->loadingFiles(files);
    ASSERT_TRUE(f.waitForJob());
    for (KivoModelInstance* m : f.registry()->getAllInstances()) {
        f.registry()->selectInstances(QVector<KivoModelInstance*>{m});
        const KivoBoundingBoxf box = m->getBoundingBox();
        const QVector3D size = box.max - box.min;
        ScaleCommand scale;
        scale.kind = size.x() >= size.y() && size.x() >= size.z() ? 0 : (size.y() >= size.z() ? 1 : 2);
        scale.value = 28.0f;
        f.registry()->updateScale(scale);
        const KivoBoundingBoxf scaled = m->getBoundingBox();
        MoveCommand lift;
        lift.position = QVector3D((scaled.min.x() + scaled.max.x()) / 2, (scaled.min.y() + scaled.max.y()) / 2, 5);
        f.registry()->updateMove(lift);
    }
    f.registry()->selectAllInstances();
}

} // namespace

// Scans arranged before their supports are generated keep the spacing: generation is not the
// same wherever a model stands, and a corpus scan nested with the box of supports generated
// where it was loaded got 3.5 mm more past its side where the nesting put it (two support boxes
// overlapped by 1.5 mm). 24 scans of 28 mm are the smallest set here that showed it.
TEST(KivoLayoutArrange, ScansArrangedBeforeTheirSupportsKeepTheSpacing)
{
    KivoPrinterTypeMgr::getInstance()->updatePrinterType(QStringLiteral("MORVO PLUS"));
    const int count = 24;
    JobsFixture f;
    ASSERT_NO_FATAL_FAILURE(loadLiftedScans(f, count));
    ASSERT_EQ(f.registry()->getAllInstances().size(), count);
    ASSERT_TRUE(autoArrange(f));
    f.registry()->selectAllInstances();
    ASSERT_TRUE(f.generate());
    for (KivoModelInstance* m : f.registry()->getAllInstances())
        ASSERT_FALSE(f.supports(m)->isEmpty()) << "every scan stands on supports";
    EXPECT_TRUE(warnings(*f.prompts).isEmpty()) << qPrintable(warnings(*f.prompts).join(' '));
    EXPECT_EQ(f.page->volumeReport().toStdString(), "") << "every scan and its supports on the plate";
    QString between;
    EXPECT_GE(smallestSupportGap(f, &between), 2.0 - 0.01) << qPrintable(between);
}
