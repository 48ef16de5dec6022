// Network discovery against the emulated printer answering on another loopback address: the
// answers it takes and skips, and a second search dropping the first one's sockets.
#include "FakeUsbBackend.h"

#include "KivoPrinterEmulator.h"
#include "KivoPrinterFinder.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QUdpSocket>

#include <gtest/gtest.h>

namespace {

const QHostAddress kPrinterAddress(QStringLiteral("127.0.0.2"));

class PrinterFinderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Listening comes first because the settings on the next line need the port the emulator
        // answers on.
        ASSERT_TRUE(emulator.listenDiscovery(kPrinterAddress));
        settings = std::make_unique<PrinterTest::LoopbackSettings>(0, emulator.discoveryPort(), kPrinterAddress);
    }

    // Every entry reported so far, over all batches.
    static QList<PrinterSettings> entries(const QSignalSpy& spy)
    {
        // An emission carries one batch as its first argument. Joining them makes the tests count
        // printers and not signals, and an empty batch adds nothing.
        QList<PrinterSettings> result;
        for (const QList<QVariant>& args : spy)
            result += args.at(0).value<QList<PrinterSettings>>();
        return result;
    }

    // Members are destroyed in reverse order, so the finder goes first, while the settings and the
    // emulator still exist.
    KivoPrinterEmulator emulator{std::make_shared<KivoEmuPrinter>(QStringLiteral("KV0450EMU000000000042"))};
    std::unique_ptr<PrinterTest::LoopbackSettings> settings;
    KivoPrinterFinder finder;
};

TEST_F(PrinterFinderTest, AnswerGivesTheSenderAddressSerialAndModel)
{
    QSignalSpy detected(&finder, &KivoPrinterFinder::printerDetected);
    finder.getPrinterAddress();
    ASSERT_TRUE(detected.wait(5000));
    const QList<PrinterSettings> found = entries(detected);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].address, kPrinterAddress);
    EXPECT_EQ(found[0].sn, QStringLiteral("KV0450EMU000000000042"));
    EXPECT_EQ(found[0].printer_type, QStringLiteral("MORVO 2"));
    EXPECT_EQ(emulator.discoveryRequests(), 1);
}

