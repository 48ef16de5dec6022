// Support generation hand-off, automatic arrangement and the one-click print chain, run on the
// page's real worker thread with the real generation worker, arranger and slicer.
#include "KivoColorSlider.h"
#include "KivoCreateSupports.h"
#include "KivoGroup.h"
#include "KivoLayoutTestSupport.h"
#include "KivoModelInstance.h"
#include "KivoModelInstanceManager.h"
#include "KivoModelLayout.h"
#include "KivoOneClickPrintWidget.h"
#include "KivoPositionWin.h"
#include "KivoPrinterPropertyManager.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoProgressBar.h"
#include "KivoSliceModelWidget.h"
#include "KivoSliceWoker.h"
#include "KivoSupportManager.h"
#include "KivoSupportParam.h"
#include "KivoSupportUIContainer.h"
#include "KivoTextButton.h"
#include "KivoWorkPipeline.h"
#include "KivoWorldView.h"
#include "MoveCommand.h"
#include "SliceSegment.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QPushButton>
#include <QSemaphore>
#include <QSettings>
#include <QTemporaryDir>
#include <QUndoStack>

using namespace KivoTest;

TEST(KivoLayoutJobs, GenerationGetsExactlyTheSelectedModelsAndGivesThePageBack)
{
    JobsFixture f;
    f.load(3);
    const QVector<KivoModelInstance*> m = f.registry()->getAllInstances();
    f.registry()->selectInstances(QVector<KivoModelInstance*>{m[0], m[2]});
    // Recorded on the worker thread, read after the run's end has reached this thread.
    QVector<KivoModelInstance*> handed;
    KivoCreateSupports* worker = f.page->supportWorker();
    QObject::connect(
        worker, &KivoCreateSupports::sig_addInstanceSupport, worker,
        [&handed](KivoModelInstance* instance) { handed.append(instance); }, Qt::DirectConnection);
    const int steps = f.page->undoStack()->index();
    bool disabledDuringRun = false;
    // Starts with the value the test does not want, so the check below fails if generate() never
    // reports how the run ended.
    bool canceled = true;
    ASSERT_TRUE(f.generate(&canceled, [&] { disabledDuringRun = !f.page->button("ToolOpen")->isEnabled(); }));
    EXPECT_FALSE(canceled);
    EXPECT_TRUE(disabledDuringRun);
    // The parentheses keep the macro from splitting the braced list at its comma. Comparing the
    // whole list also catches a model handed over twice.
    EXPECT_EQ(handed, (QVector<KivoModelInstance*>{m[0], m[2]})) << "in the registry's selection order";
    EXPECT_FALSE(f.supports(m[0])->isEmpty());
    EXPECT_TRUE(f.supports(m[1])->isEmpty()) << "an unselected model is left alone";
    // The index grows by one until the stack's limit of 8 is reached. From 3 it goes to 4; from 8
    // it stays at 8, because the oldest step is dropped to make room.
    EXPECT_EQ(f.page->undoStack()->index(), std::min(steps + 1, 8)) << "removal and new supports are one step";
    EXPECT_EQ(f.page->undoStack()->undoText(), QStringLiteral("Generate Supports"));
    EXPECT_TRUE(f.page->button("ToolOpen")->isEnabled());
    EXPECT_TRUE(f.page->button("ToolSupport")->isEnabled());
    EXPECT_EQ(probar_wid->getText(), QStringLiteral("Ready"));
    EXPECT_EQ(probar_wid->getPercent(), 100);

    // A second run replaces the old supports; undoing it brings the first run's back.
    const KivoSupportListPtr first = f.supports(m[0]);
    ASSERT_FALSE(first->isEmpty());
    ASSERT_TRUE(f.generate());
    ASSERT_FALSE(f.supports(m[0])->isEmpty());
    // The first entries are compared rather than the sizes, as two runs over the same model may
    // well give the same number of supports.
    EXPECT_NE(f.supports(m[0])->first(), first->first());
    // A single undo has to take back the new supports and restore the removed ones, which works
    // only if both belong to one step.
    f.page->undoStack()->undo();
    EXPECT_EQ(f.supports(m[0])->first(), first->first());
}

