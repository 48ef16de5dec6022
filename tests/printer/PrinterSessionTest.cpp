// The printer session without any window, against the emulated printer on loopback: the link,
// the status it reports, losing the link and getting it back (also right after a session, while
// the last connection's local port is in TIME-WAIT), the road of an issued job with its bounded
// waits, the end of a print and the wait for a firmware installation.
#include "FakeUsbBackend.h"
#include "PrinterSessionProbe.h"

#include "GeneralTransferFrame.h"
#include "KivoPrintJobState.h"
#include "KivoPrinterEmulator.h"
#include "KivoPrinterReceiver.h"
#include "KivoPrinterSession.h"
#include "KivoWifiDevice.h"
#include "PrinterFeedbackTypes.h"
#include "USBDevice.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

#include <gtest/gtest.h>

namespace {

const QHostAddress kSessionLoopback(QStringLiteral("127.0.0.1"));
const QString kSessionSerial = QStringLiteral("KV0450EMU000000000088");

using Failure = KivoPrintJobState::Failure;
using Install = KivoPrinterSession::Install;

class PrinterSession : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_jobs.isValid());
        KivoPrinterSession::setReconnectDelays(10, 3);
        KivoPrintJobState::setAnswerWaits(kWaitMs, kWaitMs);
        ASSERT_TRUE(emulator->listen(kSessionLoopback));
        settings = std::make_unique<PrinterTest::LoopbackSettings>(emulator->port());
        // The link reads its ports when it is made: a session made after the settings.
        session = std::make_unique<KivoPrinterSession>();
        m_polls.setInterval(100);
        QObject::connect(&m_polls, &QTimer::timeout, &m_polls, [this] {
            if (session)
                session->pollStatus();
        });
    }

    void TearDown() override
    {
        session.reset();
        KivoPrinterSession::setReconnectDelays(1000, 5);
        KivoPrintJobState::setAnswerWaits(KivoPrintJobState::defaultAnswerWaitMs,
                                          KivoPrintJobState::defaultAnswerWaitMs);
        KivoPrinterSession::setInstallWaits(25000, 5000);
    }

    // Gives the session the printer's address and activates it, as a page that is shown does;
    // true once the link is bound and the printer reported itself idle.
    bool connectIdle()
    {
        session->setAddress(kSessionLoopback);
        session->activate();
        if (!QTest::qWaitFor([this] { return session->isNetworkConnected(); }, 5000))
            return false;
        session->pollStatus();
        return QTest::qWaitFor([this] { return session->printerStatus() == FeedbackStateIdle; }, 5000);
    }

    QString writeJob(const QString& name)
    {
        const QString path = m_jobs.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray bytes(3960 * 2, '\0');
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>((i * 31 + 7) & 0xFF);
        file.write(bytes);
        return path;
    }

    // Long enough for a poll's answer on a loaded machine, short enough to be outlasted.
    static constexpr int kWaitMs = 800;
    std::shared_ptr<KivoEmuPrinter> printer = std::make_shared<KivoEmuPrinter>(kSessionSerial);
    std::unique_ptr<KivoPrinterEmulator> emulator = std::make_unique<KivoPrinterEmulator>(printer);
    std::unique_ptr<PrinterTest::LoopbackSettings> settings;
    std::unique_ptr<KivoPrinterSession> session;
    QTimer m_polls;
    QTemporaryDir m_jobs;
};

// --- The link ---------------------------------------------------------------------------------

TEST_F(PrinterSession, ConnectsIdentifiesAndTakesTheReportedStatus)
{
    QSignalSpy bound(session.get(), &KivoPrinterSession::networkBound);
    QSignalSpy general(session.get(), QOverload<int>::of(&KivoPrinterSession::sendGeneralCommand));
    QSignalSpy status(session.get(), &KivoPrinterSession::statusChanged);
    EXPECT_EQ(session->printerStatus(), KivoPrintJobState::unknownState);
    ASSERT_TRUE(connectIdle());
    ASSERT_EQ(status.size(), 1);
    EXPECT_EQ(status.first().at(0).toInt(), FeedbackStateIdle);
    session->pollStatus();
    QTest::qWait(100);
    EXPECT_EQ(status.size(), 1) << "the same state again is no change";
    EXPECT_EQ(bound.size(), 1);
    EXPECT_TRUE(session->isPolling());
    EXPECT_TRUE(session->job()->canStartTask());
    ASSERT_FALSE(general.isEmpty());
    EXPECT_EQ(general.first().at(0).toInt(), 8) << "the printer flashes its light once the link is bound";

    // A state from a search does not overrule the printer's own report over a bound link.
    session->takeKnownStatus(FeedbackStatePrinting);
    EXPECT_EQ(session->printerStatus(), FeedbackStateIdle);
}

