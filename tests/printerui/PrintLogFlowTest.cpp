// The control page's print-log wiring: the firmware gate of the print-log button, the task
// identifier of a report, and prints over the scripted USB bus whose start and cancel reach the
// service stand-in as print records, or wait in the database while the service is away.
#include "FakeUsbBackend.h"
#include "PrintLogTestSupport.h"
#include "PrintPageProbe.h"

#include "KivoAdvanceSettingModel.h"
#include "KivoLogManager.h"
#include "KivoPrintJobState.h"
#include "KivoPrintProcessWid.h"
#include "KivoSliceSettingManager.h"
#include "KivoTaskValueLabel.h"
#include "KivoUploadingLogInfos.h"
#include "LibUsbManager.h"
#include "PrinterFeedbackTypes.h"
#include "PrinterWidgetForm.h"
#include "USBDevice.h"

#include <QCryptographicHash>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using KivoTest::probe;

using PrinterTest::FakeUsbBackend;
using namespace PrintLogTest;

namespace {

const QString kLogSerial = QStringLiteral("KV0450EMU000000000009");

struct FirmwareCase
{
    int major;
    int minor;
    bool supported;
};

TEST(PrintLogPage, FirmwareGatesTheButtonAndTheRecording)
{
    KivoPrintProcessWid page(kLogSerial, QStringLiteral("MORVO 2"));
    EXPECT_TRUE(probe(page).printLogButton()->isHidden()) << "hidden until the firmware is known";
    for (const FirmwareCase& c : {FirmwareCase{5, 39, false}, FirmwareCase{5, 4, true}, FirmwareCase{4, 9, false},
                                  FirmwareCase{5, 40, true}, FirmwareCase{6, 0, true}, FirmwareCase{5, 3, false}}) {
        page.setFirmWareVersion(c.major, c.minor);
        EXPECT_EQ(probe(page).logManager()->supportPrintLog(), c.supported) << c.major << "." << c.minor;
        EXPECT_EQ(!probe(page).printLogButton()->isHidden(), c.supported) << c.major << "." << c.minor;
    }
}

TEST(PrintLogPage, TaskIdentifierOfAReport)
{
    struct Case
    {
        QByteArray report;
        QString taskId;
    };
    for (const Case& c : {Case{R"({"taskId":"EMU-1"})", "EMU-1"}, Case{R"({ "id" : "a'b\"c" })", "a'b\"c"},
                          Case{R"({id:'x-1'})", "x-1"}, Case{"no separators", ""}, Case{"}:", ""}})
        EXPECT_EQ(KivoPrinterSession::taskIdFromReport(c.report), c.taskId) << c.report.constData();
}

// A printer with print-log firmware on the scripted USB bus, its page bound to it, the service
// stand-in as the online service and print logging on.
class PrintLogFlow : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        removeDatabase();
        // The facts of earlier tests' starts, kept for their printers across runs.
        QSettings().remove(QStringLiteral("PrintLog/StartedTasks"));
        KivoLogManager::resetQuickUploadMode();
        Singleton<KivoSliceSettingManager>::getInstance()->getSliceAdvanceSettingModel()->setPrintLogOn(true);
        printer = std::make_shared<KivoEmuPrinter>(kLogSerial);
        printer->knobs().firmwareMajor = 5;
        printer->knobs().firmwareMinor = 4;
        // The emulator reports the progress in percent, which reads as the layer with 100 layers.
        printer->knobs().layers = 100;
        // The status record reports the job's figures, which the session keeps for the task.
        printer->knobs().totalLayers = 100;
        printer->knobs().printSeconds = 400;
        printer->knobs().volume = 8000;
        m_bus.plug(kLogSerial, QStringLiteral("MORVO 2"), printer);
        linkPage();
        page->onTimerTicked();
        ASSERT_TRUE(QTest::qWaitFor([this] { return page->getPrinterStatus() == FeedbackStateIdle; }, 5000));
        EXPECT_TRUE(probe(page)->logManager()->supportPrintLog()) << "firmware 5.4 from the status record";
        EXPECT_FALSE(probe(page)->printLogButton()->isHidden());
    }

    void TearDown() override
    {
        page.reset();
        manager.reset();
        KivoLogManager::resetQuickUploadMode();
    }

    // A search of the bus finds the printer, and a page of its own is bound to it.
    void linkPage()
    {
        manager = std::make_unique<LibUsbManager>(&m_backend);
        QSignalSpy attached(manager.get(), &LibUsbManager::deviceAttached);
        manager->initRegister();
        ASSERT_EQ(attached.size(), 1);
        page = std::make_unique<KivoPrintProcessWid>(kLogSerial, QStringLiteral("MORVO 2"));
        probe(page)->setTaskReportDelay(10);
        page->bindUSBDevice(attached.first().at(0).value<USBDevice*>());
    }

    // A job file of bytes of fill (5000: two pieces).
    QString writeJob(const QString& name, char fill, int bytes = 5000)
    {
        const QString path = m_dir.filePath(name + QStringLiteral(".kstl"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, fill));
        return path;
    }

    // Starts a print and waits until the printer prints it.
    void startPrint()
    {
        const QString path = writeJob(QStringLiteral("cube"), 'k');
        page->setSliceFilePath(path);
        page->startPrinterTask(path, 1, QStringLiteral("cube"));
        ASSERT_TRUE(QTest::qWaitFor([this] { return printer->printsStarted() == 1; }, 10000));
    }

    // Waits for the next outcome of the page's log client.
    bool nextUpload(int* code = nullptr)
    {
        QSignalSpy ended(probe(page)->logManager()->client(), &KivoUploadingLogInfos::requestOutcome);
        if (!ended.wait(5000))
            return false;
        drain(*probe(page)->logManager()->store());
        if (code)
            *code = ended.first().at(2).toInt();
        return true;
    }

    Service service;
    QTemporaryDir m_dir;
    KivoEmuUsbBus m_bus;
    FakeUsbBackend m_backend{m_bus};
    std::shared_ptr<KivoEmuPrinter> printer;
    std::unique_ptr<LibUsbManager> manager;
    std::unique_ptr<KivoPrintProcessWid> page;
};