TEST(KivoLayoutJobs, CancelledRunsKeepTheOldSupports)
{
    JobsFixture f;
    f.load(2);
    f.registry()->selectAllInstances();
    ASSERT_TRUE(f.generate());
    const QVector<KivoModelInstance*> m = f.registry()->getAllInstances();
    const KivoSupportListPtr old0 = f.supports(m[0]);
    const KivoSupportListPtr old1 = f.supports(m[1]);
    ASSERT_FALSE(old0->isEmpty());
    ASSERT_FALSE(old1->isEmpty());
    // The text of the step on top serves as the mark that a cancelled run left no step of its own
    // behind. The first, completed run above ensures that there are old supports to lose.
    const QString lastStep = f.page->undoStack()->undoText();

    // Ctrl+Q as the run is queued, or from the worker as the first model is handed over, or once
    // the run has ended on its thread but before its end reached the page, which still shows it
    // going.
    enum When
    {
        Queued,
        HandingOver,
        EndedOnItsThread
    };
    struct Case
    {
        const char* name;
        When when;
    };
    // The fixture is shared by the three cases, so each one starts from what the case before it
    // left. That is sound only because a cancelled run must restore the same supports and the same
    // top step.
    for (const Case& c : {Case{"cancel raised right after the run was queued", Queued},
                          Case{"cancel raised while the first model is handed over", HandingOver},
                          Case{"cancel raised once the run has ended on its thread", EndedOnItsThread}}) {
        KivoCreateSupports* worker = f.page->supportWorker();
        QMetaObject::Connection during;
        QSemaphore ended;
        // The direct connection runs the cancel on the worker thread, inside the signal that hands
        // over the model. A queued one would arrive only after the worker had returned to its
        // event loop, too late to interrupt the run.
        if (c.when == HandingOver)
            during = QObject::connect(
                worker, &KivoCreateSupports::sig_addInstanceSupport, worker, [worker] { worker->setTaskCanceled(); },
                Qt::DirectConnection);
        if (c.when == EndedOnItsThread)
            during = QObject::connect(
                worker, &KivoCreateSupports::sig_generateFinish, worker, [&ended] { ended.release(); },
                Qt::DirectConnection);
        bool canceled = false;
        ASSERT_TRUE(f.generate(&canceled, [&] {
            if (c.when == EndedOnItsThread) {
                // Blocks the page's thread without running its event loop. The worker can finish
                // meanwhile, but the news of its end stays queued, so the cancel that follows
                // meets a finished run that the page still takes for a running one.
                EXPECT_TRUE(ended.tryAcquire(1, 120000)) << c.name;
            }
            if (c.when != HandingOver)
                f.page->cancelAllStuff();
        })) << c.name;
        // The worker outlives this pass of the loop. Without the disconnect the cancelling lambda
        // would also stop the run of the next case, and the releasing one would hold a reference
        // to a semaphore that no longer exists. In the first case the connection is empty and
        // there is nothing to remove.
        QObject::disconnect(during);
        EXPECT_TRUE(canceled) << c.name;
        EXPECT_EQ(f.supports(m[0])->first(), old0->first()) << c.name;
        EXPECT_EQ(f.supports(m[1])->first(), old1->first()) << c.name;
        EXPECT_EQ(f.page->undoStack()->undoText(), lastStep) << c.name;
        // Undoing the run's step alone would leave it on the stack as a redo, and a later Ctrl+Y
        // could bring the cancelled result back.
        EXPECT_FALSE(f.page->undoStack()->canRedo()) << c.name << ": the taken-back run cannot be redone";
        EXPECT_TRUE(f.page->button("ToolOpen")->isEnabled()) << c.name;
        EXPECT_EQ(probar_wid->getText(), QStringLiteral("Ready")) << c.name;
    }
}

