// Support generation hand-off, automatic arrangement and the one-click print chain, run on the
// page's real worker thread with the real generation worker, arranger and slicer.
#include "KivoCreateSupports.h"
#include "KivoGroup.h"
#include "KivoLayoutTestSupport.h"
#include "KivoModelInstance.h"
#include "KivoModelInstanceManager.h"
#include "KivoModelLayout.h"
#include "KivoOneClickPrintWidget.h"
#include "KivoPositionWin.h"
#include "KivoProgressBar.h"
#include "KivoSliceModelWidget.h"
#include "KivoSupportManager.h"
#include "KivoSupportParam.h"
#include "KivoSupportUIContainer.h"
#include "KivoTextButton.h"
#include "KivoWorldView.h"
#include "MoveCommand.h"

#include <QAbstractButton>
#include <QDoubleSpinBox>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUndoStack>

using namespace KivoTest;

namespace {

struct JobsFixture : PageFixture
{
    // Loads boxes and lifts them all 5 mm, so their bottoms need supports.
    void load(int count)
    {
        QStringList files;
        for (int i = 0; i < count; ++i)
            files << writeBox(dir.filePath(QStringLiteral("m%1.stl").arg(i)), QVector3D(8, 8, 8));
        page->loadingFiles(files);
        ASSERT_TRUE(waitForJob());
        registry()->selectAllInstances();
        for (KivoModelInstance* m : registry()->getAllInstances()) {
            registry()->selectInstances(QVector<KivoModelInstance*>{m});
            MoveCommand lift;
            const KivoBoundingBoxf box = m->getBoundingBox();
            lift.position = QVector3D((box.min.x() + box.max.x()) / 2, (box.min.y() + box.max.y()) / 2, 5);
            registry()->updateMove(lift);
        }
    }
    KivoModelInstanceManager* registry() const { return page->getModelInstanceManager(); }
    KivoSupportListPtr supports(KivoModelInstance* m) const
    {
        return page->getSupportManager()->getSupportsByInstance(m);
    }
    // Starts a generation run for the current selection and waits for the page to take it back.
    bool generate(bool* canceled = nullptr, const std::function<void()>& afterStart = {})
    {
        QSignalSpy ended(page.get(), &KivoLayout::supportGenerationEnded);
        // Through the real panel's own Generate button, so the container's wiring is on the path.
        auto* button = page->supportPanel()->findChild<QAbstractButton*>(QStringLiteral("m_pBtnGenerateSupport"));
        if (!button || !button->isEnabled())
            return false;
        button->click();
        if (afterStart)
            afterStart();
        if (!ended.wait(120000))
            return false;
        if (canceled)
            *canceled = ended[0][0].toBool();
        return true;
    }