TEST_F(PrintLogFlow, StartedAndCancelledPrintsPostTheirRecords)
{
    startPrint();
    int code = 0;
    ASSERT_TRUE(nextUpload(&code));
    EXPECT_EQ(code, 2);
    QList<QJsonObject> saved = service.bodies("/log/save");
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved.first().value("taskId").toString(), printer->taskId());
    EXPECT_FALSE(printer->taskId().isEmpty());
    EXPECT_EQ(saved.first().value("status"), QJsonValue(1));
    EXPECT_EQ(saved.first().value("printerSn").toString(), kLogSerial);
    EXPECT_EQ(saved.first().value("taskName").toString(), QStringLiteral("cube"));

    // One poll prints the second layer.
    QSignalSpy progress(probe(page)->session(), &KivoPrinterSession::progressChanged);
    page->onTimerTicked();
    ASSERT_TRUE(progress.wait(5000));
    ASSERT_EQ(probe(page)->session()->job()->layersDone(), 2);
    page->cancelbtn_clicked();
    ASSERT_TRUE(nextUpload(&code));
    saved = service.bodies("/log/save");
    ASSERT_EQ(saved.size(), 2);
    EXPECT_EQ(saved.last().value("taskId").toString(), printer->taskId());
    EXPECT_EQ(saved.last().value("status"), QJsonValue(0));
    EXPECT_EQ(saved.last().value("realSlice").toString(), QStringLiteral("2"));
    EXPECT_EQ(saved.last().value("consumption").toString(), QStringLiteral("0.16"));
    EXPECT_EQ(DirectReader().count(), 0);
}

// A job whose transfer the user cancels never started a task: the printer's answer to the cancel
// names the task it ran last, which is not this job's, and no record is made of it.
class CancelledTransferLogFlow : public PrintLogFlow
{
protected:
    // Prints job "first" to its end and waits for its start record to be handled.
    void printFirstToItsEnd()
    {
        printer->knobs().layers = 2;
        startPrint();
        for (int poll = 0; poll < 20 && printer->printsFinished() == 0; ++poll) {
            page->onTimerTicked();
            QTest::qWait(50);
        }
        ASSERT_EQ(printer->printsFinished(), 1);
        page->onTimerTicked();
        ASSERT_TRUE(QTest::qWaitFor([this] { return page->getPrinterStatus() == FeedbackStateIdle; }, 5000));
        ASSERT_TRUE(QTest::qWaitFor([this] { return probe(page)->session()->job()->canStartTask(); }, 5000));
    }

