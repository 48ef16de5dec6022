// The task report (summary bytes, overview placement, the PDF's text), the command log, and the
// page events: identify on show, hide dropping poll, link and popup, the rename with its request
// and the popup following the main window.
#include "FakeUsbBackend.h"
#include "KivoFakeShell.h"
#include "KivoModalAnswerer.h"
#include "PrintLogTestSupport.h"
#include "PrintPageProbe.h"
#include "WinUSBCommand.h"

#include "KivoAdvanceSettingModel.h"
#include "KivoEmuPrinter.h"
#include "KivoEmuUsbBus.h"
#include "KivoPrintProcessWid.h"
#include "KivoPrinterEmulator.h"
#include "KivoPrinterSession.h"
#include "KivoSliceSettingManager.h"
#include "KivoStartedTaskReport.h"
#include "KivoStoreUser.h"
#include "KivoTaskReport.h"
#include "LibUsbManager.h"
#include "PrinterFeedbackTypes.h"
#include "PrinterWidgetForm.h"
#include "SettingDialog.h"
#include "USBDevice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using KivoTest::probe;

using PrinterTest::FakeUsbBackend;

namespace {

const QString kReportSerial = QStringLiteral("KV0450EMU000000000054");
const QHostAddress kReportLoopback(QStringLiteral("127.0.0.1"));

// The 18-byte summary of the example job: one hour, 12.35 mL, 300 layers.
const QByteArray kReportExample = QByteArray::fromHex("2AFF00000E10"
                                                      "2BFF0000303E"
                                                      "2CFF0000012C");
// The same values in the 24-byte form, with two filler bytes after each tag.
const QByteArray kReportExample24 = QByteArray::fromHex("2AFFFFFF00000E10"
                                                        "2BFFFFFF0000303E"
                                                        "2CFFFFFF0000012C");

// The text of a PDF as the poppler tools read it.
QString reportPdfText(const QString& path)
{
    // The last argument sends the text to standard output, and -layout keeps labels and values in
    // their places on the page. The tool has to be on the path of the machine that runs the tests.
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // waitForFinished() also returns false when the program could not be started. The failure is
    // recorded here, so a caller that checks for a missing text can't pass unnoticed on the empty
    // string.
    if (!process.waitForFinished(20000) || process.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext failed on " << path.toStdString();
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The summary sits at the end of a job file, so 500 filler bytes go in front of it; with the
// 18-byte form the file has 518 bytes. The name is fixed, so a second call with the same folder
// replaces the first file.
QString reportWriteJob(const QTemporaryDir& dir, const QByteArray& tail)
{
    const QString path = dir.filePath(QStringLiteral("ring.kcode"));
    QFile file(path);
    // A function that returns a value can't use ASSERT, hence the EXPECT. The file is closed when
    // the variable goes out of scope, so its bytes are on disk before the caller reads them.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(500, 'j') + tail);
    return path;
}

// The settings model is shared by the whole process, so tests that change it save the old values
// and put them back.
KivoAdvanceSettingModel* reportSettings()
{
    return Singleton<KivoSliceSettingManager>::getInstance()->getSliceAdvanceSettingModel();
}

QString reportBoxTexts(QWidget* box)
{
    QString text;
    for (QLabel* label : box->findChildren<QLabel*>())
        text += label->text() + QLatin1Char('\n');
    return text;
}

} // namespace

TEST(TaskReportSummary, TagsTakenOnlyWhenTheirEntryFits)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
        bool seriesOne;
        int seconds;
        int volume;
        int layers;
    };
    // An entry is a two-byte tag and a four-byte value with the high byte first: 0E10 is 3600
    // seconds, 303E is 12350 and 012C is 300 layers. The short form has three entries of 6 bytes,
    // the long one three of 8. Moved by two bytes, the short entries start at 2, 8 and 14; the
    // last would need bytes 14 to 19 of 18, so its layer count stays 0.
    const Case cases[] = {
        {"example of series one", kReportExample, true, 3600, 12350, 300},
        {"24-byte summary", kReportExample24, false, 3600, 12350, 300},
        {"no tags", QByteArray(18, '\x11'), true, 0, 0, 0},
        // Two stray bytes first: the scan steps over them and still finds two whole entries;
        // the layer count's entry is cut off at the end.
        {"misaligned by two", QByteArray::fromHex("0000") + kReportExample.left(16), true, 3600, 12350, 0},
        // A tag in the last two bytes has no room for its value.
        {"tag at the very end", QByteArray(16, '\0') + QByteArray::fromHex("2CFF"), true, 0, 0, 0},
        {"24-byte form misaligned by four", QByteArray::fromHex("00000000") + kReportExample24.left(20), false, 3600,
         12350, 0},
    };
    for (const Case& c : cases) {
        const KivoTaskReport::Summary summary = KivoTaskReport::parseSummary(c.bytes, c.seriesOne);
        EXPECT_EQ(summary.printSeconds, c.seconds) << c.name;
        EXPECT_EQ(summary.volume, c.volume) << c.name;
        EXPECT_EQ(summary.layers, c.layers) << c.name;
    }
    EXPECT_EQ(KivoTaskReport::timeText(3600), QStringLiteral("01:00:00"));
    // The volume is held in thousandths of a millilitre, so 12350 reads as 12.35mL.
    EXPECT_EQ(KivoTaskReport::volumeText(12350), QStringLiteral("12.35mL"));
}

