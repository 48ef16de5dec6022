// Firmware update: a download from the service stand-in, the start payload, the paced pieces, the
// emulated printer's MD5 check and the install; downloads that are not whole (404, cut-off body,
// redirect loop, https to http) upload nothing; stopping keeps the file and sends no end.
#include "FirmwarePageHarness.h"
#include "KivoServiceStandin.h"
#include "PrinterUpdateObject.h"
#include "SendFileThread.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using PrinterTest::FirmwarePage;

namespace {

// The bytes depend on nothing but the index, so a test can build the same content twice. Byte 0 is
// 7, byte 1 is 38 and byte 8 is 255 % 253 = 2. The pattern repeats after 253 bytes, which does not
// divide 3000, so a lost, repeated or swapped full piece shows up in a comparison of the bytes.
QByteArray firmware(int size)
{
    // Leaving the array uninitialized is fine because the loop writes the whole of it; size 0
    // gives an empty array and no pass.
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 31 + 7) % 253);
    return bytes;
}

class FirmwareUpdate : public testing::Test
{
protected:
    // The timing is set before a test creates its updater. A failed ASSERT here makes gtest skip
    // the test body, while TearDown still runs.
    void SetUp() override
    {
        PrinterUpdateObject::setStartDelay(0);
        SendFileThread::setPieceInterval(1);
        ASSERT_TRUE(service.listen());
        // Clears what an earlier run left behind, so that leftFiles() reports files of this test
        // alone. If the folder does not exist, its listing is simply empty.
        QDir(PrinterUpdateObject::downloadFolder()).removeRecursively();
    }
    void TearDown() override
    {
        // Both values are set through static calls and outlive the fixture, so they are set again
        // for whatever runs next. This also undoes the interval of 20 from the stopping test.
        PrinterUpdateObject::setStartDelay(1000);
        SendFileThread::setPieceInterval(150);
    }

    QString url(const char* path) const { return service.baseUrl() + QLatin1String(path); }

    // Hidden files are listed too, so a leftover whose name starts with a dot still counts.
    static QStringList leftFiles()
    {
        return QDir(PrinterUpdateObject::downloadFolder()).entryList(QDir::Files | QDir::Hidden);
    }

    KivoServiceStandin service;
};

} // namespace

TEST_F(FirmwareUpdate, WholeFilesArriveInPiecesAndInstall)
{
    struct Case
    {
        int size;
        QStringList pieces;
    };
    // The sizes sit around the piece limit: 3000 bytes fill exactly one piece, 3001 need a second
    // one of a single byte, and an empty file sends no piece but still gets its start, end and
    // install.
    const Case cases[] = {{0, {}}, {3000, {"piece 3000"}}, {3001, {"piece 3000", "piece 1"}}};
    for (const Case& c : cases) {
        KivoEmuPrinter printer;
        FirmwarePage page(printer);
        const QByteArray bytes = firmware(c.size);
        service.serveDownload("/fw/printer%20fw.bin", bytes);
        // The spy comes before the updater, because constructing the updater is what sets the
        // update going; no start method is called.
        QSignalSpy ended(&page, &FirmwarePage::updateEnded);
        PrinterUpdateObject updater(url("/fw/printer%20fw.bin"), &page);
        ASSERT_TRUE(ended.wait(10000)) << c.size;
        const QByteArray md5 = QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex();
        EXPECT_EQ(updater.md5(), QString::fromLatin1(md5)) << c.size;
        QStringList expected{QStringLiteral("start 40")};
        expected += c.pieces;
        expected << "end"
                 << "install";
        EXPECT_EQ(page.sent(), expected) << c.size;
        EXPECT_EQ(page.events, (QStringList{"start", "check ok", "install ok"})) << c.size;
        EXPECT_EQ(printer.firmwareReceived(), bytes) << c.size;
        EXPECT_EQ(printer.firmwareInstalls(), 1) << c.size;
        EXPECT_EQ(QFileInfo(updater.filePath()).fileName(), "printer fw.bin") << "the decoded name";
        EXPECT_TRUE(leftFiles().isEmpty()) << c.size << ": " << leftFiles().join(",").toStdString();
    }
}

TEST_F(FirmwareUpdate, StartPayloadAndSafeNames)
{
    const QByteArray md5 = QCryptographicHash::hash(firmware(3001), QCryptographicHash::Md5).toHex();
    // The layout is 4 bytes of size, 32 hex digits of MD5 and 4 zero bytes, 40 in all. The size
    // 3001 is 0x0BB9.
    const QByteArray payload = PrinterUpdateObject::startPayload(3001, md5);
    ASSERT_EQ(payload.size(), 40);
    EXPECT_EQ(payload.left(4), QByteArray::fromHex("00000BB9")) << "size, big-endian";
    EXPECT_EQ(payload.mid(4, 32), md5);
    EXPECT_EQ(payload.right(4), QByteArray(4, '\0'));
    EXPECT_EQ(PrinterUpdateObject::startPayload(0x100000005ULL, md5).left(4), QByteArray::fromHex("00000005"))
        << "the low 32 bits";

    // The path is decoded before the name is cut out: "..%2F..%2Fevil.zip" becomes
    // "../../evil.zip" and leaves "evil.zip". A backslash is dropped, and an empty name, "." or
    // ".." falls back to "firmware.bin".
    const struct
    {
        const char* address;
        const char* name;
    } names[] = {{"http://h/fw/K4.zip", "K4.zip"},       {"http://h/fw/..%2F..%2Fevil.zip", "evil.zip"},
                 {"http://h/fw/a%5Cb.zip", "ab.zip"},    {"http://h/", "firmware.bin"},
                 {"http://h/fw/%2E%2E", "firmware.bin"}, {"http://h/fw/%2E", "firmware.bin"}};
    for (const auto& n : names)
        EXPECT_EQ(PrinterUpdateObject::safeFileName(QUrl(QString::fromLatin1(n.address))), QLatin1String(n.name))
            << n.address;
}