    // Sends a job of 2000 pieces and cancels it once the first hundredth went out; returns after
    // the printer answered the cancel and the page had time to act on the answer.
    void cancelTransferMidWay(const QString& name)
    {
        printer->knobs().keepPieces = false;
        printer->clearRecords();
        const QString path = m_dir.filePath(name + QStringLiteral(".kstl"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(3960 * 2000, 'n'));
        file.close();
        KivoPrinterSession* session = probe(page)->session();
        QSignalSpy progress(session, &KivoPrinterSession::transferProgress);
        QSignalSpy cancelled(session, &KivoPrinterSession::jobCancelled);
        page->setSliceFilePath(path);
        page->startPrinterTask(path, 1, name);
        ASSERT_TRUE(progress.wait(10000));
        page->cancelbtn_clicked();
        ASSERT_TRUE(cancelled.wait(10000)) << "the transfer ran on after the cancel";
        ASSERT_TRUE(QTest::qWaitFor(
            [this] {
                for (const KivoEmuPrinter::Record& record : printer->records())
                    if (record.frame.group == 0x12 && record.frame.code == 8)
                        return true;
                return false;
            },
            5000));
        // The answer is decoded on the page's thread; a record would be handed to the store at once.
        QTest::qWait(300);
        drain(*probe(page)->logManager()->store());
    }
};

TEST_F(CancelledTransferLogFlow, ACancelledTransferRecordsNoTaskAndLeavesTheFinishedOneAlone)
{
    // No task ran before: the printer's answer names none.
    cancelTransferMidWay(QStringLiteral("early"));
    EXPECT_TRUE(service.bodies("/log/save").isEmpty()) << "a record of a task that never ran";

    printFirstToItsEnd();
    const QString first = printer->taskId();
    ASSERT_FALSE(first.isEmpty());
    // The start record goes to the service over loopback, which on a loaded machine can take
    // longer than the print.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !service.bodies("/log/save").isEmpty(); }, 5000))
        << "the start record never reached the service";
    ASSERT_EQ(service.bodies("/log/save").size(), 1);
    cancelTransferMidWay(QStringLiteral("second"));
    EXPECT_EQ(printer->printsStarted(), 1) << "the cancelled job started";

    const QList<QJsonObject> saved = service.bodies("/log/save");
    ASSERT_EQ(saved.size(), 1) << "a cancel record borrowed the finished task";
    EXPECT_EQ(saved.first().value("taskId").toString(), first);
    EXPECT_EQ(saved.first().value("taskName").toString(), QStringLiteral("cube"));
    EXPECT_EQ(saved.first().value("status"), QJsonValue(1));
    EXPECT_EQ(DirectReader().count(), 0) << "an uploaded record stays in the local log";
}

TEST_F(CancelledTransferLogFlow, WithTheServiceAwayTheLocalFinishedRecordStaysAsItWas)
{
    service.standin.reset();
    printFirstToItsEnd();
    ASSERT_TRUE(QTest::qWaitFor([] { return DirectReader().count() == 1; }, 5000)) << "the start waits locally";
    const QString first = printer->taskId();
    const auto rowText = [](const QVariantList& row) {
        QStringList fields;
        for (const QVariant& field : row)
            fields.append(field.toString());
        return fields.join(QLatin1Char('|')).toStdString();
    };
    const std::string before = rowText(DirectReader().rows().first());
    cancelTransferMidWay(QStringLiteral("second"));

    const QList<QVariantList> rows = DirectReader().rows();
    ASSERT_EQ(rows.size(), 1) << "a record of a task that never ran";
    EXPECT_EQ(rows.first().value(0).toString(), first);
    EXPECT_EQ(rows.first().value(11).toInt(), 1) << "the finished task was overwritten as cancelled";
    EXPECT_EQ(rowText(rows.first()), before);
}

TEST_F(PrintLogFlow, RecordsWaitInTheDatabaseWhileTheServiceIsAwayAndReachItLater)
{
    const quint16 port = service.standin->port();
    service.standin.reset();
    startPrint();
    int code = 0;
    ASSERT_TRUE(nextUpload(&code));
    EXPECT_EQ(code, 3);
    page->cancelbtn_clicked();
    ASSERT_TRUE(nextUpload(&code));
    DirectReader reader;
    ASSERT_EQ(reader.count(), 1);
    EXPECT_EQ(reader.rows().first().value(0).toString(), printer->taskId());
    EXPECT_EQ(reader.rows().first().value(11).toInt(), 0) << "the early end updated the stored start";

    service.standin = std::make_unique<KivoServiceStandin>();
    ASSERT_TRUE(service.standin->listen(port));
    probe(page)->logManager()->setCadences(50, 50);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reader.count() == 0; }, 10000)) << "drained once the service is back";
    const QList<QJsonObject> saved = service.bodies("/log/save");
    ASSERT_FALSE(saved.isEmpty());
    EXPECT_EQ(saved.first().value("taskId").toString(), printer->taskId());
    EXPECT_EQ(saved.first().value("status"), QJsonValue(0));
}

