// The generation worker driven as the page drives it: a context and an off-screen surface made on
// the GUI thread, the context moved to a worker thread, createSupport queued, and a receiver on
// the GUI thread taking the three signals.
#include "FacePassFixtures.h"
#include "GenerationFixtures.h"
#include "KivoCreateSupports.h"
#include "KivoGroup.h"
#include "KivoModelInstance.h"
#include "KivoProgressHandler.h"
#include "KivoSupportInstance.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaType>
#include <QMutex>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QPointer>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace GenerationTest;

namespace {

// Records the whole-job fraction of every report as a unit count.
class RecordingProgress : public KivoProgressHandler
{
public:
    // Keeps references only, so the vector and the mutex must outlive the handler. Both belong to
    // the worker that creates it.
    RecordingProgress(QVector<int>& units, QMutex& mutex)
        : m_units(units)
        , m_mutex(mutex)
    {
    }
    // Runs on the worker thread, hence the lock. Multiplying by the step count undoes the division
    // into a fraction: 5 of 80 units arrives as 0.0625 and is stored as 5 again. Rounding matters
    // because a float product may land just below the whole number, and truncation would then lose
    // a unit.
    void update(float fraction) override
    {
        QMutexLocker lock(&m_mutex);
        m_units.append(int(std::lround(fraction * float(getStepCount()))));
    }

private:
    QVector<int>& m_units;
    QMutex& m_mutex;
};

class RecordingWorker : public KivoCreateSupports
{
public:
    // Nothing here clears this between runs, so a second run on the same worker would append to
    // the first one's reports.
    QVector<int> units;
    QMutex mutex;

protected:
    KivoProgressHandler* createProgressHandler() override { return new RecordingProgress(units, mutex); }
};

// Keeps two threads apart: the worker and its context live on the second one, while the signals
// are collected on the GUI thread. Since the collecting slots run in the GUI event loop, the
// members they fill need no lock, but they change only while that loop is running.
class CreateSupportsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A queued connection has to copy its arguments into an event, and for that Qt must know
        // their types at run time.
        qRegisterMetaType<spKivoGroup>("spKivoGroup");
        qRegisterMetaType<spSupportInstanceList>("spSupportInstanceList");
        qRegisterMetaType<KivoModelInstance*>("KivoModelInstance*");
        // The defaults for the tests: a tree with connections, which counts 40 units per model,
        // and the point style. A test that needs something else changes params before it calls
        // run().
        params.s.structure = KivoSupportParam::SUPPORT_STRUCTURE_TREE;
        params.s.hasConn = true;
        params.s.baseStyle = KivoSupportParam::BASE_STYLE_POINT;
        thread.setObjectName(QStringLiteral("generation test worker"));
        thread.start();
        surface = QSharedPointer<QOffscreenSurface>::create();
        surface->create();
        context = QSharedPointer<QOpenGLContext>::create();
        ASSERT_TRUE(context->create());
        // A context can be made current only on the thread it belongs to, and only its present
        // thread may give it away. It is therefore created here first and then moved.
        context->moveToThread(&thread);
        worker.reset(new RecordingWorker());
        worker->moveToThread(&thread);
        worker->setContext(context);
        worker->setOffscreenSurface(surface);
        QObject::connect(
            worker.get(), &KivoCreateSupports::sig_addInstanceSupport, &receiver,
            [this](KivoModelInstance* model, spKivoGroup group, spSupportInstanceList list) {
                added << model;
                groups << group;
                lists << list;
            },
            Qt::QueuedConnection);
        QObject::connect(
            worker.get(), &KivoCreateSupports::sig_generateCommand, &receiver, [this] { ++commands; },
            Qt::QueuedConnection);
        QObject::connect(
            worker.get(), &KivoCreateSupports::sig_generateFinish, &receiver,
            [this] {
                ++finishes;
                // Queued signals from one thread to one receiver arrive in the order they were
                // emitted, so a failure already noted at this moment was emitted before the
                // finish.
                finishAfterFailure = !failures.isEmpty();
            },
            Qt::QueuedConnection);
        QObject::connect(
            worker.get(), &KivoCreateSupports::sig_generateFailed, &receiver,
            [this](const QString& reason) { failures << reason; }, Qt::QueuedConnection);
    }

    void TearDown() override
    {
        // The context goes back to this thread before its worker thread ends.
        QOpenGLContext* c = context.data();
        QThread* gui = QCoreApplication::instance()->thread();
        // Only the owning thread may move the context away, so the call goes through the worker's
        // event loop and blocks until done. It has to come before quit(), after which nothing
        // would process it.
        QMetaObject::invokeMethod(
            c, [c, gui] { c->moveToThread(gui); }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
        // The worker belongs to the other thread, so it is deleted only once that thread has ended
        // and can no longer deliver events to it.
        worker.reset();
    }

    // Queues a run and waits for its finish signal to arrive here.
    void run()
    {
        QEventLoop loop;
        QObject::connect(worker.get(), &KivoCreateSupports::sig_generateFinish, &loop, &QEventLoop::quit,
                         Qt::QueuedConnection);
        QTimer::singleShot(120000, &loop, &QEventLoop::quit); // a guard against a hang, not a wait
        // Settings are copied over here, before the run is queued, so changes a test made to
        // params up to this call take effect.
        worker->setSupportSettings(params.s);
        QMetaObject::invokeMethod(worker.get(), &KivoCreateSupports::createSupport, Qt::QueuedConnection);
        loop.exec();
        QCoreApplication::processEvents(); // the other queued signals, posted before the finish
    }

    // The current context is a per-thread value, so the question has to be asked on the worker
    // thread. Blocking until the answer is there also keeps the captured local variable alive.
    QOpenGLContext* currentOnWorker()
    {
        QOpenGLContext* current = nullptr;
        QMetaObject::invokeMethod(
            worker.get(), [&current] { current = QOpenGLContext::currentContext(); }, Qt::BlockingQueuedConnection);
        return current;
    }

    // The returned pointers do not own anything; the fixture's models list does, and keeps the
    // instances until the test ends. Growing that list moves the shared pointers but not the
    // instances, so earlier results stay valid. The apexes are 30 mm apart along X.
    QVector<KivoModelInstance*> pyramids(int count)
    {
        QVector<KivoModelInstance*> out;
        for (int i = 0; i < count; ++i) {
            models << FacePassTest::place(pyramidOnApex(QVector3D(30.0f * float(i), 0, 10)));
            out << models.last().data();
        }
        return out;
    }

    GenerationParams params;
    QThread thread;
    QObject receiver;
    QSharedPointer<QOffscreenSurface> surface;
    QSharedPointer<QOpenGLContext> context;
    std::unique_ptr<RecordingWorker> worker;
    QVector<QSharedPointer<KivoModelInstance>> models;
    QVector<KivoModelInstance*> added;
    QVector<spKivoGroup> groups;
    QVector<spSupportInstanceList> lists;
    int commands = 0;
    int finishes = 0;
    QStringList failures;
    bool finishAfterFailure = false;
};