TEST(TaskReportSummary, FilesShorterThanTheSummaryGiveZeros)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("short.kcode"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // With 17 bytes the file is one short of the 18-byte summary, the nearest length that must not
    // be parsed.
    file.write(kReportExample.left(17));
    file.close();
    KivoTaskReport::Summary summary;
    // A value left over from before shows that readSummary() clears the result for a short file
    // and doesn't just leave it alone.
    summary.layers = 9;
    ASSERT_TRUE(KivoTaskReport::readSummary(path, true, &summary));
    EXPECT_EQ(summary.layers, 0);
    EXPECT_EQ(summary.printSeconds, 0);
    // A short file counts as read and gives zeros, while a file that can't be opened gives false.
    // Callers can tell the two apart by the return value.
    EXPECT_FALSE(KivoTaskReport::readSummary(dir.filePath(QStringLiteral("missing")), true, &summary));
    ASSERT_TRUE(KivoTaskReport::readSummary(reportWriteJob(dir, kReportExample), true, &summary));
    EXPECT_EQ(summary.layers, 300);
}

TEST(TaskReportPdf, OverviewPlacement)
{
    // A portrait picture is given a width of 1260 and a landscape one 2100, and the height follows
    // from the proportions: 1260 * 800 / 600 = 1680 and 2100 * 600 / 800 = 1575. Both start 900
    // below the top.
    EXPECT_EQ(KivoTaskReport::overviewRect(QSize(600, 800)), QRect(0, 900, 1260, 1680));
    EXPECT_EQ(KivoTaskReport::overviewRect(QSize(800, 600)), QRect(0, 900, 2100, 1575));
    EXPECT_EQ(KivoTaskReport::overviewRect(QSize(500, 500)).width(), 2100) << "square is not portrait";
    EXPECT_TRUE(KivoTaskReport::overviewRect(QSize()).isEmpty());
}

