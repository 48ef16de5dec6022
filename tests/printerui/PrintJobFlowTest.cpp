// A control page driving a print over TCP and over the scripted USB bus against the emulated
// printer: announce, pieces, start, status polls through the print, cancel and the next job; and
// the printer list bar handing USB arrivals and departures and discovered printers to pages.
#include "FakeUsbBackend.h"
#include "KivoModalAnswerer.h"
#include "PrintJobFlowFixture.h"
#include "PrintLogTestSupport.h"
#include "PrintPageProbe.h"

#include "KivoCircleWid.h"
#include "KivoDeviceInformationBar.h"
#include "KivoPrintJobState.h"
#include "KivoPrintProcessWid.h"
#include "KivoPrinterEmulator.h"
#include "KivoPrinterFinder.h"
#include "KivoPrinterReceiver.h"
#include "KivoPrinterSession.h"
#include "KivoWifiDevice.h"
#include "LibUsbManager.h"
#include "PrinterFeedbackTypes.h"
#include "USBDevice.h"
#include "WinUSBCommand.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>

#include <gtest/gtest.h>

using KivoTest::probe;

using PrinterTest::FakeUsbBackend;

namespace {

using namespace PrintFlowTest;

// Polls are fired from inside the transfer on purpose, once for each sendPercent. The test then
// shows from the printer's own record of frames that none of them split the run of pieces, and
// that the finished print is seen by the page through later polls.
TEST_P(PrintJobFlow, JobIsAnnouncedSentStartedAndPrintedWhilePollsWait)
{
    printer->knobs().layers = 3;
    // Twelve full pieces of 3960 bytes and a last one of 5, 47525 bytes in all, which makes the 13
    // pieces expected below. The odd tail checks that a short last piece is sent with its true
    // length.
    const int size = 3960 * 12 + 5;
    QSignalSpy ended(page.get(), &KivoPrintProcessWid::transferEnded);
    // The page is hidden: it follows the states without announcing them.
    bool sawPrinting = false;
    QObject::connect(probe(page)->receiver(), QOverload<int>::of(&KivoPrinterReceiver::receiveFeedback), page.get(),
                     [&sawPrinting](int code) { sawPrinting |= code == FeedbackStatePrinting; });
    // Status polls emitted while pieces go out queue behind the transfer.
    QObject::connect(probe(page)->command(), &WinUSBCommand::sendPercent, page.get(),
                     [this] { page->onTimerTicked(); });
    // Drops the frames of the fixture's first status poll. The checks below go by position, and an
    // older frame in front would shift every index.
    printer->clearRecords();

    // The start gets an empty path, so the job comes from the path set here.
    page->setSliceFilePath(writeJob(QStringLiteral("ring.kstl"), size));
    page->startPrinterTask(QString(), 1, QStringLiteral("ring"));
    ASSERT_TRUE(ended.wait(10000));
    EXPECT_EQ(ended.first().at(0).toInt(), 100);
    // The end of the transfer is the page's view. The start is counted by the printer itself and
    // gets a wait of its own.
    ASSERT_TRUE(QTest::qWaitFor([this] { return printer->printsStarted() == 1; }, 5000)) << "size and MD5 verified";
    EXPECT_EQ(printer->piecesReceived(), 13);
    EXPECT_EQ(printer->bytesReceived(), size);
    EXPECT_EQ(printer->jobName(), QStringLiteral("ring"));
    EXPECT_EQ(printer->badFrameCount(), 0);

    const QList<int> codes = generalCodes();
    // Among the general codes 13 is the job kind, 5 the announcement, 10 a piece, 9 the start and
    // 8 a cancel. With the first piece at index 2 the start must stand at 2 + 13 = 15; one poll
    // among the pieces would move it to 16. A missing code gives -1, which fails the checks as
    // well.
    const int firstPiece = codes.indexOf(10);
    const int start = codes.indexOf(9);
    ASSERT_GE(firstPiece, 1);
    ASSERT_GE(codes.size(), 2);
    EXPECT_EQ(codes.at(0), 13) << "the job kind first";
    EXPECT_EQ(codes.at(1), 5) << "then the announcement";
    EXPECT_EQ(start, firstPiece + 13) << "every piece, then the start frame, with no poll in between";

    // One poll moves the print on by a layer: round 0 waits for a layer above 0, round 1 for one
    // above 1, unless the print finishes first. Waiting inside the round keeps the next poll from
    // going out before the last one took effect. Three layers need no more than three rounds.
    for (int tick = 0; tick < 3 && printer->printsFinished() == 0; ++tick) {
        page->onTimerTicked();
        EXPECT_TRUE(QTest::qWaitFor([&] { return printer->printsFinished() == 1 || printer->layer() > tick; }, 5000));
    }
    EXPECT_EQ(printer->printsFinished(), 1);
    // The page learns the printer's state from status replies, so the end of the print needs one
    // more poll before the page can show idle.
    page->onTimerTicked();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sawPrinting && page->getPrinterStatus() == FeedbackStateIdle; }, 5000))
        << "the page saw the printer print and finish";
}

