/*
 * Checks how a progress fraction becomes a percentage with its text, and how reports travel from
 * any thread to the event hub. Each report emits percentUpdate with the prefix, percent and suffix
 * joined, and the hub passes the same text on to its receivers. Step reports are first scaled into
 * the whole job, which needs a step count. The last test depends on its order: worker reports stay
 * queued until this thread processes its events.
 */
#include "KivoDefaltProgressHandler.h"
#include "KivoEventHub.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QStringList>
#include <QThread>

#include <atomic>

#include <gtest/gtest.h>

namespace {

struct RoundingCase
{
    float fraction;
    int percent;
};

class ProgressRounding : public testing::TestWithParam<RoundingCase>
{
};

} // namespace

TEST_P(ProgressRounding, RoundsUpAndCapsAt100)
{
    KivoDefaltProgressHandler handler;
    handler.setPrefix("Loading: ");
    QSignalSpy spy(&handler, &KivoDefaltProgressHandler::percentUpdate);
    handler.update(GetParam().fraction);
    ASSERT_EQ(spy.count(), 1);
    // Argument 1 is the bare number and argument 0 the finished text; both must carry the same
    // rounded value.
    EXPECT_EQ(spy.at(0).at(1).toInt(), GetParam().percent);
    EXPECT_EQ(spy.at(0).at(0).toString(), QString("Loading: %1%").arg(GetParam().percent));
}

// 0.001 is 0.1 percent and rounds up to 1, while 0.42 must not slip to 43 through float error. The
// cap works only at the top: -0.5 passes through as -50.
INSTANTIATE_TEST_SUITE_P(Fractions, ProgressRounding,
                         testing::Values(RoundingCase{0.0f, 0}, RoundingCase{0.001f, 1}, RoundingCase{0.42f, 42},
                                         RoundingCase{0.995f, 100}, RoundingCase{1.3f, 100}, RoundingCase{-0.5f, -50}));

TEST(KivoDefaltProgressHandler, SuffixFollowsThePercentSign)
{
    KivoDefaltProgressHandler handler;
    handler.setPrefix("Saving: ");
    handler.setSuffix(" (2 files)");
    QSignalSpy spy(&handler, &KivoDefaltProgressHandler::percentUpdate);
    handler.update(0.5f);
    EXPECT_EQ(spy.at(0).at(0).toString(), "Saving: 50% (2 files)");
}

TEST(KivoDefaltProgressHandler, UpdateStepMapsIntoTheWholeJob)
{
    KivoDefaltProgressHandler handler;
    QSignalSpy spy(&handler, &KivoDefaltProgressHandler::percentUpdate);
    handler.updateStep(0.5f);
    EXPECT_EQ(spy.count(), 0) << "no step count: nothing is emitted";
    // Steps count from 1: step 2 of 4 at one half is (1 + 0.5) / 4 = 0.375, which rounds up to 38.
    handler.setStep(2);
    handler.setStepCount(4);
    handler.updateStep(0.5f);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(1).toInt(), 38) << "one quarter plus one eighth, rounded up";
    handler.setStep(4);
    handler.setStepCount(6);
    handler.updateStep(0.5f);
    EXPECT_EQ(spy.at(1).at(1).toInt(), 59) << "3/6 + 0.5/6 is about 0.58";
}

TEST(KivoDefaltProgressHandler, WorkerThreadReportsReachTheHubQueued)
{
    QObject receiver;
    QStringList hubTexts;
    // The hub is shared, so the connection is tied to receiver and ends with it. As receiver lives
    // on this thread, emissions from workers are queued to it.
    QObject::connect(KivoEventHub::getInstance(), &KivoEventHub::progressReported, &receiver,
                     [&hubTexts](const QString& text, int) { hubTexts.append(text); });
    KivoDefaltProgressHandler handler;
    handler.setPrefix("Slicing: ");
    // QSignalSpy records without a lock, so the reports from several threads are counted here.
    std::atomic<int> reports{0};
    std::atomic<int> wrongTexts{0};
    // A direct connection runs this on the reporting thread, hence the atomic counters. A default
    // one would queue the workers' reports, and the counts would still be 0 after the joins.
    QObject::connect(&handler, &KivoDefaltProgressHandler::percentUpdate, &handler,
                     [&](const QString& info, int percent) {
                         ++reports;
                         if (info != "Slicing: 25%" || percent != 25)
                             ++wrongTexts;
                     },
                     Qt::DirectConnection);

    // Several threads report at once, as a job's image writers do.
    std::vector<QThread*> threads;
    for (int t = 0; t < 4; ++t)
        threads.push_back(QThread::create([&handler] {
            for (int i = 0; i < 200; ++i)
                handler.update(0.25f);
        }));
    for (QThread* thread : threads)
        thread->start();
    for (QThread* thread : threads) {
        // Waiting makes the counts final and must precede the delete, as a running QThread may not
        // be destroyed. It processes no events here, so the hub's reports stay queued.
        thread->wait();
        delete thread;
    }
    EXPECT_EQ(reports.load(), 800);
    EXPECT_EQ(wrongTexts.load(), 0);
    EXPECT_TRUE(hubTexts.isEmpty()) << "nothing reaches the hub's receivers before the GUI thread's events run";
    handler.update(1.0f);
    EXPECT_EQ(hubTexts, QStringList{"Slicing: 100%"}) << "an emission on the hub's thread is direct";
    QCoreApplication::processEvents();
    EXPECT_EQ(hubTexts.size(), 801) << "every report from the worker threads arrives";
    // The direct 100% overtook the 800 queued reports, so arrival order is not report order and
    // the last text is an older one.
    EXPECT_EQ(hubTexts.last(), "Slicing: 25%");
}