TEST_F(PrinterFinderTest, EveryLocalAddressSearchesAndReportsItsOwnBatch)
{
    // Uses the same emulator but gives the finder two local addresses, which should make it open
    // two sockets, send two datagrams and emit two batches.
    PrinterTest::LoopbackSettings twoAddresses(0, emulator.discoveryPort(), kPrinterAddress,
                                               {QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.4")});
    QSignalSpy detected(&finder, &KivoPrinterFinder::printerDetected);
    finder.getPrinterAddress();
    EXPECT_EQ(finder.socketCount(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return detected.size() == 2; }, 5000));
    EXPECT_EQ(emulator.discoveryRequests(), 2) << "one datagram from each address";
    for (const QList<QVariant>& batch : detected)
        EXPECT_EQ(batch.at(0).value<QList<PrinterSettings>>().size(), 1) << "each socket reports its own answer";
}

TEST_F(PrinterFinderTest, AnswersWithoutPrinterTypeOrNotJsonAreSkipped)
{
    // The good answer stands last on purpose: text that is not JSON, an object without
    // printer_type and an array must be passed over without ending the reading.
    emulator.knobs().discoveryAnswers = {QByteArray("not json at all"), QByteArray(R"({"sn":"X1","name":"n"})"),
                                         QByteArray("[1,2]"), emulator.discoveryAnswer()};
    QSignalSpy detected(&finder, &KivoPrinterFinder::printerDetected);
    finder.getPrinterAddress();
    // Waits for the number of entries and not for one signal, so it does not matter how the
    // answers are spread over batches.
    ASSERT_TRUE(QTest::qWaitFor([&] { return entries(detected).size() == 1; }, 5000));
    EXPECT_EQ(entries(detected).first().sn, QStringLiteral("KV0450EMU000000000042"));
}

TEST_F(PrinterFinderTest, PrinterTypesArriveCappedAndWithoutMarkup)
{
    // Anyone on the network can answer: the type is shown in messages and the status line, so
    // it arrives short and as text.
    struct Row
    {
        const char* name;
        QString type;
        QString expected; // empty: only the bounds are checked
    };
    // In the third row the outer blanks go and the line break with its tab folds into one space.
    // The last three rows leave the expected text empty, because the exact remainder is not laid
    // down, just its length and characters.
    const QList<Row> rows{
        {"a model name stays", QStringLiteral("MORVO C BETA"), QStringLiteral("MORVO C BETA")},
        {"a plus sign stays", QStringLiteral("MORVO+"), QStringLiteral("MORVO+")},
        {"spaces and line breaks fold", QStringLiteral("  MORVO\n\t2 "), QStringLiteral("MORVO 2")},
        {"markup", QStringLiteral("<b>MORVO</b>&amp;"), QString()},
        {"huge heading", QStringLiteral("<h1>") + QString(30000, QLatin1Char('A')) + QStringLiteral("</h1>"), QString()},
        {"control characters", QStringLiteral("MORVO\x01\x1b[2J\x7f"), QString()},
    };
    for (const Row& row : rows) {
        const QJsonObject answer{{QStringLiteral("sn"), QStringLiteral("KV0450EMU000000000042")},
                                 {QStringLiteral("printer_type"), row.type}};
        // Building the answer through QJsonDocument escapes control characters, so the datagram
        // stays valid JSON and the type itself is what gets tested.
        emulator.knobs().discoveryAnswers = {QJsonDocument(answer).toJson(QJsonDocument::Compact)};
        // A new spy for each row starts the count at zero, so the answer of the row before cannot
        // satisfy the wait.
        QSignalSpy detected(&finder, &KivoPrinterFinder::printerDetected);
        finder.getPrinterAddress();
        ASSERT_TRUE(QTest::qWaitFor([&] { return entries(detected).size() == 1; }, 5000)) << row.name;
        const QString type = entries(detected).first().printer_type;
        if (!row.expected.isEmpty()) {
            EXPECT_EQ(type, row.expected) << row.name;
        }
        // The heading row sends more than 30000 characters and has to come out with 32 at most.
        EXPECT_LE(type.size(), 32) << row.name;
        for (const QChar c : type)
            EXPECT_TRUE(c.isPrint() && c != QLatin1Char('<') && c != QLatin1Char('>') && c != QLatin1Char('&'))
                << row.name << ": " << type.toStdString();
    }
}

TEST_F(PrinterFinderTest, BatchWithoutPrintersIsStillReported)
{
    // The one answer lacks a printer_type and is skipped, but the signal must still come, with an
    // empty list, so that a receiver learns that nothing was found.
    emulator.knobs().discoveryAnswers = {QByteArray(R"({"sn":"X1"})")};
    QSignalSpy detected(&finder, &KivoPrinterFinder::printerDetected);
    finder.getPrinterAddress();
    ASSERT_TRUE(detected.wait(5000));
    EXPECT_TRUE(detected.first().at(0).value<QList<PrinterSettings>>().isEmpty());
}

TEST_F(PrinterFinderTest, SecondSearchDropsTheFirstOnesSockets)
{
    QSignalSpy detected(&finder, &KivoPrinterFinder::printerDetected);
    // The two searches follow each other without the event loop running in between, so no answer
    // to the first can be read before its socket is replaced.
    finder.getPrinterAddress();
    finder.getPrinterAddress();
    EXPECT_EQ(finder.socketCount(), 1);
    ASSERT_TRUE(detected.wait(5000));
    // Both requests did leave: replacing a socket drops its answer, not the datagram already sent.
    ASSERT_TRUE(QTest::qWaitFor([&] { return emulator.discoveryRequests() == 2; }, 5000));
    // The answer to the first search went to a socket that is gone: one printer, reported once.
    finder.getPrinterAddress();
    ASSERT_TRUE(detected.wait(5000));
    // The second and the third search give one entry each. An answer to the first one slipping
    // through would make it three.
    EXPECT_EQ(entries(detected).size(), 2) << "one entry per search that was not replaced";
}

TEST_F(PrinterFinderTest, OnlyAnswersFromTheDiscoveryPortWithinTheWindowCount)
{
    // Written before the search so that it runs with the short window; the test then sees it close
    // after about 200 ms.
    QSettings().setValue(QStringLiteral("Printer/discoveryWindowMs"), 200);
    QUdpSocket stranger;
    // Port 0 lets the system choose a free port. The address equals the printer's, so the sender's
    // port is the one thing that gives the stranger away.
    ASSERT_TRUE(stranger.bind(kPrinterAddress, 0)) << "the printer's address, another port";
    QSignalSpy detected(&finder, &KivoPrinterFinder::printerDetected);
    finder.getPrinterAddress();
    // Noted while the search is open, because the late datagram below has to be aimed at this port
    // after its socket has gone.
    const QList<quint16> ports = finder.localPorts();
    ASSERT_EQ(ports.size(), 1);
    stranger.writeDatagram(QByteArray(R"({"sn":"STRANGER-1","printer_type":"MORVO 2"})"), QHostAddress::LocalHost,
                           ports.first());
    ASSERT_TRUE(QTest::qWaitFor([&] { return entries(detected).size() == 1; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !finder.isSearching(); }, 5000)) << "the window closes";
    EXPECT_EQ(finder.socketCount(), 0) << "nothing listens between searches";

    // Late answers, from the printer's own port too, reach no socket.
    QUdpSocket late;
    // This sender has the right port, so the closed window is what keeps its answer out. It needs
    // another address because the emulator already holds that port on its own.
    ASSERT_TRUE(late.bind(QHostAddress(QStringLiteral("127.0.0.5")), emulator.discoveryPort()));
    late.writeDatagram(emulator.discoveryAnswer(), QHostAddress::LocalHost, ports.first());
    EXPECT_FALSE(detected.wait(200));
    const QList<PrinterSettings> found = entries(detected);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first().sn, QStringLiteral("KV0450EMU000000000042")) << "only the printer's answer";
}

} // namespace
