// Per-model support groups, generation results arriving from a worker thread, and the boxes.
#include "KivoSupportLooks.h"
#include "KivoSupportSelection.h"
#include "KivoSupportStore.h"
#include "SupportManagerFixtures.h"

#include "KivoBoundingBoxf.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSignalSpy>
#include <QThread>

#include <cfloat>

using namespace SupportManagerTest;

namespace {

// Stands for the generation worker: builds each model's group on its own thread and reports by
// the same three signals, queued.
class FakeWorker : public QObject
{
    Q_OBJECT
public:
    // Filled before the worker is moved to its thread and only read by run(), so it needs no lock.
    QVector<KivoModelInstance*> models;
    // Skips the command signal only. The groups are still built and delivered, so a cancelled run
    // leaves pending results behind for the finish signal to clear.
    bool cancel = false;

signals:
    // The arguments are smart pointers passed by value. A queued emission copies them into the
    // event, so group and list outlive the locals of run() until the manager's thread handles
    // them.
    void sig_addInstanceSupport(KivoModelInstance* instance, spKivoGroup group, spSupportInstanceList list);
    void sig_generateCommand();
    void sig_generateFinish();

public slots:
    // Emits one group per model, then at most one command, then the finish. The receivers live on
    // one thread and the connections are queued, so they handle the signals in that same order.
    void run()
    {
        for (KivoModelInstance* model : qAsConst(models)) {
            auto group = spKivoGroup::create();
            auto list = spSupportInstanceList::create();
            auto node = QSharedPointer<KivoSupportInstance>::create();
            node->setInstance(model);
            group->addChild(node);
            list->append(node);
            emit sig_addInstanceSupport(model, group, list);
        }
        // The command is what turns the pending groups into an undo step. It goes out once for the
        // whole run, not once per model, which is why two models end up as one addition.
        if (!models.isEmpty() && !cancel)
            emit sig_generateCommand();
        // Sent on every path, also for no models or a cancelled run, because generate() blocks in
        // its event loop until this signal has come through.
        emit sig_generateFinish();
    }
};

class SupportGroupsTest : public ::testing::Test
{
protected:
    // Runs one generation as the work area does: removes the models' supports, then lets the
    // worker deliver on its thread, waiting until the end of the run has been handled.
    void generate(QVector<KivoModelInstance*> models, bool cancel = false)
    {
        // Runs directly on the test's thread before the worker starts, so the removal is its own
        // undo step and lies below the addition on the stack.
        h.manager.onRemoveSupportsFromInstance(models);
        // Declared before the worker and therefore destroyed after it. By then quit() and wait()
        // have ended the thread.
        QThread thread;
        FakeWorker worker;
        worker.models = models;
        worker.cancel = cancel;
        worker.moveToThread(&thread);
        // The queued type makes the manager's slots run on the test's thread, inside loop.exec(),
        // although the signals are emitted on the worker's thread.
        QObject::connect(&worker, &FakeWorker::sig_addInstanceSupport, &h.manager,
                         &KivoSupportManager::onAddSupportsToInstance, Qt::QueuedConnection);
        QObject::connect(&worker, &FakeWorker::sig_generateCommand, &h.manager,
                         &KivoSupportManager::onGenerateSupportCommand, Qt::QueuedConnection);
        QObject::connect(&worker, &FakeWorker::sig_generateFinish, &h.manager,
                         &KivoSupportManager::onGenerateSupportFinish, Qt::QueuedConnection);
        const int before = h.delegate.finished;
        QEventLoop loop;
        // Connected after the manager's finish slot, so its event is posted later. The lambda then
        // queues the quit once more instead of quitting at once, so events already posted ahead of
        // it are handled before exec() returns.
        QObject::connect(
            &worker, &FakeWorker::sig_generateFinish, &loop,
            [&] { QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection); }, Qt::QueuedConnection);
        thread.start();
        // Queued, so run() executes on the worker's thread once that thread's event loop is up. A
        // direct call would run it on the test's thread.
        QMetaObject::invokeMethod(&worker, "run", Qt::QueuedConnection);
        loop.exec();
        thread.quit();
        thread.wait();
        QCoreApplication::processEvents();
        // A failing ASSERT leaves only this helper; the calling test carries on with its own
        // checks.
        ASSERT_EQ(h.delegate.finished, before + 1) << "every run ends with the delegates told";
    }

    spKivoGroup groupOf(KivoModelInstance* model) { return h.manager.parts().store().groups().value(model); }

    Harness h;
    KivoModelInstance a;
    KivoModelInstance b;
};

} // namespace

TEST_F(SupportGroupsTest, RegeneratingIsTwoUndoSteps)
{
    generate({&a});
    // Holding the pointer keeps the old group alive after its removal, so the comparison with the
    // second group cannot be fooled by a reused address.
    const spKivoGroup first = groupOf(&a);
    ASSERT_TRUE(first) << "the first run's group is in the scene";
    EXPECT_TRUE(h.container->containsNode(first.data()));
    EXPECT_TRUE(h.manager.parts().store().generatedGroups().isEmpty()) << "pending results are dropped at the end";
    const int steps = h.stack.count();

    generate({&a});
    const spKivoGroup second = groupOf(&a);
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(h.stack.count(), steps + 2) << "removal and addition are separate steps";
    EXPECT_FALSE(h.container->containsNode(first.data()));

    // The stack now holds add first, remove first, add second. The first undo takes back the last
    // addition and the next one the removal, which brings back the very same group object, not a
    // rebuilt one.
    h.stack.undo();
    EXPECT_FALSE(groupOf(&a)) << "one undo: no supports";
    EXPECT_EQ(h.container->getNumChildren(), 0);
    h.stack.undo();
    EXPECT_EQ(groupOf(&a), first) << "two undos: the old supports";
    EXPECT_TRUE(h.container->containsNode(first.data()));
    h.stack.redo();
    h.stack.redo();
    EXPECT_EQ(groupOf(&a), second);
}

