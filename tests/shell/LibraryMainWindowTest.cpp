// The library page inside a real main window, with the default seams: a local job's Print button
// drives the printer list bar's control page bound to the emulated printer over the scripted USB
// bus, and a double-clicked example project ends up on the work area's plate.
#include "FakeUsbBackend.h"

#include "ButtonUI.h"
#include "KivoColorSlider.h"
#include "KivoDeviceInformationBar.h"
#include "KivoEmuFrame.h"
#include "KivoEmuPrinter.h"
#include "KivoEmuUsbBus.h"
#include "KivoLayout.h"
#include "KivoMainDisplayWidget.h"
#include "KivoMainWindow.h"
#include "KivoModalAnswerer.h"
#include "KivoModelInstance.h"
#include "KivoModelInstanceManager.h"
#include "KivoPrintProcessWid.h"
#include "KivoPrinterType.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoSceneInfoManager.h"
#include "KivoTitleWidget.h"
#include "LibUsbManager.h"
#include "LibraryUI.h"
#include "PrinterFeedbackTypes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kShelfSerial = QStringLiteral("KV0450EMU000000000058");

// The main window's pages with a printer list bar that watches the scripted USB bus.
class ShelfPages : public KivoMainDisplayWidget::PageFactory
{
public:
    explicit ShelfPages(LibUsbManager* usb)
        : m_usb(usb)
    {
    }
    KivoDeviceInformationBar* createDeviceBar(QWidget* parent) override
    {
        auto* bar = new KivoDeviceInformationBar(parent);
        bar->setUsbManager(m_usb);
        return bar;
    }

private:
    LibUsbManager* m_usb;
};

// What a message box said; the answer clicks the named button.
struct ShelfBox
{
    bool shown = false;
    QString text;
};

void answerShelfBox(ShelfBox& seen, const char* buttonName)
{
    const QByteArray name(buttonName);
    KivoTest::answerNextModal([&seen, name](QWidget* box) {
        seen.shown = true;
        // A message box's text, or the resin-tank alert's message.
        for (const char* label : {"m_pMessageboxLabelText", "message_title"}) {
            if (auto* text = box->findChild<QLabel*>(QString::fromLatin1(label)))
                seen.text = text->text();
        }
        if (auto* button = box->findChild<QPushButton*>(QString::fromLatin1(name)))
            QTest::mouseClick(button, Qt::LeftButton);
    });
}

class LibraryMainWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(local.isValid());
        m_savedType = KivoPrinterTypeMgr::getInstance()->getPrinterType();
        // Reports and the update check go to a loopback port nobody listens on.
        qputenv("KIVO_SERVICE_URL", "http://127.0.0.1:1");
        QApplication::setQuitOnLastWindowClosed(false);
        QSettings().clear();
        QSettings settings;
        settings.setValue(QStringLiteral("DefaultFolders/localSlicesFolder"), local.path());
        settings.setValue(QStringLiteral("Device/Model"), KivoPrinterType::MORVO_2);
        KivoSceneInfoManager::getInstance()->setSceneChanged(false);
        KivoSceneInfoManager::getInstance()->setModelCount(0);
        printer = std::make_shared<KivoEmuPrinter>(kShelfSerial);
        plugged = bus.plug(kShelfSerial, KivoPrinterType::MORVO_2, printer);
        window = std::make_unique<KivoMainWindow>(nullptr, &pages);
        window->setMinimumSize(1200, 830);
        KivoPrinterTypeMgr::getInstance()->updatePrinterType(KivoPrinterType::MORVO_2);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    void TearDown() override
    {
        window.reset();
        KivoPrinterTypeMgr::getInstance()->updatePrinterType(m_savedType);
        QSettings().clear();
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    }

    LibraryUI* library() const { return window->getDisplayWidget()->libraryPage(); }
    KivoDeviceInformationBar* bar() const { return window->getDisplayWidget()->deviceBar(); }
    KivoLayout* workArea() const { return window->getDisplayWidget()->workArea(); }

    void showLibrary() { QTest::mouseClick(window->getTitleWidget()->pageButton(1), Qt::LeftButton); }

    void clickTree(const char* key)
    {
        QTreeWidgetItem* item = library()->treeItem(QString::fromLatin1(key));
        ASSERT_NE(item, nullptr) << key;
        QTreeWidget* tree = library()->m_pTreeWidget;
        tree->scrollToItem(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(item).center());
    }

    // A local job file of `size` bytes.
    void writeLocalJob(const QString& name, int size)
    {
        QFile file(local.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray bytes(size, '\0');
        for (int i = 0; i < size; ++i)
            bytes[i] = static_cast<char>((i * 13 + 5) & 0xFF);
        ASSERT_EQ(file.write(bytes), size);
    }

    // What the start-up does: the bar takes the printers on the bus; the page is idle then.
    void connectPrinter()
    {
        bar()->initUSB();
        panel = bar()->getDevicePanel(kShelfSerial);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->printerType(), KivoPrinterType::MORVO_2);
        ASSERT_TRUE(QTest::qWaitFor([this] { return panel->getConnecttype() == 1; }, 5000)) << "bound over USB";
        panel->onTimerTicked();
        ASSERT_TRUE(QTest::qWaitFor([this] { return panel->getPrinterStatus() == FeedbackStateIdle; }, 5000));
    }

    // Shows the printer's page through its button in the bar.
    void showPrinterPage()
    {
        QPushButton* printerButton = bar()->getPrinterButtons().value(kShelfSerial);
        ASSERT_NE(printerButton, nullptr);
        printerButton->click();
        ASSERT_TRUE(panel->isVisible()) << "the printer's page is the shown one";
    }

    // The Print button of the first local row.
    QPushButton* firstRowPrint()
    {
        showLibrary();
        clickTree("Local Prints");
        // The folder is listed off the GUI thread.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !library()->isListingFolder(); }, 10000));
        auto* cell = qobject_cast<ButtonUI*>(library()->m_pTableWidget->cellWidget(0, 2));
        return cell ? cell->button() : nullptr;
    }

    // The general frames the printer received since its records were last cleared, without the
    // update-parameter query that may land at any time.
    QList<KivoEmuPrinter::Record> jobFrames() const
    {
        QList<KivoEmuPrinter::Record> frames;
        for (const KivoEmuPrinter::Record& record : printer->records()) {
            if (record.frame.group == 0x12 && record.frame.code != 19)
                frames.append(record);
        }
        return frames;
    }

    QString m_savedType;
    QTemporaryDir local;
    std::shared_ptr<KivoEmuPrinter> printer;
    // Declared in this order so the window (and its bar's watcher) goes before the bus.
    KivoEmuUsbBus bus;
    PrinterTest::FakeUsbBackend backend{bus};
    LibUsbManager usb{&backend};
    ShelfPages pages{&usb};
    libusb_device* plugged = nullptr;
    std::unique_ptr<KivoMainWindow> window;
    KivoPrintProcessWid* panel = nullptr;
};

TEST_F(LibraryMainWindow, LocalJobPrintsOnTheShownPrinterOverUsb)
{
    const int size = 3960 * 2 + 7;
    writeLocalJob(QStringLiteral("my_part.v2.kstl"), size);
    connectPrinter();
    QPushButton* print = firstRowPrint();
    ASSERT_NE(print, nullptr);
    auto press = [print] { QTest::mouseClick(print, Qt::LeftButton); };

    printer->clearRecords();
    {
        SCOPED_TRACE("No control page shown");
        ShelfBox box;
        answerShelfBox(box, "m_pMessageboxBtnYes");
        press();
        EXPECT_TRUE(box.shown);
        EXPECT_EQ(box.text, QStringLiteral("Please select a printer first."));
    }

    showPrinterPage();

    // The resin-tank alert: "Cancel Job" and its close button send nothing.
    for (const char* button : {"m_pMessageboxBtnCancel", "m_pBtnAboutusClose"}) {
        SCOPED_TRACE(button);
        ShelfBox box;
        answerShelfBox(box, button);
        press();
        EXPECT_TRUE(box.shown);
        EXPECT_TRUE(box.text.contains(QStringLiteral("resin tank"))) << box.text.toStdString();
    }
    EXPECT_TRUE(panel->canStartTask()) << "no job was started";

    QSignalSpy ended(panel, &KivoPrintProcessWid::transferEnded);
    ShelfBox box;
    answerShelfBox(box, "About_OK");
    press();
    EXPECT_TRUE(box.shown);
    ASSERT_TRUE(ended.wait(10000));
    EXPECT_EQ(ended.first().at(0).toInt(), 100);
    ASSERT_TRUE(QTest::qWaitFor([&] { return printer->printsStarted() == 1; }, 5000)) << "size and MD5 verified";
    EXPECT_EQ(printer->bytesReceived(), size);
    EXPECT_EQ(printer->piecesReceived(), 3);
    EXPECT_EQ(printer->jobName(), QStringLiteral("my_part.v2")) << "the whole base name";

    // Exactly one job went out: the two refused questions sent nothing before it.
    const QList<KivoEmuPrinter::Record> frames = jobFrames();
    int kinds = 0;
    int announcements = 0;
    int kindAt = -1;
    int announcedAt = -1;
    for (int i = 0; i < frames.size(); ++i) {
        const KivoEmuFrame& frame = frames.at(i).frame;
        if (frame.code == 13) {
            ++kinds;
            kindAt = i;
            ASSERT_FALSE(frame.payload.isEmpty());
            EXPECT_EQ(int(frame.payload.at(0)), 1) << "kind 1";
        }
        if (frame.code == 5) {
            ++announcements;
            announcedAt = i;
        }
    }
    EXPECT_LT(kindAt, announcedAt) << "the job kind before the announcement";
    EXPECT_EQ(kinds, 1);
    EXPECT_EQ(announcements, 1);
}