TEST(TaskReportPdf, RowsAreTheReportsText)
{
    QTemporaryDir dir;
    KivoTaskReport::Content content;
    content.taskName = QStringLiteral("bracket");
    content.produced = QStringLiteral("Jan 02,2026 03:04:05");
    content.printerType = QStringLiteral("MORVO 2");
    content.serialNumber = kReportSerial;
    content.summary = KivoTaskReport::parseSummary(kReportExample, true);
    const QString plain = dir.filePath(QStringLiteral("plain.pdf"));
    ASSERT_TRUE(KivoTaskReport::write(plain, content));
    const QString text = reportPdfText(plain);
    for (const char* expected :
         {"Task Name:", "bracket", "Producted:", "Jan 02,2026 03:04:05", "Printer Type:", "MORVO 2",
          "Printer SN:", "KV0450EMU000000000054", "Volume:", "12.35mL", "Layers:", "300", "Printer Time:", "01:00:00"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
    // The heading belongs to the overview picture, and withOverview is not set for this first
    // report.
    EXPECT_FALSE(text.contains(QStringLiteral("Models on Tray:")));

    // The flag and the picture are both set on the same content, so the second report differs from
    // the first by the overview alone.
    content.withOverview = true;
    content.overview = QImage(600, 800, QImage::Format_RGB32);
    content.overview.fill(Qt::darkCyan);
    const QString tray = dir.filePath(QStringLiteral("tray.pdf"));
    ASSERT_TRUE(KivoTaskReport::write(tray, content));
    EXPECT_TRUE(reportPdfText(tray).contains(QStringLiteral("Models on Tray:")));
    // Missing folders are not created; the write returns false.
    EXPECT_FALSE(KivoTaskReport::write(dir.filePath(QStringLiteral("no/such/folder/x.pdf")), content));
}

// The report of a started task tells the task's own name (not the name the page holds now), the
// printer's serial number, the type the job was sliced for, and the summary of its job file.
TEST(StartedTaskReport, TellsTheTaskTheJobFileAndThePrinter)
{
    QTemporaryDir dir;
    KivoPrintJobFacts facts;
    facts.taskName = QStringLiteral("bracket");
    // This serial number differs from the printer's on purpose. The report must show the number
    // from the printer argument, as the check on serialNumber below demands.
    facts.printerSn = QStringLiteral("KV-OTHER");
    const KivoStartedTaskReport::Printer printer{QStringLiteral("MORVO"), kReportSerial};
    const QDateTime at(QDate(2026, 1, 2), QTime(3, 4, 5));
    struct Case
    {
        QString jobType;
        QString named;
    };
    // An empty job type falls back to the printer's own type, MORVO. A given one wins, so the
    // second report names MORVO 2 although the printer is a MORVO.
    for (const Case& c :
         {Case{QString(), QStringLiteral("MORVO")}, Case{QStringLiteral("MORVO 2"), QStringLiteral("MORVO 2")}}) {
        KivoStartedTaskReport report(facts, printer, reportWriteJob(dir, kReportExample), c.jobType);
        KivoTaskReport::Content content;
        ASSERT_TRUE(report.content(at, &content));
        EXPECT_EQ(content.taskName, QStringLiteral("bracket"));
        EXPECT_EQ(content.serialNumber, kReportSerial);
        EXPECT_EQ(content.printerType, c.named);
        EXPECT_EQ(content.produced, QStringLiteral("Jan 02,2026 03:04:05"));
        EXPECT_EQ(content.summary.printSeconds, 3600);
        EXPECT_EQ(content.summary.volume, 12350);
        EXPECT_EQ(content.summary.layers, 300);
        EXPECT_FALSE(content.withOverview);
    }

    KivoStartedTaskReport report(facts, printer, reportWriteJob(dir, kReportExample));
    QImage tray(80, 60, QImage::Format_RGB32);
    tray.fill(Qt::darkCyan);
    // The overview is handed in separately and is optional; setting it is what turns withOverview
    // on in the content.
    report.setOverview(tray);
    KivoTaskReport::Content content;
    ASSERT_TRUE(report.content(at, &content));
    EXPECT_TRUE(content.withOverview);
    EXPECT_EQ(content.overview.size(), tray.size());
    QTemporaryDir folder;
    const QString written = report.write(folder.path(), at);
    // The file name is the time of issue as year, month, day, hour, minute and second without
    // separators, so 2026-01-02 03:04:05 gives 20260102030405.
    EXPECT_EQ(QFileInfo(written).fileName(), QStringLiteral("20260102030405.pdf"));
    EXPECT_TRUE(reportPdfText(written).contains(QStringLiteral("Models on Tray:")));

    // A job file that is gone writes no report.
    KivoStartedTaskReport gone(facts, printer, dir.filePath(QStringLiteral("gone.kcode")));
    EXPECT_FALSE(gone.content(at, &content));
    QTemporaryDir empty;
    // An empty path is how write() tells that no report was made, and the folder must not hold a
    // partly written file either.
    EXPECT_TRUE(gone.write(empty.path(), at).isEmpty());
    EXPECT_TRUE(QDir(empty.path()).entryList(QDir::Files).isEmpty());
}

// The printer accepts the issued job, every piece goes out and it prints: the report is written.
static void printerStartsTheJob(KivoPrintProcessWid& page)
{
    // The printer's answers are fed to the page through the probe, and the emitted percentage
    // stands for a finished transfer, so the tests using this need no connection.
    probe(page)->reply(FeedbackJobAccepted);
    emit probe(page)->command()->sendPercent(100);
    probe(page)->reply(FeedbackStatePrinting);
}

TEST(TaskReportPage, StartingAJobWritesTheReportWhenSwitchedOn)
{
    QTemporaryDir jobs;
    QTemporaryDir reports;
    KivoAdvanceSettingModel* settings = reportSettings();
    // Both settings are read before the first change, so the end of the test can put back what
    // other tests expect.
    const bool wasOn = settings->getOutReports();
    const QString wasDir = settings->getOutReportsDir();
    settings->setOutReportsDir(reports.path());

    // Another type is chosen in the title bar meanwhile: the report names the job's.
    KivoTest::FakeShell shell;
    shell.printerModel = QStringLiteral("MORVO C");
    KivoPrintProcessWid page(kReportSerial, QStringLiteral("MORVO"));
    // No printer is connected, so the session is told its status directly. 32 is also the status
    // that the page reaches with the emulated printer in the tests further down.
    page.session()->takeKnownStatus(32);
    page.setSliceFilePath(reportWriteJob(jobs, kReportExample));
    settings->setOutReports(false);
    page.startPrinterTask(QString(), 1, QStringLiteral("ring"));
    EXPECT_TRUE(QDir(reports.path()).entryList(QDir::Files).isEmpty()) << "reports switched off";

    settings->setOutReports(true);
    probe(page)->reply(31);
    probe(page)->reply(32);
    page.startPrinterTask(QString(), 1, QStringLiteral("ring"));
    // Issuing the task alone must not write a report: the file appears after the job was accepted,
    // sent and reported as printing.
    EXPECT_TRUE(QDir(reports.path()).entryList(QDir::Files).isEmpty()) << "nothing before the printer took the job";
    printerStartsTheJob(page);
    const QStringList files = QDir(reports.path()).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    // Exactly 14 digits and the extension also mean that no number was appended, as the folder was
    // empty before.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{14}\\.pdf$")).match(files.first()).hasMatch())
        << files.first().toStdString();
    const QString text = reportPdfText(reports.filePath(files.first()));
    for (const char* expected : {"ring", "01:00:00", "12.35mL", "300", "KV0450EMU000000000054", "MORVO"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected;
    // "MORVO" is part of "MORVO C", so the loop above would pass with either type. This check is
    // what rules out the type from the title bar.
    EXPECT_FALSE(text.contains(QStringLiteral("MORVO C"))) << "the type chosen now: " << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Models on Tray:"))) << "not issued from the work area";

    settings->setOutReports(wasOn);
    settings->setOutReportsDir(wasDir);
}

TEST(TaskReportPage, ReportsIssuedWithinOneSecondKeepTheirOwnFiles)
{
    QTemporaryDir reports;
    const QDateTime issued(QDate(2026, 1, 2), QTime(3, 4, 5));
    // reportPath() picks a free name but doesn't create the file. That is why the test creates it
    // before it asks again.
    const QString first = KivoTaskReport::reportPath(reports.path(), issued);
    EXPECT_EQ(QFileInfo(first).fileName(), QStringLiteral("20260102030405.pdf"));
    // Opening for writing leaves an empty file behind, which is enough to make the name taken. The
    // next names get -2 and then -3.
    QFile(first).open(QIODevice::WriteOnly);
    const QString second = KivoTaskReport::reportPath(reports.path(), issued);
    EXPECT_EQ(QFileInfo(second).fileName(), QStringLiteral("20260102030405-2.pdf"));
    QFile(second).open(QIODevice::WriteOnly);
    EXPECT_EQ(QFileInfo(KivoTaskReport::reportPath(reports.path(), issued)).fileName(),
              QStringLiteral("20260102030405-3.pdf"));

    // Through the page: the reports of this second and the next two exist already (a job issued
    // just before); a new job adds its own file and changes none of them.
    QTemporaryDir jobs;
    QTemporaryDir folder;
    KivoAdvanceSettingModel* settings = reportSettings();
    const bool wasOn = settings->getOutReports();
    const QString wasDir = settings->getOutReportsDir();
    settings->setOutReportsDir(folder.path());
    settings->setOutReports(true);
    const QDateTime now = QDateTime::currentDateTime();
    // The page takes its own time when the task starts printing, which may be a second or two
    // after now was read. Three names in a row are taken so that the new report still meets an
    // existing file.
    for (int s = 0; s < 3; ++s) {
        QFile earlier(folder.filePath(now.addSecs(s).toString(QStringLiteral("yyyyMMddhhmmss")) + ".pdf"));
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
    }
    KivoPrintProcessWid page(kReportSerial, QStringLiteral("MORVO"));
    page.session()->takeKnownStatus(32);
    page.setSliceFilePath(reportWriteJob(jobs, kReportExample));
    page.startPrinterTask(QString(), 1, QStringLiteral("ring"));
    printerStartsTheJob(page);
    const QFileInfoList files = QDir(folder.path()).entryInfoList(QDir::Files);
    EXPECT_EQ(files.size(), 4) << "a file of its own";
    int untouched = 0;
    for (const QFileInfo& file : files)
        untouched += file.size() == 7;
    EXPECT_EQ(untouched, 3) << "no earlier report overwritten";
    settings->setOutReports(wasOn);
    settings->setOutReportsDir(wasDir);
}

TEST(TaskReportPage, CommandLogAppendsLines)
{
    // The log lies beside the test program under a fixed name and lines are appended to it. It is
    // removed beforehand because leftovers would break the exact comparison, and afterwards to
    // leave nothing behind.
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/command.txt");
    QFile::remove(path);
    KivoPrintProcessWid page;
    page.Record_Command(QStringLiteral("first"));
    page.Record_Command(QStringLiteral("second"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("first\nsecond\n"));
    file.close();
    QFile::remove(path);
}

// ---------------------------------------------------------------------------------------------
// Page events against the emulated printer, over the scripted USB bus and loopback TCP.

class PageEvents : public testing::Test
{
protected:
    // The same emulated printer serves the TCP emulator here and the USB bus in plugUsb(), so
    // either way leads to one state. listen() has to come before port() is read for the settings,
    // and the page is made last.
    void SetUp() override
    {
        printer = std::make_shared<KivoEmuPrinter>(kReportSerial);
        emulator = std::make_unique<KivoPrinterEmulator>(printer);
        ASSERT_TRUE(emulator->listen(kReportLoopback));
        settings = std::make_unique<PrinterTest::LoopbackSettings>(emulator->port());
        page = std::make_unique<KivoPrintProcessWid>(kReportSerial, QStringLiteral("MORVO 2"));
    }
    // USB is plugged in by the test and not by SetUp, so a test that leaves this call out runs
    // over the network alone.
    void plugUsb()
    {
        m_bus.plug(kReportSerial, QStringLiteral("MORVO 2"), printer);
        manager = std::make_unique<LibUsbManager>(&m_backend);
        QSignalSpy attached(manager.get(), &LibUsbManager::deviceAttached);
        manager->initRegister();
        ASSERT_EQ(attached.size(), 1);
        page->bindUSBDevice(attached.first().at(0).value<USBDevice*>());
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->getConnecttype() == 1; }, 5000));
    }
    void showPage()
    {
        // show() returns before the window is on the screen, so the tests wait until it is exposed
        // before they rely on what showing it starts.
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }
    void TearDown() override
    {
        // The page may be bound to a device of the manager and has to be gone before the manager
        // is.
        page.reset();
        manager.reset();
    }

    KivoEmuUsbBus m_bus;
    FakeUsbBackend m_backend{m_bus};
    std::shared_ptr<KivoEmuPrinter> printer;
    std::unique_ptr<KivoPrinterEmulator> emulator;
    std::unique_ptr<PrinterTest::LoopbackSettings> settings;
    std::unique_ptr<LibUsbManager> manager;
    std::unique_ptr<KivoPrintProcessWid> page;
};

TEST_F(PageEvents, ShowIdentifiesAtOnceOverUsb)
{
    plugUsb();
    // The spy is set after the USB bind and before the page is shown, so the first command it
    // holds comes from showing the page.
    QSignalSpy general(probe(page)->session(), QOverload<int>::of(&KivoPrinterSession::sendGeneralCommand));
    showPage();
    ASSERT_FALSE(general.isEmpty());
    EXPECT_EQ(general.first().at(0).toInt(), 8) << "the printer flashes its light at once";
    EXPECT_TRUE(probe(page)->isPolling());
}

TEST_F(PageEvents, NetworkOnlyIdentifiesOnTheFirstBindAndHideDropsEverything)
{
    QSignalSpy general(probe(page)->session(), QOverload<int>::of(&KivoPrinterSession::sendGeneralCommand));
    // The page is still hidden here. Giving it an address must not start the polling; showing it
    // does.
    page->initWifiDevice(kReportLoopback);
    EXPECT_FALSE(probe(page)->isPolling());
    showPage();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->isWifiConnection(); }, 5000));
    // The session sends other commands through the same signal, so the calls with 8 are counted
    // instead of taking the size of the spy.
    const auto eights = [&] {
        int n = 0;
        for (const QList<QVariant>& call : general)
            n += call.at(0).toInt() == 8 ? 1 : 0;
        return n;
    };
    // With no USB device the page has no link yet when it is shown, so the command goes out once
    // the network link is bound.
    EXPECT_EQ(eights(), 1) << "sent on the bind";
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->getPrinterStatus() == 32; }, 5000));
    page->setFirmWareVersion(4, 5);
    probe(page)->settingButton()->click();
    ASSERT_NE(probe(page)->settingDialog(), nullptr);

    QSignalSpy closed(page.get(), &KivoPrintProcessWid::sig_settingclose);
    page->hide();
    // Hiding the page closes the popup, stops the polling and releases the button before hide()
    // returns. The network link ends later, through the event loop, and is therefore waited for.
    EXPECT_EQ(closed.size(), 1);
    EXPECT_FALSE(probe(page)->isPolling());
    EXPECT_EQ(probe(page)->settingDialog(), nullptr);
    EXPECT_FALSE(probe(page)->settingButton()->isChecked());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->isWifiConnection(); }, 5000)) << "the link drops";

    showPage();
    EXPECT_TRUE(probe(page)->isPolling());
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->isWifiConnection(); }, 5000)) << "and comes back";
    // The count goes from 1 to 2 because the link was bound a second time; showing the page again
    // doesn't add a further command.
    EXPECT_EQ(eights(), 2);
}

