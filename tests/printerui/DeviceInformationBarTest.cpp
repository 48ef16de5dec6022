// The printer list bar: printers arriving over the scripted USB bus and from discovery answers,
// button paging, selection, the job hand-over to pages of the sliced type, print requests that
// press Start on an idle page, LAN-scan pruning and untrusted discovery answers.
#include "FakeUsbBackend.h"
#include "KivoModalAnswerer.h"
#include "KivoScopedPrompts.h"
#include "PrintLogTestSupport.h"
#include "PrintPageProbe.h"

#include "KivoButton.h"
#include "KivoCircleWid.h"
#include "KivoDeviceInformationBar.h"
#include "KivoEmuUsbBus.h"
#include "KivoPrintProcessWid.h"
#include "KivoPrinterBtn.h"
#include "KivoPrinterEmulator.h"
#include "KivoPrinterFinder.h"
#include "KivoPrinterSession.h"
#include "KivoUtils.h"
#include "LibUsbManager.h"
#include "PrinterWidgetForm.h"
#include "USBDevice.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <functional>

using KivoTest::probe;

using PrinterTest::FakeUsbBackend;

namespace {

const QString kBarSerial = QStringLiteral("KV0450EMU000000000051");
// The type that most tests slice for or select. kBarOtherType is the mismatch against which type
// filtering is checked.
const QString kBarType = QStringLiteral("MORVO 2");
const QString kBarOtherType = QStringLiteral("MORVO PLUS");

// The name has to match the object name of an existing label. findChild returns null for an
// unknown name and the result is dereferenced at once, so a renamed label ends the run instead of
// failing one check.
QString barLabel(const KivoDeviceInformationBar& bar, const char* name)
{
    return bar.findChild<QLabel*>(QString::fromLatin1(name))->text();
}

QPushButton* barButton(const KivoDeviceInformationBar& bar, const char* name)
{
    return bar.findChild<QPushButton*>(QString::fromLatin1(name));
}

// Delivers a resize event by hand without changing the widget's own geometry, so bar.size() stays
// as it was. The bar has to take the new height from the event, which lets a test step through
// exact heights without a window system or a layout.
void barResize(KivoDeviceInformationBar& bar, int height)
{
    QResizeEvent event(QSize(50, height), bar.size());
    QApplication::sendEvent(&bar, &event);
}

// Answers the next box and keeps the texts of its labels.
void barAnswerBox(QString* text)
{
    // Has to be called before the action that opens the box, because a modal box blocks its caller
    // until it is closed. The string behind the pointer has to outlive that action.
    KivoTest::answerNextModal([text](QWidget* box) {
        // The label texts are joined without a separator and in child order, so callers search the
        // result with contains() rather than compare it as a whole.
        for (QLabel* label : box->findChildren<QLabel*>())
            *text += label->text();
        // The cast is unchecked: the next modal widget has to be a QDialog. Rejecting it ends the
        // nested event loop, so the call under test can return.
        static_cast<QDialog*>(box)->reject();
    });
}

QString barPrinterName(const KivoPrintProcessWid* page)
{
    return probe(page)->form()->printerAlias_edit->text();
}

} // namespace

// A string that has no mapping comes back unchanged, the empty one included. "morvo-h3 rev2" shows
// that text after the model name does not stop the match, and "Morvo-plus" that a capital letter
// does.
TEST(DeviceBar, ProductStringsGiveTheirModel)
{
    const struct
    {
        const char* product;
        const char* model;
    } cases[] = {
        {"morvo-h3", "MORVO"},
        {"morvo-h3 rev2", "MORVO"},
        {"morvo-plus", "MORVO PLUS"}, // through "MORVO+"
        {"MORVO+", "MORVO PLUS"},
        {"MORVO DJ", "MORVO DO2"},
        {"MORVO DO2", "MORVO DO2"},
        {"MORVO 2", "MORVO 2"},
        {"Morvo-plus", "Morvo-plus"}, // case-sensitive
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KivoDeviceInformationBar::getDeviceType(QString::fromLatin1(c.product)), QString::fromLatin1(c.model))
            << c.product;
    }
}

TEST(DeviceBar, FormAndButtonStyles)
{
    KivoDeviceInformationBar bar;
    EXPECT_EQ(bar.width(), 50);
    EXPECT_EQ(barLabel(bar, "PrinterPage"), QStringLiteral("1/1"));
    EXPECT_FALSE(barButton(bar, "printerPrevious")->isEnabled());
    EXPECT_FALSE(barButton(bar, "printerNext")->isEnabled());
    EXPECT_EQ(barButton(bar, "MenuWifi")->toolTip(), QStringLiteral("List LAN Printers"));
    EXPECT_EQ(bar.palette().color(QPalette::Active, QPalette::Window), QColor(64, 64, 64));

    // Before the printer names itself, the print name and the button's tool tip are the whole
    // serial number.
    bar.addDevice(QStringLiteral("AB123"), kBarType, 32);
    // value() gives a null pointer for an unknown serial number and qobject_cast passes null
    // through, so the assertion below catches both a missing button and one of another class
    // before it is used.
    auto* button = qobject_cast<KivoPrinterBtn*>(bar.getPrinterButtons().value(QStringLiteral("AB123")));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->objectName(), QStringLiteral("printerBtn"));
    EXPECT_EQ(button->btnName(), QStringLiteral("AB123"));
    EXPECT_EQ(button->size(), QSize(32, 32));
    EXPECT_TRUE(button->isCheckable());
    EXPECT_EQ(button->toolTip(), QStringLiteral("AB123"));
    EXPECT_EQ(barPrinterName(bar.getDevicePanel(QStringLiteral("AB123"))), QStringLiteral("AB123"));
    // A printer added by addDevice() without a USB device starts in the network style. The USB
    // sheet is only loaded further down, to prove that the resource exists and names its own
    // image.
    EXPECT_EQ(button->styleSheet(), KivoUtils::loadStyleSheet(QStringLiteral(":/qss/wifi_button.qss")));
    EXPECT_TRUE(button->styleSheet().contains(QStringLiteral(":/image/wifi_mode.png")));
    EXPECT_TRUE(
        KivoUtils::loadStyleSheet(QStringLiteral(":/qss/usb_button.qss")).contains(QStringLiteral("usb_mode.png")));

    // Repeats the name check with a 21-character serial number after the 5-character one, so a
    // print name cut to some length would show here.
    bar.addDevice(kBarSerial, kBarType, 32);
    EXPECT_EQ(barPrinterName(bar.getDevicePanel(kBarSerial)), kBarSerial);
}

