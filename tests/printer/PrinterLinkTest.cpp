// The network link against the emulated printer on loopback: connecting once, frames both ways
// however the printer's writes are cut, a peer lost in the middle of a frame, a length no frame
// can have, and writes on a link that is down.
#include "FakeUsbBackend.h"

#include "GeneralTransferFrame.h"
#include "KivoPrinterEmulator.h"
#include "KivoWifiDevice.h"
#include "WinUSBCommand.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Runs a KivoWifiDevice, mostly fed by WinUSBCommand, against an emulated printer in the same
// process. Signals arrive while Qt's event loop runs, so each test sets up its spies before the
// action and then waits in QSignalSpy::wait or QTest::qWaitFor. Frames caught by a spy are copied
// into the fixture's list, which frees their payloads at the end. The last two tests use a bare
// QTcpServer as the peer and call sendData directly, because they need a peer that stays silent or
// goes away.
const QHostAddress kLoopback(QStringLiteral("127.0.0.1"));

// The member order matters: members are destroyed in reverse, so the command goes before the link
// whose pointer it was given, and the link goes before the settings and the emulator. A test that
// replaces the link has to bind the command to the new one.
class PrinterLinkTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // QSignalSpy stores arguments as QVariant, so the frame type must be registered before the
        // first spy on receivedData is made.
        qRegisterMetaType<GeneralTransferFrame>("GeneralTransferFrame");
        ASSERT_TRUE(emulator.listen(kLoopback));
        // The order is fixed: the port is known only once the emulator listens, and the link reads
        // its ports when it is made, so the settings have to exist before it.
        settings = std::make_unique<PrinterTest::LoopbackSettings>(emulator.port());
        link = std::make_unique<KivoWifiDevice>();
        link->setWifiAddress(kLoopback);
        command.bindWifiDevice(link.get());
    }

    void TearDown() override
    {
        // Each frame carries a malloc'd payload that is left to the receiver to free. A spy and
        // its copy here point at the same payloads, so they are freed in this one place; a test
        // must not free them itself.
        for (const QList<QVariant>& args : received)
            std::free(args.at(0).value<GeneralTransferFrame>().payload);
    }

    bool connectLink()
    {
        // The wait counts only a signal that arrives while it runs, so this relies on connected
        // coming from the event loop and not from inside connectToHost. After 5 seconds without it
        // the result is false.
        QSignalSpy connected(link.get(), &KivoWifiDevice::connected);
        link->connectToHost();
        return connected.wait(5000);
    }

    // The codes of the frames received so far.
    QList<int> codes() const
    {
        QList<int> result;
        for (const QList<QVariant>& args : received)
            result.append(args.at(0).value<GeneralTransferFrame>().code);
        return result;
    }

    KivoPrinterEmulator emulator;
    std::unique_ptr<PrinterTest::LoopbackSettings> settings;
    std::unique_ptr<KivoWifiDevice> link;
    WinUSBCommand command;
    QList<QList<QVariant>> received;
};

TEST_F(PrinterLinkTest, SecondConnectRequestOpensNoSecondConnection)
{
    QSignalSpy accepted(&emulator, &KivoPrinterEmulator::clientConnected);
    link->connectToHost();
    // No event loop has run since the first request, so this one meets a link still connecting;
    // the third meets one already connected.
    link->connectToHost();
    ASSERT_TRUE(QTest::qWaitFor([&] { return link->isConnected(); }, 5000));
    link->connectToHost();
    // The emulator may have accepted during the wait above. Waiting again would then look for a
    // second signal and time out, so the count is checked first.
    ASSERT_TRUE(accepted.size() == 1 || accepted.wait(5000));
    EXPECT_EQ(emulator.connectionCount(), 1);
}

struct WriteRow
{
    const char* name;
    // Bytes per piece of the printer's writes; 0 leaves them uncut.
    int split;
    bool merge;
    int delayMs;
};

class LinkWrites : public PrinterLinkTest, public testing::WithParamInterface<WriteRow>
{
};

TEST_P(LinkWrites, FramesArriveWholeAndInOrder)
{
    emulator.knobs().splitWrites = GetParam().split;
    emulator.knobs().mergeWrites = GetParam().merge;
    emulator.knobs().replyDelayMs = GetParam().delayMs;
    ASSERT_TRUE(connectLink());
    QSignalSpy spy(link.get(), &KivoWifiDevice::receivedData);
    // The three commands go out without waiting for replies in between, so that replies can pile
    // up and be merged into one write.
    EXPECT_EQ(command.queryDeviceStatus(), 0);
    EXPECT_EQ(command.suspendJob(), 0);
    EXPECT_EQ(command.redLedFlicker(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return spy.size() >= 3; }, 5000));
    received = spy;
    // The replies carry codes 4, 6 and 15 in the order of the commands; comparing the whole list
    // also catches a doubled or extra frame.
    EXPECT_EQ(codes(), (QList<int>{4, 6, 15}));
    const auto status = received.first().at(0).value<GeneralTransferFrame>();
    EXPECT_EQ(status.length, 16 + 264);
    EXPECT_EQ(status.group, 0x12);
    EXPECT_EQ(emulator.printer().badFrameCount(), 0) << "the printer checked length, CRC and flags";
}