TEST_F(SupportGroupsTest, CancelledRunPushesNothingAndOneUndoRestores)
{
    generate({&a});
    const spKivoGroup first = groupOf(&a);
    const int steps = h.stack.count();
    // The worker still delivers its group here. Without the command nothing moves it into the
    // scene, and the finish drops it from the pending results. The stack goes from 1 step to 2,
    // the second being the removal.
    generate({&a}, true);
    EXPECT_EQ(h.stack.count(), steps + 1) << "only the removal was pushed";
    EXPECT_FALSE(groupOf(&a)) << "the model stays without supports";
    EXPECT_TRUE(h.manager.parts().store().generatedGroups().isEmpty());
    h.stack.undo();
    EXPECT_EQ(groupOf(&a), first);
}

TEST_F(SupportGroupsTest, GeneratingTwoModelsIsOneStepAndBothAreSelectedGroups)
{
    generate({&a, &b});
    EXPECT_EQ(h.stack.count(), 1) << "nothing to remove, one addition";
    EXPECT_EQ(h.manager.parts().store().groups().size(), 2);
    EXPECT_EQ(h.manager.parts().selection().selectedGroups().size(), 2) << "added groups join the selected groups";
    for (const auto& list : h.manager.getAllSupports()) {
        ASSERT_TRUE(list);
        EXPECT_EQ(list->first()->getStateSet(), h.manager.parts().looks().editUnselectedOverrideStateSet())
            << "added nodes get the neutral look";
    }
    // One undo has to clear both models and also take their groups out of the selection, or the
    // selection would keep groups that are no longer in the scene.
    h.stack.undo();
    EXPECT_TRUE(h.manager.parts().store().groups().isEmpty());
    EXPECT_TRUE(h.manager.parts().selection().selectedGroups().isEmpty());
}

TEST_F(SupportGroupsTest, RegistryDelegateOperations)
{
    auto group = spKivoGroup::create();
    auto list = spSupportInstanceList::create();
    // Puts the group into scene and store directly. No undo step is made, as the stack count of 0
    // further down confirms.
    h.manager.onAddSupportToTheInstance(&a, group, list);
    EXPECT_TRUE(h.container->containsNode(group.data()));

    auto other = spKivoGroup::create();
    auto otherList = spSupportInstanceList::create();
    h.manager.onAddSupportToTheInstance(&a, other, otherList);
    EXPECT_EQ(groupOf(&a), group) << "an existing group is never replaced";
    EXPECT_FALSE(h.container->containsNode(other.data()));

    spKivoGroup outGroup;
    spSupportInstanceList outList;
    // Asked for the model without supports first, while both outputs are still null, so a wrongly
    // written output would show.
    h.manager.onGetInstanceSupportInfo(&b, outGroup, outList);
    EXPECT_FALSE(outGroup) << "no supports: outputs unchanged";
    h.manager.onGetInstanceSupportInfo(&a, outGroup, outList);
    EXPECT_EQ(outGroup, group);
    EXPECT_EQ(outList, list);

    h.manager.onRemoveSupportsFromInstance({&b});
    EXPECT_EQ(h.stack.count(), 0) << "removing a model without supports pushes nothing";

    h.manager.onRemoveSupportFromInstance(&a);
    EXPECT_FALSE(h.container->containsNode(group.data()));
    EXPECT_FALSE(groupOf(&a));

    auto fresh = h.manager.getSupportsByInstance(&a);
    fresh->append(QSharedPointer<KivoSupportInstance>::create());
    EXPECT_TRUE(h.manager.getSupportsByInstance(&a)->isEmpty()) << "a new, unstored list each time";
}

TEST_F(SupportGroupsTest, RemovingDetachedSupportsPushesEvenWhenThereAreNone)
{
    // Differs from onRemoveSupportsFromInstance, which pushes nothing when the given model has no
    // supports.
    h.manager.onRemoveSupportsDetached();
    EXPECT_EQ(h.stack.count(), 1);
}

TEST_F(SupportGroupsTest, BoundingBoxesCoverGroupsAndStayEmptyWithout)
{
    // With nothing selected the box is inverted, min above max. Any point added to such a box
    // becomes both its min and its max, so no special first case is needed.
    KivoBoundingBoxf none = h.manager.onGetSelectedBoundingBox();
    EXPECT_EQ(none.min, QVector3D(FLT_MAX, FLT_MAX, FLT_MAX));
    EXPECT_EQ(none.max, QVector3D(-FLT_MAX, -FLT_MAX, -FLT_MAX));

    h.add(&a, loneSupportRecords(0, 0));
    h.add(&b, loneSupportRecords(20, 0));
    // The supports stand at x 0 and x 20 and have some thickness, so the common box must reach
    // strictly beyond both values.
    const KivoBoundingBoxf all = h.manager.onGetAllBoundingBox();
    ASSERT_TRUE(all.isValid());
    EXPECT_LT(all.min.x(), 0.0f);
    EXPECT_GT(all.max.x(), 20.0f);

    h.manager.onSelectedChanged({&b});
    const KivoBoundingBoxf selected = h.manager.onGetSelectedBoundingBox();
    ASSERT_TRUE(selected.isValid());
    // 15 lies between the two supports: the box of the model at 20 stays above it, while including
    // the one at 0 would pull the minimum below 0.
    EXPECT_GT(selected.min.x(), 15.0f) << "only the selected model's supports";
}

#include "KivoSupportGroupsTest.moc"