TEST_F(PrinterSession, LostLinkIsReportedAndComesBack)
{
    ASSERT_TRUE(connectIdle());
    QSignalSpy unbound(session.get(), &KivoPrinterSession::networkUnbound);
    QSignalSpy status(session.get(), &KivoPrinterSession::statusChanged);
    emulator->dropConnections();
    ASSERT_TRUE(unbound.wait(5000));
    EXPECT_TRUE(unbound.first().at(0).toBool()) << "no other link is left";
    EXPECT_EQ(session->printerStatus(), KivoPrintJobState::unknownState) << "nothing is known of a printer gone";
    ASSERT_EQ(status.size(), 1);
    EXPECT_EQ(status.first().at(0).toInt(), KivoPrintJobState::unknownState);
    ASSERT_TRUE(QTest::qWaitFor([this] { return session->isNetworkConnected(); }, 5000)) << "the link comes back";
    EXPECT_EQ(emulator->connectionCount(), 2);
    session->pollStatus();
    EXPECT_TRUE(QTest::qWaitFor([this] { return session->printerStatus() == FeedbackStateIdle; }, 5000));
}

TEST_F(PrinterSession, ReconnectsRightAfterASessionWhoseLocalPortIsInTimeWait)
{
    QTcpServer free;
    ASSERT_TRUE(free.listen(kSessionLoopback));
    const quint16 localPort = free.serverPort();
    free.close();
    QSettings().setValue(QStringLiteral("Printer/linkLocalPort"), localPort);
    session = std::make_unique<KivoPrinterSession>();
    ASSERT_TRUE(connectIdle());
    // Deactivated, the session closes first: the port pair stays in TIME-WAIT on our side.
    QSignalSpy gone(emulator.get(), &KivoPrinterEmulator::clientDisconnected);
    session->deactivate();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !session->isNetworkConnected(); }, 5000));
    ASSERT_TRUE(gone.size() == 1 || gone.wait(5000));
    session.reset();

    // A new session at once, as after a restart of the application.
    session = std::make_unique<KivoPrinterSession>();
    QSignalSpy unbound(session.get(), &KivoPrinterSession::networkUnbound);
    QSignalSpy gaveUp(session.get(), &KivoPrinterSession::gaveUp);
    ASSERT_TRUE(connectIdle()) << "the session connects while the last one's port waits";
    EXPECT_TRUE(unbound.isEmpty()) << "no flip to disconnected on the taken port";
    EXPECT_TRUE(gaveUp.isEmpty());
    const QList<quint16> ports = emulator->peerPorts();
    ASSERT_EQ(ports.size(), 2);
    EXPECT_EQ(ports.at(0), localPort);
    EXPECT_NE(ports.at(1), localPort);
}

TEST_F(PrinterSession, ReconnectionGivesUpAfterItsAttemptsAndAnInactiveSessionStaysDown)
{
    ASSERT_TRUE(connectIdle());
    QSignalSpy attempts(session.get(), &KivoPrinterSession::connectToPrinter);
    QSignalSpy gaveUp(session.get(), &KivoPrinterSession::gaveUp);
    // The printer goes away: every later connection is refused.
    emulator.reset();
    ASSERT_TRUE(gaveUp.wait(5000));
    EXPECT_EQ(attempts.size(), 3);
    EXPECT_FALSE(session->isReconnecting());
    EXPECT_FALSE(gaveUp.wait(200)) << "said once, and nothing is tried after the last attempt";

    // Activated again (the page shown again), the attempts start afresh; deactivated, none.
    session->activate();
    EXPECT_EQ(attempts.size(), 4);
    session->deactivate();
    QTest::qWait(100);
    EXPECT_FALSE(session->isReconnecting());
    EXPECT_FALSE(session->isPolling());
    EXPECT_LE(attempts.size(), 4);
}