// Two printers with print-log firmware on the scripted USB bus, each with its page, printing at
// once: every record carries its own printer's serial number, task, slice facts and layers,
// whatever the other page reported and whatever job a new slice handed the pages meanwhile.
class TwoPrinterLogFlow : public testing::Test
{
protected:
    struct Printer
    {
        QString serial;
        QString task;
        int layers = 0;
        int seconds = 0;
        int volume = 0; // thousandths of a millilitre
        std::shared_ptr<KivoEmuPrinter> emu;
        std::unique_ptr<KivoPrintProcessWid> page;
    };

    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        removeDatabase();
        KivoLogManager::resetQuickUploadMode();
        Singleton<KivoSliceSettingManager>::getInstance()->getSliceAdvanceSettingModel()->setPrintLogOn(true);
        a = {QStringLiteral("KV0450EMU00000000000A"), QStringLiteral("bracket-a"), 100, 400, 8000, nullptr, nullptr};
        b = {QStringLiteral("KV0450EMU00000000000B"), QStringLiteral("gear-b"), 200, 900, 12000, nullptr, nullptr};
        for (Printer* p : {&a, &b}) {
            p->emu = std::make_shared<KivoEmuPrinter>(p->serial);
            KivoEmuPrinter::Knobs& k = p->emu->knobs();
            k.firmwareMajor = 5;
            k.firmwareMinor = 4;
            k.layers = p->layers;
            k.totalLayers = p->layers;
            k.printSeconds = p->seconds;
            k.volume = p->volume;
            m_bus.plug(p->serial, QStringLiteral("MORVO 2"), p->emu);
        }
        manager = std::make_unique<LibUsbManager>(&m_backend);
        QSignalSpy attached(manager.get(), &LibUsbManager::deviceAttached);
        manager->initRegister();
        ASSERT_EQ(attached.size(), 2);
        for (Printer* p : {&a, &b}) {
            p->page = std::make_unique<KivoPrintProcessWid>(p->serial, QStringLiteral("MORVO 2"));
            probe(p->page)->setTaskReportDelay(10);
            for (const QList<QVariant>& args : attached) {
                auto* device = args.at(0).value<USBDevice*>();
                if (device->getSerialNum() == p->serial)
                    p->page->bindUSBDevice(device);
            }
            ASSERT_NE(p->page->usbDevice(), nullptr) << p->serial.toStdString();
            p->page->onTimerTicked();
            ASSERT_TRUE(QTest::qWaitFor([p] { return p->page->getPrinterStatus() == FeedbackStateIdle; }, 5000));
        }
    }

    void TearDown() override
    {
        a.page.reset();
        b.page.reset();
        manager.reset();
        KivoLogManager::resetQuickUploadMode();
    }

    // A job sliced for the pages' type with these facts.
    static KivoSliceResult sliced(float size, const QString& resin, int seconds, float volume)
    {
        KivoSliceResult job;
        job.printerType = QStringLiteral("MORVO 2");
        job.modelLength = size;
        job.modelWidth = size + 1;
        job.modelHeight = size + 2;
        job.resinType = resin;
        job.printSeconds = seconds;
        job.volume = volume;
        return job;
    }

    void startPrint(Printer& p, KivoSliceResult job)
    {
        const QString path = m_dir.filePath(p.task + QStringLiteral(".kstl"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(5000, 'k'));
        file.close();
        job.filePath = path;
        p.page->setSliceJob(job);
        p.page->startPrinterTask(path, 1, p.task);
        ASSERT_TRUE(QTest::qWaitFor([&p] { return p.emu->printsStarted() == 1; }, 10000));
    }

    // Polls until the page shows the given layers printed.
    static void printUntil(Printer& p, int layersDone)
    {
        const QString shown = QStringLiteral("%1/%2").arg(layersDone).arg(p.layers);
        for (int poll = 0;
             poll < 50 && KivoTaskValueLabel::wholeTextOf(probe(p.page)->form()->currentLayer_value) != shown; ++poll) {
            QSignalSpy progress(probe(p.page)->session(), &KivoPrinterSession::progressChanged);
            p.page->onTimerTicked();
            progress.wait(2000);
        }
        ASSERT_EQ(KivoTaskValueLabel::wholeTextOf(probe(p.page)->form()->currentLayer_value), shown);
    }

    // The record the service received for the printer's task with that status.
    QJsonObject recordOf(const Printer& p, int status) const
    {
        for (const QJsonObject& body : service.bodies("/log/save"))
            if (body.value("printerSn").toString() == p.serial && body.value("status").toInt() == status)
                return body;
        return {};
    }

    int recordCount() const { return service.bodies("/log/save").size(); }

    Service service;
    QTemporaryDir m_dir;
    KivoEmuUsbBus m_bus;
    FakeUsbBackend m_backend{m_bus};
    std::unique_ptr<LibUsbManager> manager;
    Printer a;
    Printer b;
};