TEST_F(PageEvents, PopupFollowsTheButtonWhenTheWindowMoves)
{
    plugUsb();
    showPage();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->getPrinterStatus() == 32; }, 5000));
    page->setFirmWareVersion(4, 5);
    probe(page)->settingButton()->click();
    SettingDialog* popup = probe(page)->settingDialog();
    ASSERT_NE(popup, nullptr);
    // The popup belongs to the left of the button with a gap of 5 and level with its top: a button
    // at x 400 and a popup 300 wide give x 95. It is a function because the button's place has to
    // be read anew after the window has moved.
    const auto expected = [&] {
        const QPoint button = probe(page)->settingButton()->mapToGlobal(QPoint(0, 0));
        return QPoint(button.x() - popup->width() - 5, button.y());
    };
    page->onMoving();
    EXPECT_TRUE(QTest::qWaitFor([&] { return popup->pos() == expected(); }, 3000));
    page->move(page->pos() + QPoint(37, 21));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return probe(page)->settingButton()->mapToGlobal(QPoint(0, 0)) != popup->pos(); }, 2000));
    // The page is told of the move by a call, here made by the test. Moving the widget alone is
    // not what this test relies on to place the popup.
    page->onMoving();
    // Top-level windows take their new place through the window system.
    EXPECT_TRUE(QTest::qWaitFor([&] { return popup->pos() == expected(); }, 3000))
        << popup->pos().x() << "," << popup->pos().y() << " vs " << expected().x() << "," << expected().y();
    // This hides the popup without destroying it, so the same pointer is still valid when it is
    // shown again. Hiding the page, in contrast, drops the popup.
    page->hideSettingDialog(true);
    EXPECT_FALSE(popup->isVisible());
    page->hideSettingDialog(false);
    EXPECT_TRUE(popup->isVisible());
}

