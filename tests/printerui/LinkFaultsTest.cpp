// Faults of the links a real printer and a real LAN produce, against the emulated printer: a USB
// printer plugged in again before the page's worker let the old device go, a device bound twice,
// a printer that stops reading, a network link that drops, and discovery answers from strangers.
#include "FakeUsbBackend.h"
#include "PrintPageProbe.h"

#include "KivoDeviceInformationBar.h"
#include "KivoPrintProcessWid.h"
#include "KivoPrinterEmulator.h"
#include "KivoPrinterFinder.h"
#include "KivoPrinterReceiver.h"
#include "KivoPrinterSession.h"
#include "LibUsbManager.h"
#include "PrinterFeedbackTypes.h"
#include "USBDevice.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QPointer>
#include <QSemaphore>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QUdpSocket>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

using KivoTest::probe;

using PrinterTest::FakeUsbBackend;

namespace {

const QString kFaultSerial = QStringLiteral("KV0450EMU000000000075");
const QHostAddress kFaultLoopback(QStringLiteral("127.0.0.1"));

// A printer on the scripted bus.
struct FaultUsbPrinter
{
    FaultUsbPrinter()
        : printer(std::make_shared<KivoEmuPrinter>(kFaultSerial))
    {
        plugged = bus.plug(kFaultSerial, QStringLiteral("MORVO 2"), printer);
    }

    KivoEmuUsbBus bus;
    FakeUsbBackend backend{bus};
    std::shared_ptr<KivoEmuPrinter> printer;
    libusb_device* plugged = nullptr;
};

// The printer opened by a manager of its own (registration announces it) and bound to a page.
struct FaultUsbPage
{
    FaultUsbPage()
    {
        QSignalSpy attached(&manager, &LibUsbManager::deviceAttached);
        manager.initRegister();
        device = attached.isEmpty() ? nullptr : attached.first().at(0).value<USBDevice*>();
        if (device)
            page->bindUSBDevice(device);
    }
    bool bound() const
    {
        return device && QTest::qWaitFor([this] { return page->getConnecttype() == 1; }, 5000);
    }

    FaultUsbPrinter usb;
    LibUsbManager manager{&usb.backend};
    USBDevice* device = nullptr;
    std::unique_ptr<KivoPrintProcessWid> page =
        std::make_unique<KivoPrintProcessWid>(kFaultSerial, QStringLiteral("MORVO 2"));
};

int firmwareReports(const QSignalSpy& spy)
{
    int count = 0;
    for (const QList<QVariant>& args : spy)
        count += args.at(0).toInt() == FeedbackFirmwareVersion;
    return count;
}

TEST(UsbFaults, ReplugBeforeTheWorkerLetGoKeepsTheNewDevice)
{
    FaultUsbPrinter usb;
    LibUsbManager manager(&usb.backend);
    KivoDeviceInformationBar bar;
    bar.setUsbManager(&manager);
    bar.initUSB();
    KivoPrintProcessWid* page = bar.getDevicePanel(kFaultSerial);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->getConnecttype() == 1; }, 5000));
    const int oldId = page->usbDevice()->getDeviceId();
    // Known on the network too: an unplug only lets the USB side go (a hidden page keeps the address).
    page->initWifiDevice(kFaultLoopback);

    // The worker is held, so that it confirms letting the old device go after the new one arrived.
    QSemaphore hold;
    std::atomic<bool> holding{false};
    QMetaObject::invokeMethod(
        probe(page)->worker(),
        [&] {
            holding = true;
            hold.acquire();
        },
        Qt::QueuedConnection);
    ASSERT_TRUE(QTest::qWaitFor([&] { return holding.load(); }, 5000));
    usb.bus.unplug(usb.plugged);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->usbDevice() == nullptr; }, 5000));
    libusb_device* again = usb.bus.plug(kFaultSerial, QStringLiteral("MORVO 2"), usb.printer);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->usbDevice() != nullptr; }, 5000));
    USBDevice* replugged = page->usbDevice();
    const int newId = replugged->getDeviceId();
    ASSERT_NE(newId, oldId);
    hold.release();

    ASSERT_TRUE(QTest::qWaitFor([&] { return manager.getDevice(oldId) == nullptr; }, 5000))
        << "the departed device goes";
    EXPECT_EQ(manager.getDevice(newId), replugged) << "the device plugged in again stays";
    EXPECT_EQ(page->usbDevice(), replugged);
    EXPECT_EQ(probe(page)->connectionText(), QStringLiteral("USB"));
    page->onTimerTicked();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->getPrinterStatus() == FeedbackStateIdle; }, 5000))
        << "the worker talks through the new device";
    EXPECT_GE(usb.bus.blocksWritten(again), 1);
    EXPECT_EQ(page->getConnecttype(), 1);
}