TEST_F(TwoPrinterLogFlow, EachRecordIsItsOwnPrintersWhileBothPrint)
{
    startPrint(a, sliced(10, QStringLiteral("Resin A"), 111, 1.5f));
    ASSERT_TRUE(QTest::qWaitFor([&] { return recordCount() == 1; }, 5000));
    startPrint(b, sliced(40, QStringLiteral("Resin B"), 222, 2.5f));
    ASSERT_TRUE(QTest::qWaitFor([&] { return recordCount() == 2; }, 5000));

    // Both print, each reporting its own layers; another slice is handed to both pages meanwhile.
    printUntil(a, 3);
    printUntil(b, 6);
    printUntil(a, 4);
    const KivoSliceResult later = sliced(77, QStringLiteral("Resin C"), 333, 3.5f);
    a.page->setSliceJob(later);
    b.page->setSliceJob(later);

    QTest::mouseClick(probe(a.page)->form()->cancel_job, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return recordCount() == 3; }, 5000));
    printUntil(b, 8);
    QTest::mouseClick(probe(b.page)->form()->cancel_job, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return recordCount() == 4; }, 5000));

    struct Expected
    {
        const Printer* printer;
        int status;
        QString modelSize;
        QString resin;
        int realSlice;
        QString elapsed;
        QString volume;
        QString consumption;
    };
    // Started: the printer's own figures (reported before and during the print) rule over the
    // slice's; cancelled: the share of the layers printed.
    const Expected rows[] = {
        {&a, 1, "10*11*12mm", "Resin A", 100, "400", "8", "8"},
        {&b, 1, "40*41*42mm", "Resin B", 200, "900", "12", "12"},
        {&a, 0, "10*11*12mm", "Resin A", 4, "16", "8", "0.32"},
        {&b, 0, "40*41*42mm", "Resin B", 8, "36", "12", "0.48"},
    };
    for (const Expected& row : rows) {
        const Printer& p = *row.printer;
        const QJsonObject record = recordOf(p, row.status);
        const std::string what = p.serial.toStdString() + (row.status ? " started" : " cancelled");
        ASSERT_FALSE(record.isEmpty()) << what;
        EXPECT_EQ(record.value("taskId").toString(), p.emu->taskId()) << what;
        EXPECT_EQ(record.value("taskName").toString(), p.task) << what;
        EXPECT_EQ(record.value("modelSize").toString(), row.modelSize) << what;
        EXPECT_EQ(record.value("resinType").toString(), row.resin) << what;
        EXPECT_EQ(record.value("slice").toString(), QString::number(p.layers)) << what;
        EXPECT_EQ(record.value("realSlice").toString(), QString::number(row.realSlice)) << what;
        EXPECT_EQ(record.value("elapsedTime").toString(), row.elapsed) << what;
        EXPECT_EQ(record.value("volumn").toString(), row.volume) << what;
        EXPECT_EQ(record.value("consumption").toString(), row.consumption) << what;
    }
    EXPECT_NE(a.emu->taskId(), b.emu->taskId());
    // The whole road, both printers: every frame the application sent was well formed.
    for (const Printer* p : {&a, &b}) {
        EXPECT_EQ(p->emu->badFrameCount(), 0) << p->serial.toStdString();
        RecordProperty("frames " + p->serial.toStdString(), p->emu->frameCount());
    }
}