TEST(KivoLayoutJobs, ShowSlicesOpensThePreviewWithTheSupportsAtItsSize)
{
    JobsFixture f;
    f.load(1);
    f.registry()->selectAllInstances();
    ASSERT_TRUE(f.generate());
    const KivoSupportListPtr supports = f.supports(f.registry()->getAllInstances().first());
    ASSERT_FALSE(supports->isEmpty());

    // The job is put together by hand so that the preview can be tested without slicing. The layer
    // count and the length of the layer list are both 2 and should be changed together.
    KivoSliceWoker::SliceTaskInfo job;
    job.filePath = f.dir.filePath(QStringLiteral("m0.kstl"));
    job.layerCount = 2;
    job.layers = QSharedPointer<QVector<KivoSliceWoker::LayerInfo>>::create(2);
    // Calls the panel's end-of-run slot directly, as if a slicing run had just delivered this job;
    // the Show Slices button is clicked only after that.
    f.page->slicePanel()->onSliceWorkFinished(KivoSliceResult::of(KivoSliceRequest(), job));
    auto* show = f.page->slicePanel()->findChild<QAbstractButton*>(QStringLiteral("showSliceButton"));
    ASSERT_NE(show, nullptr);
    show->click();
    ASSERT_EQ(f.prompts->sliceViewSizes.size(), 1) << "Show Slices ran the preview";
    EXPECT_EQ(f.prompts->sliceViewSizes.first(), QSize(1024, 720)) << "the size the library's opener gives";
    EXPECT_EQ(f.prompts->sliceViewSupports.first(), supports->size()) << "the 3D page shows the supports too";
}

TEST(KivoLayoutJobs, ArrangementShowsItsProgressAndIsOneUndoStep)
{
    JobsFixture f;
    f.load(3);
    EXPECT_EQ(KivoLayout::arrangeProgressText(45), QStringLiteral("Auto Arrange :45%"));

    f.page->button("ToolMove")->click();
    KivoTextButton* arrange = f.page->positionWin()->arrangeButton();
    const int steps = f.page->undoStack()->index();
    arrange->click();
    // Checked straight after the click, before any event has been handled, so the button must turn
    // into the cancel within the click itself and not at the first progress report.
    EXPECT_EQ(arrange->text(), QStringLiteral("Cancel Arrange"));
    ASSERT_TRUE(f.waitForJob(120000));
    EXPECT_EQ(arrange->text(), QStringLiteral("Auto Arrange"));
    EXPECT_TRUE(arrange->isEnabled());
    EXPECT_EQ(probar_wid->getText(), QStringLiteral("Ready"));
    EXPECT_EQ(probar_wid->getPercent(), 100);
    EXPECT_EQ(f.page->undoStack()->index(), std::min(steps + 1, 8));
}

TEST(KivoLayoutJobs, OneClickPrintRunsArrangeGenerateSliceSendInOrder)
{
    JobsFixture f;
    f.load(2);
    // The signals of the chain are logged into one list, so the single comparison below covers the
    // order, a step left out and a step run twice.
    QStringList chain;
    QObject::connect(f.page.get(), &KivoLayout::findPrinters, [&] { chain << "find printers"; });
    QObject::connect(f.page.get(), &KivoLayout::autoArrange,
                     [&](int mode) { chain << QString("arrange %1").arg(mode); });
    QObject::connect(f.page.get(), &KivoLayout::startGenerateSupport, [&] { chain << "generate"; });
    QObject::connect(f.page.get(), &KivoLayout::slicingModel, [&] { chain << "slice"; });
    QObject::connect(f.page.get(), &KivoLayout::startPrint, [&](int mode) { chain << QString("print %1").arg(mode); });
    KivoSupportParam* param = KivoSupportParam::Instance();
    // Sets a spacing that differs from the one the one-click run uses. The 4.8 found at the end
    // therefore comes from the run and is not a value that was there before.
    param->setSupportPointSpace(3.0f, false);

    QPushButton* quickPrint = f.page->onePrintPanel()->findChild<QPushButton*>("pushButton_OK");
    ASSERT_NE(quickPrint, nullptr);
    quickPrint->click();
    EXPECT_TRUE(f.page->isOnePrintMode());
    EXPECT_FALSE(quickPrint->isEnabled()) << "the panel's button waits for the end of the run";
    // One wait covers the whole chain: the page must not count as finished between two of its
    // steps, or this would return early and the list would be incomplete.
    ASSERT_TRUE(f.waitForJob(240000));
    EXPECT_EQ(chain, (QStringList{"find printers", "arrange 1", "generate", "slice", "print 1"}));
    EXPECT_FALSE(f.page->isOnePrintMode());
    EXPECT_TRUE(quickPrint->isEnabled());
    EXPECT_FLOAT_EQ(param->supportPointSpace(), 4.8f) << "the fixed parameters stay after the run";
    EXPECT_FLOAT_EQ(param->supportBodyRadius(), 1.0f);
    EXPECT_FLOAT_EQ(param->currentTouchHeadRate(), 0.8f);
    EXPECT_FLOAT_EQ(param->supportTouchPointRadius(), 0.5f);
    EXPECT_FLOAT_EQ(param->supportHeadLength(), 3.0f);
    EXPECT_EQ(param->baseStyle(), KivoSupportParam::BASE_STYLE_FULL);
    EXPECT_FLOAT_EQ(param->footHeight(), 1.0f);
    EXPECT_DOUBLE_EQ(f.page->supportPanel()->findChild<QDoubleSpinBox*>(QStringLiteral("m_ModelHeight"))->value(), 5.0);
    for (const char* name : {"ToolOpen", "ToolMove", "ToolSlice", "MenuNew", "MenuSave"})
        EXPECT_TRUE(f.page->button(QLatin1String(name))->isEnabled()) << name;
}