struct RenameCase
{
    const char* version;
    bool sent;
};

class PageRename : public testing::TestWithParam<RenameCase>
{
};

TEST_P(PageRename, RenamesFrom3_10)
{
    const RenameCase& c = GetParam();
    PrintLogTest::Service service;
    service.reply("/printer/alias", R"({"code":1,"msg":"ok"})");
    KivoPrintProcessWid page(kReportSerial, QStringLiteral("MORVO 2"));
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    // The version is written into the label, and the rename decides by that text, so no printer
    // has to answer.
    probe(page).form()->printerVersion_lbl->setText(QString::fromLatin1(c.version));
    QLineEdit* alias = probe(page).form()->printerAlias_edit;
    // The signal has two overloads. The rename uses the one that carries a text besides the
    // command number, so the spy has to name that overload.
    QSignalSpy renames(probe(page)->session(), QOverload<int, QString>::of(&KivoPrinterSession::sendGeneralCommand));
    QTest::mouseDClick(alias, Qt::LeftButton);
    ASSERT_FALSE(alias->isReadOnly()) << "editable after the double click";
    // The blanks around the name must be gone in both the command and the request, which are
    // compared with "Lab 7" below.
    alias->setText(QStringLiteral("  Lab 7 "));
    QTest::keyClick(alias, Qt::Key_Return);
    // The field closes again whether or not the rename is sent, so this holds for the refused
    // versions as well.
    EXPECT_TRUE(alias->isReadOnly());
    EXPECT_EQ(renames.size(), c.sent ? 1 : 0) << c.version;
    if (!c.sent)
        return;
    EXPECT_EQ(renames.first().at(0).toInt(), 6);
    EXPECT_EQ(renames.first().at(1).toString(), QStringLiteral("Lab 7"));
    const QList<QJsonObject> bodies = service.bodies("/printer/alias");
    // The request is counted without a wait, which works because the key press returns after the
    // answer has come.
    ASSERT_EQ(bodies.size(), 1) << "the request waited for its answer";
    // Whole objects are compared, so an additional field in the request would fail here, while the
    // order of the fields doesn't matter.
    EXPECT_EQ(bodies.first(), (QJsonObject{{"sn", kReportSerial}, {"alias", "Lab 7"}}));
}