// Frames of one job that break the protocol: a malformed frame, any frame of the job after its
// cancel reached the printer, or the start of a job that was cancelled.
int protocolViolations(const KivoEmuPrinter& printer, const QByteArray& cancelledDigest)
{
    int violations = printer.badFrameCount();
    bool cancelled = false;
    for (const KivoEmuPrinter::Record& record : printer.records()) {
        const KivoEmuFrame& frame = record.frame;
        if (frame.group != 0x12)
            continue;
        if (frame.code == 8)
            cancelled = true;
        const bool ofCancelledJob = frame.payload.left(16) == cancelledDigest;
        if ((frame.code == 10 && cancelled && ofCancelledJob) || (frame.code == 9 && ofCancelledJob))
            ++violations;
    }
    return violations;
}

// A print started by one page is cancelled by the page of a later link to the same printer: after
// every printer was removed and searched for again, or after a new start of the program (nothing
// of the first run's objects left, only its settings and print log). The printer answers the
// cancel with the running task's identifier; one cancel record of that task follows, with the
// facts its start recorded (name, size, resin) and the printer's own figures for what was printed,
// whether the service takes it at once or it waits in the local log. Then the page prints again.
struct RelinkCase
{
    const char* name;
    bool newStart;    // a new start of the program rather than a search again
    bool serviceAway; // the records wait in the local log
};

void PrintTo(const RelinkCase& c, std::ostream* out)
{
    *out << c.name;
}

class RelinkedCancelLogFlow : public PrintLogFlow, public testing::WithParamInterface<RelinkCase>
{
protected:
    // The printer's page again, over a new search of the bus.
    void relink()
    {
        page.reset();
        manager.reset();
        if (GetParam().newStart) {
            // What a new process would not have: the log windows' shared upload mode; the
            // settings are read back from their file.
            KivoLogManager::resetQuickUploadMode();
            QSettings().sync();
        }
        linkPage();
    }

    // A job of 200 pieces, so the road's transfers are of some length.
    static constexpr int kJobBytes = 3960 * 200;

    void startJob(const QString& name, char fill)
    {
        const QString path = writeJob(name, fill, kJobBytes);
        KivoSliceResult job;
        job.printerType = QStringLiteral("MORVO 2");
        job.modelLength = 10;
        job.modelWidth = 11;
        job.modelHeight = 12;
        job.resinType = QStringLiteral("Resin A");
        job.printSeconds = 111;
        job.volume = 1.5f;
        job.filePath = path;
        page->setSliceJob(job);
        const int before = printer->printsStarted();
        page->startPrinterTask(path, 1, name);
        ASSERT_TRUE(QTest::qWaitFor([&] { return printer->printsStarted() == before + 1; }, 10000));
    }

    int savedCount() const { return service.standin ? service.bodies("/log/save").size() : 0; }
};