TEST(UsbFaults, BindingTheBoundDeviceAgainDeliversEveryFrameOnce)
{
    FaultUsbPage fixture;
    KivoPrintProcessWid* page = fixture.page.get();
    page->bindUSBDevice(fixture.device);
    ASSERT_TRUE(fixture.bound());
    QSignalSpy reports(probe(page)->receiver(), QOverload<int, int, int>::of(&KivoPrinterReceiver::receiveFeedback));
    for (int poll = 1; poll <= 3; ++poll) {
        page->onTimerTicked();
        ASSERT_TRUE(QTest::qWaitFor([&] { return firmwareReports(reports) >= poll; }, 5000));
    }
    // One more reply, to be sure nothing arrives twice behind the last.
    page->onTimerTicked();
    ASSERT_TRUE(QTest::qWaitFor([&] { return firmwareReports(reports) >= 4; }, 5000));
    EXPECT_EQ(firmwareReports(reports), 4) << "one status reply per poll";
}

TEST(UsbFaults, PageGoesWithinTwoSecondsWhileItsPrinterDoesNotRead)
{
    FaultUsbPage fixture;
    ASSERT_TRUE(fixture.bound());
    std::unique_ptr<KivoPrintProcessWid>& page = fixture.page;
    KivoEmuUsbBus& bus = fixture.usb.bus;
    libusb_device* plugged = fixture.usb.plugged;

    bus.setStalled(plugged, true);
    page->onTimerTicked();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bus.stalledWrites() == 1; }, 5000)) << "the worker waits in a write";

    // After two seconds a watchdog lets the printer read again, so a page that waits for it
    // fails here instead of hanging the suite.
    std::mutex mutex;
    std::condition_variable condition;
    bool done = false;
    bool rescued = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (!condition.wait_for(lock, std::chrono::seconds(2), [&] { return done; })) {
            rescued = true;
            bus.setStalled(plugged, false);
        }
    });
    page.reset();
    {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    condition.notify_all();
    watchdog.join();
    EXPECT_FALSE(rescued) << "destroying the page waited for a printer that does not read";
}

// The network link of a shown page, with short reconnection pauses.
class LinkLoss : public testing::Test
{
protected:
    void SetUp() override
    {
        KivoPrinterSession::setReconnectDelays(10, 3);
        ASSERT_TRUE(emulator->listen(kFaultLoopback));
        settings = std::make_unique<PrinterTest::LoopbackSettings>(emulator->port());
        // A local port of our own choosing, as the printer family's 14800 is.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(kFaultLoopback));
        localPort = probe.serverPort();
        probe.close();
        QSettings().setValue(QStringLiteral("Printer/linkLocalPort"), localPort);
        page = std::make_unique<KivoPrintProcessWid>(kFaultSerial, QStringLiteral("MORVO 2"));
        page->initWifiDevice(kFaultLoopback);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->isWifiConnection(); }, 5000));
    }
    void TearDown() override
    {
        page.reset();
        KivoPrinterSession::setReconnectDelays(1000, 5);
    }

    std::unique_ptr<KivoPrinterEmulator> emulator =
        std::make_unique<KivoPrinterEmulator>(std::make_shared<KivoEmuPrinter>(kFaultSerial));
    std::unique_ptr<PrinterTest::LoopbackSettings> settings;
    quint16 localPort = 0;
    std::unique_ptr<KivoPrintProcessWid> page;
};

TEST_F(LinkLoss, ShownPageReconnectsFromItsLocalPort)
{
    ASSERT_EQ(emulator->peerPorts(), QList<quint16>{localPort});
    emulator->dropConnections();
    ASSERT_TRUE(QTest::qWaitFor([&] { return emulator->connectionCount() == 2 && page->isWifiConnection(); }, 5000))
        << "the link comes back by itself";
    EXPECT_EQ(emulator->peerPorts(), (QList<quint16>{localPort, localPort})) << "from the same local port";
    EXPECT_EQ(probe(page)->connectionText(), QStringLiteral("LAN"));
    page->onTimerTicked();
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->getPrinterStatus() == FeedbackStateIdle; }, 5000));
}