INSTANTIATE_TEST_SUITE_P(Writes, LinkWrites,
                         testing::Values(WriteRow{"Whole", 0, false, 0}, WriteRow{"OneByteAtATime", 1, false, 0},
                                         WriteRow{"SevenBytePieces", 7, false, 0},
                                         WriteRow{"MergedIntoOneWrite", 0, true, 0}, WriteRow{"Late", 0, false, 30}),
                         [](const testing::TestParamInfo<WriteRow>& info) { return std::string(info.param.name); });

TEST_F(PrinterLinkTest, PeerLostMidFrameThenCleanReconnect)
{
    ASSERT_TRUE(connectLink());
    QSignalSpy spy(link.get(), &KivoWifiDevice::receivedData);
    QSignalSpy down(link.get(), &KivoWifiDevice::disconnected);
    // The knob is not cleared before the reconnect below, yet the reply there must arrive whole:
    // the test counts on it cutting one reply only.
    emulator.knobs().disconnectMidFrame = true;
    command.queryDeviceStatus();
    ASSERT_TRUE(down.wait(5000));
    EXPECT_TRUE(spy.isEmpty()) << "the part received is dropped";
    EXPECT_FALSE(link->isConnected());
    EXPECT_EQ(command.queryDeviceStatus(), -1) << "a write on a link that is down fails";

    ASSERT_TRUE(connectLink());
    command.redLedFlicker();
    ASSERT_TRUE(spy.wait(5000));
    received = spy;
    // Bytes kept from the cut frame would be read as the start of this one and shift its length
    // prefix.
    EXPECT_EQ(codes(), QList<int>{15}) << "the new connection starts with a fresh length prefix";
}

TEST_F(PrinterLinkTest, ImpossibleFrameLengthEndsTheConnection)
{
    ASSERT_TRUE(connectLink());
    QSignalSpy spy(link.get(), &KivoWifiDevice::receivedData);
    QSignalSpy down(link.get(), &KivoWifiDevice::disconnected);
    emulator.knobs().badLength = true;
    command.queryDeviceStatus();
    // With a wrong length the start of the next frame cannot be found in the byte stream, so the
    // connection has to end.
    ASSERT_TRUE(down.wait(5000));
    EXPECT_TRUE(spy.isEmpty());
}

TEST_F(PrinterLinkTest, UnknownGroupStillArrivesForTheDecoder)
{
    // These knobs belong to the printer and change what it answers; those of the emulator itself
    // change how the bytes travel.
    emulator.printer().knobs().unknownGroup = true;
    ASSERT_TRUE(connectLink());
    QSignalSpy spy(link.get(), &KivoWifiDevice::receivedData);
    command.queryDeviceStatus();
    ASSERT_TRUE(spy.wait(5000));
    received = spy;
    EXPECT_EQ(received.first().at(0).value<GeneralTransferFrame>().group, 0x77);
}

TEST_F(PrinterLinkTest, DisconnectRequestClosesAndIsIgnoredWhenDown)
{
    // Nothing is connected yet: the request must do nothing and leave the link able to connect.
    link->disconnectToHost();
    ASSERT_TRUE(connectLink());
    QSignalSpy down(link.get(), &KivoWifiDevice::disconnected);
    link->disconnectToHost();
    ASSERT_TRUE(down.size() == 1 || down.wait(5000));
    EXPECT_FALSE(link->isConnected());
}

TEST_F(PrinterLinkTest, ReconnectRightAfterASessionFallsBackToASystemPort)
{
    // The configured local port, free now.
    QTcpServer probe;
    // Without a port given, the system picks a free one. The probe accepts no connection, so
    // closing it leaves no TIME-WAIT behind.
    ASSERT_TRUE(probe.listen(kLoopback));
    const quint16 localPort = probe.serverPort();
    probe.close();
    QSettings().setValue(QStringLiteral("Printer/linkLocalPort"), localPort);

    // A session that we end: our side closes first, so the pair of ports stays in TIME-WAIT.
    auto session = std::make_unique<KivoWifiDevice>();
    session->setWifiAddress(kLoopback);
    QSignalSpy first(session.get(), &KivoWifiDevice::connected);
    session->connectToHost();
    ASSERT_TRUE(first.wait(5000));
    QSignalSpy gone(&emulator, &KivoPrinterEmulator::clientDisconnected);
    QSignalSpy down(session.get(), &KivoWifiDevice::disconnected);
    session->disconnectToHost();
    ASSERT_TRUE(down.size() == 1 || down.wait(5000));
    // Both ends must have seen the close before the next connection, or the old one might still be
    // open instead of in TIME-WAIT.
    ASSERT_TRUE(gone.size() == 1 || gone.wait(5000));
    session.reset();

    // A new link right away, as after a restart of the application.
    link = std::make_unique<KivoWifiDevice>();
    link->setWifiAddress(kLoopback);
    command.bindWifiDevice(link.get());
    QSignalSpy errors(link.get(), &KivoWifiDevice::errorOccurred);
    EXPECT_TRUE(connectLink()) << "a link connects while the last session's port waits";
    EXPECT_TRUE(errors.isEmpty()) << "a busy local port is no error of the link: "
                                  << (errors.isEmpty() ? 0 : errors.first().at(0).toInt());
    const QList<quint16> ports = emulator.peerPorts();
    // The link made in SetUp never connected, so the two ports are those of the ended session and
    // of the new link, in that order.
    ASSERT_EQ(ports.size(), 2);
    EXPECT_EQ(ports.at(0), localPort) << "a free configured port is used";
    EXPECT_NE(ports.at(1), localPort) << "the port in TIME-WAIT is left to the system's choice";
}