TEST(KivoLayoutJobs, OneClickPrintStopsCleanlyAtACancelledStep)
{
    struct Case
    {
        const char* name;
        bool cancelArrangement;
    };
    for (const Case& c : {Case{"arrangement cancelled", true}, Case{"generation cancelled", false}}) {
        // A new fixture for each case, so that neither the connections nor an undo step or a
        // one-click mode left over from the first cancel can affect the second.
        JobsFixture f;
        f.load(3);
        QStringList chain;
        QObject::connect(f.page.get(), &KivoLayout::startGenerateSupport, [&] { chain << "generate"; });
        QObject::connect(f.page.get(), &KivoLayout::slicingModel, [&] { chain << "slice"; });
        QObject::connect(f.page.get(), &KivoLayout::startPrint, [&] { chain << "print"; });
        if (c.cancelArrangement) {
            KivoModelLayout* arranger = f.page->modelLayout();
            KivoOneClickPrintWidget* panel = f.page->onePrintPanel();
            // The cancel must land before the page hears of the result: it runs on the arranger's
            // thread at its first progress report, while it arranges.
            QObject::connect(
                arranger, &KivoModelLayout::emitRedirectedProgress, arranger, [panel] { emit panel->CancelLayout(); },
                Qt::DirectConnection);
        } else {
            // Ctrl+Q as the run is queued (the arrangement laid the boxes flat: no model needs a
            // support, so the run would end before a later cancel).
            KivoLayout* page = f.page.get();
            QObject::connect(page, &KivoLayout::startGenerateSupport, page, [page] { page->cancelAllStuff(); });
        }
        QPushButton* quickPrint = f.page->onePrintPanel()->findChild<QPushButton*>("pushButton_OK");
        ASSERT_NE(quickPrint, nullptr);
        quickPrint->click();
        ASSERT_TRUE(f.waitForJob(240000)) << c.name;
        // A cancelled arrangement never gets to the generation, so the list stays empty. In the
        // other case the generation is announced first and cancelled from that same signal, so its
        // entry is there but no slicing or printing follows.
        EXPECT_EQ(chain, c.cancelArrangement ? QStringList{} : QStringList{"generate"}) << c.name;
        EXPECT_FALSE(f.page->isOnePrintMode()) << c.name;
        EXPECT_TRUE(quickPrint->isEnabled()) << c.name;
        EXPECT_TRUE(f.page->button("ToolOpen")->isEnabled()) << c.name;
    }
}