TEST_P(RelinkedCancelLogFlow, ACancelAfterARelinkRecordsTheRunningTaskWithItsFacts)
{
    const RelinkCase& c = GetParam();
    if (c.serviceAway)
        service.standin.reset();
    startJob(QStringLiteral("cube"), 'k');
    const QString task = printer->taskId();
    ASSERT_FALSE(task.isEmpty());
    if (c.serviceAway)
        ASSERT_TRUE(QTest::qWaitFor([] { return DirectReader().count() == 1; }, 5000)) << "the start waits locally";
    else
        ASSERT_TRUE(QTest::qWaitFor([&] { return savedCount() == 1; }, 5000)) << "the start is posted";
    page->onTimerTicked();
    QTest::qWait(100);
    const int framesBefore = printer->frameCount();
    const int badBefore = printer->badFrameCount();
    const QByteArray cancelledDigest = QCryptographicHash::hash(QByteArray(kJobBytes, 'k'), QCryptographicHash::Md5);
    printer->clearRecords();

    relink();
    KivoPrinterSession* session = probe(page)->session();
    for (int poll = 0; poll < 20 && session->job()->layersDone() == 0; ++poll) {
        QSignalSpy progress(session, &KivoPrinterSession::progressChanged);
        page->onTimerTicked();
        progress.wait(1000);
    }
    ASSERT_EQ(page->getPrinterStatus(), FeedbackStatePrinting) << "the new page shows the print";
    ASSERT_TRUE(probe(page)->logManager()->supportPrintLog());
    const int printed = session->job()->layersDone();
    ASSERT_GT(printed, 0);
    ASSERT_EQ(printer->taskId(), task) << "the printer still runs the first page's task";

    page->cancelbtn_clicked();
    QJsonObject cancel;
    if (c.serviceAway) {
        ASSERT_TRUE(QTest::qWaitFor([] { return DirectReader().rows().value(0).value(11).toInt() == 0; }, 5000))
            << c.name << ": the cancel reached the local log";
    } else {
        ASSERT_TRUE(QTest::qWaitFor([&] { return savedCount() == 2; }, 5000)) << c.name << ": the cancel is posted";
        cancel = service.bodies("/log/save").last();
    }
    // Cancelled again before the page saw the print end: still one record of the task.
    const auto cancelsAnswered = [this] {
        int cancels = 0;
        for (const KivoEmuPrinter::Record& record : printer->records())
            cancels += record.frame.group == 0x12 && record.frame.code == 8;
        return cancels;
    };
    page->cancelbtn_clicked();
    ASSERT_TRUE(QTest::qWaitFor([&] { return cancelsAnswered() == 2; }, 5000));
    QTest::qWait(200);
    const QString realSlice = QString::number(printed);
    const QString elapsed = QString::number(400 * printed / 100);
    const QString consumption = QString::number(printed * 8.0 / 100, 'g', 6);
    if (c.serviceAway) {
        const QList<QVariantList> rows = DirectReader().rows();
        ASSERT_EQ(rows.size(), 1) << c.name;
        const QVariantList& row = rows.first();
        EXPECT_EQ(row.value(0).toString(), task) << c.name;
        EXPECT_EQ(row.value(1).toString(), QStringLiteral("cube")) << c.name << ": the name is kept";
        EXPECT_EQ(row.value(2).toString(), kLogSerial) << c.name;
        EXPECT_EQ(row.value(3).toString(), QStringLiteral("10*11*12mm")) << c.name << ": the size is kept";
        EXPECT_EQ(row.value(5).toString(), elapsed) << c.name;
        EXPECT_EQ(row.value(6).toString(), QStringLiteral("Resin A")) << c.name << ": the resin is kept";
        EXPECT_EQ(row.value(7).toInt(), 100) << c.name;
        EXPECT_EQ(row.value(8).toString(), realSlice) << c.name;
        EXPECT_DOUBLE_EQ(row.value(10).toDouble(), printed * 8.0 / 100) << c.name;
        EXPECT_EQ(row.value(11).toInt(), 0) << c.name;
    } else {
        EXPECT_EQ(savedCount(), 2) << c.name << ": one cancel record";
        EXPECT_EQ(cancel.value("taskId").toString(), task) << c.name;
        EXPECT_EQ(cancel.value("status"), QJsonValue(0)) << c.name;
        EXPECT_EQ(cancel.value("taskName").toString(), QStringLiteral("cube")) << c.name;
        EXPECT_EQ(cancel.value("printerSn").toString(), kLogSerial) << c.name;
        EXPECT_EQ(cancel.value("modelSize").toString(), QStringLiteral("10*11*12mm")) << c.name;
        EXPECT_EQ(cancel.value("resinType").toString(), QStringLiteral("Resin A")) << c.name;
        EXPECT_EQ(cancel.value("slice").toString(), QStringLiteral("100")) << c.name;
        EXPECT_EQ(cancel.value("realSlice").toString(), realSlice) << c.name;
        EXPECT_EQ(cancel.value("elapsedTime").toString(), elapsed) << c.name;
        EXPECT_EQ(cancel.value("volumn").toString(), QStringLiteral("8")) << c.name;
        EXPECT_EQ(cancel.value("consumption").toString(), consumption) << c.name;
    }

    // The road goes on: the new page prints again, and its start is the new task's.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            page->onTimerTicked();
            QTest::qWait(50);
            return page->getPrinterStatus() == FeedbackStateIdle && session->job()->canStartTask();
        },
        5000));
    startJob(QStringLiteral("cube2"), 'm');
    ASSERT_NE(printer->taskId(), task);
    if (c.serviceAway) {
        ASSERT_TRUE(QTest::qWaitFor([] { return DirectReader().count() == 2; }, 5000)) << c.name;
    } else {
        ASSERT_TRUE(QTest::qWaitFor([&] { return savedCount() == 3; }, 5000)) << c.name;
        EXPECT_EQ(service.bodies("/log/save").last().value("taskId").toString(), printer->taskId()) << c.name;
        EXPECT_EQ(service.bodies("/log/save").last().value("status"), QJsonValue(1)) << c.name;
    }
    // Every frame of the road well formed, and none of the cancelled job after the re-link.
    const int violations = badBefore + protocolViolations(*printer, cancelledDigest);
    EXPECT_EQ(violations, 0) << c.name;
    RecordProperty("frames", framesBefore + printer->frameCount());
    RecordProperty("violations", violations);
}

