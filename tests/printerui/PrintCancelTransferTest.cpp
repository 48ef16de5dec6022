// The user cancels a job in the middle of its transfer and starts the next one at once, as the
// one-click print and the library page do: the cancelled file is never started, the page never
// calls it finished, and the next job prints. Over TCP and the scripted USB bus (slowed), with the
// cancel early, later and much later in the transfer, and on a link that holds the piece in flight.
#include "PrintJobFlowFixture.h"

#include "KivoPrinterSession.h"

#include <QCryptographicHash>

namespace {

using namespace PrintFlowTest;

// Long enough that a cancel 20 ms in finds the transfer running on loopback TCP, and half a second
// in on the slowed USB link.
constexpr int kBigJobBytes = 3960 * 8000;
// The USB link takes each block this long: a slow link, where the piece in flight takes a while.
constexpr int kSlowBlockUs = 150;

struct CancelCase
{
    const char* name;
    int cancelAfterMs;
    // The printer stops taking blocks just before the cancel and resumes after the next job was
    // issued: the piece in flight stays on the link the whole time.
    bool holdPiece;
    bool usbOnly;
};

class CancelledTransfer : public PrintJobFlow
{
protected:
    // The frames of the start (general 9) that carried the digest.
    int startsOf(const QByteArray& digest) const
    {
        int starts = 0;
        for (const KivoEmuPrinter::Record& record : printer->records())
            starts += record.frame.group == 0x12 && record.frame.code == 9 && record.frame.payload.left(16) == digest;
        return starts;
    }
};

TEST_P(CancelledTransfer, AStartRightAfterACancelLeavesTheCancelledJobUnstarted)
{
    printer->knobs().keepPieces = false;
    printer->knobs().layers = 1000;
    const QString big = writeJob(QStringLiteral("big.kstl"), kBigJobBytes);
    const QString next = writeJob(QStringLiteral("next.kstl"), 3960 * 3 + 11);
    QByteArray bigDigest;
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QCryptographicHash hash(QCryptographicHash::Md5);
        hash.addData(&file);
        bigDigest = hash.result();
    }
    KivoPrinterSession* session = probe(page)->session();
    JobBoxes boxes;
    const CancelCase cases[] = {
        {"1 ms", 1, false, false},
        {"20 ms", 20, false, false},
        {"500 ms", 500, false, true},
        {"20 ms, piece held on the link", 20, true, true},
    };
    if (GetParam() == Link::Usb)
        m_bus.setBlockDelay(m_plugged, kSlowBlockUs);
    int printed = 0;
    for (const CancelCase& c : cases) {
        if (c.usbOnly && GetParam() != Link::Usb)
            continue;
        SCOPED_TRACE(c.name);
        printer->clearRecords();
        QSignalSpy begins(session, &KivoPrinterSession::transferBegins);
        page->setSliceFilePath(big);
        page->startPrinterTask(big, 1, QStringLiteral("big"));
        ASSERT_TRUE(begins.wait(10000));
        QTest::qWait(c.cancelAfterMs);
        ASSERT_EQ(session->job()->phase(), KivoPrintJobState::Phase::Transferring) << "the transfer ended before the cancel";
        if (c.holdPiece) {
            m_bus.setStalled(m_plugged, true);
            ASSERT_TRUE(QTest::qWaitFor([this] { return m_bus.stalledWrites() > 0; }, 5000));
        }
        page->cancelbtn_clicked();
        page->setSliceFilePath(next);
        page->startPrinterTask(next, 1, QStringLiteral("next"));
        if (c.holdPiece) {
            // One job waits for the cancelled transfer's end; a further one is told so.
            EXPECT_EQ(session->issueJob(next, 1, QStringLiteral("again")), KivoPrinterSession::Issue::OnItsWay);
            QTest::qWait(50);
            m_bus.setStalled(m_plugged, false);
        }

        // The next job prints; the page follows the printer meanwhile.
        for (int poll = 0; poll < 100 && printer->printsStarted() == printed; ++poll) {
            page->onTimerTicked();
            QTest::qWait(50);
        }
        EXPECT_EQ(startsOf(bigDigest), 0) << "the cancelled job's start reached the printer";
        ASSERT_GT(printer->printsStarted(), printed) << "the next job never started";
        EXPECT_EQ(printer->printsStarted(), printed + 1) << "the printer started the cancelled job too";
        printed = printer->printsStarted();
        EXPECT_EQ(printer->jobName(), QStringLiteral("next")) << "the printer started another job";
        EXPECT_LT(printer->piecesReceived(), kBigJobBytes / 3960) << "the cancelled file went out whole";
        EXPECT_EQ(printer->badFrameCount(), 0);
        for (int poll = 0; poll < 3; ++poll) {
            page->onTimerTicked();
            QTest::qWait(50);
        }
        EXPECT_FALSE(boxes.text().contains(QStringLiteral("The print has finished."))) << boxes.text().toStdString();

        // The next job is cancelled in turn, so the following row starts with an idle printer.
        page->cancelbtn_clicked();
        ASSERT_TRUE(QTest::qWaitFor([this] { return printer->state() == KivoEmuPrinter::Idle; }, 5000));
        for (int poll = 0; poll < 50 && page->getPrinterStatus() != FeedbackStateIdle; ++poll) {
            page->onTimerTicked();
            QTest::qWait(50);
        }
        ASSERT_EQ(page->getPrinterStatus(), FeedbackStateIdle);
        ASSERT_TRUE(QTest::qWaitFor([session] { return session->job()->canStartTask(); }, 5000));
    }
}

INSTANTIATE_TEST_SUITE_P(Links, CancelledTransfer, testing::Values(Link::Tcp, Link::Usb),
                         [](const testing::TestParamInfo<Link>& info) {
                             return info.param == Link::Tcp ? "Tcp" : "Usb";
                         });

} // namespace
