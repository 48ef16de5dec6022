// Start is never silent: a job the printer already holds is started under the same bounded wait,
// a print that ended between two polls lets the next Start through, a Start the page refuses says
// why, and a transfer that never begins ends the job with a message.
#include "PrintJobFlowFixture.h"

#include "KivoButton.h"
#include "KivoCircleWid.h"
#include "PrinterWidgetForm.h"

#include <QPushButton>

namespace {

using namespace PrintFlowTest;

// Runs whole print jobs against an emulated printer, over TCP and over USB, and checks what the
// page reports and which controls it leaves enabled. A test sets the printer's knobs, creates its
// spies and only then calls startPrinterTask, so that no signal is missed. transferEnded carries
// 100 for a job that started and 0 for one that failed; sendTaskStatusInfo carries the task
// identifier and a state. The tests call onTimerTicked themselves, which lets them choose what the
// page sees of a print between its start and its end.
class PrintStartArming : public PrintJobFlow
{
protected:
    void SetUp() override
    {
        PrintJobFlow::SetUp();
        probe(page)->setTaskReportDelay(0);
    }
};

TEST_P(PrintStartArming, JobAlreadyOnThePrinterIsStartedOrItsFailureShown)
{
    // Named so that it lives until the test ends; an unnamed temporary would be gone before the
    // job starts.
    const JobAnswerWaits waits(400);
    printer->knobs().fileExists = true;
    // Long enough that the print is still running when the test comes to poll it; it is ended by
    // hand further down.
    printer->knobs().layers = 1000;
    // Drops what was recorded earlier, so the check for code 10 below looks at this job alone.
    printer->clearRecords();
    QSignalSpy ended(page.get(), &KivoPrintProcessWid::transferEnded);
    QSignalSpy recorded(page.get(), &KivoPrintProcessWid::sendTaskStatusInfo);
    JobBoxes box;
    page->setSliceFilePath(writeJob(QStringLiteral("held.kstl"), 3960 * 2));
    page->startPrinterTask(QString(), 1, QStringLiteral("held"));
    ASSERT_TRUE(ended.wait(5000)) << "the job's road ends";
    EXPECT_EQ(ended.first().at(0).toInt(), 100);
    EXPECT_EQ(printer->printsStarted(), 1);
    EXPECT_FALSE(generalCodes().contains(10)) << "no piece of a file the printer holds";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recorded.isEmpty(); }, 5000));
    EXPECT_EQ(recorded.first().at(0).toString(), printer->taskId());
    EXPECT_FALSE(box.shown()) << box.text().toStdString();

    // The printer finishes; its next start is refused.
    page->onTimerTicked();
    // The page has to see the print running before it is ended, otherwise the next poll would
    // bring no change from printing to idle.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->getPrinterStatus() == FeedbackStatePrinting; }, 5000));
    // With no layers left the running print is complete, so the following poll reports idle.
    printer->knobs().layers = 0;
    page->onTimerTicked();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->getPrinterStatus() == FeedbackStateIdle; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return box.shown(); }, 5000)) << "the finished print is told";
    // Without this the next wait for a box would be met at once by the message about the finished
    // print, and the refusal would go unchecked.
    box.texts.clear();
    // The answer with which the emulated printer turns a start down; the job itself is still held,
    // so only the start can fail.
    printer->knobs().startAnswer = 0x00;
    page->startPrinterTask(QString(), 1, QStringLiteral("held"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return box.shown(); }, 5000));
    EXPECT_TRUE(box.text().contains(QStringLiteral("The printer refused to start the print job")))
        << box.text().toStdString();
    EXPECT_TRUE(page->canStartTask()) << "Start is armed again";
}

TEST_P(PrintStartArming, PrintThatEndedBetweenTwoPollsLetsTheNextStartThrough)
{
    // The first poll after the start already finds the print done.
    printer->knobs().layers = 1;
    // transferEnded tells only that the start was answered. The page's state comes from polls, and
    // none has run when the signal arrives.
    QSignalSpy ended(page.get(), &KivoPrintProcessWid::transferEnded);
    JobBoxes box;
    page->setSliceFilePath(writeJob(QStringLiteral("short.kstl"), 3960));
    page->startPrinterTask(QString(), 1, QStringLiteral("short"));
    ASSERT_TRUE(ended.wait(5000));
    ASSERT_EQ(ended.first().at(0).toInt(), 100);
    page->onTimerTicked();
    ASSERT_TRUE(QTest::qWaitFor([&] { return printer->printsFinished() == 1; }, 5000));
    // printsFinished() counts on the printer's side and can change before the page has read the
    // reply, so the reply gets time to arrive.
    QTest::qWait(100);
    EXPECT_EQ(page->getPrinterStatus(), FeedbackStateIdle) << "the page never saw it print";

    page->startPrinterTask(QString(), 1, QStringLiteral("again"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return printer->printsStarted() == 2; }, 5000)) << box.text().toStdString();
    // Exactly one text: a refused second start would add another, and a page that missed the end
    // of the first print would have none.
    ASSERT_EQ(box.texts.size(), 1) << box.text().toStdString();
    EXPECT_TRUE(box.text().contains(QStringLiteral("The print has finished.")))
        << "a print the page never saw run "
           "is told as finished, and nothing else";
}