// Two jobs run over one link. The first is stopped by the cancel flag and must end as a failed
// transfer with no start; the second must go through, which shows that the flag and the page's job
// state do not linger.
TEST_P(PrintJobFlow, CancelFailsTheTransferAndTheNextJobRuns)
{
    // One spy serves both jobs: its first entry is the cancelled transfer's 0, its last the second
    // job's 100.
    QSignalSpy ended(page.get(), &KivoPrintProcessWid::transferEnded);
    // transferEnded(0) is the page's report of the encoder's sendFileFailed().
    // The user's cancel lands the moment the printer's acceptance arrives, before the transfer
    // starts: the flag is set on the reading thread, then the page's cancel follows on the GUI
    // thread (setting the flag again and cancelling the job).
    std::atomic<bool> armed{true};
    // The exchange is reached only for an acceptance frame and succeeds once, so the flag is set
    // for the first job and not for the next. It is atomic because this runs on the reading thread
    // while the variable belongs to the test's thread.
    auto atAcceptance = [this, &armed](const GeneralTransferFrame& frame) {
        if (frame.group == 0x12 && frame.code == 5 && armed.exchange(false))
            probe(page)->command()->setCancelTransferFile(true);
    };
    // The direct connection runs the handler inside the emitting thread, at the moment the frame
    // is reported. A queued one would set the flag at some later turn of the event loop, when
    // pieces may already be on their way.
    QMetaObject::Connection cancel = GetParam() == Link::Tcp
        ? QObject::connect(probe(page)->wifiDevice(), &KivoWifiDevice::receivedData, probe(page)->wifiDevice(),
                           atAcceptance, Qt::DirectConnection)
        : QObject::connect(page->usbDevice(), &USBDevice::receivedData, page->usbDevice(), atAcceptance,
                           Qt::DirectConnection);
    // The job has 20 pieces, so a single piece received below clearly means the transfer was cut
    // short.
    const QString path = writeJob(QStringLiteral("big.kstl"), 3960 * 20);
    page->setSliceFilePath(path);
    page->startPrinterTask(path, 1, QString());
    ASSERT_TRUE(ended.wait(10000));
    EXPECT_EQ(ended.first().at(0).toInt(), 0);
    // The failed transfer has already been reported here. This click is what makes the page send
    // the cancel frame, code 8, to the printer.
    page->cancelbtn_clicked();
    ASSERT_TRUE(QTest::qWaitFor([this] { return generalCodes().contains(8); }, 5000)) << "job cancelled";
    EXPECT_EQ(printer->piecesReceived(), 1) << "stopped after the piece in flight";
    EXPECT_EQ(printer->printsStarted(), 0);
    EXPECT_EQ(printer->jobName(), QStringLiteral("big")) << "the file's base name";

    // The handler refers to a local variable of this test, so it is taken off before the next
    // job's frames arrive.
    QObject::disconnect(cancel);
    page->startPrinterTask(path, 1, QStringLiteral("again"));
    ASSERT_TRUE(ended.wait(10000));
    EXPECT_EQ(ended.last().at(0).toInt(), 100);
    // The count is over both jobs: 1 here also means that the cancelled one did not start late.
    ASSERT_TRUE(QTest::qWaitFor([this] { return printer->printsStarted() == 1; }, 5000));
    EXPECT_EQ(printer->state(), KivoEmuPrinter::Printing);
}