TEST_F(LinkLoss, ReconnectionGivesUpAfterItsAttempts)
{
    QSignalSpy attempts(probe(page)->session(), &KivoPrinterSession::connectToPrinter);
    // The printer goes away: every later connection is refused.
    emulator.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return attempts.size() == 3 && !probe(page)->isReconnecting(); }, 5000));
    EXPECT_FALSE(QTest::qWaitFor([&] { return attempts.size() > 3; }, 300)) << "no attempt after the last";
    EXPECT_TRUE(probe(page)->connectionText().startsWith(QStringLiteral("Disconnected")));
    EXPECT_TRUE(probe(page)->connectionText().contains(QStringLiteral("search for the printer again")))
        << "the page tells the user what is left to do: " << probe(page)->connectionText().toStdString();
    EXPECT_FALSE(page->isWifiConnection());
}

// A search's answers: a printer on 127.0.0.3, a stranger on 127.0.0.9 answering with the same
// serial number from the same discovery port.
class DiscoveryTrust : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(printer.listen(kPrinterAddress));
        ASSERT_TRUE(printer.listenDiscovery(kPrinterAddress));
        ASSERT_TRUE(stranger.listen(kStrangerAddress, printer.port()));
        ASSERT_TRUE(strangerAnswers.bind(kStrangerAddress, printer.discoveryPort()));
        settings =
            std::make_unique<PrinterTest::LoopbackSettings>(printer.port(), printer.discoveryPort(), kPrinterAddress);
    }

    // Sends the stranger's answer to every socket of the bar's running search.
    void strangerAnswersTo(const KivoPrinterFinder* finder, const QByteArray& answer)
    {
        for (quint16 port : finder->localPorts())
            strangerAnswers.writeDatagram(answer, kFaultLoopback, port);
    }

    const QHostAddress kPrinterAddress{QStringLiteral("127.0.0.3")};
    const QHostAddress kStrangerAddress{QStringLiteral("127.0.0.9")};
    KivoPrinterEmulator printer{std::make_shared<KivoEmuPrinter>(kFaultSerial)};
    QTcpServer stranger;
    QUdpSocket strangerAnswers;
    std::unique_ptr<PrinterTest::LoopbackSettings> settings;
};

TEST_F(DiscoveryTrust, AKnownPrinterKeepsItsAddressWhateverAnswers)
{
    KivoDeviceInformationBar bar;
    QSignalSpy found(bar.printerFinder(), &KivoPrinterFinder::printerDetected);
    bar.onFindPrinters();
    ASSERT_TRUE(found.wait(5000));
    KivoPrintProcessWid* page = bar.getDevicePanel(kFaultSerial);
    ASSERT_NE(page, nullptr);
    bar.show();
    page->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->isWifiConnection(); }, 5000));

    // A second search: the stranger answers first, with the printer's serial number.
    found.clear();
    bar.onFindPrinters();
    strangerAnswersTo(bar.printerFinder(), printer.discoveryAnswer());
    const auto answers = [&] {
        int count = 0;
        for (const QList<QVariant>& batch : found)
            count += batch.at(0).value<QList<PrinterSettings>>().size();
        return count;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers() >= 2; }, 5000)) << "both answers were read";
    EXPECT_EQ(page->session()->address(), kPrinterAddress) << "the page was not pointed at the stranger";
    EXPECT_TRUE(page->isWifiConnection());
    EXPECT_EQ(bar.getPrinterPanels().size(), 1);

    // The link drops: what comes back goes to the printer, never to the stranger.
    KivoPrinterSession::setReconnectDelays(10, 3);
    QSignalSpy connected(&printer, &KivoPrinterEmulator::clientConnected);
    printer.dropConnections();
    EXPECT_TRUE(connected.wait(5000));
    EXPECT_FALSE(stranger.hasPendingConnections());
    KivoPrinterSession::setReconnectDelays(1000, 5);
}

// A search that runs to its end, with answers from the stranger's address read first.
class DiscoveryMoves : public DiscoveryTrust
{
protected:
    void SetUp() override
    {
        DiscoveryTrust::SetUp();
        QSettings().setValue(QStringLiteral("Printer/discoveryWindowMs"), 300);
    }