// 3.9 comes before 3.10, so the parts are compared as numbers. "3.10.1" sends nothing although it
// starts with an accepted version, as a third part is not accepted.
INSTANTIATE_TEST_SUITE_P(Versions, PageRename,
                         testing::Values(RenameCase{"3.9", false}, RenameCase{"3.10", true}, RenameCase{"4.5", true},
                                         RenameCase{"3.10.1", false}),
                         [](const testing::TestParamInfo<RenameCase>& info) {
                             // GoogleTest allows letters, digits and underscores in these names,
                             // so "3.10" becomes "3_10".
                             return QString::fromLatin1(info.param.version).replace('.', '_').toStdString();
                         });

TEST(PageRenameSession, TheRequestCarriesTheSessionsTokenWhileLoggedIn)
{
    PrintLogTest::Service service;
    service.reply("/printer/alias", R"({"code":0,"msg":"refused"})");
    KivoStore::User* user = KivoStore::User::getInstance();
    // The user object is shared by the process, so its number and token are kept to be put back
    // after the page is gone.
    const int previousId = user->customer_id();
    const QString previousToken = user->token();
    user->setCustomer_id(77);
    user->setToken(QStringLiteral("session-token"));
    {
        KivoPrintProcessWid page(kReportSerial, QStringLiteral("MORVO 2"));
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        probe(page).form()->printerVersion_lbl->setText(QStringLiteral("3.10"));
        QLineEdit* alias = probe(page).form()->printerAlias_edit;
        QTest::mouseDClick(alias, Qt::LeftButton);
        alias->setText(QStringLiteral("Bench"));
        QTest::keyClick(alias, Qt::Key_Return);
        // The service answers with code 0 here and no box handler is armed, so a message box at
        // this point would hold the test up.
        EXPECT_TRUE(alias->isReadOnly()) << "a refusal by the service shows nothing";
    }
    user->setCustomer_id(previousId);
    user->setToken(previousToken);
    // Exactly one request must have been made before the first is read, which also guards the
    // access to it. Its header names are looked up in lower case.
    ASSERT_EQ(service.standin->requests().size(), 1);
    const KivoServiceStandin::Request request = service.standin->requests().first();
    EXPECT_EQ(request.headers.value("authorization"), QByteArray("Bearer session-token"));
    EXPECT_EQ(request.headers.value("content-type"), QByteArray("application/json"));
}