TEST_P(PrintJobFlow, StateFromASearchDoesNotOverruleABoundPrinter)
{
    // The printer list bar passes on a state a search answered; the bound printer said idle.
    page->session()->takeKnownStatus(FeedbackStatePrinting);
    // The fixture's first poll has already made the page see idle. The check follows at once, with
    // no event loop in between, so no later status reply can hide a state that was wrongly taken
    // over.
    EXPECT_EQ(page->getPrinterStatus(), FeedbackStateIdle);
    page->setSliceFilePath(writeJob(QStringLiteral("s.kstl"), 3960));
    QSignalSpy ended(page.get(), &KivoPrintProcessWid::transferEnded);
    // Made before the start, so a busy box would be closed and its text would end up in the
    // failure messages instead of leaving the test waiting on an open box.
    JobBoxes box;
    page->startPrinterTask(QString(), 1, QStringLiteral("s"));
    ASSERT_TRUE(ended.wait(5000)) << box.text().toStdString();
    EXPECT_EQ(ended.first().at(0).toInt(), 100) << "no busy box for a printer that is idle";
    EXPECT_FALSE(box.shown()) << box.text().toStdString();
}

TEST_P(PrintJobFlow, RefusedJobSendsNoFile)
{
    printer->knobs().refuseJob = true;
    // Records every feedback code from here on. Other codes can come in besides the refusal, so
    // the wait below searches the whole list instead of looking at the first entry.
    QSignalSpy refused(probe(page)->receiver(), QOverload<int>::of(&KivoPrinterReceiver::receiveFeedback));
    page->setSliceFilePath(writeJob(QStringLiteral("x.kstl"), 100));
    QString boxText;
    // Armed before the start, because the box is answered while it is open. The text is gathered
    // before the reject, since the labels belong to the box.
    KivoTest::answerNextModal([&boxText](QWidget* box) {
        for (QLabel* label : box->findChildren<QLabel*>())
            boxText += label->text();
        static_cast<QDialog*>(box)->reject();
    });
    page->startPrinterTask(QString(), 1, QString());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const QList<QVariant>& args : refused)
                if (args.at(0).toInt() == FeedbackJobRefused)
                    return true;
            return false;
        },
        5000));
    // Checked once the refusal has reached the page: code 10 is a piece, and an announced job that
    // was refused must not be followed by one.
    EXPECT_FALSE(generalCodes().contains(10));
    // The feedback signal and the box are separate steps, so the box gets its own wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxText.isEmpty(); }, 5000));
    EXPECT_TRUE(boxText.contains(QStringLiteral("Printer is busy."))) << "the refusal is the busy box";
    EXPECT_TRUE(page->canStartTask()) << "a refused job may start again";
}

// The same file is offered four times: three starts are answered with a value other than 0x01 and
// must leave nothing behind, the fourth is accepted and must be the first one recorded.
TEST_P(PrintJobFlow, StartAnswerOtherThanAcceptedIsARefusalAndStartWorksAgain)
{
    // With no delay a wrongly recorded task would show within the short wait at the end of each
    // round, instead of after the round was judged.
    probe(page)->setTaskReportDelay(0);
    // Kept outside the loop, so it stays empty through all three refusals and its first entry is
    // the accepted job's.
    QSignalSpy recorded(page.get(), &KivoPrintProcessWid::sendTaskStatusInfo);
    page->setSliceFilePath(writeJob(QStringLiteral("refused.kstl"), 3960 * 3));
    // Each refusal names the task it refused: none of them may be recorded as started.
    for (const int answer : {0xFF, 0x00, 0x02}) {
        const std::string what = QString::number(answer, 16).toStdString();
        printer->knobs().startAnswer = answer;
        // This spy and the box catcher are made anew in each round. An end or a text left from the
        // round before would otherwise satisfy the waits at once.
        QSignalSpy ended(page.get(), &KivoPrintProcessWid::transferEnded);
        JobBoxes box;
        page->startPrinterTask(QString(), 1, QStringLiteral("refused"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return box.shown(); }, 10000)) << what << ": the refusal is shown";
        EXPECT_TRUE(box.text().contains(QStringLiteral("The printer refused to start the print job")))
            << what << ": " << box.text().toStdString();
        EXPECT_EQ(box.texts.size(), 1) << what;
        EXPECT_EQ(printer->printsStarted(), 0) << what;
        // The transfer's own end may reach the page after the refusal.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !ended.isEmpty(); }, 5000)) << what;
        EXPECT_EQ(ended.last().at(0).toInt(), 0) << what;
        EXPECT_EQ(page->circle()->progress(), 0) << what << ": the ring shows no finished transfer";
        // Gives a late record time to appear, as an empty spy proves nothing until the event loop
        // has run.
        QTest::qWait(50);
        EXPECT_TRUE(recorded.isEmpty()) << what << ": no task recorded as started";
        EXPECT_TRUE(page->canStartTask()) << what << ": Start works again";
    }

    printer->knobs().startAnswer = 0x01;
    JobBoxes box;
    page->startPrinterTask(QString(), 1, QStringLiteral("again"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return printer->printsStarted() == 1; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recorded.isEmpty(); }, 5000)) << "this one is recorded";
    // The record must name the task the printer really runs, and its second argument, 1, is the
    // status of a started print.
    EXPECT_EQ(recorded.first().at(0).toString(), printer->taskId());
    EXPECT_EQ(recorded.first().at(1).value<signed char>(), 1);
    EXPECT_FALSE(box.shown()) << box.text().toStdString();
}