// The bar is given no height at first and still puts 15 buttons on a page, so 16 printers make two
// pages. Buttons of the shown page are children of the bar, while those of other pages have no
// parent. The parent checks below rely on this.
TEST(DeviceBar, ButtonsArePagedByHeight)
{
    KivoDeviceInformationBar bar;
    for (int i = 0; i < 16; ++i)
        bar.addDevice(QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0')), kBarType, 32);
    QPushButton* previous = barButton(bar, "printerPrevious");
    QPushButton* next = barButton(bar, "printerNext");
    // The pointer is kept because the button leaves the list further down and is then put back.
    // delDeviceBtn() takes it out of the paging but does not delete it.
    QPushButton* sixteenth = bar.buttonList().at(15);
    EXPECT_EQ(barLabel(bar, "PrinterPage"), QStringLiteral("1/2"));
    EXPECT_FALSE(previous->isEnabled());
    EXPECT_TRUE(next->isEnabled());
    EXPECT_EQ(sixteenth->parentWidget(), nullptr) << "the 16th button waits for the next page";
    EXPECT_EQ(bar.buttonList().at(14)->parentWidget(), &bar);

    next->click();
    EXPECT_EQ(barLabel(bar, "PrinterPage"), QStringLiteral("2/2"));
    EXPECT_EQ(sixteenth->parentWidget(), &bar);
    EXPECT_EQ(bar.buttonList().at(0)->parentWidget(), nullptr);
    EXPECT_TRUE(previous->isEnabled());
    EXPECT_FALSE(next->isEnabled());

    // Removing the only button of the shown page 2 goes back to page 1.
    bar.delDeviceBtn(sixteenth);
    // 15 buttons remain, which is exactly one full page, so the page count drops to 1 and the
    // current page has to follow it.
    EXPECT_EQ(barLabel(bar, "PrinterPage"), QStringLiteral("1/1"));
    EXPECT_EQ(bar.buttonList().at(0)->parentWidget(), &bar);
    bar.addDeviceBtn(sixteenth); // back at the end of the list, off the shown page
    EXPECT_EQ(barLabel(bar, "PrinterPage"), QStringLiteral("1/2"));

    // The expected values fit (height - 140) / 34, rounded down, with a minimum of 1. Height 207
    // gives 67 / 34 = 1, 208 gives 68 / 34 = 2, 242 gives 102 / 34 = 3 and 650 gives 510 / 34 =
    // 15. The label rounds up: 16 buttons at 3 per page need 6 pages. The pairs 207/208 and
    // 241/242 sit on either side of a step.
    const struct
    {
        int height;
        unsigned int perPage;
        const char* label;
    } heights[] = {
        {207, 1, "1/16"}, {208, 2, "1/8"}, {241, 2, "1/8"}, {242, 3, "1/6"}, {650, 15, "1/2"}, {100, 1, "1/16"},
    };
    for (const auto& h : heights) {
        barResize(bar, h.height);
        EXPECT_EQ(bar.buttonsPerPage(), h.perPage) << "height " << h.height;
        EXPECT_EQ(barLabel(bar, "PrinterPage"), QString::fromLatin1(h.label)) << "height " << h.height;
    }
    // On the last page, shrinking the pages' count keeps the current page in range.
    barResize(bar, 650);
    // The next click works from page 1 of 2, so the bar stands on page 2 when the height changes.
    // With 6 pages it stays on page 2, and going back to 2 pages still leaves that number valid.
    next->click();
    barResize(bar, 242);
    EXPECT_EQ(barLabel(bar, "PrinterPage"), QStringLiteral("2/6"));
    barResize(bar, 650);
    EXPECT_EQ(barLabel(bar, "PrinterPage"), QStringLiteral("2/2"));
    barResize(bar, 100);
    // Counts parents rather than reading the label, so buttons of a former page that were left
    // attached to the bar would be found.
    int shown = 0;
    for (QPushButton* button : bar.buttonList())
        shown += button->parentWidget() == &bar ? 1 : 0;
    EXPECT_EQ(shown, 1) << "one button per page below 208 pixels";
}

TEST(DeviceBar, OnePageShownAtATime)
{
    QWidget display;
    display.resize(1000, 700);
    // The display widget is the parent and therefore deletes the bar. The local pointer stays
    // valid until the end of the test.
    auto* bar = new KivoDeviceInformationBar(&display);
    // Sets the current type before the spy below exists. A1 is of this type and B2 is not, which
    // is why the two clicks together give a single changeDeviceType.
    bar->updateType(kBarType);
    bar->addDevice(QStringLiteral("A1"), kBarType, 32);
    bar->addDevice(QStringLiteral("B2"), kBarOtherType, 32);
    KivoPrintProcessWid* a = bar->getDevicePanel(QStringLiteral("A1"));
    KivoPrintProcessWid* b = bar->getDevicePanel(QStringLiteral("B2"));
    EXPECT_EQ(a->parentWidget(), &display) << "pages belong to the display widget";
    EXPECT_EQ(a->pos(), QPoint(1000 - 48 - a->width(), 40)) << "placed as it is made";
    // Qt delivers the pending resize event when the widget is first shown, and that event places
    // the page again: its offset from the right edge goes from 48 to 50 pixels, the bar's fixed
    // width.
    display.show();
    EXPECT_EQ(a->pos(), QPoint(1000 - 50 - a->width(), 40)) << "re-placed with the bar's size";
    QPushButton* buttonA = bar->getPrinterButtons().value(QStringLiteral("A1"));
    QPushButton* buttonB = bar->getPrinterButtons().value(QStringLiteral("B2"));
    auto* printerA = qobject_cast<KivoPrinterBtn*>(buttonA);

    QSignalSpy typeChanged(bar, &KivoDeviceInformationBar::changeDeviceType);
    buttonA->click();
    EXPECT_TRUE(a->isVisible());
    EXPECT_EQ(bar->selectedSerialNumber(), QStringLiteral("A1"));
    EXPECT_EQ(printerA->currentColor(), KivoPrinterBtn::highlightColor());
    // One click has to do the whole switch: close A's page, uncheck its button, restore its colour
    // and open B's page. The buttons are checkable, so an old check left standing would turn A's
    // next click into an uncheck.
    buttonB->click();
    EXPECT_FALSE(a->isVisible());
    EXPECT_FALSE(buttonA->isChecked());
    EXPECT_EQ(printerA->currentColor(), KivoPrinterBtn::normalColor());
    EXPECT_TRUE(b->isVisible());
    ASSERT_EQ(typeChanged.size(), 1) << "only a printer of another type switches the type";
    EXPECT_EQ(typeChanged.at(0).at(0).toString(), kBarOtherType);

    // Hiding the bar hides the page but keeps the selection and the check.
    bar->hide();
    EXPECT_FALSE(b->isVisible());
    EXPECT_TRUE(buttonB->isChecked());
    EXPECT_EQ(bar->selectedSerialNumber(), QStringLiteral("B2"));
    bar->show();
    EXPECT_FALSE(b->isVisible()) << "the page does not come back by itself";

    // Hiding the bar left the button checked, so the first click only clears the check. It takes
    // the second one to select the printer again and show its page.
    buttonB->click(); // checked → unchecked
    buttonB->click();
    EXPECT_TRUE(b->isVisible());
    // Choosing the other type closes the page of this one; every button stays.
    bar->hideUnselectedPrinterView(kBarType);
    EXPECT_FALSE(b->isVisible());
    EXPECT_FALSE(buttonB->isChecked());
    EXPECT_TRUE(bar->selectedSerialNumber().isEmpty());
    EXPECT_EQ(bar->buttonList().size(), 2);
    // Turning to another tool of the work area closes the shown page the same way.
    buttonA->click();
    ASSERT_TRUE(a->isVisible());
    bar->closeShownPage();
    EXPECT_FALSE(a->isVisible());
    EXPECT_FALSE(buttonA->isChecked());
    EXPECT_TRUE(bar->selectedSerialNumber().isEmpty());

    // Pages follow the display widget's right edge, ending where the bar begins.
    display.resize(900, 700);
    // The display has no layout that would resize the bar, so the event is sent by hand. A's page
    // is closed at this point and still has to move, or it would open at the old place next time.
    barResize(*bar, 650);
    EXPECT_EQ(a->pos(), QPoint(900 - 50 - a->width(), 40));
}

TEST(DeviceBar, JobGoesOnlyToPagesOfItsType)
{
    KivoDeviceInformationBar bar;
    bar.addDevice(QStringLiteral("A1"), kBarType, 32);
    bar.addDevice(QStringLiteral("B2"), kBarOtherType, 32);
    // Gives the page of the other type an earlier job. When a job for kBarType arrives, this path
    // has to be cleared and not merely left alone, or the printer would keep offering a file that
    // is no longer the current one.
    bar.getDevicePanel(QStringLiteral("B2"))->setSliceFilePath(QStringLiteral("/old.kcode"));
    bar.onSliceFileNameChanged(QStringLiteral("/jobs/a.kcode"), kBarType);
    EXPECT_EQ(bar.getDevicePanel(QStringLiteral("A1"))->getSliceFilePath(), QStringLiteral("/jobs/a.kcode"));
    EXPECT_TRUE(bar.getDevicePanel(QStringLiteral("B2"))->getSliceFilePath().isEmpty());

    // Printers met later: only one of the sliced type gets the job.
    bar.addDevice(QStringLiteral("C3"), kBarOtherType, 32);
    // The outer braces build the list of answers and the inner ones a single answer: address,
    // serial number and type. Together with C3 above, this covers both ways in which a printer can
    // join after the job was made.
    bar.onPrinterDetected({{QHostAddress(QStringLiteral("127.0.0.1")), QStringLiteral("D4"), kBarOtherType}});
    bar.onPrinterDetected({{QHostAddress(QStringLiteral("127.0.0.1")), QStringLiteral("E5"), kBarType}});
    EXPECT_TRUE(bar.getDevicePanel(QStringLiteral("C3"))->getSliceFilePath().isEmpty());
    EXPECT_TRUE(bar.getDevicePanel(QStringLiteral("D4"))->getSliceFilePath().isEmpty());
    EXPECT_EQ(bar.getDevicePanel(QStringLiteral("E5"))->getSliceFilePath(), QStringLiteral("/jobs/a.kcode"));
    // Picks out both printers of the type, A1 from before the job and E5 from after it, in
    // serial-number order.
    EXPECT_EQ(bar.getCurrentTypePrinter(kBarType).keys(), (QStringList{"A1", "E5"}));
}

// The work area names the job file by path and type just before it hands over the whole job:
// naming the held job keeps its facts, naming another file holds one known by path and type only.
TEST(DeviceBar, NamingTheHeldJobKeepsItsFacts)
{
    KivoDeviceInformationBar bar;
    bar.addDevice(QStringLiteral("A1"), kBarType, 32);
    KivoSliceResult job;
    job.filePath = QStringLiteral("/jobs/a.kcode");
    job.format = KivoSliceResult::Format::Package;
    job.printerType = kBarType;
    job.volume = 4.5f;
    job.layerCount = 120;
    // Hands over the complete job first, so that the naming below has facts to lose. The same path
    // and type have to leave the volume of 4.5 and the 120 layers in place.
    bar.onSliceJobMade(job);
    bar.onSliceFileNameChanged(job.filePath, kBarType);
    EXPECT_FLOAT_EQ(bar.sliceJob().volume, 4.5f) << "the same job, named again";
    EXPECT_EQ(bar.sliceJob().layerCount, 120);
    bar.onSliceFileNameChanged(QStringLiteral("/jobs/b.kcode"), kBarType);
    EXPECT_EQ(bar.sliceJob().filePath, QStringLiteral("/jobs/b.kcode"));
    // A new path starts from an empty job, so the volume falls back to 0 instead of carrying over
    // the 4.5 of a.kcode. The page gets the new path as well.
    EXPECT_FLOAT_EQ(bar.sliceJob().volume, 0.0f) << "another file's facts are not the held job's";
    EXPECT_EQ(bar.getDevicePanel(QStringLiteral("A1"))->getSliceFilePath(), QStringLiteral("/jobs/b.kcode"));
}

TEST(DeviceBar, PrintOnAPrinterOfAnotherTypeAsksForASliceOfItsType)
{
    KivoDeviceInformationBar bar;
    bar.addDevice(QStringLiteral("A1"), kBarType, 32);
    bar.addDevice(QStringLiteral("B2"), kBarOtherType, 32);
    // The name only labels a failed check. The serial number picks the page to press, and the
    // expected text is looked up within the joined label texts.
    struct Case
    {
        const char* name;
        const char* serial;
        QString expected;
    };
    const Case beforeAnySlice{"no job yet", "B2", QStringLiteral("Slice not found. Please slice a model first.")};
    const Case otherType{"a job of another type", "B2",
                         QStringLiteral("The scene was sliced for MORVO 2. Please slice it again for MORVO PLUS to "
                                        "print on this printer.")};
    // The answer is set up before Start is pressed, since onStartBtnClicked() returns only after
    // the box has closed. The text is local to each press, so one case cannot pass on the words of
    // the one before.
    const auto press = [&bar](const Case& c) {
        QString text;
        barAnswerBox(&text);
        bar.getDevicePanel(QString::fromLatin1(c.serial))->onStartBtnClicked();
        EXPECT_TRUE(text.contains(c.expected)) << c.name << ": " << text.toStdString();
    };
    // The order matters: the first press needs a bar that holds no job. The same printer then
    // gives the other message once a job of type MORVO 2 exists.
    press(beforeAnySlice);
    bar.onSliceFileNameChanged(QStringLiteral("/jobs/a.kcode"), kBarType);
    press(otherType);
    // A printer met after the job was made hears of it too.
    bar.onPrinterDetected({{QHostAddress(QStringLiteral("127.0.0.1")), QStringLiteral("C3"), kBarOtherType}});
    press({"a printer met later", "C3", otherType.expected});
}

TEST(DeviceBar, TheBarLendsEachPageItsSessionAndTakesBothWithIt)
{
    // Declared as a separate widget that outlives the bar. If the display went first, its
    // destructor would delete the page as its child and the test would prove nothing about the
    // bar.
    QWidget display;
    auto* bar = new KivoDeviceInformationBar(&display);
    for (int i = 0; i < 17; ++i) // one button off the shown page, without a parent
        bar->addDevice(QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0')), kBarType, 32);
    // QPointer turns null when its object is deleted, so the checks after the delete read no freed
    // memory. This button has no parent, which means that Qt's ownership tree would not delete it
    // and the bar has to.
    QPointer<QPushButton> offPage = bar->buttonList().last();
    ASSERT_EQ(offPage->parentWidget(), nullptr);
    QPointer<KivoPrintProcessWid> page = bar->getDevicePanel(QStringLiteral("P00"));
    // The page is a child of the display but its session is a child of the bar. Deleting the bar
    // alone would leave a page that still refers to a deleted session, so the bar has to take its
    // pages along.
    QPointer<KivoPrinterSession> session = page->session();
    EXPECT_EQ(session->parent(), bar) << "the bar owns the session";
    EXPECT_EQ(page->parentWidget(), &display);
    EXPECT_NE(bar->getDevicePanel(QStringLiteral("P01"))->session(), session.data()) << "one session a printer";
    delete bar;
    EXPECT_TRUE(offPage.isNull()) << "the bar releases the buttons it keeps";
    EXPECT_TRUE(page.isNull()) << "a page goes with the bar that lent it its session";
    EXPECT_TRUE(session.isNull());
}

TEST(DeviceBar, TheSearchButtonShowsTheSearchAndSaysWhenNoPrinterWasFound)
{
    // The discovery request goes to a loopback port nobody answers on, and the window is short.
    QUdpSocket silent;
    // Port 0 lets the system choose a free port. The bind has to come before the settings below,
    // which read the chosen number through localPort().
    ASSERT_TRUE(silent.bind(QHostAddress::LocalHost, 0));
    const PrinterTest::LoopbackSettings loopback(1, silent.localPort(), QHostAddress::LocalHost);
    QSettings().setValue(QStringLiteral("Printer/discoveryWindowMs"), 50);
    KivoTest::ScopedPrompts prompts;
    QWidget display;
    KivoDeviceInformationBar bar(&display);
    bar.updateType(kBarType);
    QPushButton* find = barButton(bar, "MenuWifi");
    // Created before the click so that the end of the first search is not missed. Each wait()
    // below returns on the next searchEnded, which pairs it with the search started just above it.
    QSignalSpy ended(bar.printerFinder(), &KivoPrinterFinder::searchEnded);
    find->click();
    EXPECT_FALSE(find->isEnabled()) << "the search shows while it runs";
    ASSERT_TRUE(ended.wait(5000));
    EXPECT_EQ(prompts->texts(QStringLiteral("warning")),
              QStringList{QStringLiteral("No %1 found, please connect your printer via usb or LAN.").arg(kBarType)});
    EXPECT_TRUE(find->isEnabled());

    // With a printer in the bar and none new, the search says so; a search the bar starts for a
    // one-click print says nothing.
    bar.addDevice(kBarSerial, kBarType, 32);
    // An address known keeps the printer through the search's pruning.
    bar.getDevicePanel(kBarSerial)->initWifiDevice(QHostAddress(QStringLiteral("127.0.0.9")));
    find->click();
    ASSERT_TRUE(ended.wait(5000));
    EXPECT_EQ(
        prompts->texts(QStringLiteral("info")),
        QStringList{QStringLiteral("No new %1 found. The list already shows every printer found.").arg(kBarType)});
    // Starts the search without the button, first with a printer in the bar and then, after
    // removeAllDevices(), with none. That covers both situations in which the button's search gave
    // a message.
    bar.onFindPrinters();
    ASSERT_TRUE(ended.wait(5000));
    bar.removeAllDevices();
    bar.onFindPrinters();
    ASSERT_TRUE(ended.wait(5000));
    // The prompts add up over all four searches, so a count of 1 each means that the two searches
    // from onFindPrinters() added nothing.
    EXPECT_EQ(prompts->count(QStringLiteral("warning")), 1);
    EXPECT_EQ(prompts->count(QStringLiteral("info")), 1);
}

// Print requests: which page's Start is pressed, or which warning shows.
class DeviceBarPrint : public testing::Test
{
protected:
    void SetUp() override
    {
        display.resize(1000, 700);
        bar = new KivoDeviceInformationBar(&display);
        bar->updateType(kBarType);
        // A child widget counts as visible only when its parent is shown too. Without this, the
        // isVisible() checks on the pages would be false whatever the bar did.
        display.show();
    }

    // A printer whose page holds a job file that can be read.
    KivoPrintProcessWid* add(const QString& sn, const QString& type, int status)
    {
        bar->addDevice(sn, type, status);
        KivoPrintProcessWid* page = bar->getDevicePanel(sn);
        const QString path = m_jobs.filePath(sn + QStringLiteral(".kcode"));
        QFile job(path);
        // ASSERT_TRUE cannot be used in a function that returns a value, because it expands to a
        // plain return. A failure here is recorded and the helper goes on.
        EXPECT_TRUE(job.open(QIODevice::WriteOnly));
        // The write may still be buffered at this point. The QFile closes and flushes when the
        // helper returns, which is before a test can request a print.
        job.write("job");
        page->setSliceFilePath(path);
        return page;
    }

    // Runs a request whose Start opens the resin-tank check, and names the page shown under it.
    QString requestThroughCheck(bool goOn)
    {
        QString shown;
        // Runs while onStartPrint() below is still waiting inside the check, which is the moment
        // to see which page was opened for it. The reference to the local string is good because
        // that call does not return before the check closes.
        KivoTest::answerNextModal([this, goOn, &shown](QWidget* modal) {
            EXPECT_STREQ(modal->metaObject()->className(), "KivoAlertClearDialog");
            for (auto it = bar->getPrinterPanels().cbegin(); it != bar->getPrinterPanels().cend(); ++it)
                if (it.value()->isVisible())
                    shown += it.key();
            // Either button closes the check. Confirming lets the start go on, while cancelling is
            // enough for tests that only ask which page was chosen.
            modal->findChild<QPushButton*>(goOn ? QStringLiteral("About_OK") : QStringLiteral("m_pMessageboxBtnCancel"))
                ->click();
        });
        bar->onStartPrint(0);
        return shown;
    }

    QString requestWarning()
    {
        QString text;
        // Set up first, because onStartPrint() blocks in the warning until it has been answered.
        barAnswerBox(&text);
        bar->onStartPrint(1);
        return text;
    }

    // A start reports a usage event: to the stand-in.
    PrintLogTest::Service service;
    QTemporaryDir m_jobs;
    QWidget display;
    KivoDeviceInformationBar* bar = nullptr;
};

TEST_F(DeviceBarPrint, WarnsWithoutAPrinterOrAnIdleOne)
{
    // The bar holds no printer at all here. As soon as it holds one, even of another type, the
    // wording changes from "found" to "idle".
    EXPECT_TRUE(
        requestWarning().contains(QStringLiteral("No MORVO 2 found, please connect your printer via usb or LAN.")));
    add(QStringLiteral("A1"), kBarOtherType, 32);
    EXPECT_TRUE(requestWarning().contains(QStringLiteral("No idle MORVO 2 found."))) << "printers of other types only";
    add(QStringLiteral("B2"), kBarType, 31);
    add(QStringLiteral("C3"), kBarType, 10);
    EXPECT_TRUE(requestWarning().contains(QStringLiteral("No idle MORVO 2 found."))) << "printing and paused";
    // A refused request must leave no page open, although it looked at all of them.
    for (KivoPrintProcessWid* page : bar->getPrinterPanels())
        EXPECT_FALSE(page->isVisible());
}

TEST_F(DeviceBarPrint, OpenIdlePageComesFirst)
{
    KivoPrintProcessWid* a = add(QStringLiteral("A1"), kBarType, 32);
    KivoPrintProcessWid* b = add(QStringLiteral("B2"), kBarType, 32);
    // Opens the later of two equally idle printers. Serial-number order alone would choose A1, so
    // a result of B2 shows that the open page is preferred.
    bar->getPrinterButtons().value(QStringLiteral("B2"))->click();
    // sendGeneralCommand is overloaded, so QOverload has to name the version with two integers.
    // Both sessions are watched to show that the command goes to one printer and not to the other.
    QSignalSpy announcedA(probe(a)->session(), QOverload<int, int>::of(&KivoPrinterSession::sendGeneralCommand));
    QSignalSpy announcedB(probe(b)->session(), QOverload<int, int>::of(&KivoPrinterSession::sendGeneralCommand));
    EXPECT_EQ(requestThroughCheck(true), QStringLiteral("B2"));
    ASSERT_EQ(announcedB.size(), 1) << "Start on the open page, through the check";
    EXPECT_EQ(announcedB.first().at(0).toInt(), 5);
    EXPECT_TRUE(announcedA.isEmpty());
}

TEST_F(DeviceBarPrint, SecondPassTakesTheFirstReadyPageAndShowsIt)
{
    // Nobody open and idle: the first page in serial-number order that is 5 or 32.
    add(QStringLiteral("A1"), kBarType, 31);
    add(QStringLiteral("B2"), kBarType, 5);
    add(QStringLiteral("C3"), kBarType, 32);
    EXPECT_EQ(requestThroughCheck(false), QStringLiteral("B2"));
    EXPECT_TRUE(bar->getPrinterButtons().value(QStringLiteral("B2"))->isChecked());
    EXPECT_EQ(bar->selectedSerialNumber(), QStringLiteral("B2"));

    // An open page in state 5 is no first-pass candidate, but the first ready page of the second.
    bar->getPrinterButtons().value(QStringLiteral("A1"))->click();
    // Changes the state after the click, while A1 is the open page. B2 and C3 are still ready, so
    // A1 wins by coming first.
    bar->getDevicePanel(QStringLiteral("A1"))->session()->takeKnownStatus(5);
    EXPECT_EQ(requestThroughCheck(false), QStringLiteral("A1"));
}

// Printers over the scripted USB bus and discovery answers.
class DeviceBarLinks : public testing::Test
{
protected:
    void SetUp() override
    {
        manager = std::make_unique<LibUsbManager>(&m_backend);
        bar = std::make_unique<KivoDeviceInformationBar>();
        // The bar needs its manager before initUSB(), and the manager has to exist before the bar
        // is given the plain pointer to it.
        bar->setUsbManager(manager.get());
        bar->initUSB();
        // Searches go to a loopback socket that only swallows them.
        ASSERT_TRUE(m_sink.bind(QHostAddress(QStringLiteral("127.0.0.1")), 0));
        m_settings = std::make_unique<PrinterTest::LoopbackSettings>(1, m_sink.localPort(),
                                                                     QHostAddress(QStringLiteral("127.0.0.1")));
    }

    void TearDown() override
    {
        // The bar goes first because it holds a plain pointer to the manager. Doing this here also
        // ends both while the loopback settings still apply: members are destroyed in reverse
        // order, so m_settings would otherwise go before them.
        bar.reset();
        manager.reset();
    }

    libusb_device* plug(const QString& sn)
    {
        // The spy exists before the printer is plugged in, so a signal sent during plug() is
        // counted.
        QSignalSpy attached(manager.get(), &LibUsbManager::deviceAttached);
        libusb_device* device = m_bus.plug(sn, kBarType, std::make_shared<KivoEmuPrinter>(sn));
        // wait() sees only signals that arrive after it starts. Without the count check, a signal
        // that had already come would cost the full 5 seconds and then fail.
        EXPECT_TRUE(attached.count() > 0 || attached.wait(5000));
        // Returns at once if discovery has already made a page for this serial number. A test that
        // needs the USB link itself therefore has to wait for getConnecttype() as well.
        EXPECT_TRUE(QTest::qWaitFor([&] { return bar->getDevicePanel(sn) != nullptr; }, 5000));
        return device;
    }

    void detect(const QString& sn, const QString& type = kBarType,
                const QHostAddress& address = QHostAddress(QStringLiteral("127.0.0.1")))
    {
        bar->onPrinterDetected({{address, sn, type}});
    }

    KivoEmuUsbBus m_bus;
    // Built from m_bus, so it has to be declared after it. The reverse order of destruction then
    // also removes the backend before the bus.
    FakeUsbBackend m_backend{m_bus};
    std::unique_ptr<LibUsbManager> manager;
    std::unique_ptr<KivoDeviceInformationBar> bar;
    QUdpSocket m_sink;
    std::unique_ptr<PrinterTest::LoopbackSettings> m_settings;
};

TEST_F(DeviceBarLinks, OnePageForBothLinksAndUnplugKeepsItInTheWifiStyle)
{
    const QString usbStyle = KivoUtils::loadStyleSheet(QStringLiteral(":/qss/usb_button.qss"));
    const QString wifiStyle = KivoUtils::loadStyleSheet(QStringLiteral(":/qss/wifi_button.qss"));
    // The answer says "MORVO+", while plug() below reports the same serial number as "MORVO 2".
    // The page was made from the answer, and the later USB type must not replace MORVO PLUS.
    detect(kBarSerial, QStringLiteral("MORVO+"));
    KivoPrintProcessWid* page = bar->getDevicePanel(kBarSerial);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getPrinterType(), QStringLiteral("MORVO PLUS")) << "the answer's type is mapped";
    EXPECT_EQ(bar->getPrinterButtons().value(kBarSerial)->styleSheet(), wifiStyle);

    libusb_device* device = plug(kBarSerial);
    EXPECT_EQ(bar->getDevicePanel(kBarSerial), page) << "one page for both links";
    EXPECT_EQ(bar->getPrinterPanels().size(), 1);
    EXPECT_EQ(page->getPrinterType(), QStringLiteral("MORVO PLUS")) << "the page keeps its type";
    EXPECT_EQ(bar->getPrinterButtons().value(kBarSerial)->styleSheet(), usbStyle);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->getConnecttype() == 1; }, 5000));
    // Read before unplugging, since the page lets go of its USB device afterwards and the number
    // could no longer be asked for.
    const int id = page->usbDevice()->getDeviceId();

    QSignalSpy changed(bar.get(), &KivoDeviceInformationBar::deviceChanged);
    QSignalSpy unbound(page, &KivoPrintProcessWid::unbindUSBdeviceFinished);
    m_bus.unplug(device);
    ASSERT_TRUE(unbound.wait(5000));
    EXPECT_EQ(bar->getDevicePanel(kBarSerial), page) << "the network side stays";
    EXPECT_EQ(bar->getPrinterButtons().value(kBarSerial)->styleSheet(), wifiStyle);
    EXPECT_TRUE(QTest::qWaitFor([&] { return manager->getDevice(id) == nullptr; }, 5000))
        << "the manager forgets the device once the page let it go";
    // The page survived, so the set of printers is the same and deviceChanged stays silent. The
    // removal of a page with its cable, in the next test, does send it.
    EXPECT_TRUE(changed.isEmpty());
}

