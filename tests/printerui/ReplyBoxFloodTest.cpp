// A printer repeating one answer many times over the network: every reply kind that opens a box
// opens at most one at a time on a page, the repeats are coalesced into it and the log stays short.
#include "FakeUsbBackend.h"
#include "KivoLogCapture.h"
#include "PrintPageProbe.h"

#include "KivoPrintProcessWid.h"
#include "KivoPrinterEmulator.h"
#include "KivoPrinterReceiver.h"
#include "PrinterFeedbackTypes.h"
#include "SettingDialog.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <utility>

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
    QStringList texts; // of each box shown, in order

    int shownWith(const QString& text) const { return texts.count(text); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The window system's own Show of a mapped box comes on top of the one show() sends, or
        // not if the box is closed first: only the latter counts a box.
        if (event->type() == QEvent::Show && !event->spontaneous() && watched->inherits("KivoMessageBox")) {
            ++shown;
            texts << textOf(static_cast<QWidget*>(watched));
            mostAtOnce = std::max(mostAtOnce, visibleBoxes());
        }
        return false;
    }

private:
    static QString textOf(const QWidget* box)
    {
        QStringList labels;
        for (const QLabel* label : box->findChildren<QLabel*>())
            labels << label->text();
        return labels.join(QLatin1Char('|'));
    }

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

// A page linked to the emulated printer over loopback TCP, seeing it idle.
class FloodPage : public testing::Test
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
        emit page->session()->connectToPrinter();
        ASSERT_TRUE(QTest::qWaitFor([this] { return probe(page)->isNetworkConnected(); }, 5000));
        page->onTimerTicked();
        ASSERT_TRUE(QTest::qWaitFor([this] { return page->getPrinterStatus() == FeedbackStateIdle; }, 5000));
    }

    std::shared_ptr<KivoEmuPrinter> printer;
    std::unique_ptr<KivoPrinterEmulator> emulator;
    std::unique_ptr<PrinterTest::LoopbackSettings> settings;
    std::unique_ptr<KivoPrintProcessWid> page;

    // Whether the page's decoder reported the printer idle (the status reply that follows a
    // flood: once the page has read it, it has read every repeat).
    static bool sawIdle(const QSignalSpy& states)
    {
        for (const QList<QVariant>& args : states) {
            if (args.at(0).toInt() == FeedbackStateIdle)
                return true;
        }
        return false;
    }
};

class ReplyBoxFlood : public FloodPage, public testing::WithParamInterface<FloodCase>
{
};

TEST_P(ReplyBoxFlood, RepeatedRepliesOpenOneBoxAtATime)
{
    const FloodCase row = GetParam();
    // The status reply follows the flood: once the page has read it, it has read every repeat.
    QSignalSpy states(probe(page)->receiver(), QOverload<int>::of(&KivoPrinterReceiver::receiveFeedback));
    const auto statusRead = [&] { return sawIdle(states); };
    KivoTest::LogCapture log;
    BoxWatch boxes(statusRead);
    printer->knobs().flood = {row.group, row.code, QByteArray(1, row.result), kFloodRepeats};
    page->onTimerTicked();
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.closedAll && statusRead(); }, 10000));

    // A stored registration is followed by the page switching monitoring on, which this printer,
    // never given the token, refuses with a box of its own: only the flooded kind's boxes count.
    ASSERT_FALSE(boxes.texts.isEmpty());
    const QString kind = boxes.texts.first();
    EXPECT_EQ(boxes.mostAtOnce, 1) << "boxes stacked on each other";
    EXPECT_EQ(boxes.shownWith(kind), 1) << "the repeats are coalesced into the one box";
    int warnings = 0;
    for (const QString& line : log.lines())
        warnings += line.startsWith(QString::number(QtWarningMsg) + QLatin1Char(':'));
    EXPECT_LE(warnings, 5) << "the repeats are logged at most once a second:\n"
                           << log.lines().join(QLatin1Char('\n')).toStdString();

    // A later answer of the same kind, with no box open, is shown again.
    BoxWatch again([] { return true; });
    printer->knobs().flood = {row.group, row.code, QByteArray(1, row.result), 1};
    page->onTimerTicked();
    EXPECT_TRUE(QTest::qWaitFor([&] { return again.shownWith(kind) == 1 && again.closedAll; }, 5000))
        << "shown: " << again.texts.join(QLatin1Char('\n')).toStdString();
}