    // Runs a search to its end; the stranger answers first when it has an answer.
    void search(KivoDeviceInformationBar& bar, const QByteArray& strangerAnswer = QByteArray())
    {
        QSignalSpy ended(bar.printerFinder(), &KivoPrinterFinder::searchEnded);
        bar.onFindPrinters();
        if (!strangerAnswer.isEmpty())
            strangerAnswersTo(bar.printerFinder(), strangerAnswer);
        ASSERT_TRUE(ended.wait(5000));
    }

    // Finds the printer, shows its page and waits for the page's link.
    void showLinkedPage(KivoDeviceInformationBar& bar, QPointer<KivoPrintProcessWid>& page)
    {
        search(bar);
        page = bar.getDevicePanel(kFaultSerial);
        ASSERT_FALSE(page.isNull());
        bar.show();
        page->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->isWifiConnection(); }, 5000));
    }
};

TEST_F(DiscoveryMoves, HiddenPageKeepsItsAddressWhenAStrangerAnswersFirst)
{
    KivoDeviceInformationBar bar;
    search(bar);
    QPointer<KivoPrintProcessWid> page = bar.getDevicePanel(kFaultSerial);
    ASSERT_FALSE(page.isNull());
    ASSERT_EQ(page->session()->address(), kPrinterAddress);

    // The page stays hidden (no link): only the address it knows ties it to its printer.
    search(bar, printer.discoveryAnswer());
    ASSERT_FALSE(page.isNull()) << "the search kept the page of a known printer";
    EXPECT_EQ(bar.getDevicePanel(kFaultSerial), page.data());
    EXPECT_EQ(page->session()->address(), kPrinterAddress) << "the stranger did not take the printer";
    EXPECT_EQ(bar.getPrinterPanels().size(), 1);

    // Shown, the page links to its printer, never to the stranger.
    bar.show();
    page->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->isWifiConnection(); }, 5000));
    EXPECT_FALSE(stranger.hasPendingConnections());
}

TEST_F(DiscoveryMoves, APrinterIsFollowedToANewAddressOnlyOnceTheOldOneIsSilent)
{
    KivoDeviceInformationBar bar;
    search(bar);
    QPointer<KivoPrintProcessWid> page = bar.getDevicePanel(kFaultSerial);
    ASSERT_FALSE(page.isNull());

    // The printer no longer answers where it was; it answers from the other address.
    printer.knobs().answerDiscovery = false;
    QSignalSpy found(bar.printerFinder(), &KivoPrinterFinder::printerDetected);
    QSignalSpy ended(bar.printerFinder(), &KivoPrinterFinder::searchEnded);
    bar.onFindPrinters();
    strangerAnswersTo(bar.printerFinder(), printer.discoveryAnswer());
    ASSERT_TRUE(found.wait(5000));
    ASSERT_FALSE(page.isNull()) << "the search kept the page of a known printer";
    EXPECT_EQ(page->session()->address(), kPrinterAddress) << "not before the search has heard every answer";
    ASSERT_TRUE(ended.wait(5000));
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(page->session()->address(), kStrangerAddress) << "the old address stayed silent: the printer moved";
    EXPECT_EQ(bar.getPrinterPanels().size(), 1);
}

// A shown page whose printer took a new address: the link to the old one fails and gives up, the
// next search finds the printer at the new address and the page links to it there.
TEST_F(DiscoveryMoves, ALinkedPrinterThatMovedIsReachedAtItsNewAddressAfterASearch)
{
    KivoPrinterSession::setReconnectDelays(10, 2);
    KivoDeviceInformationBar bar;
    QPointer<KivoPrintProcessWid> page;
    ASSERT_NO_FATAL_FAILURE(showLinkedPage(bar, page));

    // Nothing answers at the old address any more, neither the link nor the search.
    const quint16 port = printer.port();
    printer.knobs().answerDiscovery = false;
    printer.stopListening();
    stranger.close();
    KivoPrinterEmulator moved(printer.sharedPrinter());
    ASSERT_TRUE(moved.listen(kStrangerAddress, port));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !page->isWifiConnection() && !probe(page.data())->isReconnecting(); }, 5000))
        << "the link to the old address gave up";

    QSignalSpy connected(&moved, &KivoPrinterEmulator::clientConnected);
    search(bar, printer.discoveryAnswer());
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(page->session()->address(), kStrangerAddress) << "the printer is followed to its new address";
    EXPECT_TRUE(connected.count() > 0 || connected.wait(5000)) << "the shown page links to the new address";
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->isWifiConnection(); }, 5000));
    EXPECT_EQ(bar.getPrinterPanels().size(), 1);
    KivoPrinterSession::setReconnectDelays(1000, 5);
}