TEST(PrinterSessionUsb, BoundDeviceCarriesTheStatusAndIsReleasedInOrder)
{
    KivoEmuUsbBus bus;
    PrinterTest::FakeUsbBackend backend(bus);
    libusb_device* plugged =
        bus.plug(kSessionSerial, QStringLiteral("MORVO 2"), std::make_shared<KivoEmuPrinter>(kSessionSerial));
    std::unique_ptr<USBDevice> usb = PrinterTest::openDevice(bus, backend, plugged);
    ASSERT_TRUE(usb);
    usb->setDeviceId(41);
    KivoPrinterSession session;
    session.bindUSBDevice(usb.get());
    session.bindUSBDevice(usb.get());
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.connectType() == 1; }, 5000));
    QSignalSpy replies(session.receiver(), QOverload<int>::of(&KivoPrinterReceiver::receiveFeedback));
    session.pollStatus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.printerStatus() == FeedbackStateIdle; }, 5000));
    QTest::qWait(100);
    int idleReports = 0;
    for (const QList<QVariant>& reply : replies)
        idleReports += reply.at(0).toInt() == FeedbackStateIdle;
    EXPECT_EQ(idleReports, 1) << "the device bound twice delivers each frame once";

    QSignalSpy unbound(&session, &KivoPrinterSession::usbUnbound);
    QSignalSpy released(&session, &KivoPrinterSession::usbReleased);
    session.unbindUSBDevice();
    EXPECT_EQ(session.usbDevice(), nullptr);
    EXPECT_TRUE(session.isReleasingUSBDevice(41)) << "let go, not yet confirmed by the worker";
    ASSERT_TRUE(released.wait(5000));
    EXPECT_EQ(session.releasedUSBDeviceId(), 41) << "only now may the device be destroyed";
    EXPECT_FALSE(session.isReleasingUSBDevice(41));
    ASSERT_EQ(unbound.size(), 1);
    EXPECT_TRUE(unbound.first().at(0).toBool()) << "no link is left";
    EXPECT_EQ(session.connectType(), 0);
    EXPECT_EQ(session.printerStatus(), KivoPrintJobState::unknownState);
}

// --- The road of an issued job ----------------------------------------------------------------

struct RoadRow
{
    const char* what;
    void (*arrange)(KivoEmuPrinter::Knobs&);
    bool starts;
    Failure failure; // when it does not start
    int refusal;     // the start's result byte, for a refusal
    bool taskRecorded;
    // The start's answer is outstanding when the job counts as started: the test outlasts the
    // start's wait, after which no failure may come.
    bool outlastWait;
};

