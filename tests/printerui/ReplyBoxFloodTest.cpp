// A printer repeating one answer many times over the network: every reply kind that opens a box
// opens at most one at a time on a page, the repeats are coalesced into it and the log stays short.
#include "FakeUsbBackend.h"
#include "KivoLogCapture.h"
#include "PrintPageProbe.h"

#include "KivoPrintProcessWid.h"
#include "KivoPrinterEmulator.h"
#include "KivoPrinterReceiver.h"
#include "PrinterFeedbackTypes.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using KivoTest::probe;

namespace {

const QHostAddress kFloodLoopback(QStringLiteral("127.0.0.1"));
const QString kFloodSerial = QStringLiteral("KV0450EMU000000000011");
constexpr int kFloodRepeats = 40;

struct FloodCase
{
    const char* name;
    quint16 group;
    quint16 code;
    char result;
};

std::ostream& operator<<(std::ostream& out, const FloodCase& row)
{
    return out << row.name;
}

// Counts the message boxes that come up, and the most that were up at once; once the page has
// seen the status reply that follows the flood (or after a bound, so a page that stacks boxes
// cannot hang the test) it closes them, the innermost first.
class BoxWatch : public QObject
{
public:
    explicit BoxWatch(std::function<bool()> floodDone)
        : m_floodDone(std::move(floodDone))
    {
        qApp->installEventFilter(this);
        m_closer.setInterval(5);
        QObject::connect(&m_closer, &QTimer::timeout, this, [this] { closeWhenDone(); });
        m_closer.start();
        m_clock.start();
    }
    ~BoxWatch() override { qApp->removeEventFilter(this); }

    int shown = 0;
    int mostAtOnce = 0;
    bool closedAll = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->inherits("KivoMessageBox")) {
            ++shown;
            mostAtOnce = std::max(mostAtOnce, visibleBoxes());
        }
        return false;
    }

private:
    static int visibleBoxes()
    {
        int count = 0;
        for (QWidget* widget : QApplication::topLevelWidgets())
            count += widget->isVisible() && widget->inherits("KivoMessageBox");
        return count;
    }

    void closeWhenDone()
    {
        if (!m_floodDone() && m_clock.elapsed() < 5000)
            return;
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            box->reject();
            return;
        }
        closedAll = visibleBoxes() == 0;
    }

    std::function<bool()> m_floodDone;
    QTimer m_closer;
    QElapsedTimer m_clock;
};

class ReplyBoxFlood : public testing::TestWithParam<FloodCase>
{
protected:
    void SetUp() override
    {
        printer = std::make_shared<KivoEmuPrinter>(kFloodSerial);
        emulator = std::make_unique<KivoPrinterEmulator>(printer);
        ASSERT_TRUE(emulator->listen(kFloodLoopback));
        settings = std::make_unique<PrinterTest::LoopbackSettings>(emulator->port());
        page = std::make_unique<KivoPrintProcessWid>(kFloodSerial, QStringLiteral("MORVO 2"));
        page->initWifiDevice(kFloodLoopback);
        emit page->connectToPrinter();
        ASSERT_TRUE(QTest::qWaitFor([this] { return probe(page)->isNetworkConnected(); }, 5000));
        page->onTimerTicked();
        ASSERT_TRUE(QTest::qWaitFor([this] { return page->getPrinterStatus() == FeedbackStateIdle; }, 5000));
    }

    std::shared_ptr<KivoEmuPrinter> printer;
    std::unique_ptr<KivoPrinterEmulator> emulator;
    std::unique_ptr<PrinterTest::LoopbackSettings> settings;
    std::unique_ptr<KivoPrintProcessWid> page;
};

TEST_P(ReplyBoxFlood, RepeatedRepliesOpenOneBoxAtATime)
{
    const FloodCase row = GetParam();
    // The status reply follows the flood: once the page has read it, it has read every repeat.
    QSignalSpy states(probe(page)->receiver(), QOverload<int>::of(&KivoPrinterReceiver::receiveFeedback));
    const auto statusRead = [&] {
        for (const QList<QVariant>& args : states) {
            if (args.at(0).toInt() == FeedbackStateIdle)
                return true;
        }
        return false;
    };
    KivoTest::LogCapture log;
    BoxWatch boxes(statusRead);
    printer->knobs().flood = {row.group, row.code, QByteArray(1, row.result), kFloodRepeats};
    page->onTimerTicked();
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.closedAll && statusRead(); }, 10000));

    EXPECT_EQ(boxes.mostAtOnce, 1) << "boxes stacked on each other";
    EXPECT_EQ(boxes.shown, 1) << "the repeats are coalesced into the one box";
    int warnings = 0;
    for (const QString& line : log.lines())
        warnings += line.startsWith(QString::number(QtWarningMsg) + QLatin1Char(':'));
    EXPECT_LE(warnings, 5) << "the repeats are logged at most once a second:\n"
                           << log.lines().join(QLatin1Char('\n')).toStdString();

    // A later answer of the same kind, with no box open, is shown again.
    const int before = boxes.shown;
    BoxWatch again([] { return true; });
    printer->knobs().flood = {row.group, row.code, QByteArray(1, row.result), 1};
    page->onTimerTicked();
    EXPECT_TRUE(QTest::qWaitFor([&] { return again.shown == 1 && again.closedAll; }, 5000))
        << "shown: " << again.shown << " (before " << before << ")";
}

// Replies of the general (0x12) and user (0x13) groups answer 01, or FF for a refusal.
INSTANTIATE_TEST_SUITE_P(
    Replies, ReplyBoxFlood,
    testing::Values(FloodCase{"RenameRefused", 0x12, 14, char(0xFF)}, FloodCase{"AnnounceRefused", 0x12, 5, char(0xFF)},
                    FloodCase{"FineAdjustStored", 0x13, 16, 0x01}, FloodCase{"FineAdjustRefused", 0x13, 16, char(0xFF)},
                    FloodCase{"TokenStored", 0x13, 17, 0x01}, FloodCase{"TokenRefused", 0x13, 17, char(0xFF)},
                    FloodCase{"RemoteMonitorRefused", 0x13, 18, char(0xFF)}, FloodCase{"UnknownGroup", 0x77, 1, 0x01}),
    [](const testing::TestParamInfo<FloodCase>& info) { return std::string(info.param.name); });

} // namespace
