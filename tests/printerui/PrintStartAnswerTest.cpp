// What the page says about a start whose answer goes astray, with the status polls running: a
// printer that prints has started the job whatever became of its answer; only a printer still idle
// when the wait ends has not.
#include "PrintJobFlowFixture.h"

#include "KivoCircleWid.h"

namespace {

using namespace PrintFlowTest;

class PrintStartAnswer : public PrintJobFlow
{
protected:
    void SetUp() override
    {
        PrintJobFlow::SetUp();
        // A print long enough to outlast the test.
        printer->knobs().layers = 1000;
        probe(page)->setTaskReportDelay(0);
        m_polls.setInterval(100);
        QObject::connect(&m_polls, &QTimer::timeout, page.get(), [this] { page->onTimerTicked(); });
    }

    // Issues a job with the polls running, and lets the answer wait run out twice over.
    void runJob(const QString& name)
    {
        page->setSliceFilePath(writeJob(name + QStringLiteral(".kstl"), 3960 * 2));
        page->startPrinterTask(QString(), 1, name);
        m_polls.start();
        QTest::qWait(3 * kWaitMs);
    }

    static constexpr int kWaitMs = 400;
    const JobAnswerWaits waits{kWaitMs};
    QTimer m_polls;
};

TEST_P(PrintStartAnswer, LostAnswerOfAPrintThatRunsIsNoFailure)
{
    printer->knobs().silentGeneral = {9};
    QSignalSpy ended(page.get(), &KivoPrintProcessWid::transferEnded);
    QSignalSpy recorded(page.get(), &KivoPrintProcessWid::sendTaskStatusInfo);
    JobBoxes box;
    runJob(QStringLiteral("lost"));
    ASSERT_EQ(printer->printsStarted(), 1);
    EXPECT_EQ(page->getPrinterStatus(), FeedbackStatePrinting);
    EXPECT_FALSE(box.shown()) << box.text().toStdString();
    ASSERT_EQ(ended.size(), 1);
    EXPECT_EQ(ended.first().at(0).toInt(), 100) << "the printing state counts as started";
    EXPECT_TRUE(recorded.isEmpty()) << "no task identifier came, so no task is recorded";
}

TEST_P(PrintStartAnswer, LateAnswerOfAPrintThatRunsRecordsTheTaskOnce)
{
    // The answer comes well after the wait would have ended.
    printer->knobs().lateGeneral = {9};
    printer->knobs().lateAfterFrames = 8;
    QSignalSpy ended(page.get(), &KivoPrintProcessWid::transferEnded);
    QSignalSpy recorded(page.get(), &KivoPrintProcessWid::sendTaskStatusInfo);
    JobBoxes box;
    runJob(QStringLiteral("late"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recorded.isEmpty(); }, 5000)) << "the late answer records the task";
    QTest::qWait(200);
    EXPECT_FALSE(box.shown()) << box.text().toStdString();
    ASSERT_EQ(ended.size(), 1);
    EXPECT_EQ(ended.first().at(0).toInt(), 100);
    ASSERT_EQ(recorded.size(), 1);
    EXPECT_EQ(recorded.first().at(0).toString(), printer->taskId());
    EXPECT_EQ(recorded.first().at(1).value<signed char>(), 1);
}

TEST_P(PrintStartAnswer, StartThatNeverArrivedFailsWhenThePrinterStaysIdle)
{
    printer->knobs().lostGeneral = {9};
    QSignalSpy ended(page.get(), &KivoPrintProcessWid::transferEnded);
    QSignalSpy recorded(page.get(), &KivoPrintProcessWid::sendTaskStatusInfo);
    JobBoxes box;
    runJob(QStringLiteral("idle"));
    EXPECT_EQ(printer->printsStarted(), 0);
    EXPECT_TRUE(box.text().contains(QStringLiteral("The printer did not answer."))) << box.text().toStdString();
    ASSERT_EQ(ended.size(), 1);
    EXPECT_EQ(ended.first().at(0).toInt(), 0);
    EXPECT_TRUE(recorded.isEmpty());
    EXPECT_EQ(page->circle()->progress(), 0);
    EXPECT_TRUE(page->canStartTask());
}

INSTANTIATE_TEST_SUITE_P(Links, PrintStartAnswer, testing::Values(Link::Tcp, Link::Usb),
                         [](const testing::TestParamInfo<Link>& info) {
                             return info.param == Link::Tcp ? "Tcp" : "Usb";
                         });

} // namespace