TEST_P(PrintJobFlow, LostAnnounceOrStartAnswerEndsTheWaitWithAMessage)
{
    // Cuts both answer waits to 300 ms for this test and puts the defaults back when it goes out
    // of scope, also when an ASSERT returns early.
    const JobAnswerWaits waits(300);
    // The announcement is taken but its answer lost; the start never reaches the printer, which
    // stays idle (a start the printer acts on counts as started, see PrintStartAnswerTest).
    struct Lost
    {
        const char* what;
        int code;
    };
    for (const Lost& lost : {Lost{"announcement", 5}, Lost{"start", 9}}) {
        // Each round looks for a start frame among the records, so those of the previous round
        // must go first.
        printer->clearRecords();
        // Both knobs are emptied before one is set. If code 5 stayed silent from the first round,
        // the second would fail at the announcement and never reach the start it is about.
        printer->knobs().silentGeneral = {};
        printer->knobs().lostGeneral = {};
        (lost.code == 9 ? printer->knobs().lostGeneral : printer->knobs().silentGeneral) = {lost.code};
        QSignalSpy recorded(page.get(), &KivoPrintProcessWid::sendTaskStatusInfo);
        JobBoxes box;
        page->setSliceFilePath(writeJob(QStringLiteral("silent.kstl"), 100));
        page->startPrinterTask(QString(), 1, QStringLiteral("silent"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return box.shown(); }, 10000)) << lost.what << ": the wait ends";
        EXPECT_TRUE(box.text().contains(QStringLiteral("The printer did not answer.")))
            << lost.what << ": " << box.text().toStdString();
        EXPECT_TRUE(page->canStartTask()) << lost.what;
        EXPECT_TRUE(recorded.isEmpty()) << lost.what << ": no task recorded as started";
        // For the lost announcement no start frame may appear. For the lost start it must appear:
        // the frame is recorded although the printer does not act on it.
        EXPECT_EQ(generalCodes().contains(9), lost.code == 9) << lost.what << ": a start only after an accepted job";
    }
}

TEST_P(PrintJobFlow, SecondStartAfterAFinishedPrintAnnouncesNothingMidTransfer)
{
    // The printer reports a print that finishes: printing, then idle.
    printer->scriptStatus({{2, 10}, {1, 0}});
    // One poll for each scripted reply, with a wait in between, so that the page really sees
    // printing before idle and takes it as a print that finished.
    page->onTimerTicked();
    ASSERT_TRUE(QTest::qWaitFor([this] { return page->getPrinterStatus() == FeedbackStatePrinting; }, 5000));
    page->onTimerTicked();
    ASSERT_TRUE(QTest::qWaitFor([this] { return page->getPrinterStatus() == FeedbackStateIdle; }, 5000));
    printer->clearRecords();

    QSignalSpy ended(page.get(), &KivoPrintProcessWid::transferEnded);
    // A status poll and Start pressed again as soon as the transfer runs.
    bool again = false;
    // Presses Start from within the running transfer, and polls first so that a status reply is
    // under way too. The flag shows that this point was reached; without it a transfer that never
    // emitted the signal would pass unnoticed.
    QObject::connect(probe(page)->command(), &WinUSBCommand::changeProgressColor, page.get(), [this, &again] {
        page->onTimerTicked();
        page->startPrinterTask(QString(), 1, QStringLiteral("once"));
        again = true;
    });
    // A second announcement would reach a printer that prints, whose refusal opens the busy box;
    // the page refuses the second Start itself and says why.
    JobBoxes box;
    // Eight pieces, so the second Start falls into a transfer that still has something to send.
    page->setSliceFilePath(writeJob(QStringLiteral("once.kstl"), 3960 * 8));
    page->startPrinterTask(QString(), 1, QStringLiteral("once"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return again; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ended.isEmpty(); }, 10000));
    EXPECT_EQ(ended.first().at(0).toInt(), 100);
    ASSERT_TRUE(QTest::qWaitFor([&] { return printer->printsStarted() == 1; }, 5000));
    page->onTimerTicked();
    // Waiting for the page to see the printing state makes sure a reply after the start has been
    // handled before the announcements are counted.
    ASSERT_TRUE(QTest::qWaitFor([this] { return page->getPrinterStatus() == FeedbackStatePrinting; }, 5000));
    EXPECT_EQ(generalCodes().count(5), 1) << "one announcement: replies that are no state change re-arm nothing";
    // Besides the notice of the print that finished before.
    EXPECT_EQ(box.texts.size(), 2) << box.text().toStdString();
    EXPECT_TRUE(box.text().contains(QStringLiteral("The print has finished."))) << box.text().toStdString();
    EXPECT_TRUE(box.text().contains(QStringLiteral("already on its way"))) << box.text().toStdString();
    EXPECT_EQ(printer->badFrameCount(), 0);
}

