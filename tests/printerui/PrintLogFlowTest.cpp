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

#include <QFile>
#include <QPushButton>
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
        manager = std::make_unique<LibUsbManager>(&m_backend);
        QSignalSpy attached(manager.get(), &LibUsbManager::deviceAttached);
        manager->initRegister();
        ASSERT_EQ(attached.size(), 1);
        page = std::make_unique<KivoPrintProcessWid>(kLogSerial, QStringLiteral("MORVO 2"));
        probe(page)->setTaskReportDelay(10);
        page->bindUSBDevice(attached.first().at(0).value<USBDevice*>());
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

    // Starts a print and waits until the printer prints it.
    void startPrint()
    {
        const QString path = m_dir.filePath(QStringLiteral("cube.kstl"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(5000, 'k'));
        file.close();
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

} // namespace