INSTANTIATE_TEST_SUITE_P(Relinks, RelinkedCancelLogFlow,
                         testing::Values(RelinkCase{"searched again, service present", false, false},
                                         RelinkCase{"searched again, service away", false, true},
                                         RelinkCase{"new start, service present", true, false},
                                         RelinkCase{"new start, service away", true, true}),
                         [](const testing::TestParamInfo<RelinkCase>& info) {
                             return std::string(info.param.newStart ? "NewStart" : "SearchedAgain")
                                 + (info.param.serviceAway ? "ServiceAway" : "ServicePresent");
                         });

// While one printer prints, the other's job is cancelled in the middle of its transfer and the
// next job issued at once: the cancelled job neither starts nor is recorded, and each record still
// carries its own printer's task.
TEST_F(TwoPrinterLogFlow, ATransferCancelledBesideAPrintRecordsNothingOfItsOwn)
{
    startPrint(a, sliced(10, QStringLiteral("Resin A"), 111, 1.5f));
    ASSERT_TRUE(QTest::qWaitFor([&] { return recordCount() == 1; }, 5000));

    const KivoSliceResult jobB = sliced(40, QStringLiteral("Resin B"), 222, 2.5f);
    const QString big = m_dir.filePath(QStringLiteral("big-b.kstl"));
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(3960 * 2000, 'x'));
    }
    const QByteArray bigDigest = [&big] {
        QFile file(big);
        file.open(QIODevice::ReadOnly);
        return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5);
    }();
    KivoPrinterSession* sessionB = probe(b.page)->session();
    QSignalSpy progress(sessionB, &KivoPrinterSession::transferProgress);
    KivoSliceResult bigJob = jobB;
    bigJob.filePath = big;
    b.page->setSliceJob(bigJob);
    b.page->startPrinterTask(big, 1, QStringLiteral("big-b"));
    ASSERT_TRUE(progress.wait(10000));
    b.page->cancelbtn_clicked();
    startPrint(b, jobB);
    ASSERT_TRUE(QTest::qWaitFor([&] { return recordCount() == 2; }, 5000));

    printUntil(a, 3);
    printUntil(b, 2);
    QTest::mouseClick(probe(a.page)->form()->cancel_job, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return recordCount() == 3; }, 5000));
    QTest::mouseClick(probe(b.page)->form()->cancel_job, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return recordCount() == 4; }, 5000));
    QTest::qWait(300);

    EXPECT_EQ(recordCount(), 4) << "a record of the cancelled transfer";
    for (const QJsonObject& body : service.bodies("/log/save")) {
        const Printer& p = body.value("printerSn").toString() == a.serial ? a : b;
        const std::string what = body.value("printerSn").toString().toStdString() + " status "
            + std::to_string(body.value("status").toInt());
        EXPECT_EQ(body.value("taskId").toString(), p.emu->taskId()) << what;
        EXPECT_EQ(body.value("taskName").toString(), p.task) << what;
    }
    for (int status : {0, 1}) {
        EXPECT_FALSE(recordOf(a, status).isEmpty()) << "a, status " << status;
        EXPECT_FALSE(recordOf(b, status).isEmpty()) << "b, status " << status;
    }
    EXPECT_EQ(b.emu->printsStarted(), 1) << "the cancelled job started";
    for (const Printer* p : {&a, &b}) {
        EXPECT_EQ(protocolViolations(*p->emu, bigDigest), 0) << p->serial.toStdString();
        RecordProperty("frames " + p->serial.toStdString(), p->emu->frameCount());
        RecordProperty("violations " + p->serial.toStdString(), protocolViolations(*p->emu, bigDigest));
    }
}

} // namespace