TEST_F(DeviceBarLinks, UsbOnlyPrinterLeavesWithItsCable)
{
    libusb_device* device = plug(kBarSerial);
    KivoPrintProcessWid* page = bar->getDevicePanel(kBarSerial);
    EXPECT_EQ(page->getPrinterType(), kBarType);
    // Opens the page first, so that its removal also has to clear the selected serial number and
    // not only the lists.
    bar->getPrinterButtons().value(kBarSerial)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->getConnecttype() == 1; }, 5000));
    const int id = page->usbDevice()->getDeviceId();

    bar->deviceDeleted(id + 1000); // unknown to the manager: ignored
    EXPECT_EQ(bar->getPrinterPanels().size(), 1);

    QSignalSpy changed(bar.get(), &KivoDeviceInformationBar::deviceChanged);
    m_bus.unplug(device);
    // The page is deleted by the unplugging, so from here on the test asks the bar and leaves its
    // own page pointer alone.
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_TRUE(bar->getPrinterPanels().isEmpty());
    EXPECT_TRUE(bar->getPrinterButtons().isEmpty());
    EXPECT_TRUE(bar->buttonList().isEmpty());
    EXPECT_TRUE(bar->selectedSerialNumber().isEmpty());
    EXPECT_EQ(manager->getDevice(id), nullptr);
    // Zero means that each reference taken on the device was given back, by the manager and by
    // whatever used it through the manager.
    EXPECT_EQ(m_bus.refCount(device), 0);
}