TEST_F(LibraryMainWindow, PrinterUnpluggedDuringTheResinTankQuestionGetsNothing)
{
    writeLocalJob(QStringLiteral("ring.kstl"), 100);
    connectPrinter();
    showPrinterPage();
    QPushButton* print = firstRowPrint();
    ASSERT_NE(print, nullptr);
    printer->clearRecords();

    ShelfBox question;
    ShelfBox afterwards;
    bool pageGone = false;
    KivoTest::answerNextModal([&](QWidget* box) {
        question.shown = true;
        // The cable goes while the question is open; the user still answers "Continue".
        bus.unplug(plugged);
        pageGone = QTest::qWaitFor([this] { return bar()->getDevicePanel(kShelfSerial) == nullptr; }, 5000);
        answerShelfBox(afterwards, "m_pMessageboxBtnYes");
        if (auto* button = box->findChild<QPushButton*>(QStringLiteral("About_OK")))
            QTest::mouseClick(button, Qt::LeftButton);
    });
    QTest::mouseClick(print, Qt::LeftButton);
    ASSERT_TRUE(question.shown);
    ASSERT_TRUE(pageGone) << "the bar dropped the printer's page";
    ASSERT_TRUE(QTest::qWaitFor([&] { return afterwards.shown; }, 5000));
    EXPECT_EQ(afterwards.text, QStringLiteral("Please select a printer first."));
    for (const KivoEmuPrinter::Record& record : jobFrames())
        EXPECT_NE(record.frame.code, 5) << "no job announced";
    EXPECT_EQ(printer->piecesReceived(), 0);
}

TEST_F(LibraryMainWindow, ChosenPrinterOfAnotherTypeIsNamedAndGetsNothing)
{
    writeLocalJob(QStringLiteral("ring.kstl"), 100);
    connectPrinter();
    showPrinterPage();
    // The current type changes while the "MORVO 2" page stays shown.
    KivoPrinterTypeMgr::getInstance()->updatePrinterType(KivoPrinterType::MORVO);
    QPushButton* print = firstRowPrint();
    ASSERT_NE(print, nullptr);
    ASSERT_EQ(bar()->chosenSerialNumber(), kShelfSerial) << "the page closed by the switch is still the chosen one";
    printer->clearRecords();

    ShelfBox box;
    answerShelfBox(box, "m_pMessageboxBtnYes");
    QTest::mouseClick(print, Qt::LeftButton);
    ASSERT_TRUE(box.shown);
    EXPECT_EQ(box.text, QStringLiteral("The selected printer is MORVO 2,but the selected type is MORVO"));
    for (const KivoEmuPrinter::Record& record : jobFrames())
        EXPECT_NE(record.frame.code, 5) << "no job announced";
    EXPECT_TRUE(panel->canStartTask());
}