TEST(KivoLayoutJobs, TheRunsContextSharesWithTheViews)
{
    JobsFixture f;
    f.load(1);
    f.page->resize(800, 600);
    // The spy is set up before show() so that the first frame cannot slip past it; the view's
    // context is asked for only after that frame.
    QSignalSpy swapped(f.page->worldView(), &QOpenGLWidget::frameSwapped);
    f.page->show();
    ASSERT_TRUE(swapped.wait(30000)) << "the view has drawn, so its context exists";
    ASSERT_NE(f.page->worldView()->context(), nullptr);
    QOpenGLContextGroup* viewGroup = f.page->worldView()->context()->shareGroup();
    QOpenGLContextGroup* runGroup = nullptr;
    KivoCreateSupports* worker = f.page->supportWorker();
    // The current context is kept per thread, so it has to be read on the worker during the run,
    // which the direct connection ensures. If no model were handed over, the pointer would stay
    // null and the comparison below would fail.
    QObject::connect(
        worker, &KivoCreateSupports::sig_addInstanceSupport, worker,
        [&runGroup] { runGroup = QOpenGLContext::currentContext()->shareGroup(); }, Qt::DirectConnection);
    f.registry()->selectAllInstances();
    ASSERT_TRUE(f.generate());
    EXPECT_EQ(runGroup, viewGroup);
}

TEST(KivoLayoutJobs, AGenerationThatCannotRunTakesTheRemovalBackSaysWhyAndStopsAOneClickRun)
{
    for (const bool oneClick : {false, true}) {
        SCOPED_TRACE(oneClick ? "one-click run" : "Generate button");
        JobsFixture f;
        f.load(1);
        f.registry()->selectAllInstances();
        KivoModelInstance* model = f.registry()->getAllInstances().first();
        // Only the button case gets supports beforehand, to check that they come back. The
        // one-click case starts without any and looks at how the chain stops instead.
        if (!oneClick) {
            ASSERT_TRUE(f.generate());
        }
        const KivoSupportListPtr old = f.supports(model);
        const int steps = f.page->undoStack()->count();
        QStringList chain;
        QObject::connect(f.page.get(), &KivoLayout::slicingModel, [&] { chain << "slice"; });

        // The run's context cannot be made current on the worker: a context never created, put in
        // place before the run is queued (ahead of the page's own connection).
        KivoLayout* page = f.page.get();
        KivoCreateSupports* worker = f.page->supportWorker();
        KivoWorkPipeline* pipeline = page->pipeline();
        // Slots run in the order in which they were connected. The worker's own slot is taken off
        // and connected again after the lambda, so that the broken context is in place by the time
        // the run begins.
        QObject::disconnect(pipeline, &KivoWorkPipeline::generationRequested, worker,
                            &KivoCreateSupports::createSupport);
        QObject::connect(pipeline, &KivoWorkPipeline::generationRequested, worker, [page, worker] {
            QSharedPointer<QOpenGLContext> broken(new QOpenGLContext());
            broken->moveToThread(page->workerThread());
            worker->setContext(broken);
        });
        QObject::connect(pipeline, &KivoWorkPipeline::generationRequested, worker, &KivoCreateSupports::createSupport);

        QSignalSpy ended(page, &KivoLayout::supportGenerationEnded);
        if (oneClick)
            f.page->onePrintPanel()->findChild<QPushButton*>("pushButton_OK")->click();
        else
            ASSERT_TRUE(f.clickGenerate());
        ASSERT_TRUE(f.waitForJob(120000));
        ASSERT_EQ(ended.count(), 1);
        // The flag that marks a cancelled run is also set for a run that failed; the difference
        // shows in the error prompt checked below.
        EXPECT_TRUE(ended[0][0].toBool()) << "nothing of the run reached the scene";
        if (!oneClick) {
            ASSERT_FALSE(f.supports(model)->isEmpty());
            EXPECT_EQ(f.supports(model)->first(), old->first()) << "the old supports are back";
            EXPECT_EQ(f.page->undoStack()->count(), steps) << "no step for a run that did not run";
        }
        ASSERT_FALSE(f.prompts->questions.isEmpty());
        EXPECT_EQ(f.prompts->questions.last().kind, "error");
        // The worker's own reason, not a guess of the page's.
        EXPECT_EQ(f.prompts->questions.last().text.toStdString(),
                  KivoCreateSupports::tr("Supports cannot be generated: the OpenGL context cannot be made current.")
                      .toStdString());
        EXPECT_NE(probar_wid->getText(), QStringLiteral("Ready"));
        EXPECT_TRUE(chain.isEmpty()) << "a one-click run stops: nothing is sliced";
        EXPECT_FALSE(f.page->isOnePrintMode());
        EXPECT_TRUE(f.page->onePrintPanel()->okButton()->isEnabled());
        EXPECT_TRUE(f.page->button("ToolOpen")->isEnabled());
    }
}