TEST_F(DeviceBarLinks, UnplugWhileTheStartCheckIsOpen)
{
    libusb_device* device = plug(kBarSerial);
    bar->updateType(kBarType);
    bar->onSliceFileNameChanged(QStringLiteral("/jobs/part.kcode"), kBarType);
    QPointer<KivoPrintProcessWid> page = bar->getDevicePanel(kBarSerial);
    bool checkSeen = false;
    // Presses no button on purpose. The check stays open until the departure of the printer
    // removes its page, and that has to close it so that onStartPrint() can return.
    KivoTest::answerNextModal([&](QWidget* modal) {
        checkSeen = QString::fromLatin1(modal->metaObject()->className()) == QStringLiteral("KivoAlertClearDialog");
        m_bus.unplug(device); // the departure arrives while the check waits
    });
    bar->onStartPrint(1);
    EXPECT_TRUE(checkSeen);
    // Polls through the event loop because the page may be deleted only after the start request
    // has returned.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.isNull(); }, 5000)) << "the page went with its cable";
    EXPECT_TRUE(bar->getPrinterPanels().isEmpty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the check went with its page";
}

TEST_F(DeviceBarLinks, LanScanPrunesPagesOnNeitherLinkAndWithoutAnAddress)
{
    plug(QStringLiteral("U1"));
    // U1 now has both links, so it has two reasons to stay. W2 and W3 stay on their address alone,
    // one as the open page and the other hidden, and N4 has neither reason.
    detect(QStringLiteral("U1")); // also given an address
    detect(QStringLiteral("W2"), kBarType, QHostAddress(QStringLiteral("127.0.0.2")));
    detect(QStringLiteral("W3"), kBarType, QHostAddress(QStringLiteral("127.0.0.3")));
    bar->addDevice(QStringLiteral("N4"), kBarType, 5); // on no link, no address
    bar->getPrinterButtons().value(QStringLiteral("W2"))->click();
    ASSERT_EQ(bar->selectedSerialNumber(), QStringLiteral("W2"));
    ASSERT_TRUE(bar->getDevicePanel(QStringLiteral("U1"))->isWifiInit());

    QSignalSpy changed(bar.get(), &KivoDeviceInformationBar::deviceChanged);
    bar->onFindPrinters();
    // Checked straight after the call, without waiting for answers: the pruning is done when the
    // search starts and not when it ends.
    EXPECT_EQ(bar->getPrinterPanels().keys(), (QStringList{"U1", "W2", "W3"}))
        << "a known address survives the search, hidden pages included";
    EXPECT_EQ(bar->buttonList().size(), 3);
    EXPECT_EQ(bar->selectedSerialNumber(), QStringLiteral("W2"));
    EXPECT_TRUE(bar->getDevicePanel(QStringLiteral("U1"))->isWifiInit()) << "a USB page keeps its address too";
    // Dropping N4 is not announced through deviceChanged, unlike the loss of a printer with its
    // cable.
    EXPECT_TRUE(changed.isEmpty());
}

TEST_F(DeviceBarLinks, UntrustedAnswersAreDroppedAndCannotFloodTheBar)
{
    const QHostAddress address(QStringLiteral("127.0.0.1"));
    // Five answers are refused: an empty serial number, one of 65 characters, and three with a
    // control character (line feed, 0x7F and 0x85). The last one, with exactly 64 characters, is
    // accepted, which fixes the limit and shows that bad entries do not discard the rest of the
    // list.
    bar->onPrinterDetected({
        {address, QString(), kBarType},
        {address, QString(65, QLatin1Char('S')), kBarType},
        {address, QStringLiteral("AB\nCD"), kBarType},
        {address, QStringLiteral("AB") + QChar(0x7F), kBarType},
        {address, QStringLiteral("AB") + QChar(0x85), kBarType},
        {address, QString(64, QLatin1Char('S')), kBarType},
    });
    EXPECT_EQ(bar->getPrinterPanels().keys(), QStringList{QString(64, QLatin1Char('S'))});

    QList<PrinterSettings> flood;
    for (int i = 0; i < 80; ++i)
        flood.append({address, QStringLiteral("F%1").arg(i, 3, 10, QLatin1Char('0')), kBarType});
    // The printer accepted above counts towards the limit too: 1 + 80 would make 81, and the total
    // has to stop at kMaxDiscoveredPrinters.
    bar->onPrinterDetected(flood);
    EXPECT_EQ(bar->getPrinterPanels().size(), KivoDeviceInformationBar::kMaxDiscoveredPrinters);
    EXPECT_EQ(bar->buttonList().size(), KivoDeviceInformationBar::kMaxDiscoveredPrinters);
    // A known printer still gets its address again.
    detect(QStringLiteral("F000"));
    EXPECT_EQ(bar->getPrinterPanels().size(), KivoDeviceInformationBar::kMaxDiscoveredPrinters);
}

// The bar with a page open under the application style sheet, as a PNG for a person to look at
// ($KIVO_SCREENSHOT_DIR, or "screenshots" in the working directory).
TEST(PrinterScreenshots, BarWithOpenPage)
{
    QFile theme(QStringLiteral(":/theme.qss"));
    ASSERT_TRUE(theme.open(QIODevice::ReadOnly));
    // The style sheet belongs to the application object that all tests share, so the old one is
    // kept and put back at the end.
    const QString previous = qApp->styleSheet();
    qApp->setStyleSheet(QString::fromLatin1(theme.readAll()));
    const QString dir = qEnvironmentVariableIsSet("KIVO_SCREENSHOT_DIR")
        ? qEnvironmentVariable("KIVO_SCREENSHOT_DIR")
        : QDir::current().filePath(QStringLiteral("screenshots"));
    QDir().mkpath(dir);
    {
        // Lives in its own block, so the window and the bar are destroyed before the former style
        // sheet returns and are not styled again for nothing.
        QWidget display;
        display.resize(420, 650);
        auto* bar = new KivoDeviceInformationBar(&display);
        // 370 + 50 = 420 puts the bar flush with the right edge of the display, and the page opens
        // to its left.
        bar->setGeometry(370, 0, 50, 650);
        // At a height of 650 a page takes 15 buttons, so 17 printers fill the first page and leave
        // the paging buttons in use in the picture.
        for (int i = 0; i < 17; ++i)
            bar->addDevice(QStringLiteral("KV0450SHOT%1").arg(i, 2, 10, QLatin1Char('0')), kBarType, 32);
        display.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&display));
        barResize(*bar, 650);
        bar->getPrinterButtons().first()->click();
        KivoPrintProcessWid* page = bar->getPrinterPanels().first();
        page->changeAllBtnStatus(true);
        EXPECT_TRUE(page->isVisible());
        // save() returns false when the file cannot be written, so a directory that could not be
        // made shows up here as well.
        EXPECT_TRUE(display.grab().save(dir + QStringLiteral("/printer_bar.png")));
    }
    qApp->setStyleSheet(previous);
}