TEST_F(PrinterLinkTest, LinkWhoseLocalPortIsHeldConnectsAndWritesFromASystemPort)
{
    // Another socket holds the configured local port: the bind fails outright.
    QTcpServer holder;
    // Listening on every IPv4 address takes the port on loopback too.
    ASSERT_TRUE(holder.listen(QHostAddress::AnyIPv4));
    QSettings().setValue(QStringLiteral("Printer/linkLocalPort"), holder.serverPort());
    link = std::make_unique<KivoWifiDevice>();
    link->setWifiAddress(kLoopback);
    command.bindWifiDevice(link.get());
    QSignalSpy errors(link.get(), &KivoWifiDevice::errorOccurred);
    QSignalSpy disconnected(link.get(), &KivoWifiDevice::disconnected);
    ASSERT_TRUE(connectLink());
    EXPECT_NE(emulator.peerPorts().value(0), holder.serverPort());
    QSignalSpy replies(link.get(), &KivoWifiDevice::receivedData);
    command.queryDeviceStatus();
    EXPECT_TRUE(replies.wait(5000)) << "the connection made after the failed bind carries frames both ways";
    received = replies;
    EXPECT_TRUE(errors.isEmpty()) << "the failed bind is no error of the link";
    EXPECT_TRUE(disconnected.isEmpty());
    EXPECT_TRUE(link->isConnected());
}

TEST(PrinterLinkWrites, WriteThePeerDoesNotTakeInTimeFails)
{
    // A peer that accepts and never reads: once both sides' buffers are full, a write waits out
    // its time-out and fails.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(kLoopback));
    PrinterTest::LoopbackSettings settings(silent.serverPort());
    KivoWifiDevice link;
    link.setWriteTimeout(100);
    link.setWifiAddress(kLoopback);
    QSignalSpy connected(&link, &KivoWifiDevice::connected);
    link.connectToHost();
    ASSERT_TRUE(connected.wait(5000));
    std::vector<unsigned char> frame(4096, 0x5A);
    int result = 0;
    int frames = 0;
    // The buffer sizes depend on the system, so frames are sent until one fails. The limit of
    // 100000 frames of 4096 bytes, 409600000 bytes in all, ends the loop even if no write fails;
    // the result is then still 0 and the check below reports it.
    while (result == 0 && frames < 100000) {
        result = link.sendData(frame.data(), static_cast<int>(frame.size()));
        ++frames;
    }
    EXPECT_EQ(result, -1) << "after " << frames << " frames";
}

TEST(PrinterLinkWrites, WriteAfterThePrinterEndedTheConnectionFails)
{
    // A job transfer keeps the link's thread from its event loop, so nothing tells the link that
    // the printer ended the connection: a write the socket took after the end reached no one.
    for (const bool reset : {true, false}) {
        QTcpServer printer;
        ASSERT_TRUE(printer.listen(kLoopback));
        PrinterTest::LoopbackSettings settings(printer.serverPort());
        KivoWifiDevice link;
        link.setWifiAddress(kLoopback);
        QSignalSpy connected(&link, &KivoWifiDevice::connected);
        link.connectToHost();
        ASSERT_TRUE(connected.wait(5000));
        ASSERT_TRUE(printer.hasPendingConnections() || printer.waitForNewConnection(5000));
        QTcpSocket* peer = printer.nextPendingConnection();
        // abort resets the connection, while close ends it in order; after an orderly end the
        // system still accepts a first write from the link.
        if (reset)
            peer->abort();
        else
            peer->close();
        // No event loop from here on, as during a transfer.
        std::vector<unsigned char> frame(64, 0x5A);
        // 64 bytes fit easily into the socket's buffer, so a full buffer cannot be what makes this
        // fail: the link has to notice the end by itself.
        EXPECT_EQ(link.sendData(frame.data(), static_cast<int>(frame.size())), -1)
            << (reset ? "connection reset" : "connection closed in order");
    }
}
} // namespace