TEST_F(PrinterSession, IssuedJobStartsOrEndsWithItsReasonWithinItsWait)
{
    const RoadRow rows[] = {
        {"answered start", [](KivoEmuPrinter::Knobs&) {}, true, Failure::StartUnanswered, 0, true, false},
        {"start taken, answer lost", [](KivoEmuPrinter::Knobs& k) { k.silentGeneral = {9}; }, true,
         Failure::StartUnanswered, 0, false, true},
        {"start answered late",
         [](KivoEmuPrinter::Knobs& k) {
             k.lateGeneral = {9};
             k.lateAfterFrames = 8;
         },
         true, Failure::StartUnanswered, 0, true, true},
        {"file already held (02)", [](KivoEmuPrinter::Knobs& k) { k.fileExists = true; }, true,
         Failure::StartUnanswered, 0, true, false},
        {"start refused", [](KivoEmuPrinter::Knobs& k) { k.startAnswer = 0x02; }, false, Failure::StartRefused, 0x02,
         false, false},
        {"start lost, printer idle", [](KivoEmuPrinter::Knobs& k) { k.lostGeneral = {9}; }, false,
         Failure::StartUnanswered, 0, false, false},
    };
    for (const RoadRow& row : rows) {
        SCOPED_TRACE(row.what);
        printer = std::make_shared<KivoEmuPrinter>(kSessionSerial);
        printer->knobs().layers = 1000;
        row.arrange(printer->knobs());
        session.reset();
        settings.reset();
        emulator = std::make_unique<KivoPrinterEmulator>(printer);
        ASSERT_TRUE(emulator->listen(kSessionLoopback));
        settings = std::make_unique<PrinterTest::LoopbackSettings>(emulator->port());
        session = std::make_unique<KivoPrinterSession>();
        session->setTaskReportDelay(0);
        ASSERT_TRUE(connectIdle());
        QSignalSpy started(session.get(), &KivoPrinterSession::jobStarted);
        QSignalSpy failed(session.get(), &KivoPrinterSession::jobFailed);
        QSignalSpy tasks(session.get(), &KivoPrinterSession::taskStatus);

        const QString job = writeJob(QStringLiteral("road.kstl"));
        QElapsedTimer issued;
        issued.start();
        ASSERT_EQ(session->issueJob(job, 1, QStringLiteral("road")), KivoPrinterSession::Issue::Issued);
        EXPECT_EQ(session->issueJob(job, 1, QStringLiteral("road")), KivoPrinterSession::Issue::OnItsWay);
        m_polls.start();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !started.isEmpty() || !failed.isEmpty(); }, 5000));
        if (row.taskRecorded) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !tasks.isEmpty(); }, 5000));
        }
        // Nothing else may follow the outcome, also once the start's wait is over.
        QTest::qWait(row.outlastWait ? qMax<qint64>(150, kWaitMs + 200 - issued.elapsed()) : 150);
        m_polls.stop();

        EXPECT_EQ(started.size(), row.starts ? 1 : 0);
        EXPECT_EQ(printer->printsStarted(), row.starts ? 1 : 0);
        if (row.starts) {
            EXPECT_TRUE(failed.isEmpty()) << "a print that runs is no failure";
            EXPECT_NE(session->printerStatus(), FeedbackStateIdle);
        } else {
            ASSERT_EQ(failed.size(), 1);
            EXPECT_EQ(static_cast<Failure>(failed.first().at(0).toInt()), row.failure);
            if (row.failure == Failure::StartRefused) {
                EXPECT_EQ(failed.first().at(1).toInt(), row.refusal);
            }
            EXPECT_TRUE(session->job()->canStartTask()) << "the next job may be issued";
        }
        ASSERT_EQ(tasks.size(), row.taskRecorded ? 1 : 0);
        if (row.taskRecorded) {
            EXPECT_EQ(tasks.first().at(0).toString(), printer->taskId());
            EXPECT_EQ(tasks.first().at(1).value<signed char>(), 1);
        }
        session.reset();
    }
}

TEST_F(PrinterSession, TransferThatNeverBeginsEndsTheJobBeforeAnyWait)
{
    // Answer waits far longer than the bound: the end comes from the transfer, not from a wait.
    KivoPrintJobState::setAnswerWaits(60000, 60000);
    ASSERT_TRUE(connectIdle());
    // The file goes the moment the printer accepts the announcement, before the transfer opens it.
    const QString path = writeJob(QStringLiteral("gone.kstl"));
    QObject::connect(
        KivoTest::SessionProbe::wifiDevice(session.get()), &KivoWifiDevice::receivedData,
        KivoTest::SessionProbe::wifiDevice(session.get()),
        [path](const GeneralTransferFrame& frame) {
            if (frame.group == 0x12 && frame.code == 5)
                QFile::remove(path);
        },
        Qt::DirectConnection);
    QSignalSpy failed(session.get(), &KivoPrinterSession::jobFailed);
    ASSERT_EQ(session->issueJob(path, 1, QStringLiteral("gone")), KivoPrinterSession::Issue::Issued);
    ASSERT_TRUE(failed.wait(3000));
    EXPECT_EQ(static_cast<Failure>(failed.first().at(0).toInt()), Failure::TransferFailed);
    EXPECT_EQ(printer->piecesReceived(), 0);
    EXPECT_TRUE(session->job()->canStartTask());
}

TEST_F(PrinterSession, BusyPrinterTakesNoJobAndACancelledOneEndsWithoutFailure)
{
    ASSERT_TRUE(connectIdle());
    printer->knobs().layers = 1000;
    ASSERT_EQ(session->issueJob(writeJob(QStringLiteral("a.kstl")), 1, QStringLiteral("a")),
              KivoPrinterSession::Issue::Issued);
    QSignalSpy started(session.get(), &KivoPrinterSession::jobStarted);
    ASSERT_TRUE(started.wait(5000));
    m_polls.start();
    ASSERT_TRUE(QTest::qWaitFor([this] { return session->printerStatus() == FeedbackStatePrinting; }, 5000));
    EXPECT_EQ(session->issueJob(writeJob(QStringLiteral("b.kstl")), 1, QStringLiteral("b")),
              KivoPrinterSession::Issue::Busy);

    QSignalSpy failed(session.get(), &KivoPrinterSession::jobFailed);
    QSignalSpy ended(session.get(), &KivoPrinterSession::printEnded);
    QSignalSpy tasks(session.get(), &KivoPrinterSession::taskStatus);
    session->cancelJob();
    ASSERT_TRUE(QTest::qWaitFor([this] { return session->printerStatus() == FeedbackStateIdle; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tasks.isEmpty(); }, 5000)) << "the cancel names its task";
    EXPECT_EQ(tasks.first().at(1).value<signed char>(), 0);
    QTest::qWait(200);
    EXPECT_TRUE(failed.isEmpty());
    EXPECT_TRUE(ended.isEmpty()) << "a cancelled print did not run to its end";
}