// Replies of the general (0x12) and user (0x13) groups answer 01, or FF for a refusal.
INSTANTIATE_TEST_SUITE_P(
    Replies, ReplyBoxFlood,
    testing::Values(FloodCase{"RenameRefused", 0x12, 14, char(0xFF)}, FloodCase{"FineAdjustStored", 0x13, 16, 0x01},
                    FloodCase{"FineAdjustRefused", 0x13, 16, char(0xFF)}, FloodCase{"TokenStored", 0x13, 17, 0x01},
                    FloodCase{"TokenRefused", 0x13, 17, char(0xFF)},
                    FloodCase{"RemoteMonitorRefused", 0x13, 18, char(0xFF)}, FloodCase{"UnknownGroup", 0x77, 1, 0x01}),
    [](const testing::TestParamInfo<FloodCase>& info) { return std::string(info.param.name); });

// Replies that answer no request of the page: every firmware group row and the answer of the
// printer's version query, each repeated, and an empty Wi-Fi scan while the settings popup is
// open. The page logs and drops what it did not ask for: no box opens twice, and no command goes
// to the printer because of them.
struct UnaskedCase
{
    const char* name;
    quint16 group;
    quint16 code;
    QByteArray payload;
    bool popup; // the settings popup is open
};

std::ostream& operator<<(std::ostream& out, const UnaskedCase& row)
{
    return out << row.name;
}

class UnaskedFlood : public FloodPage, public testing::WithParamInterface<UnaskedCase>
{
};

TEST_P(UnaskedFlood, RepeatedUnaskedRepliesOpenAtMostOneBoxAndSendNothing)
{
    const UnaskedCase row = GetParam();
    if (row.popup) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !page->getPrinterVersion().isEmpty(); }, 5000));
        probe(page)->settingButton()->setChecked(true);
        page->on_m_pBtnPrinterSetting_clicked(true);
        ASSERT_NE(probe(page)->settingDialog(), nullptr);
        ASSERT_TRUE(probe(page)->settingDialog()->isVisible());
        // The popup asks for the network state when it opens: that query is its own.
        ASSERT_TRUE(QTest::qWaitFor([&] { return printer->wifiQueries() > 0; }, 5000));
    }
    QSignalSpy states(probe(page)->receiver(), QOverload<int>::of(&KivoPrinterReceiver::receiveFeedback));
    const auto statusRead = [&] { return sawIdle(states); };
    BoxWatch boxes(statusRead);
    printer->clearRecords();
    printer->knobs().flood = {row.group, row.code, row.payload, kFloodRepeats};
    page->onTimerTicked();
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.closedAll && statusRead(); }, 20000));
    QTest::qWait(200);

    EXPECT_LE(boxes.mostAtOnce, 1) << "boxes stacked on each other";
    EXPECT_LE(boxes.shown, 1) << "the repeats opened " << boxes.shown << " boxes";
    QStringList sent;
    bool parameterQuery = false;
    for (const KivoEmuPrinter::Record& record : printer->records()) {
        // The status queries are the test's own; the first series text asks for the update
        // parameters once, whenever that reply lands.
        if (record.frame.group == 0x12 && record.frame.code == 4)
            continue;
        if (record.frame.group == 0x12 && record.frame.code == 19 && !std::exchange(parameterQuery, true))
            continue;
        sent << QStringLiteral("%1/%2").arg(record.frame.group, 0, 16).arg(record.frame.code);
    }
    EXPECT_TRUE(sent.isEmpty()) << "commands sent because of unasked replies: "
                                << sent.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(printer->firmwareInstalls(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, UnaskedFlood,
    testing::Values(UnaskedCase{"AnnounceRefused", 0x12, 5, QByteArray(1, char(0xFF)), false},
                    UnaskedCase{"HeldFileAnswer", 0x12, 5, QByteArray(1, 0x02), false},
                    UnaskedCase{"FirmwareStartAccepted", 0x12, 16, QByteArray(1, 0x01), false},
                    UnaskedCase{"FirmwareStartRefused", 0x12, 16, QByteArray(1, 0x00), false},
                    UnaskedCase{"FirmwarePiece", 0x12, 17, QByteArray(1, 0x01), false},
                    UnaskedCase{"InstallAccepted", 0x12, 18, QByteArray(1, 0x01), false},
                    UnaskedCase{"InstallRefused", 0x12, 18, QByteArray(1, 0x00), false},
                    UnaskedCase{"UpdateParameters", 0x12, 19,
                                QByteArray(R"({"sn":"KV0450EMU000000000011","printer_code":"M2","version":"4.5"})"),
                                false},
                    UnaskedCase{"ArchiveGood", 0x12, 23, QByteArray(1, 0x01), false},
                    UnaskedCase{"ArchiveBad", 0x12, 23, QByteArray(1, 0x00), false},
                    UnaskedCase{"NewerFirmwareKnown", 0x13, 13, QByteArray("\x06\x01", 2), false},
                    UnaskedCase{"EmptyWifiScan", 0x11, 2, QByteArray(), true}),
    [](const testing::TestParamInfo<UnaskedCase>& info) { return std::string(info.param.name); });

} // namespace
