#pragma once
// The control page bound to an emulated printer over TCP or the scripted USB bus, seeing it idle;
// with the job-file writer, the general commands the printer received, a catcher of the page's
// message boxes and shortened answer waits. Shared by the print-job suites of the page.
#include "FakeUsbBackend.h"
#include "PrintLogTestSupport.h"
#include "PrintPageProbe.h"

#include "KivoPrintJobState.h"
#include "KivoPrintProcessWid.h"
#include "KivoPrinterEmulator.h"
#include "KivoWifiDevice.h"
#include "LibUsbManager.h"
#include "PrinterFeedbackTypes.h"
#include "USBDevice.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

#include <gtest/gtest.h>

namespace PrintFlowTest {

using KivoTest::probe;
using PrinterTest::FakeUsbBackend;

inline const QHostAddress kLoopback(QStringLiteral("127.0.0.1"));
inline const QString kSerial = QStringLiteral("KV0450EMU000000000007");

inline QByteArray jobBytes(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 31 + 7) & 0xFF);
    return bytes;
}

enum class Link
{
    Tcp,
    Usb
};

// One printer reachable over the chosen link, with its control page bound to it.
class PrintJobFlow : public testing::TestWithParam<Link>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        printer = std::make_shared<KivoEmuPrinter>(kSerial);
        page = std::make_unique<KivoPrintProcessWid>(kSerial, QStringLiteral("MORVO 2"));
        if (GetParam() == Link::Tcp) {
            emulator = std::make_unique<KivoPrinterEmulator>(printer);
            ASSERT_TRUE(emulator->listen(kLoopback));
            settings = std::make_unique<PrinterTest::LoopbackSettings>(emulator->port());
            // The link reads its ports when it is made: a page made after the settings.
            page = std::make_unique<KivoPrintProcessWid>(kSerial, QStringLiteral("MORVO 2"));
            QSignalSpy bindRequested(probe(page)->session(), &KivoPrinterSession::requestBindWifiDevice);
            // A hidden page only keeps the address; showing it would connect.
            page->initWifiDevice(kLoopback);
            emit page->session()->connectToPrinter();
            ASSERT_TRUE(bindRequested.wait(5000));
            ASSERT_TRUE(QTest::qWaitFor([this] { return probe(page)->isNetworkConnected(); }, 5000));
            EXPECT_EQ(probe(page)->connectionText(), QStringLiteral("LAN"));
        } else {
            m_plugged = m_bus.plug(kSerial, QStringLiteral("MORVO 2"), printer);
            manager = std::make_unique<LibUsbManager>(&m_backend);
            QSignalSpy attached(manager.get(), &LibUsbManager::deviceAttached);
            manager->initRegister();
            ASSERT_EQ(attached.size(), 1);
            page->bindUSBDevice(attached.first().at(0).value<USBDevice*>());
            EXPECT_EQ(probe(page)->connectionText(), QStringLiteral("USB"));
        }
        // The first status reply makes the page see an idle printer.
        page->onTimerTicked();
        ASSERT_TRUE(QTest::qWaitFor([this] { return page->getPrinterStatus() == FeedbackStateIdle; }, 5000));
    }

    void TearDown() override
    {
        page.reset();
        manager.reset();
    }

    QString writeJob(const QString& name, int size)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(jobBytes(size));
        return path;
    }

    QList<int> generalCodes() const
    {
        QList<int> codes;
        for (const KivoEmuPrinter::Record& record : printer->records()) {
            // Code 19 is the update-parameter query the first series text triggers, whenever
            // that reply lands.
            if (record.frame.group == 0x12 && record.frame.code != 19)
                codes.append(record.frame.code);
        }
        return codes;
    }

    QTemporaryDir m_dir;
    KivoEmuUsbBus m_bus;
    FakeUsbBackend m_backend{m_bus};
    libusb_device* m_plugged = nullptr;
    std::shared_ptr<KivoEmuPrinter> printer;
    std::unique_ptr<KivoPrinterEmulator> emulator;
    std::unique_ptr<PrinterTest::LoopbackSettings> settings;
    std::unique_ptr<LibUsbManager> manager;
    std::unique_ptr<KivoPrintProcessWid> page;
    // Usage events of the job actions go to the stand-in.
    PrintLogTest::Service service;
};

// Closes every message box that opens while it lives and keeps their texts. Scoped to its test,
// so a box that never comes leaves nothing armed behind for the next test.
class JobBoxes : public QObject
{
public:
    JobBoxes()
    {
        m_poll.setInterval(5);
        QObject::connect(&m_poll, &QTimer::timeout, this, [this] { answer(); });
        m_poll.start();
    }
    bool shown() const { return !texts.isEmpty(); }
    QString text() const { return texts.join(QLatin1Char('\n')); }
    QStringList texts;

private:
    void answer()
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QDialog*>(window);
            if (!box || !box->isVisible() || !window->inherits("KivoMessageBox"))
                continue;
            QString text;
            for (QLabel* label : box->findChildren<QLabel*>())
                text += label->text();
            texts.append(text);
            box->reject();
        }
    }
    QTimer m_poll;
};

// Shortens the page's waits for the printer's answers to announce and start.
struct JobAnswerWaits
{
    explicit JobAnswerWaits(int ms) { KivoPrintJobState::setAnswerWaits(ms, ms); }
    ~JobAnswerWaits()
    {
        KivoPrintJobState::setAnswerWaits(KivoPrintJobState::defaultAnswerWaitMs,
                                          KivoPrintJobState::defaultAnswerWaitMs);
    }
};

} // namespace PrintFlowTest