    QTemporaryDir dir;
};

} // namespace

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
    bool canceled = true;
    ASSERT_TRUE(f.generate(&canceled, [&] { disabledDuringRun = !f.page->button("ToolOpen")->isEnabled(); }));
    EXPECT_FALSE(canceled);
    EXPECT_TRUE(disabledDuringRun);
    EXPECT_EQ(handed, (QVector<KivoModelInstance*>{m[0], m[2]})) << "in the registry's selection order";
    EXPECT_FALSE(f.supports(m[0])->isEmpty());
    EXPECT_TRUE(f.supports(m[1])->isEmpty()) << "an unselected model is left alone";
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
    EXPECT_NE(f.supports(m[0])->first(), first->first());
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
    const QString lastStep = f.page->undoStack()->undoText();

    struct Case
    {
        const char* name;
        bool beforeStart;
    };
    for (const Case& c : {Case{"cancel raised right after the run was queued", true},
                          Case{"cancel raised while the first model is handed over", false}}) {
        QMetaObject::Connection during;
        if (!c.beforeStart) {
            KivoCreateSupports* worker = f.page->supportWorker();
            during = QObject::connect(
                worker, &KivoCreateSupports::sig_addInstanceSupport, worker, [worker] { worker->setTaskCanceled(); },
                Qt::DirectConnection);
        }
        bool canceled = false;
        ASSERT_TRUE(f.generate(&canceled, [&] {
            if (c.beforeStart)
                f.page->cancelAllStuff();
        })) << c.name;
        QObject::disconnect(during);
        EXPECT_TRUE(canceled) << c.name;
        EXPECT_EQ(f.supports(m[0])->first(), old0->first()) << c.name;
        EXPECT_EQ(f.supports(m[1])->first(), old1->first()) << c.name;
        EXPECT_EQ(f.page->undoStack()->undoText(), lastStep) << c.name;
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

    KivoSliceWoker::SliceTaskInfo job;
    job.filePath = f.dir.filePath(QStringLiteral("m0.kstl"));
    job.layerCount = 2;
    job.layers = QSharedPointer<QVector<KivoSliceWoker::LayerInfo>>::create(2);
    f.page->slicePanel()->onSliceWorkFinished(job);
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
    QStringList chain;
    QObject::connect(f.page.get(), &KivoLayout::findPrinters, [&] { chain << "find printers"; });
    QObject::connect(f.page.get(), &KivoLayout::autoArrange,
                     [&](int mode) { chain << QString("arrange %1").arg(mode); });
    QObject::connect(f.page.get(), &KivoLayout::startGenerateSupport, [&] { chain << "generate"; });
    QObject::connect(f.page.get(), &KivoLayout::slicingModel, [&] { chain << "slice"; });
    QObject::connect(f.page.get(), &KivoLayout::startPrint, [&](int mode) { chain << QString("print %1").arg(mode); });
    KivoSupportParam* param = KivoSupportParam::Instance();
    param->setSupportPointSpace(3.0f, false);

    QPushButton* quickPrint = f.page->onePrintPanel()->findChild<QPushButton*>("pushButton_OK");
    ASSERT_NE(quickPrint, nullptr);
    quickPrint->click();
    EXPECT_TRUE(f.page->isOnePrintMode());
    EXPECT_FALSE(quickPrint->isEnabled()) << "the panel's button waits for the end of the run";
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
        JobsFixture f;
        f.load(3);
        QStringList chain;
        QObject::connect(f.page.get(), &KivoLayout::startGenerateSupport, [&] { chain << "generate"; });
        QObject::connect(f.page.get(), &KivoLayout::slicingModel, [&] { chain << "slice"; });
        QObject::connect(f.page.get(), &KivoLayout::startPrint, [&] { chain << "print"; });
        if (c.cancelArrangement) {
            KivoModelLayout* arranger = f.page->modelLayout();
            KivoOneClickPrintWidget* panel = f.page->onePrintPanel();
            // The cancel must land before the page hears of the result: it is connected ahead of
            // the page's own connection.
            KivoLayout* page = f.page.get();
            QObject::disconnect(arranger, &KivoModelLayout::emitStartLayoutInstances, page,
                                &KivoLayout::procLayoutInstances);
            QObject::connect(
                arranger, &KivoModelLayout::emitStartLayoutInstances, arranger, [panel] { emit panel->CancelLayout(); },
                Qt::DirectConnection);
            QObject::connect(arranger, &KivoModelLayout::emitStartLayoutInstances, page,
                             &KivoLayout::procLayoutInstances);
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
        EXPECT_EQ(chain, c.cancelArrangement ? QStringList{} : QStringList{"generate"}) << c.name;
        EXPECT_FALSE(f.page->isOnePrintMode()) << c.name;
        EXPECT_TRUE(quickPrint->isEnabled()) << c.name;
        EXPECT_TRUE(f.page->button("ToolOpen")->isEnabled()) << c.name;
    }
}

TEST(KivoLayoutJobs, AGenerationThatCannotStartEndsTheOneClickRunAndGivesTheControlsBack)
{
    JobsFixture f;
    f.load(1);
    QStringList chain;
    QObject::connect(f.page.get(), &KivoLayout::startGenerateSupport, [&] { chain << "generate"; });
    QObject::connect(f.page.get(), &KivoLayout::slicingModel, [&] { chain << "slice"; });
    QPushButton* quickPrint = f.page->onePrintPanel()->findChild<QPushButton*>("pushButton_OK");
    ASSERT_NE(quickPrint, nullptr);
    quickPrint->click();
    ASSERT_TRUE(f.page->isOnePrintMode());
    f.page->onBeforeSlicingModel();
    ASSERT_FALSE(f.page->worldView()->isEnabled());

    f.page->createSupportFail();
    EXPECT_FALSE(f.page->isOnePrintMode());
    EXPECT_TRUE(quickPrint->isEnabled()) << "the panel's button is given back";
    EXPECT_TRUE(f.page->worldView()->isEnabled());
    EXPECT_TRUE(f.page->button("MenuUndo")->isEnabled()) << "the undo buttons follow the stack again";
    EXPECT_FALSE(f.page->button("MenuRedo")->isEnabled());
    // The arrangement under way ends as an ordinary one: nothing is generated or sliced.
    ASSERT_TRUE(f.waitForJob(120000));
    EXPECT_TRUE(chain.isEmpty()) << qPrintable(chain.join(", "));
}

TEST(KivoLayoutJobs, TheRunsContextSharesWithTheViews)
{
    JobsFixture f;
    f.load(1);
    f.page->resize(800, 600);
    QSignalSpy swapped(f.page->worldView(), &QOpenGLWidget::frameSwapped);
    f.page->show();
    ASSERT_TRUE(swapped.wait(30000)) << "the view has drawn, so its context exists";
    ASSERT_NE(f.page->worldView()->context(), nullptr);
    QOpenGLContextGroup* viewGroup = f.page->worldView()->context()->shareGroup();
    QOpenGLContextGroup* runGroup = nullptr;
    KivoCreateSupports* worker = f.page->supportWorker();
    QObject::connect(
        worker, &KivoCreateSupports::sig_addInstanceSupport, worker,
        [&runGroup] { runGroup = QOpenGLContext::currentContext()->shareGroup(); }, Qt::DirectConnection);
    f.registry()->selectAllInstances();
    ASSERT_TRUE(f.generate());
    EXPECT_EQ(runGroup, viewGroup);
}
