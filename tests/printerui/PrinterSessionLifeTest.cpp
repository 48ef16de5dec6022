// The printer page only shows its session: closing the page through the bar leaves a job on its
// way alone, replies the session refused change nothing on the page, a failed job gives the
// controls back and says why at once, and a late truth corrects what the page said.
#include "PrintJobFlowFixture.h"
#include "ScriptedDeviceBar.h"

#include "KivoButton.h"
#include "KivoCircleWid.h"
#include "KivoWifiDevice.h"
#include "PrinterWidgetForm.h"

#include <QPushButton>

namespace {

using namespace PrintFlowTest;

// The page's controls as the user sees them: the shown face of the ring with its enabled state,
// and the function buttons.
struct Controls
{
    QString face;
    bool faceEnabled = false;
    bool clean = false;
    bool cancel = false;
};

Controls controlsOf(KivoPrintProcessWid* page)
{
    KivoCircleWid* ring = page->circle();
    Controls seen;
    const std::pair<const char*, KivoButton*> faces[] = {
        {"start", ring->startButton()}, {"pause", ring->pauseButton()}, {"resume", ring->resumeButton()}};
    for (const auto& [name, face] : faces) {
        if (!face->isHidden()) {
            seen.face = QString::fromLatin1(name);
            seen.faceEnabled = face->isEnabled();
        }
    }
    seen.clean = probe(page)->form()->cleanbtn->isEnabled();
    seen.cancel = probe(page)->form()->cancel_job->isEnabled();
    return seen;
}

// The printer's page in the printer list bar, found by a search answer and shown by its button.
class BarPage : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        printer->knobs().layers = 3;
        ASSERT_TRUE(emulator.listen(kLoopback));
        settings = std::make_unique<PrinterTest::LoopbackSettings>(emulator.port());
        bar.show();
        bar.onPrinterDetected({{kLoopback, kSerial, QStringLiteral("MORVO 2")}});
        page = bar.getDevicePanel(kSerial);
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(bar.showPage(kSerial));
        ASSERT_TRUE(page->isVisible());
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->getPrinterStatus() == FeedbackStateIdle; }, 5000));
        probe(page)->setTaskReportDelay(0);
    }

    QString writeJob(int size)
    {
        const QString path = m_dir.filePath(QStringLiteral("away.kstl"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(jobBytes(size));
        return path;
    }

    QTemporaryDir m_dir;
    std::shared_ptr<KivoEmuPrinter> printer = std::make_shared<KivoEmuPrinter>(kSerial);
    KivoPrinterEmulator emulator{printer};
    std::unique_ptr<PrinterTest::LoopbackSettings> settings;
    KivoTest::ScriptedDeviceBar bar;
    KivoPrintProcessWid* page = nullptr;
    PrintLogTest::Service service;
};

TEST_F(BarPage, ClosingTheShownPageDoesNotFailTheJobOnItsWay)
{
    JobBoxes boxes;
    QSignalSpy ended(page, &KivoPrintProcessWid::transferEnded);
    QSignalSpy tasks(page, &KivoPrintProcessWid::sendTaskStatusInfo);
    // The user turns to another page the moment the printer has accepted the job.
    QObject::connect(probe(page)->session(), &KivoPrinterSession::transferBegins, &bar,
                     [this] { bar.closeShownPage(); });
    const QString path = writeJob(3960 * 60);
    page->setSliceFilePath(path);
    page->startPrinterTask(path, 1, QStringLiteral("away"));
    ASSERT_TRUE(ended.wait(10000));
    EXPECT_FALSE(page->isVisible()) << "the page was closed";
    EXPECT_EQ(ended.first().at(0).toInt(), 100) << "the transfer ends at 100";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tasks.isEmpty(); }, 5000)) << "the task is recorded";
    QTest::qWait(300);
    EXPECT_FALSE(boxes.shown()) << boxes.text().toStdString();
    EXPECT_EQ(ended.size(), 1);
    ASSERT_EQ(tasks.size(), 1);
    EXPECT_EQ(tasks.first().at(1).value<signed char>(), 1);
    EXPECT_EQ(printer->printsStarted(), 1);
}

// The same page, bound over TCP and hidden (PrintJobFlow's page).
class PageOfItsSession : public PrintJobFlow
{
};

// Replies of the announce group that no announce of ours waits for change nothing the page shows
// while the printer prints, and open no box.
TEST_P(PageOfItsSession, StrayAnnounceAnswersDuringAPrintChangeNothing)
{
    printer->knobs().layers = 1000;
    QSignalSpy ended(page.get(), &KivoPrintProcessWid::transferEnded);
    const QString path = writeJob(QStringLiteral("long.kstl"), 3960 * 2);
    page->setSliceFilePath(path);
    page->startPrinterTask(path, 1, QStringLiteral("long"));
    ASSERT_TRUE(ended.wait(10000));
    page->onTimerTicked();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->getPrinterStatus() == FeedbackStatePrinting; }, 5000));
    const Controls printing = controlsOf(page.get());
    ASSERT_EQ(printing.face, QStringLiteral("pause"));
    ASSERT_TRUE(printing.faceEnabled);
    ASSERT_FALSE(printing.clean);

    const char stray[] = {0x02, char(0xFF), 0x00};
    for (char result : stray) {
        SCOPED_TRACE(int(static_cast<unsigned char>(result)));
        JobBoxes boxes;
        QSignalSpy states(probe(page)->receiver(), QOverload<int>::of(&KivoPrinterReceiver::receiveFeedback));
        printer->knobs().flood = {0x12, 5, QByteArray(1, result), 3};
        page->onTimerTicked();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (const QList<QVariant>& args : states) {
                    if (args.at(0).toInt() == FeedbackStatePrinting)
                        return true;
                }
                return false;
            },
            5000));
        QTest::qWait(100);
        const Controls after = controlsOf(page.get());
        EXPECT_EQ(after.face, QStringLiteral("pause"));
        EXPECT_TRUE(after.faceEnabled) << "Pause stays while the printer prints";
        EXPECT_FALSE(after.clean) << "Clean stays disabled while the printer prints";
        EXPECT_TRUE(after.cancel);
        EXPECT_FALSE(boxes.shown()) << boxes.text().toStdString();
    }
    EXPECT_EQ(printer->piecesReceived(), 2) << "no file went out again";
}