TEST(KivoLayoutJobs, ACancelledGenerationLeavesAFullUndoStackWhole)
{
    JobsFixture f;
    f.load(2);
    KivoModelInstance* model = f.registry()->getAllInstances().first();
    f.registry()->selectInstances(QVector<KivoModelInstance*>{model});
    QUndoStack* stack = f.page->undoStack();
    // Fills the stack to its limit and makes at least two moves even if loading had already filled
    // it. If loading left 2 steps and each move adds one, i runs from 0 to 5 and the loop stops at
    // 6 with a count of 8.
    for (int i = 0; stack->count() < 8 || i < 2; ++i) {
        MoveCommand step;
        step.position = QVector3D(float(i), 0, 5);
        f.registry()->updateMove(step);
    }
    ASSERT_EQ(stack->count(), 8);
    QStringList texts;
    for (int i = 0; i < stack->count(); ++i)
        texts << stack->text(i);
    // Pushing onto a full stack deletes the oldest command, and an undo does not bring it back. A
    // run that pushed its step first and took it back on cancel would thus lose this one. The
    // pointer is only compared later, never followed.
    const QUndoCommand* oldest = stack->command(0);

    bool canceled = false;
    ASSERT_TRUE(f.generate(&canceled, [&] { f.page->cancelAllStuff(); }));
    EXPECT_TRUE(canceled);
    ASSERT_EQ(stack->count(), 8) << "the oldest step is kept";
    EXPECT_EQ(stack->index(), 8);
    EXPECT_EQ(stack->command(0), oldest);
    for (int i = 0; i < stack->count(); ++i)
        EXPECT_EQ(stack->text(i), texts[i]) << "step " << i;
}

TEST(KivoLayoutJobs, AFailedSlicingRunSaysWhyAndNeverEndsOnReady)
{
    // A package printer with no job key configured: the slicer refuses the job and says why.
    JobsFixture f;
    // The printer type is held by one manager for the whole process, so the old value is kept here
    // and put back at the end for the tests that follow.
    const QString type = KivoPrinterTypeMgr::getInstance()->getPrinterType();
    KivoPrinterTypeMgr::getInstance()->updatePrinterType(QStringLiteral("MORVO C"));
    // Removes the setting in case the machine or an earlier test has it, because the run is meant
    // to fail for want of it.
    QSettings().remove(QStringLiteral("Slice/JobPrivateKeyFile"));
    f.loadFlat(1);
    f.page->button("ToolSlice")->click();
    QSignalSpy named(f.page.get(), &KivoLayout::sliceFileNameChanged);
    f.page->slicePanel()->findChild<QAbstractButton*>(QStringLiteral("sliceButton"))->click();
    ASSERT_TRUE(f.waitForJob(120000));
    EXPECT_EQ(named.count(), 0);
    // Exactly one prompt: the failure is reported once, and neither the slicer nor the page adds a
    // second message of its own.
    ASSERT_EQ(f.prompts->questions.size(), 1);
    EXPECT_EQ(f.prompts->questions[0].kind, "error");
    EXPECT_TRUE(f.prompts->questions[0].text.contains("Slice/JobPrivateKeyFile"))
        << "the setting that names the key file: " << f.prompts->questions[0].text.toStdString();
    EXPECT_EQ(probar_wid->getText(), QStringLiteral("Slicing failed"));
    EXPECT_TRUE(f.page->button("ToolSlice")->isEnabled());
    KivoPrinterTypeMgr::getInstance()->updatePrinterType(type);
}