TEST_P(PrintStartArming, HeldFileKeepsStartAndTheFunctionsOffUntilTheStartIsAnswered)
{
    printer->knobs().fileExists = true;
    printer->knobs().layers = 1000;
    // The start's answer comes only after the next frame's.
    printer->knobs().lateGeneral = {9};
    const PrinterWidgetForm* form = probe(page)->form();
    ASSERT_TRUE(page->circle()->startButton()->isEnabled());
    ASSERT_TRUE(form->cleanbtn->isEnabled());
    // Marks the moment between the two answers: the printer has said it holds the file, but the
    // start has not been answered.
    QSignalSpy held(probe(page)->session(), &KivoPrinterSession::fileAlreadyHeld);
    QSignalSpy ended(page.get(), &KivoPrintProcessWid::transferEnded);
    JobBoxes box;
    page->setSliceFilePath(writeJob(QStringLiteral("held.kstl"), 3960));
    page->startPrinterTask(QString(), 1, QStringLiteral("held"));
    ASSERT_TRUE(held.wait(5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return generalCodes().contains(9); }, 5000)) << "the start went";
    // The start's answer is held back until another frame goes out, and the test sends none before
    // the poll below, so this state lasts as long as the checks need it.
    EXPECT_TRUE(ended.isEmpty());
    EXPECT_FALSE(page->circle()->startButton()->isEnabled()) << "the start is not answered yet";
    for (const QPushButton* button : {form->cleanbtn, form->mixBtn, form->detectbtn, form->resetZbtn,
                                      form->fineAdjustZbtn, form->fillbtn, form->redrawbtn})
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
    // Cancel is the exception: the job can be given up while its start is still unanswered.
    EXPECT_TRUE(form->cancel_job->isEnabled());

    // The poll is the next frame, and its reply releases the late answer to the start.
    page->onTimerTicked();
    ASSERT_TRUE(ended.wait(5000)) << "the late start answer";
    EXPECT_EQ(ended.first().at(0).toInt(), 100);
    EXPECT_FALSE(form->cleanbtn->isEnabled()) << "the print runs";
    EXPECT_FALSE(box.shown()) << box.text().toStdString();
}

TEST_P(PrintStartArming, HeldFilePrintedBetweenTwoPollsGivesTheControlsBack)
{
    // The controls went off with the held-file answer; the page never sees the print run.
    printer->knobs().fileExists = true;
    // A single layer lets the print end by the first poll, so the page goes from idle to idle and
    // no change of state can switch the controls back on.
    printer->knobs().layers = 1;
    QSignalSpy ended(page.get(), &KivoPrintProcessWid::transferEnded);
    QSignalSpy finished(probe(page)->session(), &KivoPrinterSession::printEnded);
    JobBoxes box;
    page->setSliceFilePath(writeJob(QStringLiteral("short.kstl"), 3960));
    page->startPrinterTask(QString(), 1, QStringLiteral("short"));
    ASSERT_TRUE(ended.wait(5000));
    // Shows that the controls really are off before the poll; without it the checks at the end
    // could pass on buttons that were never disabled.
    ASSERT_FALSE(probe(page)->form()->cleanbtn->isEnabled());
    page->onTimerTicked();
    // printEnded is what the page has to act on here, since its own state reads idle before and
    // after the print.
    ASSERT_TRUE(finished.wait(5000)) << "the idle report after the start ends the print";
    EXPECT_EQ(page->getPrinterStatus(), FeedbackStateIdle);
    EXPECT_TRUE(page->circle()->startButton()->isEnabled());
    EXPECT_TRUE(probe(page)->form()->cleanbtn->isEnabled());
    EXPECT_FALSE(probe(page)->form()->cancel_job->isEnabled());
}