// Discovery answers get lost and can be forged: a linked page keeps its printer whatever a search
// hears until its own link fails, and one missed answer never hands a page's address to another
// serial number.
TEST_F(DiscoveryMoves, AnotherSerialAtALinkedPrintersAddressTakesNothing)
{
    KivoDeviceInformationBar bar;
    QPointer<KivoPrintProcessWid> page;
    ASSERT_NO_FATAL_FAILURE(showLinkedPage(bar, page));

    // The printer's own answer is lost; another serial number answers from its address.
    const QString other = QStringLiteral("KV0450EMU000000000076");
    printer.knobs().discoveryAnswers = {QStringLiteral(R"({"sn":"%1","printer_type":"MORVO 2"})").arg(other).toUtf8()};
    QSignalSpy disconnected(&printer, &KivoPrinterEmulator::clientDisconnected);
    search(bar);
    ASSERT_FALSE(page.isNull());
    EXPECT_TRUE(page->isWifiInit()) << "the linked page lost its address";
    EXPECT_EQ(page->session()->address(), kPrinterAddress);
    EXPECT_FALSE(disconnected.wait(300)) << "the link was dropped";
    EXPECT_TRUE(page->isWifiConnection());
    EXPECT_EQ(probe(page.data())->connectionText(), QStringLiteral("LAN"));
    KivoPrintProcessWid* otherPage = bar.getDevicePanel(other);
    EXPECT_TRUE(otherPage == nullptr || !otherPage->session()->address().isEqual(kPrinterAddress))
        << "the address went to another serial while its printer is linked";
}

TEST_F(DiscoveryMoves, OneMissedAnswerHandsAHiddenPagesAddressToNoOne)
{
    KivoDeviceInformationBar bar;
    search(bar);
    QPointer<KivoPrintProcessWid> page = bar.getDevicePanel(kFaultSerial);
    ASSERT_FALSE(page.isNull());
    ASSERT_EQ(page->session()->address(), kPrinterAddress);

    const QString other = QStringLiteral("KV0450EMU000000000077");
    printer.knobs().discoveryAnswers = {QStringLiteral(R"({"sn":"%1","printer_type":"MORVO 2"})").arg(other).toUtf8()};
    search(bar);
    ASSERT_FALSE(page.isNull());
    EXPECT_TRUE(page->isWifiInit()) << "one missed answer took the page's address";
    EXPECT_EQ(page->session()->address(), kPrinterAddress);
    KivoPrintProcessWid* otherPage = bar.getDevicePanel(other);
    EXPECT_TRUE(otherPage == nullptr || !otherPage->session()->address().isEqual(kPrinterAddress));

    // A second search in a row without the printer's answer: it has left the address, which now
    // belongs to the serial number that answers there.
    search(bar);
    ASSERT_FALSE(page.isNull());
    otherPage = bar.getDevicePanel(other);
    ASSERT_NE(otherPage, nullptr) << "the address moved once the old printer stayed silent";
    EXPECT_EQ(otherPage->session()->address(), kPrinterAddress);
    EXPECT_FALSE(page->isWifiInit() && page->session()->address().isEqual(kPrinterAddress));
}

TEST_F(DiscoveryTrust, UnknownPrinterFromAStrangerOutsideTheSearchIsNoPrinter)
{
    QSettings().setValue(QStringLiteral("Printer/discoveryWindowMs"), 100);
    KivoDeviceInformationBar bar;
    QSignalSpy found(bar.printerFinder(), &KivoPrinterFinder::printerDetected);
    bar.onFindPrinters();
    ASSERT_TRUE(found.wait(5000));
    const QList<quint16> ports = bar.printerFinder()->localPorts();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bar.printerFinder()->isSearching(); }, 5000)) << "the window closes";
    found.clear();
    for (quint16 port : ports)
        strangerAnswers.writeDatagram(QByteArray(R"({"sn":"STRANGER-1","printer_type":"MORVO 2"})"), kFaultLoopback,
                                      port);
    EXPECT_FALSE(found.wait(200));
    EXPECT_EQ(bar.getDevicePanel(QStringLiteral("STRANGER-1")), nullptr);
}

} // namespace