TEST(KivoLayoutJobs, TheSliceSummaryStaysUntilTheNextJob)
{
    JobsFixture f;
    f.loadFlat(1);
    f.page->button("ToolSlice")->click();
    f.page->slicePanel()->findChild<QAbstractButton*>(QStringLiteral("sliceButton"))->click();
    ASSERT_TRUE(f.waitForJob(120000));
    // Kept as text and compared as a whole further down, so a late progress message or a reset to
    // Ready among the queued events would show.
    const QString summary = probar_wid->getText();
    EXPECT_TRUE(summary.startsWith(QStringLiteral("Estimated Time"))) << summary.toStdString();
    // Whatever the finished job left queued has arrived.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    EXPECT_EQ(probar_wid->getText(), summary);

    // Saving serves as the next job here; its path is scripted first so that the save does not
    // depend on a dialog.
    f.prompts->saveAnswers = QStringList{f.dir.filePath(QStringLiteral("next.kivo"))};
    f.page->sceneSave();
    ASSERT_TRUE(f.waitForJob());
    EXPECT_EQ(probar_wid->getText(), QStringLiteral("Ready")) << "the next job replaces it";
}

// A model half past the plate's left edge is sliced all the same: the figures of the job and the
// warning that names what lies outside are both on the line once the run has ended.
TEST(KivoLayoutJobs, TheSliceSummaryAndTheOutsideWarningAreBothShown)
{
    JobsFixture f;
    f.loadFlat(1, QVector3D(10, 10, 10));
    KivoModelInstanceManager* registry = f.registry();
    registry->selectAllInstances();
    const QVector3D area = KivoPrinterPropertyManager::getInstance()
                               ->getPrinterProperty(KivoPrinterTypeMgr::getInstance()->getPrinterType())
                               .computeBuildArea();
    MoveCommand move;
    // Puts the model's centre on the left edge. On a plate 100 wide that is x = -50, and the box
    // of 10 reaches from -55 to -45, half of it outside.
    move.position = QVector3D(-area.x() / 2, 0, 0);
    registry->updateMove(move);
    const QString outside = QStringLiteral("Outside the printable volume: m0 (left).");
    // Checked before slicing to make sure the setup really yields the warning; otherwise a missing
    // text at the end could not be told from a model that lies inside.
    ASSERT_EQ(f.page->volumeReport(), outside);

    f.page->button("ToolSlice")->click();
    f.page->slicePanel()->findChild<QAbstractButton*>(QStringLiteral("sliceButton"))->click();
    ASSERT_TRUE(f.waitForJob(120000));
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    const QString shown = probar_wid->getText();
    // The figures have to come first and the warning last. Testing the start and the end of the
    // line separately leaves the time and layer numbers open, which depend on the run.
    EXPECT_TRUE(shown.startsWith(QLatin1String("Estimated Time")) && shown.contains(QLatin1String("Layers")))
        << "the job's figures: " << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(outside)) << "and the warning: " << shown.toStdString();
}

TEST(KivoLayoutJobs, TheOneClickPanelFollowsTheModelsAndTellsTheSliderItsResin)
{
    JobsFixture f;
    KivoOneClickPrintWidget* panel = f.page->onePrintPanel();
    f.load(1);
    EXPECT_TRUE(panel->isEnabled());
    f.registry()->selectAllInstances();
    f.registry()->removeSelectedInstanceEntryList();
    EXPECT_FALSE(panel->isEnabled()) << "no model, nothing to print";

    const QVector<SliceSegment> segments = f.page->colorSlider()->getSegmentList();
    ASSERT_FALSE(segments.isEmpty());
    // Looks for a resin type that differs from the one the slider has now, since setting the same
    // one again would prove nothing. The loop does not stop at a match, so the last differing
    // entry is used; -1 means that there was none.
    int other = -1;
    for (int i = 0; i < panel->resinBox()->count(); ++i) {
        if (panel->resinBox()->itemData(i).toInt() != segments.first().resinType)
            other = panel->resinBox()->itemData(i).toInt();
    }
    ASSERT_NE(other, -1);
    // Emits the panel's signal directly instead of choosing in the box, so only the path from the
    // panel to the slider is tested.
    emit panel->changeResinType(other);
    EXPECT_EQ(f.page->colorSlider()->getSegmentList().first().resinType, other);
}