TEST_F(CreateSupportsTest, TwoModelsReportEveryStepAndHandOverTheirSupports)
{
    worker->setInstances(pyramids(2));
    run();
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(commands, 1);
    ASSERT_EQ(added.size(), 2);
    EXPECT_EQ(added[0], models[0].data());
    EXPECT_EQ(added[1], models[1].data());
    EXPECT_FALSE(lists[0]->isEmpty());
    EXPECT_EQ(groups[0]->getNumChildren(), unsigned(lists[0]->size())) << "every node sits in the group";
    // Each model takes 40 units: five steps of one, then seven steps of five. The second model
    // repeats the pattern from 40, so it goes through 41 to 45 and then 50 to 80.
    const QVector<int> expected = {0,  1,  2,  3,  4,  5,  10, 15, 20, 25, 30, 35, 40,
                                   41, 42, 43, 44, 45, 50, 55, 60, 65, 70, 75, 80};
    EXPECT_EQ(worker->units, expected);
    EXPECT_EQ(currentOnWorker(), nullptr) << "the context is released after the run";
}

TEST_F(CreateSupportsTest, SingleStructureWithoutConnectionsCountsThirtyUnits)
{
    params.s.structure = KivoSupportParam::SUPPORT_STRUCTURE_SINGLE;
    params.s.hasConn = false;
    worker->setInstances(pyramids(1));
    run();
    // Five steps of one and five of five make 30. That is two steps of five fewer than the tree
    // with connections takes.
    const QVector<int> expected = {0, 1, 2, 3, 4, 5, 10, 15, 20, 25, 30};
    EXPECT_EQ(worker->units, expected);
    EXPECT_EQ(added.size(), 1);
}

