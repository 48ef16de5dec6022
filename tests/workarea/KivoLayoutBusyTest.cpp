// While a job runs on the worker thread it reads the scene: every request that would change the
// scene or the undo stack (hot keys, menu row, model-list codes, drops, the context menu, the
// main window's calls) is refused until the job's end has been handled. Each request is made
// right after a real run was queued, before the page can hear of the run's end.
#include "KivoLayoutTestSupport.h"
#include "KivoModelManager.h"
#include "KivoPositionWin.h"
#include "KivoSliceModelWidget.h"
#include "KivoTextButton.h"
#include "KivoWorkPipeline.h"
#include "KivoWorldView.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QDropEvent>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

using namespace KivoTest;

namespace {

// What a request could change: the models and where they stand, the selection, the undo stack,
// the scene name and the tool.
struct SceneState
{
    // Compared as pointers and in the registry's order, so a removed, added or reordered model
    // counts as a change even if the number of models stays the same.
    QVector<KivoModelInstance*> models;
    QVector<QVector3D> positions;
    QVector<KivoModelInstance*> selected;
    // Index and count are both kept because an undo moves only the index: two steps with one
    // undone give index 1 and count 2, while a count alone would still read 2.
    int undoIndex = 0;
    int undoCount = 0;
    QString sceneName;
    int mode = 0;