TEST(KivoLayoutJobs, SlicingCancelledBeforeItsAnswerArrivesSendsNothing)
{
    // A cancel counts until the run's answer has reached the page: the page still shows the run
    // going, even when the slicer itself has already written its job.
    struct Case
    {
        const char* name;
        bool oneClick;
        bool afterSlicerEnded;
    };
    // The one-click run and the slice button reach the slicer by different ways, so the late
    // cancel is tried on both. The early cancel is tried on the one-click run alone.
    for (const Case& c : {Case{"one-click print, cancel as its slicing run is queued", true, false},
                          Case{"one-click print, cancel once the slicer has ended", true, true},
                          Case{"slice button, cancel once the slicer has ended", false, true}}) {
        JobsFixture f;
        // The one-click run raises the lifted boxes on supports; the slice button slices them as they stand.
        if (c.oneClick)
            f.load(2);
        else
            f.loadFlat(2);
        QStringList chain;
        KivoLayout* page = f.page.get();
        QObject::connect(page, &KivoLayout::slicingModel, [&] { chain << "slice"; });
        QObject::connect(page, &KivoLayout::startPrint, [&] { chain << "print"; });
        // Set on the worker thread as the slicer ends, read here only after the semaphore.
        QSemaphore slicerEnded;
        QString written;
        KivoSliceWoker* slicer = page->pipeline()->sliceWorker();
        QObject::connect(
            slicer, &KivoSliceWoker::sliceWorkFinished, slicer,
            [&](KivoSliceWoker::SliceTaskInfo info) {
                written = info.filePath;
                slicerEnded.release();
            },
            Qt::DirectConnection);
        // A failed run releases the semaphore as well; otherwise the page's thread would sit out
        // the full two minutes before the test could report anything.
        QObject::connect(
            slicer, &KivoSliceWoker::sliceWorkFailed, slicer, [&] { slicerEnded.release(); }, Qt::DirectConnection);
        // Ctrl+Q on this thread: either at once or once the slicer is done, before its answer is handled.
        QObject::connect(page, &KivoLayout::slicingModel, page, [&, page] {
            // The wait holds up this thread while the slicer works, so its answer can only queue.
            // It needs the run to have reached the slicer before this slot is called; otherwise
            // nothing would release the semaphore and the wait would run into its time limit.
            if (c.afterSlicerEnded) {
                EXPECT_TRUE(slicerEnded.tryAcquire(1, 120000)) << c.name;
            }
            page->cancelAllStuff();
        });
        QSignalSpy named(page, &KivoLayout::sliceFileNameChanged);
        QPushButton* quickPrint = f.page->onePrintPanel()->okButton();
        if (c.oneClick) {
            quickPrint->click();
        } else {
            f.page->button("ToolSlice")->click();
            f.page->slicePanel()->findChild<QAbstractButton*>(QStringLiteral("sliceButton"))->click();
        }
        ASSERT_TRUE(f.waitForJob(240000)) << c.name;
        // The slicing is announced before it is cancelled and so appears once; a "print" entry
        // would mean that the cancelled job had been sent on.
        EXPECT_EQ(chain, QStringList{"slice"}) << c.name;
        EXPECT_EQ(named.count(), 0) << c.name << ": no job was written";
        // The path stays empty when the cancel stopped the slicer before it finished. Once the
        // slicer has reported a file, the cancel must also have removed it from the disk.
        if (!written.isEmpty()) {
            EXPECT_FALSE(QFileInfo::exists(written)) << c.name << ": the cancelled run's job is not left behind";
        }
        EXPECT_FALSE(probar_wid->getText().startsWith(QStringLiteral("Estimated"))) << c.name << ": no summary";
        EXPECT_FALSE(f.page->isOnePrintMode()) << c.name;
        EXPECT_TRUE(quickPrint->isEnabled()) << c.name;
        EXPECT_TRUE(f.page->button("ToolOpen")->isEnabled()) << c.name;
        EXPECT_FALSE(f.page->isBusy()) << c.name;
        EXPECT_TRUE(f.prompts->questions.isEmpty()) << c.name << ": a cancel is no failure";
    }
}