// A job that fails before its transfer begins gives back every control it took and says why.
TEST_P(PageOfItsSession, AJobWhoseTransferNeverBeginsGivesTheControlsBack)
{
    KivoPrintJobState::setAnswerWaits(60000, 60000);
    const Controls idle = controlsOf(page.get());
    ASSERT_EQ(idle.face, QStringLiteral("start"));
    ASSERT_TRUE(idle.faceEnabled);
    ASSERT_TRUE(idle.clean);
    const QString path = writeJob(QStringLiteral("gone.kstl"), 3960);
    // The file goes the moment the printer accepts the announcement, before the transfer opens it.
    QObject::connect(
        probe(page)->wifiDevice(), &KivoWifiDevice::receivedData, probe(page)->wifiDevice(),
        [path](const GeneralTransferFrame& frame) {
            if (frame.group == 0x12 && frame.code == 5)
                QFile::remove(path);
        },
        Qt::DirectConnection);
    JobBoxes boxes;
    page->setSliceFilePath(path);
    page->startPrinterTask(path, 1, QStringLiteral("gone"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.shown(); }, 5000));
    EXPECT_TRUE(boxes.text().contains(QStringLiteral("could not be sent"))) << boxes.text().toStdString();
    const Controls after = controlsOf(page.get());
    EXPECT_EQ(after.face, QStringLiteral("start"));
    EXPECT_TRUE(after.faceEnabled) << "the start face is given back";
    EXPECT_TRUE(after.clean) << "the function buttons are given back";
    KivoPrintJobState::setAnswerWaits(KivoPrintJobState::defaultAnswerWaitMs, KivoPrintJobState::defaultAnswerWaitMs);
}

TEST_P(PageOfItsSession, AMissingJobFileIsSaidAtOnce)
{
    printer->clearRecords();
    JobBoxes boxes;
    const QString path = m_dir.filePath(QStringLiteral("missing.kstl"));
    page->setSliceFilePath(path);
    page->startPrinterTask(path, 1, QStringLiteral("missing"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.shown(); }, 1000)) << "not after the answer's wait";
    EXPECT_TRUE(boxes.text().contains(QStringLiteral("missing or cannot be read"))) << boxes.text().toStdString();
    EXPECT_FALSE(generalCodes().contains(5)) << "nothing was announced";
    const Controls after = controlsOf(page.get());
    EXPECT_TRUE(after.faceEnabled);
    EXPECT_TRUE(after.clean);
}

// The start answer and every later reply come after the start's wait: the page said the printer
// did not answer, and the printer's truth corrects it.
TEST_P(PageOfItsSession, ALateStartCorrectsThePage)
{
    JobAnswerWaits waits(300);
    printer->knobs().layers = 1000;
    probe(page)->setTaskReportDelay(0);
    QSignalSpy ended(page.get(), &KivoPrintProcessWid::transferEnded);
    QSignalSpy tasks(page.get(), &KivoPrintProcessWid::sendTaskStatusInfo);
    QObject::connect(probe(page)->session(), &KivoPrinterSession::transferBegins, page.get(),
                     [this] { emulator->knobs().replyDelayMs = 900; });
    JobBoxes boxes;
    const QString path = writeJob(QStringLiteral("late.kstl"), 3960);
    page->setSliceFilePath(path);
    page->startPrinterTask(path, 1, QStringLiteral("late"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.shown(); }, 5000));
    EXPECT_TRUE(boxes.text().contains(QStringLiteral("did not answer"))) << boxes.text().toStdString();
    QTimer polls;
    QObject::connect(&polls, &QTimer::timeout, page.get(), [this] { page->onTimerTicked(); });
    polls.start(100);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->getPrinterStatus() == FeedbackStatePrinting; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tasks.isEmpty(); }, 5000)) << "the task is recorded after all";
    polls.stop();
    ASSERT_FALSE(ended.isEmpty());
    EXPECT_EQ(ended.last().at(0).toInt(), 100) << "the page is corrected";
    EXPECT_EQ(page->circle()->progress(), 100);
    EXPECT_EQ(controlsOf(page.get()).face, QStringLiteral("pause"));
}

INSTANTIATE_TEST_SUITE_P(Tcp, PageOfItsSession, testing::Values(Link::Tcp));

} // namespace
