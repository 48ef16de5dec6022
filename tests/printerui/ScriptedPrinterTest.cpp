// A control page over the scripted USB bus against an emulated printer whose status records are
// scripted: a print seen from the printer's side (states, layers), the printer's name, series and
// job name, and an announcement answered "already there".
#include "FakeUsbBackend.h"
#include "PrintPageProbe.h"

#include "KivoButton.h"
#include "KivoCircleWid.h"
#include "KivoEmuUsbBus.h"
#include "KivoPrintProcessWid.h"
#include "KivoPrinterEmulator.h"
#include "KivoPrinterReceiver.h"
#include "KivoTaskValueLabel.h"
#include "LibUsbManager.h"
#include "PrinterFeedbackTypes.h"
#include "PrinterWidgetForm.h"
#include "USBDevice.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using KivoTest::probe;

using PrinterTest::FakeUsbBackend;

namespace {

const QString kScriptSerial = QStringLiteral("KV0450EMU000000000052");

// Links a page to the emulated printer without hardware: the printer is plugged into the bus, the
// backend serves that bus to the manager, and the page is bound to the device the manager
// announces.
class ScriptedPrinter : public testing::Test
{
protected:
    void SetUp() override
    {
        printer = std::make_shared<KivoEmuPrinter>(kScriptSerial);
        m_bus.plug(kScriptSerial, QStringLiteral("MORVO 2"), printer);
        manager = std::make_unique<LibUsbManager>(&m_backend);
        // The spy has to exist before initRegister(), because the next check expects the attach
        // signal to have been emitted by the time that call returns.
        QSignalSpy attached(manager.get(), &LibUsbManager::deviceAttached);
        manager->initRegister();
        ASSERT_EQ(attached.size(), 1);
        page = std::make_unique<KivoPrintProcessWid>(kScriptSerial, QStringLiteral("MORVO 2"));
        page->bindUSBDevice(attached.first().at(0).value<USBDevice*>());
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->getConnecttype() == 1; }, 5000));
    }

    // The page is bound to a device that came from the manager, so it is destroyed while the
    // manager still exists.
    void TearDown() override
    {
        page.reset();
        manager.reset();
    }

    // One status query, answered and decoded.
    void poll()
    {
        // Listening starts before the query goes out, so a quick answer is not missed. A failed
        // assertion here leaves only poll(), and the calling test runs on.
        QSignalSpy decoded(probe(page)->receiver(),
                           QOverload<int, int, int>::of(&KivoPrinterReceiver::receiveFeedback));
        page->onTimerTicked();
        ASSERT_TRUE(decoded.wait(5000));
    }

    // Declaration order matters: the backend is built on the bus and the manager points to the
    // backend, so both must outlive the manager.
    KivoEmuUsbBus m_bus;
    FakeUsbBackend m_backend{m_bus};
    std::shared_ptr<KivoEmuPrinter> printer;
    std::unique_ptr<LibUsbManager> manager;
    std::unique_ptr<KivoPrintProcessWid> page;
};

TEST_F(ScriptedPrinter, PrintSeenFromThePrinterSide)
{
    printer->knobs().totalLayers = 200;
    printer->knobs().printSeconds = 1000;
    printer->setPrinterNameText("##name##Lab <b>7</b>");
    printer->setSeriesText("MORVO-S2");
    printer->setJobNameText("bracket_long_name");
    // Each pair is a state and a layer counted from 0, and each poll() uses up one pair. State 2
    // reads as 31 on the page and state 1 as 32.
    printer->scriptStatus({{2, 0}, {2, 49}, {2, 48}, {1, 0}});
    page->show();
    QSignalSpy printing(page.get(), &KivoPrintProcessWid::isPrinting);
    QSignalSpy finished(page.get(), QOverload<QString>::of(&KivoPrintProcessWid::printFinished));
    QSignalSpy updateQueries(probe(page)->session(), &KivoPrinterSession::sendUpdateCommand);

    poll();
    EXPECT_EQ(page->getPrinterStatus(), 31);
    // The first 12 characters of the job name are kept and three dots follow.
    EXPECT_EQ(KivoTaskValueLabel::wholeTextOf(probe(page)->form()->modelname_value), QStringLiteral("bracket_long..."));
    EXPECT_EQ(probe(page)->form()->printerAlias_edit->text(), QStringLiteral("Lab <b>7</b>")) << "plain text";
    EXPECT_EQ(updateQueries.size(), 1) << "the first series text asks for the update parameters";

    poll();
    EXPECT_EQ(probe(page)->form()->currentLayer_value->text(), QStringLiteral("50/200"));
    // 1000 seconds over 200 layers is 5 seconds a layer; the 150 layers left after layer 50 take
    // 750 seconds, which is 12:30.
    EXPECT_EQ(probe(page)->form()->remaining_value->text(), QStringLiteral("00:12:30"));
    poll();
    EXPECT_EQ(probe(page)->form()->currentLayer_value->text(), QStringLiteral("50/200")) << "a lower layer is ignored";
    EXPECT_EQ(updateQueries.size(), 1) << "the series text again asks nothing";
    EXPECT_GE(printing.size(), 3) << "every printing report while shown";

    poll();
    EXPECT_EQ(page->getPrinterStatus(), 32);
    // The finish is reported on the change from 31 to 32, so the further 32 polled below must not
    // add a second one.
    EXPECT_EQ(finished.size(), 1);
    EXPECT_EQ(printer->scriptedStepsLeft(), 0);
    // Without a script the emulator reports its own (idle) print again.
    poll();
    EXPECT_EQ(page->getPrinterStatus(), 32);
    EXPECT_EQ(finished.size(), 1);
}

TEST_F(ScriptedPrinter, JobAlreadyOnThePrinterSendsNoFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile job(dir.filePath(QStringLiteral("bracket.final.kcode")));
    ASSERT_TRUE(job.open(QIODevice::WriteOnly));
    job.write(QByteArray(5000, 'k'));
    // Closing flushes the 5000 bytes to disk before the page is given the file.
    job.close();
    printer->knobs().fileExists = true;
    poll();
    ASSERT_EQ(page->getPrinterStatus(), 32);

    QSignalSpy exists(probe(page)->receiver(), QOverload<int>::of(&KivoPrinterReceiver::receiveFeedback));
    page->setSliceFilePath(job.fileName());
    // The path argument is empty, so the job file is known only from setSliceFilePath().
    page->startPrinterTask(QString(), 1, QStringLiteral("bracket.final"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // This overload carries other states too, so every recorded emission is searched
            // instead of trusting the first.
            for (const QList<QVariant>& args : exists)
                if (args.at(0).toInt() == FeedbackFileExists)
                    return true;
            return false;
        },
        5000));
    EXPECT_EQ(printer->piecesReceived(), 0);
    EXPECT_FALSE(page->circle()->startButton()->isEnabled()) << "the start is on its way: no second Start";
    EXPECT_FALSE(page->circle()->pauseButton()->isEnabled());
}

} // namespace