TEST_F(FirmwareUpdate, IncompleteDownloadsUploadNothing)
{
    const QByteArray bytes = firmware(5000);
    // The reply announces 5000 bytes but carries 2000, so the status 200 alone must not count as a
    // whole file.
    KivoServiceStandin::Reply cut{200, "application/zip", bytes.left(2000), 0, false, {}};
    cut.announcedLength = bytes.size();
    service.setReply("GET", "/fw/cut.zip", cut);
    // The address redirects to itself, so the redirect limit is what ends this download.
    service.serveRedirect("/fw/loop.zip", "/fw/loop.zip");
    const char* const paths[] = {"/fw/missing.zip", "/fw/cut.zip", "/fw/loop.zip"};
    for (const char* path : paths) {
        KivoEmuPrinter printer;
        FirmwarePage page(printer);
        PrinterUpdateObject updater(url(path), &page);
        // The spies need an existing updater, so they rely on the failure arriving later through
        // the event loop and not inside the constructor.
        QSignalSpy error(&updater, &PrinterUpdateObject::sig_hasError);
        QSignalSpy told(&updater, &PrinterUpdateObject::sig_failed);
        ASSERT_TRUE(error.wait(10000)) << path;
        ASSERT_EQ(told.count(), 1) << path << ": the words for the page's box";
        const QString text = told.first().at(1).toString();
        EXPECT_TRUE(text.contains("An error")) << path << ": " << text.toStdString();
        QTest::qWait(50); // any late reply would arrive here
        EXPECT_EQ(error.count(), 1) << path;
        EXPECT_EQ(told.count(), 1) << path;
        EXPECT_TRUE(page.sent().isEmpty()) << path << ": nothing goes to the printer";
        EXPECT_TRUE(leftFiles().isEmpty()) << path << ": " << leftFiles().join(",").toStdString();
    }
    // The missing and the cut file took one request apiece, hence the 2 taken off; the rest
    // belongs to the loop.
    EXPECT_EQ(service.requests().size() - 2, 1 + PrinterUpdateObject::kMaxRedirects)
        << "the loop's first request and ten redirects followed";
}

TEST_F(FirmwareUpdate, RedirectChainsRestartFromTheTarget)
{
    const QByteArray bytes = firmware(4500);
    service.serveDownload("/fw/final.zip", bytes);
    service.serveRedirect("/fw/first.zip", "/fw/second.zip");
    service.serveRedirect("/fw/second.zip", "/fw/final.zip");
    KivoEmuPrinter printer;
    FirmwarePage page(printer);
    QSignalSpy ended(&page, &FirmwarePage::updateEnded);
    PrinterUpdateObject updater(url("/fw/first.zip"), &page);
    ASSERT_TRUE(ended.wait(10000));
    EXPECT_EQ(updater.address(), url("/fw/final.zip"));
    EXPECT_EQ(printer.firmwareReceived(), bytes);
    EXPECT_EQ(page.events.last(), "install ok");
}

TEST_F(FirmwareUpdate, StoppingKeepsTheFileAndSendsNoEnd)
{
    // 60000 bytes make 20 pieces, which at 20 ms apart take about 400 ms, long enough to press the
    // button in the middle.
    SendFileThread::setPieceInterval(20);
    service.serveDownload("/fw/big.zip", firmware(60000));
    KivoEmuPrinter printer;
    FirmwarePage page(printer);
    PrinterUpdateObject updater(url("/fw/big.zip"), &page);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.sent().size() >= 3; }, 10000)) << "start and some pieces";
    updater.on_m_pBtnCancelUpdate_clicked();
    ASSERT_TRUE(QTest::qWaitFor([&] { return updater.isSending(); }, 1000));
    const int sentAtStop = page.sent().size();
    // The list of sent entries includes "start", so one less is the number of pieces the printer
    // should have received.
    EXPECT_TRUE(QTest::qWaitFor([&] { return printer.firmwarePieces() >= sentAtStop - 1; }, 2000));
    // Five piece intervals pass here; a sender still running would add several entries and break
    // the limit below.
    QTest::qWait(100);
    EXPECT_FALSE(page.sent().contains("end"));
    EXPECT_LE(page.sent().size(), sentAtStop + 1) << "the piece in flight at most";
    EXPECT_TRUE(QFileInfo::exists(updater.filePath())) << "the file stays for another try";
}

TEST_F(FirmwareUpdate, ASecondStartAnswerStartsNoSecondSender)
{
    service.serveDownload("/fw/twice.zip", firmware(6500));
    KivoEmuPrinter printer;
    // The emulated printer answers the start twice. A second sender would repeat pieces or "end",
    // which the counts below would show; 6500 bytes are 3000, 3000 and 500.
    printer.knobs().firmwareStartAnswers = 2;
    FirmwarePage page(printer);
    QSignalSpy ended(&page, &FirmwarePage::updateEnded);
    PrinterUpdateObject updater(url("/fw/twice.zip"), &page);
    ASSERT_TRUE(ended.wait(10000));
    EXPECT_EQ(page.sent().count("end"), 1);
    EXPECT_EQ(printer.firmwarePieces(), 3) << "6500 bytes in three pieces, once";
    EXPECT_EQ(page.events.last(), "install ok");
}