    // EXPECT_EQ relies on this comparison, so a field added to the struct is checked only once it
    // is added here too. Positions are compared exactly, without a tolerance, since a refused
    // request must not move a model at all.
    bool operator==(const SceneState& o) const
    {
        return models == o.models && positions == o.positions && selected == o.selected && undoIndex == o.undoIndex
            && undoCount == o.undoCount && sceneName == o.sceneName && mode == o.mode;
    }
};

// Takes a snapshot by value, so later moves do not alter an earlier result. The model pointers are
// followed here to read the positions, but comparing two snapshots no longer touches the models.
SceneState stateOf(JobsFixture& f)
{
    SceneState s;
    s.models = f.registry()->getAllInstances();
    for (KivoModelInstance* m : s.models)
        s.positions << m->getPosition();
    s.selected = f.registry()->getSelectedInstance();
    s.undoIndex = f.page->undoStack()->index();
    s.undoCount = f.page->undoStack()->count();
    s.sceneName = f.registry()->getSceneName();
    s.mode = f.page->operationMode();
    return s;
}

struct Request
{
    const char* name;
    std::function<void(JobsFixture&)> make;
};

// Sends the code to the page's handler for it, applied to all models: 0 to 8 go to the operations,
// 9 and 10 to the selection. The split at 9 has to agree with the range of codes that
// sceneRequests() runs through.
void modelListCode(JobsFixture& f, int code)
{
    const QVector<KivoModelInstance*> all = f.registry()->getAllInstances();
    if (code >= 9)
        f.page->procSelectOrNotSelectInstance(all, code);
    else
        f.page->procOpereteModelInstances(all, code);
}

// Every request a user (or the main window) can make that changes the scene or the undo stack.
QVector<Request> sceneRequests()
{
    // The requests run after this function has returned, so the lambdas capture by value; a
    // reference to this local would dangle by then.
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    QVector<Request> requests = {
        {"Ctrl+N answered No",
         [ctrl](JobsFixture& f) {
             // The answer is set before the key is pressed. A New that was not refused could then
             // get past its question and do its work, and the comparison of the scene states would
             // notice it.
             f.prompts->choiseAnswers = {2};
             pressKey(Qt::Key_N, ctrl);
         }},
        {"Ctrl+Z", [ctrl](JobsFixture&) { pressKey(Qt::Key_Z, ctrl); }},
        {"Ctrl+Y", [ctrl](JobsFixture&) { pressKey(Qt::Key_Y, ctrl); }},
        {"Ctrl+A", [ctrl](JobsFixture&) { pressKey(Qt::Key_A, ctrl); }},
        {"Ctrl+Shift+A", [ctrl](JobsFixture&) { pressKey(Qt::Key_A, ctrl | Qt::ShiftModifier); }},
        {"Ctrl+S",
         [ctrl](JobsFixture& f) {
             f.prompts->saveAnswers = QStringList{f.dir.filePath(QStringLiteral("busy.kivo"))};
             pressKey(Qt::Key_S, ctrl);
         }},
        {"Ctrl+O",
         [ctrl](JobsFixture& f) {
             f.prompts->openAnswer = QStringList{f.dir.filePath(QStringLiteral("m0.stl"))};
             pressKey(Qt::Key_O, ctrl);
         }},
        {"Delete", [](JobsFixture&) { pressKey(Qt::Key_Delete); }},
        {"G", [](JobsFixture&) { pressKey(Qt::Key_G); }},
        {"L", [](JobsFixture&) { pressKey(Qt::Key_L); }},
        {"M", [](JobsFixture&) { pressKey(Qt::Key_M); }},
        {"R", [](JobsFixture&) { pressKey(Qt::Key_R); }},
        {"S", [](JobsFixture&) { pressKey(Qt::Key_S); }},
        {"U", [](JobsFixture&) { pressKey(Qt::Key_U); }},
        {"undo and redo buttons",
         [](JobsFixture& f) {
             f.page->on_undobtn_clicked();
             f.page->on_redobtn_clicked();
         }},
        {"menu row",
         [](JobsFixture& f) {
             f.prompts->choiseAnswers = {2};
             f.prompts->saveAnswers = QStringList{f.dir.filePath(QStringLiteral("menu.kivo"))};
             // click() does nothing on a disabled button, so this entry holds whether the row is
             // disabled or its slots refuse. The next entry calls the page's methods directly and
             // so tests the refusal without the buttons in between.
             for (const char* name : {"MenuNew", "MenuSave", "MenuSaveAs", "ExportSTL", "MenuUndo", "MenuRedo"})
                 f.page->button(QLatin1String(name))->click();
         }},
        {"New, Save, Save As and Export STL called directly",
         [](JobsFixture& f) {
             f.prompts->choiseAnswers = {2};
             f.page->sceneCreate(false);
             f.prompts->saveAnswers =
                 QStringList{f.dir.filePath(QStringLiteral("a.kivo")), f.dir.filePath(QStringLiteral("b.kivo")),
                             f.dir.filePath(QStringLiteral("c.stl"))};
             f.page->sceneSave();
             f.page->sceneSaveAs();
             f.page->exportSTL();
         }},
        {"drop",
         [](JobsFixture& f) {
             // The event does not own its mime data. The pointer is declared first so that the
             // data is destroyed after the event that refers to it.
             std::unique_ptr<QMimeData> data(urlData({f.dir.filePath(QStringLiteral("m0.stl"))}));
             QDropEvent drop(QPointF(5, 5), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
             deliver(*f.page, &drop);
         }},
        {"context menu",
         [](JobsFixture& f) {
             // A menu that opened would be closed at once; its being shown is the failure.
             auto shown = std::make_shared<bool>(false);
             // The timer can fire only inside an event loop. A menu run modally would supply one
             // before the call below returns; a refused request returns first and the timer fires
             // later, when this lambda's locals are gone. That is why the flag is shared and
             // captured by value.
             QTimer::singleShot(0, [shown] {
                 if (QWidget* menu = QApplication::activePopupWidget()) {
                     *shown = true;
                     menu->close();
                 }
             });
             f.page->on_Rightbtn_clicked(QPoint(100, 100));
             EXPECT_FALSE(*shown) << "the context menu of a busy page";
         }},
        {"an open request from the main window",
         [](JobsFixture& f) { f.page->loadingFiles({f.dir.filePath(QStringLiteral("m0.stl"))}); }},
        {"a clear from the library page", [](JobsFixture& f) { f.page->sceneClear(); }},
        {"a click in the view",
         [](JobsFixture& f) {
             QTest::mouseClick(f.page->worldView(), Qt::LeftButton, Qt::NoModifier,
                               f.page->worldView()->rect().center());
         }},
        {"Generate, Auto Arrange and Quick Print requests",
         [](JobsFixture& f) {
             f.page->onContextConstructed();
             f.page->startAutoArrange();
             f.page->oneClickPrintStart();
         }},
    };
    // Each lambda captures its own copy of the code, which gives eleven requests, 0 to 10. They
    // share one name, so a failure message does not tell which code it was.
    for (int code = 0; code <= 10; ++code)
        requests.append({"a model-list code", [code](JobsFixture& f) { modelListCode(f, code); }});
    return requests;
}

// Makes every request while the run started by `start` is under way, then lets the run end.
void requestEverythingDuring(JobsFixture& f, const char* run, const std::function<void()>& start,
                             const std::function<bool()>& waitForEnd)
{
    // Drops whatever was asked while the fixture was being set up, so that the check at the end
    // sees only the questions raised from here on.
    f.prompts->questions.clear();
    start();
    // A failed ASSERT leaves only this helper, not the test that called it; the checks after the
    // call in the test still run.
    ASSERT_TRUE(f.page->isBusy()) << run;
    // Taken after the start and not before it, because what the start itself does to the undo
    // stack or the tool belongs to the run and must not be blamed on the first request.
    const SceneState before = stateOf(f);
    for (const Request& request : sceneRequests()) {
        request.make(f);
        EXPECT_EQ(stateOf(f), before) << run << ": " << request.name << " changed the scene";
        // Guards the loop itself: if a request ended or cancelled the run, the remaining ones
        // would be made on an idle page and would prove nothing.
        EXPECT_TRUE(f.page->isBusy()) << run << ": " << request.name;
    }
    // A request may also be refused silently, so an empty list passes. What fails is a question
    // with another text, for instance a save dialog that opened.
    for (const ScriptedPrompts::Question& q : f.prompts->questions)
        EXPECT_EQ(q.text, QStringLiteral("Kivo desktop is busy, try again later."))
            << run << ": only the busy warning is shown, not " << q.kind.toStdString() << " " << q.title.toStdString();
    ASSERT_TRUE(waitForEnd()) << run;
    EXPECT_FALSE(f.page->isBusy()) << run;
    // Only the list of models is compared with the snapshot here, since the run's own result may
    // rightly move models or add an undo step.
    EXPECT_EQ(f.registry()->getAllInstances(), before.models) << run;
}

} // namespace

TEST(KivoLayoutBusy, NothingChangesTheSceneDuringARealGenerationRun)
{
    JobsFixture f;
    f.load(2);
    f.page->show();
    const QVector<KivoModelInstance*> m = f.registry()->getAllInstances();
    f.registry()->selectInstances(QVector<KivoModelInstance*>{m[0]});
    const int steps = f.page->undoStack()->count();
    // Connected before the run starts, because the helper waits on this same spy through the last
    // lambda and the count below has to cover the whole run.
    QSignalSpy ended(f.page.get(), &KivoLayout::supportGenerationEnded);
    requestEverythingDuring(
        f, "generation", [&] { ASSERT_TRUE(f.clickGenerate()); }, [&] { return ended.wait(120000); });
    ASSERT_EQ(ended.count(), 1);
    EXPECT_FALSE(ended[0][0].toBool()) << "the run ended normally";
    EXPECT_FALSE(f.supports(m[0])->isEmpty());
    // The stack holds at most 8 steps and drops the oldest beyond that. From 2 steps the run leads
    // to 3, from 8 it stays at 8.
    EXPECT_EQ(f.page->undoStack()->count(), std::min(steps + 1, 8)) << "the run's own step, nothing else";
}

TEST(KivoLayoutBusy, NothingChangesTheSceneDuringARealSlicingRun)
{
    JobsFixture f;
    f.loadFlat(2);
    f.page->show();
    f.page->button("ToolSlice")->click();
    ASSERT_EQ(f.page->operationMode(), 7);
    auto* slice = f.page->slicePanel()->findChild<QAbstractButton*>(QStringLiteral("sliceButton"));
    ASSERT_NE(slice, nullptr);
    QSignalSpy named(f.page.get(), &KivoLayout::sliceFileNameChanged);
    requestEverythingDuring(
        f, "slicing", [&] { slice->click(); }, [&] { return f.waitForJob(120000); });
    EXPECT_EQ(named.count(), 1) << "the run wrote its job";
    EXPECT_FALSE(f.page->slicePanel()->isSliceDirty());
}

TEST(KivoLayoutBusy, NothingChangesTheSceneDuringARealArrangementWhileItsCancelStaysAtHand)
{
    JobsFixture f;
    f.load(3);
    f.page->resize(1200, 800);
    f.page->show();
    f.page->button("ToolMove")->click();
    KivoPositionWin* panel = f.page->positionWin();
    KivoTextButton* arrange = panel->arrangeButton();
    requestEverythingDuring(
        f, "arrangement",
        [&] {
            arrange->click();
            // The view stays enabled for the panel's cancel; its own clicks are not taken.
            EXPECT_TRUE(arrange->isEnabled());
            EXPECT_FALSE(panel->spacingField()->isEnabled());
            EXPECT_FALSE(panel->xField()->isEnabled());
        },
        [&] { return f.waitForJob(120000); });
    EXPECT_EQ(arrange->text(), QStringLiteral("Auto Arrange"));
    EXPECT_TRUE(panel->spacingField()->isEnabled());
    EXPECT_TRUE(f.page->button("ToolOpen")->isEnabled());
}

// The page's start of slicing once drove the pipeline's slicing step itself, past the one-run
// rule: during a load it turned the load into a slicing run. It is a request like the others.
TEST(KivoLayoutBusy, TheFormerSlicingStepIsRefusedDuringALoad)
{
    JobsFixture f;
    QSignalSpy sliceAsked(f.page.get(), &KivoLayout::slicingModel);
    // The call returns with the load still under way, and nothing below runs the event loop until
    // waitForJob(), so the load cannot end between the checks.
    f.page->loadingFiles(f.boxes(1, QVector3D(8, 8, 8)));
    ASSERT_TRUE(f.page->isBusy());
    ASSERT_EQ(f.page->pipeline()->job(), KivoWorkPipeline::Job::Load);
    f.prompts->questions.clear();
    f.page->onBeforeSlicingModel();
    EXPECT_EQ(f.page->pipeline()->job(), KivoWorkPipeline::Job::Load) << "the load is still the run under way";
    EXPECT_EQ(sliceAsked.count(), 0) << "nothing was queued to the slicer";
    ASSERT_EQ(f.prompts->questions.size(), 1);
    EXPECT_EQ(f.prompts->questions[0].text, QStringLiteral("Kivo desktop is busy, try again later."));
    ASSERT_TRUE(f.waitForJob());
    EXPECT_EQ(f.registry()->getAllInstances().size(), 1) << "the load ended as a load";
    EXPECT_EQ(sliceAsked.count(), 0);
    EXPECT_FALSE(f.page->isBusy());
}