TEST_F(PrinterSession, PrintThatRunsToItsEndIsToldOnce)
{
    ASSERT_TRUE(connectIdle());
    printer->knobs().layers = 3;
    QSignalSpy ended(session.get(), &KivoPrinterSession::printEnded);
    ASSERT_EQ(session->issueJob(writeJob(QStringLiteral("short.kstl")), 1, QStringLiteral("short")),
              KivoPrinterSession::Issue::Issued);
    m_polls.start();
    ASSERT_TRUE(QTest::qWaitFor([this] { return printer->printsFinished() == 1; }, 5000));
    ASSERT_TRUE(ended.wait(5000));
    QTest::qWait(300);
    EXPECT_EQ(ended.size(), 1);
    EXPECT_EQ(session->printerStatus(), FeedbackStateIdle);
}

// --- A session that outlives its owner's view --------------------------------------------------

// The owner lets go (its page was closed) once the printer accepted the job: the job still starts
// and is recorded, and the link goes only once nothing is under way any more.
TEST_F(PrinterSession, DeactivatingKeepsTheLinkWhileAJobIsOnItsWay)
{
    ASSERT_TRUE(connectIdle());
    session->setTaskReportDelay(0);
    printer->knobs().layers = 2;
    QSignalSpy started(session.get(), &KivoPrinterSession::jobStarted);
    QSignalSpy failed(session.get(), &KivoPrinterSession::jobFailed);
    QSignalSpy tasks(session.get(), &KivoPrinterSession::taskStatus);
    QObject::connect(session.get(), &KivoPrinterSession::transferBegins, session.get(),
                     [this] { session->deactivate(); });
    ASSERT_EQ(session->issueJob(writeJob(QStringLiteral("away.kstl")), 1, QStringLiteral("away")),
              KivoPrinterSession::Issue::Issued);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !started.isEmpty() || !failed.isEmpty(); }, 5000));
    EXPECT_TRUE(failed.isEmpty()) << "the job failed because its owner looked away";
    EXPECT_EQ(started.size(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tasks.isEmpty(); }, 5000)) << "the task is recorded";
    EXPECT_EQ(tasks.first().at(1).value<signed char>(), 1);
    EXPECT_EQ(printer->printsStarted(), 1);
    EXPECT_TRUE(session->isNetworkConnected()) << "the link stays while the print runs";
    EXPECT_TRUE(session->isPolling()) << "the print's end is still seen";
    // The print ends: nothing holds the link any more.
    ASSERT_TRUE(QTest::qWaitFor([&] { return printer->printsFinished() == 1; }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !session->isNetworkConnected(); }, 5000))
        << "the link of a session nobody shows goes once its print has ended";
    EXPECT_FALSE(session->isPolling());
    EXPECT_EQ(tasks.size(), 1);
}

// A cancel right after the start is the last word: the start record that waits for its moment
// is dropped.
TEST_F(PrinterSession, ACancelDropsAPendingStartRecord)
{
    ASSERT_TRUE(connectIdle());
    session->setTaskReportDelay(300);
    printer->knobs().layers = 1000;
    QSignalSpy tasks(session.get(), &KivoPrinterSession::taskStatus);
    QObject::connect(session.get(), &KivoPrinterSession::jobStarted, session.get(), [this] { session->cancelJob(); });
    ASSERT_EQ(session->issueJob(writeJob(QStringLiteral("cut.kstl")), 1, QStringLiteral("cut")),
              KivoPrinterSession::Issue::Issued);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tasks.isEmpty(); }, 5000)) << "the cancel names its task";
    QTest::qWait(600);
    ASSERT_EQ(tasks.size(), 1) << "a start record came after the cancel";
    EXPECT_EQ(tasks.first().at(1).value<signed char>(), 0);
}