TEST(PageRenameBlank, BlankNameIsRefusedAndStaysEditable)
{
    KivoPrintProcessWid page(kReportSerial, QStringLiteral("MORVO 2"));
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    probe(page).form()->printerVersion_lbl->setText(QStringLiteral("4.5"));
    QLineEdit* alias = probe(page).form()->printerAlias_edit;
    QSignalSpy renames(probe(page)->session(), QOverload<int, QString>::of(&KivoPrinterSession::sendGeneralCommand));
    QTest::mouseDClick(alias, Qt::LeftButton);
    // Three blanks become an empty name once they are trimmed, so this covers more than an
    // untouched empty field.
    alias->setText(QStringLiteral("   "));
    QString seen;
    // The box opens inside the key press below, so the handler is armed first and seen is filled
    // by the time keyClick() returns.
    KivoTest::answerNextModal([&seen](QWidget* box) {
        seen = reportBoxTexts(box);
        static_cast<QDialog*>(box)->reject();
    });
    QTest::keyClick(alias, Qt::Key_Return);
    EXPECT_TRUE(seen.contains(QStringLiteral("Printer name cannot be empty."))) << seen.toStdString();
    // Unlike the refused versions, a blank name leaves the field open, so the user can correct it
    // right away.
    EXPECT_FALSE(alias->isReadOnly());
    EXPECT_TRUE(renames.isEmpty());
}