// The box logic is the same whichever link the replies come over; over the network the flood
// arrives while the first box's own event loop runs.
class PrintJobOverTcp : public PrintJobFlow
{
};

// The first unknown reply opens a box, and while its handler runs 300 more arrive. The message
// boxes visible at that moment are counted before the first is closed.
TEST_P(PrintJobOverTcp, RepliesOfAnUnknownGroupOpenOneBoxAtATime)
{
    QSignalSpy unknown(probe(page)->receiver(), QOverload<int>::of(&KivoPrinterReceiver::receiveFeedback));
    const auto unknownCount = [&] {
        int count = 0;
        for (const QList<QVariant>& args : unknown)
            count += args.at(0).toInt() == FeedbackUnknownGroup;
        return count;
    };
    // A value of -1 means that the box handler has not run yet, which the wait at the end of the
    // test relies on, as 0 is a possible count.
    int boxesWhileOpen = -1;
    KivoTest::answerNextModal([&](QWidget* modal) {
        // While the first box is open the printer floods the page with 300 more.
        printer->knobs().unknownFlood = 300;
        page->onTimerTicked();
        // The reply that opened the box plus the flood make 301. EXPECT rather than ASSERT,
        // because a failed ASSERT would return from the handler before the reject and leave the
        // box open.
        EXPECT_TRUE(QTest::qWaitFor([&] { return unknownCount() >= 301; }, 5000));
        boxesWhileOpen = 0;
        for (QWidget* widget : QApplication::topLevelWidgets())
            boxesWhileOpen += widget->isVisible() && widget->inherits("KivoMessageBox");
        // Turned off before the box closes, so the poll after it gets an ordinary reply again and
        // opens no second box.
        printer->knobs().unknownFlood = 0;
        static_cast<QDialog*>(modal)->reject();
    });
    // Set only after the handler is armed: this single reply opens the box that the handler
    // answers.
    printer->knobs().unknownFlood = 1;
    page->onTimerTicked();
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxesWhileOpen >= 0; }, 10000));
    EXPECT_EQ(boxesWhileOpen, 1) << "one box, the rest only logged";
    page->onTimerTicked();
    ASSERT_TRUE(QTest::qWaitFor([this] { return page->getPrinterStatus() == FeedbackStateIdle; }, 5000));
}

INSTANTIATE_TEST_SUITE_P(Links, PrintJobFlow, testing::Values(Link::Tcp, Link::Usb),
                         [](const testing::TestParamInfo<Link>& info) {
                             return info.param == Link::Tcp ? "Tcp" : "Usb";
                         });
// A derived fixture needs an instantiation of its own; the values given to the base suite do not
// carry over. It inherits that suite's set-up and runs it with the TCP link.
INSTANTIATE_TEST_SUITE_P(Links, PrintJobOverTcp, testing::Values(Link::Tcp),
                         [](const testing::TestParamInfo<Link>&) { return "Tcp"; });