// The printer page floats over the pages beside the bar: turning to another page closes it, and
// the library still prints on the printer whose page the switch closed, opening that page again.
TEST_F(LibraryMainWindow, PageSwitchClosesThePrinterPageAndTheLibraryStillPrintsOnIt)
{
    writeLocalJob(QStringLiteral("ring.kstl"), 100);
    connectPrinter();
    showPrinterPage();
    QPushButton* print = firstRowPrint();
    ASSERT_NE(print, nullptr);
    EXPECT_FALSE(panel->isVisible()) << "the printer page does not stay over the library table";
    printer->clearRecords();

    QSignalSpy ended(panel, &KivoPrintProcessWid::transferEnded);
    ShelfBox box;
    answerShelfBox(box, "About_OK");
    QTest::mouseClick(print, Qt::LeftButton);
    ASSERT_TRUE(box.shown);
    EXPECT_TRUE(box.text.contains(QStringLiteral("resin tank"))) << box.text.toStdString();
    ASSERT_TRUE(ended.wait(10000)) << "the job went to the printer whose page the switch closed";
    EXPECT_EQ(ended.first().at(0).toInt(), 100);
    ASSERT_TRUE(QTest::qWaitFor([&] { return printer->printsStarted() == 1; }, 5000));
    EXPECT_EQ(printer->jobName(), QStringLiteral("ring"));
    EXPECT_TRUE(panel->isVisible()) << "the page of the started job is shown";

    // A page the user closed by its button chooses no printer any more.
    bar()->getPrinterButtons().value(kShelfSerial)->click();
    ASSERT_FALSE(panel->isVisible());
    ShelfBox none;
    answerShelfBox(none, "m_pMessageboxBtnYes");
    QTest::mouseClick(print, Qt::LeftButton);
    EXPECT_EQ(none.text, QStringLiteral("Please select a printer first."));
}

// Back in the work area in the slice mode, a printer page opened over the library does not cover
// the layer slider.
TEST_F(LibraryMainWindow, PrinterPageOpenedOverTheLibraryLeavesTheLayerSliderFree)
{
    connectPrinter();
    // The slice mode as its tool button sets it (the button waits for a model on the plate).
    workArea()->onChangeOperationMode(7);
    QWidget* slider = workArea()->colorSlider();
    ASSERT_TRUE(slider->isVisible()) << "the slice mode shows the layer slider";
    showLibrary();
    showPrinterPage();
    QTest::mouseClick(window->getTitleWidget()->pageButton(2), Qt::LeftButton);
    ASSERT_TRUE(workArea()->isVisible());
    ASSERT_TRUE(slider->isVisible());
    const QRect sliderRect(slider->mapToGlobal(QPoint()), slider->size());
    for (KivoPrintProcessWid* page : bar()->getPrinterPanels()) {
        if (!page->isVisible())
            continue;
        EXPECT_FALSE(QRect(page->mapToGlobal(QPoint()), page->size()).intersects(sliderRect))
            << "a shown printer page covers the layer slider";
    }
}

TEST_F(LibraryMainWindow, DoubleClickedExamplePutsItsModelOnThePlate)
{
    // A started application handles file messages.
    window->setExecuteFlag(1);
    showLibrary();
    clickTree("Natural Peel Mode");
    QTableWidget* table = library()->m_exampleTableWidget;
    const int examples = library()->exampleItems().size();
    ASSERT_GT(examples, 1);
    KivoModelInstanceManager* registry = workArea()->getModelInstanceManager();
    for (int row = 0; row < examples; ++row) {
        // The list is on the library page: back to it after the previous open.
        if (!library()->isVisible())
            showLibrary();
        QTableWidgetItem* name = table->item(row, 1);
        ASSERT_NE(name, nullptr);
        const QString path = name->data(Qt::WhatsThisRole).toString();
        SCOPED_TRACE(path.toStdString());
        table->scrollToItem(name);
        QSignalSpy doubleClicked(table, &QTableWidget::cellDoubleClicked);
        const QPoint at = table->visualItemRect(name).center();
        ASSERT_TRUE(table->viewport()->rect().contains(at));
        // A real double click: the first press selects the row, the second one is the double click.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        ASSERT_EQ(doubleClicked.size(), 1);
        EXPECT_TRUE(workArea()->isVisible()) << "the work area is shown";
        // The previous example is cleared, not added to.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return registry->getSceneName() == path && registry->getAllInstances().size() == 1; }, 30000))
            << "the project's one model on the plate; models: " << registry->getAllInstances().size();
        ASSERT_TRUE(QTest::qWaitFor([&] { return workArea()->button(QStringLiteral("ToolOpen"))->isEnabled(); }, 30000))
            << "the load has ended";
        ASSERT_EQ(registry->getAllInstances().size(), 1);
        // Examples are stored with their centre at the plate's height; they open resting on it.
        EXPECT_NEAR(registry->getAllInstances().first()->getBoundingBox().min.z(), 0.0f, 0.01f);
        EXPECT_TRUE(workArea()->volumeReport().isEmpty()) << workArea()->volumeReport().toStdString();
    }
}

} // namespace
