// The control page's print-log wiring: the firmware gate of the print-log button, the task
// identifier of a report, and prints over the scripted USB bus whose start and cancel reach the
// service stand-in as print records, or wait in the database while the service is away.
#include "FakeUsbBackend.h"
#include "PrintLogTestSupport.h"
#include "PrintPageProbe.h"

#include "KivoAdvanceSettingModel.h"
#include "KivoLogManager.h"
#include "KivoMessageCollection.h"
#include "KivoPrintProcessWid.h"
#include "KivoSliceSettingManager.h"
#include "KivoUploadingLogInfos.h"
#include "LibUsbManager.h"
#include "PrinterFeedbackTypes.h"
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
        KivoMessageCollection* facts = KivoMessageCollection::getInstance();
        facts->setSliceLayersCount(4);
        facts->setPrintTime(400);
        facts->setVolume(8);
        facts->setPrintedLayersCount(0);

        printer = std::make_shared<KivoEmuPrinter>(kLogSerial);
        printer->knobs().firmwareMajor = 5;
        printer->knobs().firmwareMinor = 4;
        printer->knobs().layers = 4;
        // The status record reports the job's figures, which the page passes to the collection.
        printer->knobs().totalLayers = 4;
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

    KivoMessageCollection::getInstance()->setPrintedLayersCount(2);
    page->cancelbtn_clicked();
    ASSERT_TRUE(nextUpload(&code));
    saved = service.bodies("/log/save");
    ASSERT_EQ(saved.size(), 2);
    EXPECT_EQ(saved.last().value("taskId").toString(), printer->taskId());
    EXPECT_EQ(saved.last().value("status"), QJsonValue(0));
    EXPECT_EQ(saved.last().value("realSlice").toString(), QStringLiteral("2"));
    EXPECT_EQ(saved.last().value("consumption").toString(), QStringLiteral("4"));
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

} // namespace