TEST_P(PrintStartArming, CancelRightAfterTheStartAnswerGivesStartBack)
{
    // No poll runs between the start answer and the cancel: the page never sees the print run.
    printer->knobs().layers = 1000;
    QSignalSpy ended(page.get(), &KivoPrintProcessWid::transferEnded);
    QSignalSpy recorded(page.get(), &KivoPrintProcessWid::sendTaskStatusInfo);
    JobBoxes box;
    page->setSliceFilePath(writeJob(QStringLiteral("first.kstl"), 3960 * 2));
    page->startPrinterTask(QString(), 1, QStringLiteral("first"));
    ASSERT_TRUE(ended.wait(5000));
    ASSERT_EQ(ended.first().at(0).toInt(), 100);
    // The ring still stands at the end of the transfer. Only the later reset to 0 shows that the
    // cancel was followed through.
    ASSERT_EQ(page->circle()->progress(), 100);
    ASSERT_TRUE(probe(page)->form()->cancel_job->isEnabled());
    QTest::mouseClick(probe(page)->form()->cancel_job, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return printer->state() == KivoEmuPrinter::Idle; }, 5000));
    // The last record is the one to look at, because the start may have recorded the same task
    // with state 1 before the cancel records 0.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recorded.isEmpty() && recorded.last().at(1).toInt() == 0; }, 5000))
        << "the cancel is recorded";
    // The printer's idle report after the cancel, which is no edge for the page.
    QSignalSpy replies(probe(page)->receiver(), QOverload<int>::of(&KivoPrinterReceiver::receiveFeedback));
    page->onTimerTicked();
    // A spy is a list of argument lists, so the braces build a one-element row to compare with.
    ASSERT_TRUE(QTest::qWaitFor([&] { return replies.contains({FeedbackStateIdle}); }, 5000));

    EXPECT_EQ(page->circle()->progress(), 0) << "the ring is reset";
    EXPECT_FALSE(probe(page)->form()->cancel_job->isEnabled()) << "nothing left to cancel";
    EXPECT_TRUE(page->circle()->startButton()->isEnabled());
    EXPECT_TRUE(page->canStartTask());
    page->startPrinterTask(QString(), 1, QStringLiteral("second"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return printer->printsStarted() == 2; }, 5000)) << box.text().toStdString();
    EXPECT_EQ(printer->jobName(), QStringLiteral("second"));
    EXPECT_FALSE(box.shown()) << box.text().toStdString();
}

TEST_P(PrintStartArming, UnreadableJobFileEndsTheJobWithAMessage)
{
    // The file goes the moment the printer accepts the announcement, before the transfer opens it.
    const QString path = writeJob(QStringLiteral("gone.kstl"), 3960 * 2);
    auto atAcceptance = [path](const GeneralTransferFrame& frame) {
        if (frame.group == 0x12 && frame.code == 5)
            QFile::remove(path);
    };
    // The connection is direct so that the file is removed inside the signal's emission. A queued
    // call could run after the transfer had opened the file, and the job would then go through.
    // The device that emits depends on the link under test.
    const QMetaObject::Connection removal = GetParam() == Link::Tcp
        ? QObject::connect(probe(page)->wifiDevice(), &KivoWifiDevice::receivedData, probe(page)->wifiDevice(),
                           atAcceptance, Qt::DirectConnection)
        : QObject::connect(page->usbDevice(), &USBDevice::receivedData, page->usbDevice(), atAcceptance,
                           Qt::DirectConnection);
    QSignalSpy ended(page.get(), &KivoPrintProcessWid::transferEnded);
    JobBoxes box;
    page->setSliceFilePath(path);
    page->startPrinterTask(QString(), 1, QStringLiteral("gone"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return box.shown(); }, 5000)) << "the job ends with a message";
    QObject::disconnect(removal);
    EXPECT_TRUE(box.text().contains(QStringLiteral("The print job could not be sent to the printer.")))
        << box.text().toStdString();
    // One end and no more: the failure must not be followed by a second report of the same job.
    ASSERT_EQ(ended.size(), 1);
    EXPECT_EQ(ended.first().at(0).toInt(), 0);
    EXPECT_EQ(printer->piecesReceived(), 0);
    EXPECT_TRUE(page->canStartTask());
}

INSTANTIATE_TEST_SUITE_P(Links, PrintStartArming, testing::Values(Link::Tcp, Link::Usb),
                         [](const testing::TestParamInfo<Link>& info) {
                             // The returned text becomes part of the test's name, where only
                             // letters, digits and underscores may stand.
                             return info.param == Link::Tcp ? "Tcp" : "Usb";
                         });

} // namespace