// The printer closes the link in the middle of a 3 MB job (after 251 of its 795 pieces), in
// order or by a reset: the transfer fails, and nothing reports the job as sent.
class CutTransfer : public testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        printer = std::make_shared<KivoEmuPrinter>(kSerial);
        printer->knobs().keepPieces = false;
        emulator = std::make_unique<KivoPrinterEmulator>(printer);
        ASSERT_TRUE(emulator->listen(kLoopback));
        // The port is known only after the listen, and the page's link reads it when the page is
        // made, so the order is listen, settings, page.
        settings = std::make_unique<PrinterTest::LoopbackSettings>(emulator->port());
        page = std::make_unique<KivoPrintProcessWid>(kSerial, QStringLiteral("MORVO 2"));
        page->initWifiDevice(kLoopback);
        // The hidden page only stores the address given above, so the connection is asked for by
        // hand.
        emit page->session()->connectToPrinter();
        ASSERT_TRUE(QTest::qWaitFor([this] { return probe(page)->isNetworkConnected(); }, 5000));
        page->onTimerTicked();
        ASSERT_TRUE(QTest::qWaitFor([this] { return page->getPrinterStatus() == FeedbackStateIdle; }, 5000));
    }

    QTemporaryDir m_dir;
    std::shared_ptr<KivoEmuPrinter> printer;
    std::unique_ptr<KivoPrinterEmulator> emulator;
    std::unique_ptr<PrinterTest::LoopbackSettings> settings;
    // This fixture has no TearDown, and members are destroyed in reverse order. The page stays
    // declared after the settings and the emulator so that it goes while both still exist.
    std::unique_ptr<KivoPrintProcessWid> page;
    PrintLogTest::Service service;
};

TEST_P(CutTransfer, LinkClosedMidTransferIsAFailure)
{
    // The emulator, not the printer model, closes the link after this many pieces; the test
    // parameter chooses a reset instead of an orderly close.
    emulator->knobs().closeAfterPieces = 251;
    emulator->knobs().closeByReset = GetParam();
    const QString path = m_dir.filePath(QStringLiteral("cut.kcode"));
    {
        // The inner scope closes the file, and so writes out its buffer, before the page reads it.
        // It holds 795 pieces of 3960 bytes, 3148200 bytes in all.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(jobBytes(3960 * 795));
    }
    QSignalSpy ended(page.get(), &KivoPrintProcessWid::transferEnded);
    QSignalSpy recorded(page.get(), &KivoPrintProcessWid::sendTaskStatusInfo);
    JobBoxes box;
    page->setSliceFilePath(path);
    page->startPrinterTask(QString(), 1, QStringLiteral("cut"));
    ASSERT_TRUE(ended.wait(20000));
    EXPECT_EQ(ended.first().at(0).toInt(), 0) << "the transfer failed";
    ASSERT_TRUE(QTest::qWaitFor([&] { return box.shown(); }, 10000));
    // Loopback buffers may take every byte before the printer read its 251st piece: then it is the
    // start that stays unanswered.
    EXPECT_TRUE(box.text().contains(QStringLiteral("The print job could not be sent to the printer."))
                || box.text().contains(QStringLiteral("The printer did not answer.")))
        << box.text().toStdString();
    EXPECT_EQ(emulator->piecesTaken(), 251);
    EXPECT_EQ(printer->printsStarted(), 0);
    // Goes through all the ends reported, not just the first, so a failure followed by a late
    // success would be caught as well.
    for (const QList<QVariant>& args : ended)
        EXPECT_NE(args.at(0).toInt(), 100) << "never reported as sent";
    EXPECT_TRUE(recorded.isEmpty());
    EXPECT_EQ(page->circle()->progress(), 0);
    EXPECT_TRUE(page->canStartTask());
}