TEST_F(CreateSupportsTest, CancelInTheSecondOfThreeModels)
{
    worker->setInstances(pyramids(3));
    // Raised on the worker thread as soon as the first model is handed over; the second model's
    // first filter sees it.
    RecordingWorker* w = worker.get();
    // The direct connection is essential. It runs the slot inside the emission, before the second
    // model begins; a queued one would wait for the worker's event loop, which is busy until
    // createSupport returns.
    QObject::connect(
        w, &KivoCreateSupports::sig_addInstanceSupport, w, [w] { w->setTaskCanceled(); }, Qt::DirectConnection);
    run();
    EXPECT_EQ(added.size(), 1);
    // A cancelled run still finishes, but sends no command.
    EXPECT_EQ(commands, 0);
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(currentOnWorker(), nullptr) << "released after a cancelled run too";
}

TEST_F(CreateSupportsTest, EmptyListOnlyFinishes)
{
    run();
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(commands, 0);
    EXPECT_TRUE(added.isEmpty());
    EXPECT_TRUE(worker->units.isEmpty()) << "no step count, no report";
}

TEST_F(CreateSupportsTest, ModelWithoutSupportsEmitsNoHandOver)
{
    models << FacePassTest::place(KivoTest::Meshes::cube(10.0f));
    worker->setInstances({models.last().data()});
    run();
    EXPECT_TRUE(added.isEmpty());
    // The command signal tells that the run got through, not that it made supports, so it comes
    // even when nothing was handed over.
    EXPECT_EQ(commands, 1);
    EXPECT_EQ(finishes, 1);
}

TEST_F(CreateSupportsTest, RunThatCannotStartFailsWithItsReason)
{
    struct Case
    {
        const char* name;
        bool context;
        bool surface;
        const char* reason;
    } cases[] = {
        {"no context", false, true, "no OpenGL context"},
        {"no surface", true, false, "no off-screen surface"},
        {"a context that was never created", true, true, "cannot be made current"},
    };
    for (const Case& c : cases) {
        // All rounds share one fixture, so the counters start afresh each time. The flag
        // finishAfterFailure needs no reset, as every finish overwrites it.
        failures.clear();
        added.clear();
        finishes = commands = 0;
        auto broken = QSharedPointer<QOpenGLContext>::create(); // never created: makeCurrent fails
        broken->moveToThread(&thread);
        // Even the row without a surface gets the broken context. Its expected reason is still the
        // surface, so a missing surface must be reported before the context is tried.
        worker->setContext(c.context ? broken : QSharedPointer<QOpenGLContext>());
        worker->setOffscreenSurface(c.surface ? surface : QSharedPointer<QOffscreenSurface>());
        worker->setInstances(pyramids(1));
        run();
        ASSERT_EQ(failures.size(), 1) << c.name << ": the page must be able to tell a failure from a success";
        EXPECT_TRUE(failures.first().contains(QLatin1String(c.reason)))
            << c.name << ": " << failures.first().toStdString();
        EXPECT_TRUE(finishAfterFailure) << c.name << ": the finish follows the failure";
        EXPECT_EQ(finishes, 1) << c.name;
        EXPECT_EQ(commands, 0) << c.name;
        EXPECT_TRUE(added.isEmpty()) << c.name;
    }
    // An empty run has nothing to render and does not fail.
    failures.clear();
    // The worker still holds the broken context of the last round, so this passes only if an empty
    // list is noticed before the context is needed.
    worker->setInstances({});
    run();
    EXPECT_TRUE(failures.isEmpty());
}

TEST_F(CreateSupportsTest, ReplacedContextIsReleasedOnItsOwnThread)
{
    auto replacement = QSharedPointer<QOpenGLContext>::create();
    ASSERT_TRUE(replacement->create());
    replacement->moveToThread(&thread);
    QThread* destroyedOn = nullptr;
    // Connected without a receiver object, the lambda runs directly on whichever thread destroys
    // the context, which is exactly what is to be recorded.
    QObject::connect(context.data(), &QObject::destroyed, [&destroyedOn] { destroyedOn = QThread::currentThread(); });
    QPointer<QOpenGLContext> old = context.data();
    context = replacement; // the test's own reference goes; the worker holds the last one
    worker->setContext(replacement);
    QEventLoop loop;
    QObject::connect(old.data(), &QObject::destroyed, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit); // a guard against a hang, not a wait
    // The old context may already be gone by now. Its signal would then never reach the loop, and
    // the test would sit until the guard timer fires.
    if (old)
        loop.exec();
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(destroyedOn, &thread);
}

} // namespace