// A job file that cannot be read is said at once: nothing is announced and no wait runs.
TEST_F(PrinterSession, AnUnreadableJobFailsAtOnceWithoutAnnouncing)
{
    KivoPrintJobState::setAnswerWaits(60000, 60000);
    ASSERT_TRUE(connectIdle());
    printer->clearRecords();
    const KivoPrinterSession::Issue issued =
        session->issueJob(m_jobs.filePath(QStringLiteral("missing.kstl")), 1, QStringLiteral("missing"));
    EXPECT_NE(issued, KivoPrinterSession::Issue::Issued);
    EXPECT_TRUE(session->job()->canStartTask()) << "the next job may be issued";
    QTest::qWait(200);
    for (const KivoEmuPrinter::Record& record : printer->records())
        EXPECT_FALSE(record.frame.group == 0x12 && record.frame.code == 5) << "an announce went out";
}

// The start answer and every later reply are held past the start's wait: the failure that wait
// reported is corrected once the truth arrives, and the task is recorded.
TEST_F(PrinterSession, ALateStartAnswerCorrectsTheUnansweredStart)
{
    KivoPrintJobState::setAnswerWaits(2000, 300);
    ASSERT_TRUE(connectIdle());
    session->setTaskReportDelay(0);
    printer->knobs().layers = 1000;
    QSignalSpy started(session.get(), &KivoPrinterSession::jobStarted);
    QSignalSpy failed(session.get(), &KivoPrinterSession::jobFailed);
    QSignalSpy tasks(session.get(), &KivoPrinterSession::taskStatus);
    QObject::connect(session.get(), &KivoPrinterSession::transferBegins, session.get(),
                     [this] { emulator->knobs().replyDelayMs = 900; });
    ASSERT_EQ(session->issueJob(writeJob(QStringLiteral("late.kstl")), 1, QStringLiteral("late")),
              KivoPrinterSession::Issue::Issued);
    m_polls.start();
    ASSERT_TRUE(failed.wait(5000));
    EXPECT_EQ(static_cast<Failure>(failed.first().at(0).toInt()), Failure::StartUnanswered);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !started.isEmpty(); }, 5000)) << "the late answer corrects the job";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tasks.isEmpty(); }, 5000)) << "and records its task";
    m_polls.stop();
    EXPECT_EQ(tasks.first().at(0).toString(), printer->taskId());
    EXPECT_EQ(tasks.first().at(1).value<signed char>(), 1);
    QTest::qWait(200);
    EXPECT_EQ(started.size(), 1);
    EXPECT_EQ(tasks.size(), 1);
    EXPECT_EQ(failed.size(), 1);
}

// --- Firmware installation --------------------------------------------------------------------

TEST_F(PrinterSession, InstallSucceedsOnlyOnTheAcceptingAnswer)
{
    KivoPrinterSession::setInstallWaits(60000, 300);
    ASSERT_TRUE(connectIdle());
    // The emulated printer refuses an install without a checked archive (00); it accepts only
    // after a whole upload, so the accepting answer is the decoder's, as its frame would give it.
    const auto accept = [this] {
        unsigned char one = 1;
        emit session->receiver()->receiveFeedback(UPDATE_INSTALL, &one, 1);
    };
    struct Row
    {
        const char* what;
        bool answered; // the printer's own answer reaches the session
        bool accepted; // an answer 01 comes meanwhile
        Install result;
    };
    const Row rows[] = {
        {"accepted (01)", false, true, Install::Accepted},
        {"refused (00)", true, false, Install::Refused},
        {"unanswered", false, false, Install::Unanswered},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        emulator->knobs().loseReplies = !row.answered;
        QSignalSpy ended(session.get(), &KivoPrinterSession::installEnded);
        session->beginInstall(false);
        EXPECT_TRUE(session->isInstalling());
        if (row.accepted)
            accept();
        ASSERT_TRUE(ended.wait(5000));
        EXPECT_EQ(ended.first().at(0).value<Install>(), row.result);
        EXPECT_FALSE(session->isInstalling());
        QTest::qWait(50);
        EXPECT_EQ(ended.size(), 1) << "one end per wait";
        // An answer 01 outside a wait belongs to no install.
        accept();
        EXPECT_EQ(ended.size(), 1);
    }
    emulator->knobs().loseReplies = false;
}

} // namespace