INSTANTIATE_TEST_SUITE_P(Closes, CutTransfer, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Reset" : "Orderly"; });

// The bar lives in an inner scope and is destroyed while the manager still exists. The reference
// count checked last therefore shows that the unplugging and the bar's end gave the device back,
// without help from the manager's destructor.
TEST(DeviceInformationBar, UsbArrivalGetsABoundPageAndDepartureRemovesPageAndDevice)
{
    KivoEmuUsbBus bus;
    FakeUsbBackend backend(bus);
    libusb_device* plugged = bus.plug(kSerial, QStringLiteral("MORVO 2"));
    LibUsbManager manager(&backend);
    {
        KivoDeviceInformationBar bar;
        bar.setUsbManager(&manager);
        bar.initUSB();
        KivoPrintProcessWid* page = bar.getDevicePanel(kSerial);
        ASSERT_NE(page, nullptr) << "a page for the printer present at start";
        EXPECT_EQ(page->printerType(), QStringLiteral("MORVO 2"));
        ASSERT_NE(page->usbDevice(), nullptr);
        // Kept now because the page goes with the cable. After the unplugging the page pointer
        // must not be used, so the checks ask the bar and the manager instead.
        const int id = page->usbDevice()->getDeviceId();
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->getConnecttype() == 1; }, 5000));

        // Made after the printer present at the start was taken in, so the change it waits for is
        // the departure.
        QSignalSpy changed(&bar, &KivoDeviceInformationBar::deviceChanged);
        bus.unplug(plugged);
        ASSERT_TRUE(changed.wait(5000));
        EXPECT_EQ(bar.getDevicePanel(kSerial), nullptr) << "a printer on USB only leaves with its cable";
        EXPECT_EQ(manager.getDevice(id), nullptr);
    }
    EXPECT_EQ(bus.refCount(plugged), 0);
}

TEST(DeviceInformationBar, RenewalAfterRemovingAllGivesHeldUsbPrintersTheirPageBack)
{
    KivoEmuUsbBus bus;
    FakeUsbBackend backend(bus);
    bus.plug(kSerial, QStringLiteral("MORVO 2"));
    LibUsbManager manager(&backend);
    KivoDeviceInformationBar bar;
    bar.setUsbManager(&manager);
    bar.initUSB();
    // What the main window does at start-up.
    bar.removeAllDevices();
    // Nothing is plugged in again, so no new arrival comes from the bus. The page has to be made
    // from the device the manager still holds.
    bar.renewalDevices();
    KivoPrintProcessWid* page = bar.getDevicePanel(kSerial);
    ASSERT_NE(page, nullptr);
    EXPECT_NE(page->usbDevice(), nullptr);
    // Exactly one panel: the renewal must not leave a second page beside the first for the same
    // serial number.
    EXPECT_EQ(bar.getPrinterPanels().size(), 1);
}

TEST(DeviceInformationBar, DiscoveredPrinterIsLinkedAndAnswers)
{
    // Another address of the loopback range than the one the other suites use. The emulator
    // answers both the search and the link there.
    const QHostAddress printerAddress(QStringLiteral("127.0.0.3"));
    KivoPrinterEmulator emulator(std::make_shared<KivoEmuPrinter>(kSerial));
    ASSERT_TRUE(emulator.listen(printerAddress));
    ASSERT_TRUE(emulator.listenDiscovery(printerAddress));
    PrinterTest::LoopbackSettings settings(emulator.port(), emulator.discoveryPort(), printerAddress);

    KivoDeviceInformationBar bar;
    // Watches from before the search, so a connection opened as soon as the printer is found would
    // be noticed.
    QSignalSpy connected(&emulator, &KivoPrinterEmulator::clientConnected);
    QSignalSpy found(bar.printerFinder(), &KivoPrinterFinder::printerDetected);
    bar.onFindPrinters();
    ASSERT_TRUE(found.wait(5000));
    KivoPrintProcessWid* page = bar.getDevicePanel(kSerial);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(connected.isEmpty()) << "a hidden page only keeps the address";
    // The link is open only while the page is shown.
    bar.show();
    page->show();
    ASSERT_TRUE(connected.wait(5000));
    EXPECT_EQ(page->printerType(), QStringLiteral("MORVO 2"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return probe(page)->isNetworkConnected(); }, 5000));
    page->onTimerTicked();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->getPrinterStatus() == FeedbackStateIdle; }, 5000));
    // The firmware version comes with the status record, so it is read only after the first status
    // reply has been handled.
    EXPECT_EQ(page->getFirmWareVersion_big(), 4);
    EXPECT_EQ(page->getFirmWareVersion_small(), 5);

    // A second search finds the same printer: still one page, one connection.
    QSignalSpy detected(bar.printerFinder(), &KivoPrinterFinder::printerDetected);
    bar.onFindPrinters();
    ASSERT_TRUE(detected.wait(5000));
    EXPECT_EQ(bar.getPrinterPanels().size(), 1);
    EXPECT_EQ(emulator.connectionCount(), 1);
}

} // namespace
