// The printer settings popup against the emulated printer over the scripted USB bus: the Wi-Fi
// row on show, the scan list, a join with its exact record and its polls, the wired port's
// address dialog, the dialogs' entry rules, refusals off USB, placement, and two printers
// polling at once.
#include "FakeUsbBackend.h"
#include "KivoModalAnswerer.h"
#include "KivoNumberFieldChecks.h"
#include "PrintLogTestSupport.h"
#include "PrintPageProbe.h"

#include "FixedIPWidget.h"
#include "KivoEmuPrinter.h"
#include "KivoEmuUsbBus.h"
#include "KivoPrintProcessWid.h"
#include "KivoPrinterSession.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoStoreUser.h"
#include "LibUsbManager.h"
#include "PrinterFeedbackTypes.h"
#include "SetPassWordDlg.h"
#include "SettingDialog.h"
#include "USBDevice.h"
#include "WIFIModel.h"
#include "WIFIModelManager.h"
#include "WifiItem.h"
#include "WifiItemWidget.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTextDocumentFragment>
#include <QTest>
#include <QTimer>
#include <QValidator>

#include <gtest/gtest.h>

#include <memory>

using KivoTest::probe;

using PrinterTest::FakeUsbBackend;

namespace {

// bindPages() compares a device's serial with this one to decide whether its page lands in pageA
// or pageB, so the two serials must differ.
const QString kSerialA = QStringLiteral("KV0450EMU000000000021");
const QString kSerialB = QStringLiteral("KV0450EMU000000000022");
// Handed to setTimings() as the poll interval in milliseconds. Tests that wait for a number of
// polls derive their time from it, as in 3 * 20 = 60 ms, so a change here carries over to them.
constexpr int kPollMs = 20;

QString disconnectedText()
{
    return QObject::tr("Wi-Fi Disconnected");
}

// Gathers the text of every label below the box, one per line, in no promised layout. Callers
// therefore look for a sentence with contains() and do not compare the whole string.
QString warningText(QWidget* box)
{
    QString text;
    for (QLabel* label : box->findChildren<QLabel*>())
        text += label->text() + QLatin1Char('\n');
    return text;
}

// Closes the next modal box and keeps its texts.
void answerBox(QString* texts)
{
    // The handler runs later, when the box opens, and writes through the caller's pointer. The
    // string must still be alive then, and the answer has to be armed before the action that opens
    // the box, because that action does not return until the box is closed.
    KivoTest::answerNextModal([texts](QWidget* box) {
        *texts = warningText(box);
        static_cast<QDialog*>(box)->reject();
    });
}

// Fixture with up to two emulated printers. SetUp() creates them but leaves them unplugged, so a
// test can set their knobs and current network first and have the very first status reply reflect
// them; bindPages() then does the plugging. Several things touched here are process-wide (timings,
// printer type, scan list), which is why TearDown() puts them back.
class SettingPopup : public testing::Test
{
protected:
    void SetUp() override
    {
        // The first value is the time limit of the opening check, the second the poll interval.
        // Both are static in SettingDialog and so apply to every popup, including those the pages
        // create themselves.
        SettingDialog::setTimings(5000, kPollMs);
        // The printer type is shared by the whole process. It is saved before being overwritten so
        // that TearDown() can hand the next test the value it would otherwise have seen.
        m_savedType = KivoPrinterTypeMgr::getInstance()->getPrinterType();
        KivoPrinterTypeMgr::getInstance()->updatePrinterType(QStringLiteral("MORVO 2"));
        printerA = std::make_shared<KivoEmuPrinter>(kSerialA);
        printerB = std::make_shared<KivoEmuPrinter>(kSerialB);
    }

    void TearDown() override
    {
        // The pages go before the manager because each was bound to a USBDevice pointer that
        // arrived through the manager's signal. The bus and the backend are plain members and are
        // destroyed after this function.
        pageB.reset();
        pageA.reset();
        manager.reset();
        // The scan list is a singleton that outlives the fixture. Networks left in it would turn
        // up in the model counts of the next test.
        WIFIModelManager::getInstance()->cleanWIFIInfo();
        KivoPrinterTypeMgr::getInstance()->updatePrinterType(m_savedType);
        SettingDialog::setTimings(20000, 5000);
    }

    // Plugs the printers, binds each to its page and waits for the first status reply.
    void bindPages(bool two = false)
    {
        m_bus.plug(kSerialA, QStringLiteral("MORVO 2"), printerA);
        if (two)
            m_bus.plug(kSerialB, QStringLiteral("MORVO 2"), printerB);
        manager = std::make_unique<LibUsbManager>(&m_backend);
        // The spy has to exist before initRegister(): the printers are already plugged in, and
        // their attach signals are counted right after that call without running the event loop.
        QSignalSpy attached(manager.get(), &LibUsbManager::deviceAttached);
        manager->initRegister();
        // A failed ASSERT here leaves only this helper, not the test that called it.
        // TwoPrintersPollIndependently therefore checks pageB itself before using it.
        ASSERT_EQ(attached.size(), two ? 2 : 1);
        for (const QList<QVariant>& arguments : attached) {
            auto* device = arguments.at(0).value<USBDevice*>();
            auto page = std::make_unique<KivoPrintProcessWid>(device->getSerialNum(), QStringLiteral("MORVO 2"));
            page->bindUSBDevice(device);
            // Binding finishes in the event loop, so the page must report connection type 1 before
            // it is asked to do anything.
            ASSERT_TRUE(QTest::qWaitFor([&] { return page->getConnecttype() == 1; }, 5000));
            // One tick is triggered by hand instead of waiting for the page's own timer. A
            // non-empty printer version is taken as the sign that the status reply has arrived.
            page->onTimerTicked();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !page->getPrinterVersion().isEmpty(); }, 5000));
            (device->getSerialNum() == kSerialA ? pageA : pageB) = std::move(page);
        }
    }

    // Opens the page's popup through its settings button.
    SettingDialog* openPopup(KivoPrintProcessWid* page)
    {
        page->show();
        // The button toggles: a click while the popup is open closes it, and settingDialog() is
        // then null. Call this only while the page has no popup open.
        probe(page)->settingButton()->click();
        return probe(page)->settingDialog();
    }

    // Runs the event loop until the label shows the text, for at most five seconds. It succeeds at
    // once if the text is already there, so to prove a change the label must have shown something
    // else before.
    static bool waitText(QLabel* label, const QString& text)
    {
        return QTest::qWaitFor([&] { return label->text() == text; }, 5000);
    }

    // Declaration order matters: m_backend is built with a reference to m_bus, so the bus must be
    // constructed first and destroyed last.
    KivoEmuUsbBus m_bus;
    FakeUsbBackend m_backend{m_bus};
    // Shared so that a test can still turn knobs and read counters and received records after the
    // printer has been plugged into the bus.
    std::shared_ptr<KivoEmuPrinter> printerA;
    std::shared_ptr<KivoEmuPrinter> printerB;
    std::unique_ptr<LibUsbManager> manager;
    std::unique_ptr<KivoPrintProcessWid> pageA;
    std::unique_ptr<KivoPrintProcessWid> pageB;
    QString m_savedType;
};

TEST_F(SettingPopup, ShowingChecksAndSettlesTheWifiRow)
{
    printerA->setWifiCurrent(KivoEmuPrinter::wifiRecord("HomeNet", -50, "COMPLETED"));
    bindPages();
    SettingDialog* popup = openPopup(pageA.get());
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(popup->fixedIPLabel()->isHidden());
    EXPECT_TRUE(waitText(popup->wifiLabel(), QStringLiteral("HomeNet")));
    // The name alone does not prove the check is over; the icon must have left its waiting state
    // too.
    EXPECT_FALSE(SettingDialog::isWaiting(popup->wifiIcon()));
    EXPECT_TRUE(popup->getB_connectedWifi());

    // Hiding and showing again asks again; a state answer without a record is "disconnected".
    probe(pageA)->settingButton()->click();
    EXPECT_EQ(probe(pageA)->settingDialog(), nullptr);
    printerA->knobs().wifiRecord = false;
    // Taken before the popup is reopened, so the comparison below proves that showing it costs
    // exactly one state query.
    const int queries = printerA->wifiQueries();
    popup = openPopup(pageA.get());
    EXPECT_TRUE(waitText(popup->wifiLabel(), disconnectedText()));
    EXPECT_EQ(printerA->wifiQueries(), queries + 1);
}

TEST_F(SettingPopup, NetworkNamesAreShownAsText)
{
    // A network name is whatever a neighbour's access point calls itself.
    const QByteArray markup("<b>Net</b>&lt;");
    // The name holds both a tag and an entity. Read as rich text it would appear as "Net<", so any
    // place that interprets it gives a different string from the one set here.
    printerA->setWifiCurrent(KivoEmuPrinter::wifiRecord(markup, -50, "COMPLETED"));
    printerA->knobs().scanRecords = {KivoEmuPrinter::wifiRecord("<i>Nb</i>", -40)};
    bindPages();
    SettingDialog* popup = openPopup(pageA.get());
    ASSERT_TRUE(waitText(popup->wifiLabel(), QString::fromLatin1(markup)));
    // text() returns the raw string whatever the format, so the check above would pass even if the
    // label rendered the markup. The format has to be checked separately.
    EXPECT_EQ(popup->wifiLabel()->textFormat(), Qt::PlainText) << "the joined network's name";
    // A tooltip is read as markup when it looks like markup: what it shows is the name.
    const QString tip = popup->wifiLabel()->toolTip();
    // Reproduces what a user would see: text that looks like markup is rendered, anything else is
    // taken as it stands. The raw name in the tooltip would come out as "Net<" and fail the
    // comparison, while an escaped one comes back whole.
    const QString shown = Qt::mightBeRichText(tip) ? QTextDocumentFragment::fromHtml(tip).toPlainText() : tip;
    EXPECT_EQ(shown, QString::fromLatin1(markup)) << tip.toStdString();

    QTest::mouseClick(popup->wifiLabel(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup->wifiList() && popup->wifiList()->isVisible(); }, 5000));
    ASSERT_EQ(popup->wifiList()->items().size(), 1);
    QLabel* row = popup->wifiList()->items().first()->nameLabel();
    EXPECT_EQ(row->text(), QStringLiteral("<i>Nb</i>"));
    EXPECT_EQ(row->textFormat(), Qt::PlainText) << "a scanned network's name";

    // The last argument says whether the firmware supports manual addressing; with false the
    // dialog disables that choice, as the last JoinDialog test shows.
    SetPassWordDlg join{QStringLiteral("<b>Net</b>"), nullptr, nullptr, true};
    auto* name = join.findChild<QLabel*>(QStringLiteral("m_pLableWifiName"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->textFormat(), Qt::PlainText) << "the name in the join dialog";
}

// The network settings hold no number field outside the entry rule; their address fields are
// addresses, checked whole on submit, and the check leaves them to that.
TEST_F(SettingPopup, EveryNumberFieldIsUnderTheEntryRule)
{
    bindPages();
    SettingDialog* popup = openPopup(pageA.get());
    ASSERT_NE(popup, nullptr);
    SetPassWordDlg join{QStringLiteral("Net"), nullptr, nullptr, true};
    // This dialog and the join dialog are built but not shown. Their child widgets exist after
    // construction, which is all the search for number fields needs.
    FixedIPWidget fixed{pageA.get(), QStringLiteral("Net"), nullptr, nullptr};
    for (QWidget* window : QList<QWidget*>{popup, &join, &fixed}) {
        const QStringList unguarded = KivoTest::unguardedNumberFields(window);
        EXPECT_TRUE(unguarded.isEmpty()) << window->metaObject()->className() << ": "
                                         << unguarded.join(", ").toStdString();
    }
    // Guards the check above against passing for the wrong reason: address fields are exempt, so
    // at least one must really be recognised as such. In the sum && binds tighter than ?:, so a
    // field adds 1 only if it has a validator and that validator takes addresses.
    int addresses = 0;
    for (QLineEdit* edit : fixed.findChildren<QLineEdit*>())
        addresses += edit->validator() && KivoTest::validatesAddresses(edit->validator()) ? 1 : 0;
    EXPECT_GT(addresses, 0) << "the fixed address fields are told apart by their validator";
}

TEST_F(SettingPopup, ShortStateReplyIsReadZeroPadded)
{
    bindPages();
    SettingDialog* popup = openPopup(pageA.get());
    // A full record is 272 bytes with the state text starting at byte 168. "COMPLETED" takes nine
    // bytes and ends before byte 177, so the first 180 bytes hold all of it and the missing rest
    // reads as zeros.
    QByteArray record = KivoEmuPrinter::wifiRecord("Short", -60, "COMPLETED").left(180);
    popup->onHandleWifiCommand(WIFI_QUERY_STATE, record.data(), record.size());
    EXPECT_EQ(popup->wifiLabel()->text(), QStringLiteral("Short"));
    // Cut inside the state field: "COMP" is not connected.
    QByteArray cut = KivoEmuPrinter::wifiRecord("Short", -60, "COMPLETED").left(172);
    // 172 bytes leave 172 - 168 = 4 characters of the state. The label showed "Short" before this
    // call, so the change to the disconnected text comes from this reply.
    popup->onHandleWifiCommand(WIFI_QUERY_STATE, cut.data(), cut.size());
    EXPECT_EQ(popup->wifiLabel()->text(), disconnectedText());
}

TEST_F(SettingPopup, ScanListsFilteredUniqueStrongestFirst)
{
    // Three of the six records survive: the -35, -60 and -80 ones. "Office" keeps its first signal
    // of -80 although the repeat is stronger, and so ends up last; had the -40 replaced it, it
    // would come second.
    printerA->knobs().scanRecords = {
        KivoEmuPrinter::wifiRecord("kivo3d:11:22:33:44", -30), // a printer's own access point
        KivoEmuPrinter::wifiRecord("kivo3d:11:22:33", -35),    // three colons: kept
        KivoEmuPrinter::wifiRecord("Office", -80),
        KivoEmuPrinter::wifiRecord("Office", -40), // repeated: the first stays
        KivoEmuPrinter::wifiRecord("", -20),       // no name
        KivoEmuPrinter::wifiRecord("A-very-long-network-name-25", -60),
    };
    bindPages();
    SettingDialog* popup = openPopup(pageA.get());
    QTest::mouseClick(popup->wifiLabel(), Qt::RightButton);
    QTest::qWait(50);
    EXPECT_EQ(popup->wifiList(), nullptr) << "right-button presses do nothing";
    ASSERT_TRUE(waitText(popup->wifiLabel(), disconnectedText()));
    QTest::mouseClick(popup->wifiLabel(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup->wifiList() && popup->wifiList()->isVisible(); }, 5000));
    QStringList names;
    for (WifiItem* item : popup->wifiList()->items())
        names << item->nameLabel()->text();
    // The row shows the first 20 characters of the 27-character name. The order follows the
    // signals -35, -60, -80, not the order of arrival.
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("kivo3d:11:22:33"), QStringLiteral("A-very-long-network-"),
                           QStringLiteral("Office")}));
    // The shared model list must agree with the rows in both count and order. The -80 in third
    // place also confirms that the repeated "Office" did not update the entry already there.
    const QList<WIFIModel*> models = WIFIModelManager::getInstance()->getV_wifiModel();
    ASSERT_EQ(models.size(), 3);
    EXPECT_EQ(models.at(2)->signalStrong(), -80);

    // The list rides beside the popup, the arrows on the right edges.
    popup->move(popup->pos() + QPoint(40, 30));
    WifiItemWidget* list = popup->wifiList();
    // The list sits to the left of the popup with a gap of 5: a popup frame at x = 300 and a list
    // 200 wide put the list's frame at 300 - 200 - 5 = 95. Their tops align, and the arrow starts
    // on the popup's last pixel column, 8 below the top.
    const auto besidePopup = [&] {
        const QRect frame = popup->frameGeometry();
        return list->frameGeometry().left() == frame.left() - list->width() - 5
            && list->frameGeometry().top() == frame.top()
            && popup->arrowLabel()->pos() == QPoint(frame.left() + popup->width() - 1, frame.top() + 8);
    };
    // The position is waited for, not read once, because window moves may take effect only after
    // events have been processed.
    EXPECT_TRUE(QTest::qWaitFor(besidePopup, 5000))
        << list->frameGeometry().left() << " " << popup->frameGeometry().left() << " " << list->width();

    // A scan with every network filtered warns and opens no list.
    printerA->knobs().scanRecords = {KivoEmuPrinter::wifiRecord("kivo3d:1:2:3:4", -30)};
    QString texts;
    // Armed before the scan starts. The reply comes back through the bus, so the box opens while
    // the wait below runs the event loop.
    answerBox(&texts);
    popup->onShowwifiitem();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !texts.isEmpty(); }, 5000));
    EXPECT_TRUE(texts.contains(QStringLiteral("No Wi-Fi networks found. Please try again later.")));
    // The list opened earlier in this test is gone as well.
    // ShownRowsOutliveTheScanListTheyCameFrom passes a filtered reply straight to
    // onHandleWifiCommand() instead, and there the rows stay.
    EXPECT_EQ(popup->wifiList(), nullptr);
}

// Answers the join dialog with the password and automatic addressing.
void joinWith(const QString& password)
{
    // The password is captured by value because the handler runs after joinWith() has returned.
    KivoTest::answerNextModal([password](QWidget* modal) {
        auto* dialog = qobject_cast<SetPassWordDlg*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit*>(QStringLiteral("m_pLineEditPwd"))->setText(password);
        // click() does nothing on a disabled button, and Join is enabled only for 8 to 63
        // characters. A password outside that range would leave the dialog open and the caller
        // stuck in it.
        dialog->findChild<QPushButton*>(QStringLiteral("m_pBtnJoinThisWifi"))->click();
    });
}

TEST_F(SettingPopup, JoinSendsTheExactRecordThenShowsTheNetwork)
{
    printerA->knobs().joinDelayQueries = 2;
    bindPages();
    SettingDialog* popup = openPopup(pageA.get());
    ASSERT_TRUE(waitText(popup->wifiLabel(), disconnectedText()));
    // Counted after the opening check has settled, so that its query is not part of the difference
    // taken at the end.
    const int queriesBefore = printerA->wifiQueries();

    WIFIModel network;
    // Six characters longer than the 64 bytes the record has for a name, to show that the name is
    // cut and does not run into the password field.
    const QString ssid70 = QString(70, QLatin1Char('s'));
    network.setSsid(ssid70);
    network.setBssid(QStringLiteral("01:23:45:67:89:ab"));
    joinWith(QStringLiteral("0123456789"));
    // Opens the join dialog and returns once the armed answer has closed it, so the row can be
    // checked for "Connecting..." straight away.
    popup->onSetPwd(&network, QString());
    EXPECT_EQ(popup->wifiLabel()->text(), QStringLiteral("Connecting..."));
    EXPECT_TRUE(SettingDialog::isWaiting(popup->wifiIcon()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return printerA->joinRecords().size() == 1; }, 5000));

    // BSSID at byte 0, name at 20, password at 88, zeros everywhere else. Each replace() swaps a
    // range for the same number of bytes, so the size stays 272 and the later offsets remain
    // right. The name fills bytes 20 to 83, which leaves four zero bytes before the password.
    QByteArray expected(272, '\0');
    expected.replace(0, 17, "01:23:45:67:89:ab");
    expected.replace(20, 64, QByteArray(64, 's'));
    expected.replace(88, 10, "0123456789");
    EXPECT_EQ(printerA->joinRecords().first(), expected);
    // Already covered by the full comparison, but stated on its own: with automatic addressing the
    // tail from byte 168 on, 272 - 168 = 104 bytes, stays zero.
    EXPECT_EQ(printerA->joinRecords().first().mid(168), QByteArray(104, '\0'));

    // The second poll finds the network up (the name is the record's 64 bytes).
    EXPECT_TRUE(waitText(popup->wifiLabel(), QString(64, QLatin1Char('s'))));
    // The name appears while polling is still going on, so the timer is waited for separately.
    // Only after it has stopped is the query count final.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !popup->wifiPollTimer()->isActive(); }, 5000));
    // Polling does not stop at the first good answer: the network is up at the second poll, yet
    // all four queries are sent. The fifth tick ends the polling without sending another one, and
    // the counter is then back at 0.
    EXPECT_EQ(printerA->wifiQueries() - queriesBefore, 4) << "four polls, then the row settles";
    EXPECT_EQ(popup->wifiPollCount(), 0);
}

TEST_F(SettingPopup, JoinThatNeverComesUpEndsDisconnectedAfterTheFifthTick)
{
    printerA->knobs().joinNeverConnects = true;
    bindPages();
    SettingDialog* popup = openPopup(pageA.get());
    ASSERT_TRUE(waitText(popup->wifiLabel(), disconnectedText()));
    WIFIModel network;
    network.setSsid(QStringLiteral("Cafe"));
    joinWith(QStringLiteral("password1"));
    popup->onSetPwd(&network, QString());
    // The poll timer does not exist until the printer's answer to the join has been handled. It is
    // awaited here because the lines below dereference it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup->wifiPollTimer() != nullptr; }, 5000));
    // Polls in between keep "Connecting...".
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup->wifiPollCount() == 2; }, 5000));
    EXPECT_EQ(popup->wifiLabel()->text(), QStringLiteral("Connecting..."));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !popup->wifiPollTimer()->isActive(); }, 5000));
    EXPECT_EQ(popup->wifiLabel()->text(), disconnectedText());

    // A refused join shows "disconnected" at once.
    printerA->knobs().joinFails = true;
    // The row reads "disconnected" from the first join at this point. onSetPwd() sets it to
    // "Connecting..." first, so the wait below cannot be satisfied by the old text.
    joinWith(QStringLiteral("password1"));
    popup->onSetPwd(&network, QString());
    EXPECT_TRUE(waitText(popup->wifiLabel(), disconnectedText()));
    // The timer object remains from the first join, so it can be asked. A refused join must not
    // start it again.
    EXPECT_FALSE(popup->wifiPollTimer()->isActive());
}

TEST_F(SettingPopup, TwoPrintersPollIndependently)
{
    printerA->knobs().joinNeverConnects = true;
    printerB->knobs().joinNeverConnects = true;
    bindPages(true);
    ASSERT_TRUE(pageB);
    SettingDialog* popupA = openPopup(pageA.get());
    SettingDialog* popupB = openPopup(pageB.get());
    ASSERT_TRUE(waitText(popupA->wifiLabel(), disconnectedText()));
    ASSERT_TRUE(waitText(popupB->wifiLabel(), disconnectedText()));
    const int beforeA = printerA->wifiQueries();
    const int beforeB = printerB->wifiQueries();
    WIFIModel network;
    network.setSsid(QStringLiteral("Shared"));
    // Each armed answer serves one dialog, so arming and opening alternate. The two joins overlap
    // because onSetPwd() returns while the polls are still to come.
    joinWith(QStringLiteral("password1"));
    popupA->onSetPwd(&network, QString());
    joinWith(QStringLiteral("password2"));
    popupB->onSetPwd(&network, QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return popupA->wifiPollTimer() && popupB->wifiPollTimer(); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !popupA->wifiPollTimer()->isActive() && !popupB->wifiPollTimer()->isActive(); }, 5000));
    // Three more intervals, 60 ms, give a surplus poll time to show up before the counts are
    // compared.
    QTest::qWait(3 * kPollMs);
    // Four queries for each printer. A timer or counter shared between the popups would split the
    // polls unevenly or end one of them early.
    EXPECT_EQ(printerA->wifiQueries() - beforeA, 4);
    EXPECT_EQ(printerB->wifiQueries() - beforeB, 4);
}

TEST_F(SettingPopup, JoinAndAddressSettingReportUsage)
{
    PrintLogTest::Service service;
    // Logs a user in by feeding in the message as the login page would deliver it. The user object
    // is process-wide, hence the Logout() at the end.
    KivoStore::User::getInstance()->receiveUserMsg(
        R"({"state":"1","user_msg":{"customer_Id":"77","email":"maker@example.com"}})");
    bindPages();
    SettingDialog* popup = openPopup(pageA.get());
    ASSERT_TRUE(waitText(popup->wifiLabel(), disconnectedText()));
    WIFIModel network;
    network.setSsid(QStringLiteral("Cafe"));
    joinWith(QStringLiteral("password1"));
    popup->onSetPwd(&network, QString());
    // The report is sent separately from the join, so the test waits for the first body to reach
    // the service.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !service.bodies("/statistics/data").isEmpty(); }, 5000));
    const QJsonObject event = service.bodies("/statistics/data").first();
    EXPECT_EQ(event.value("ope").toInt(), 7003);
    EXPECT_EQ(event.value("cli").toInt(), 3);
    EXPECT_EQ(event.value("printerSn").toString(), kSerialA);
    EXPECT_EQ(event.value("user").toString(), QStringLiteral("maker@example.com"));
    // The password never leaves for the service.
    for (const KivoServiceStandin::Request& request : service.standin->requests())
        EXPECT_FALSE(request.body.contains("password1"));
    KivoStore::User::getInstance()->Logout();
}

TEST_F(SettingPopup, WatchdogEndsTheCheckWhenThePrinterNeverAnswers)
{
    // Shortens the limit of the opening check from 5000 to 60 ms, so that it expires well within
    // the five seconds waitText() allows. It must be set before the popup is shown.
    SettingDialog::setTimings(60, kPollMs);
    // Not bound: the state query goes nowhere.
    KivoPrintProcessWid page(kSerialA, QStringLiteral("MORVO 2"));
    // With no printer bound, no status would ever arrive, so the session is given one directly.
    page.session()->takeKnownStatus(FeedbackStateIdle);
    SettingDialog popup(&page, nullptr);
    popup.show();
    EXPECT_EQ(popup.wifiLabel()->text(), QStringLiteral("Checking..."));
    EXPECT_TRUE(waitText(popup.wifiLabel(), disconnectedText()));
    EXPECT_FALSE(SettingDialog::isWaiting(popup.wifiIcon()));
    // After giving up, the row has to be usable again, or the user could not start a scan.
    EXPECT_TRUE(popup.wifiLabel()->isEnabled());
}

TEST(WifiList, AdmitsFiltersAndSorts)
{
    // No fixture clears the shared list for this test, so it does so itself at the start and at
    // the end.
    WIFIModelManager* manager = WIFIModelManager::getInstance();
    manager->cleanWIFIInfo();
    // Three of five remain. The second "home" loses to the first despite its stronger signal, and
    // the name with five colons is dropped, so the filter is not limited to exactly four. The
    // prefix test is case-sensitive, which keeps the first entry.
    const std::pair<const char*, int> offered[] = {
        {"KIVO3D:1:2:3:4", -40}, // capital letters: not a printer's access point
        {"home", -80},           {"kivo3d:1:2:3:4:5", -10}, {"cafe", -60}, {"home", -20},
    };
    for (const auto& o : offered) {
        auto* model = new WIFIModel();
        model->setSsid(QLatin1String(o.first));
        model->setSignalStrong(o.second);
        manager->addWIFIModel(model);
    }
    // Marks the end of the scan. The list is read only after this call, when it is in order of
    // signal strength.
    manager->onFinishScanWIFI();
    // Name and signal are joined into one string, with the minus sign as separator ("cafe-60"), so
    // a single comparison checks order, names and signals.
    QStringList order;
    for (WIFIModel* model : manager->getV_wifiModel())
        order << model->ssid() + QString::number(model->signalStrong());
    EXPECT_EQ(order, (QStringList{"KIVO3D:1:2:3:4-40", "cafe-60", "home-80"}));
    EXPECT_EQ(manager->getWifiModelbyWifiName(QStringLiteral("cafe"))->signalStrong(), -60);
    EXPECT_EQ(manager->getWifiModelbyWifiName(QStringLiteral("none")), nullptr);
    manager->cleanWIFIInfo();
    EXPECT_TRUE(manager->getV_wifiModel().isEmpty());
}

TEST_F(SettingPopup, ScanReplySizesAndHiddenPopup)
{
    bindPages();
    SettingDialog* popup = openPopup(pageA.get());
    ASSERT_TRUE(waitText(popup->wifiLabel(), disconnectedText()));
    // Two whole records are 2 * 272 = 544 bytes; the 56 bytes appended next make 600, still short
    // of the 816 a third record would need.
    QByteArray two = KivoEmuPrinter::wifiRecord("one", -50) + KivoEmuPrinter::wifiRecord("two", -40);
    two.append(QByteArray(56, 'x')); // 600 bytes: a partial third record is ignored
    popup->onHandleWifiCommand(WIFI_SCAN, two.data(), two.size());
    EXPECT_EQ(WIFIModelManager::getInstance()->getV_wifiModel().size(), 2);
    ASSERT_NE(popup->wifiList(), nullptr);
    EXPECT_EQ(popup->wifiList()->items().size(), 2);

    // A click on a row's name asks for the join dialog with an empty text; a right press does not.
    WifiItem* row = popup->wifiList()->items().first();
    QSignalSpy asked(row, &WifiItem::sig_setPwd);
    QTest::mouseClick(row, Qt::RightButton);
    EXPECT_EQ(asked.size(), 0);
    // (Without a window manager the list never becomes active, so the label cannot take the
    // focus its click would give it: the click's slot stands in.)
    KivoTest::answerNextModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    // The slot opens the join dialog before it returns, so the rejecting answer must already be
    // armed.
    row->on_m_pBtnWifiName_clicked();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().at(1).toString(), QString());

    // While hidden, scan replies are dropped and the list stays.
    popup->hide();
    // Had this reply been taken, the shared list would hold one network instead of two.
    QByteArray one = KivoEmuPrinter::wifiRecord("three", -50);
    popup->onHandleWifiCommand(WIFI_SCAN, one.data(), one.size());
    EXPECT_EQ(WIFIModelManager::getInstance()->getV_wifiModel().size(), 2);
}

// The rows of a shown list keep what they show: the scan list is one for the process, and a later
// reply of this popup (empty: nothing survives the filter) or of another printer's popup replaces
// it while the rows are still on screen. A row clicked afterwards must offer its own network (the
// sanitized build reports any read of a freed network).
TEST_F(SettingPopup, ShownRowsOutliveTheScanListTheyCameFrom)
{
    bindPages(true);
    SettingDialog* popupA = openPopup(pageA.get());
    SettingDialog* popupB = openPopup(pageB.get());
    ASSERT_TRUE(waitText(popupA->wifiLabel(), disconnectedText()));
    ASSERT_TRUE(waitText(popupB->wifiLabel(), disconnectedText()));
    // Clicks a row and reports the network name in the dialog that opens. Capturing the local by
    // reference works because the dialog opens and closes inside the slot call. If no dialog comes
    // up, the placeholder is returned and the comparison fails with a readable text.
    const auto offeredName = [](WifiItem* row) {
        QString name = QStringLiteral("(no dialog)");
        KivoTest::answerNextModal([&name](QWidget* modal) {
            if (auto* label = modal->findChild<QLabel*>(QStringLiteral("m_pLableWifiName")))
                name = label->text();
            static_cast<QDialog*>(modal)->reject();
        });
        row->on_m_pBtnWifiName_clicked();
        return name;
    };
    // Returns nothing for a missing or hidden list, so a check of the row count also proves that
    // the list is on screen.
    const auto shownRows = [](SettingDialog* popup) {
        QList<WifiItem*> rows;
        if (popup->wifiList() && popup->wifiList()->isVisible())
            rows = popup->wifiList()->items();
        return rows;
    };

    // The signals fix the row order: "first-net" at -50 is the first row and "second" at -60 the
    // last, which the checks below rely on.
    const QByteArray first = KivoEmuPrinter::wifiRecord("first-net", -50) + KivoEmuPrinter::wifiRecord("second", -60);
    popupA->onHandleWifiCommand(WIFI_SCAN, const_cast<char*>(first.data()), first.size());
    ASSERT_EQ(shownRows(popupA).size(), 2);

    // This popup's next reply holds nothing that passes the filter: a warning, the rows stay.
    QString texts;
    answerBox(&texts);
    const QByteArray filtered = KivoEmuPrinter::wifiRecord("kivo3d:1:2:3:4", -30);
    popupA->onHandleWifiCommand(WIFI_SCAN, const_cast<char*>(filtered.data()), filtered.size());
    // No wait is needed: the reply is handled directly, and the box is opened and answered before
    // onHandleWifiCommand() returns.
    EXPECT_TRUE(texts.contains(QStringLiteral("No Wi-Fi networks found.")));
    ASSERT_EQ(shownRows(popupA).size(), 2);
    EXPECT_EQ(offeredName(shownRows(popupA).first()), QStringLiteral("first-net"));

    // Another printer's popup gets a scan: the process-wide list is replaced again.
    popupA->onHandleWifiCommand(WIFI_SCAN, const_cast<char*>(first.data()), first.size());
    ASSERT_EQ(shownRows(popupA).size(), 2);
    const QByteArray other = KivoEmuPrinter::wifiRecord("elsewhere", -40);
    popupB->onHandleWifiCommand(WIFI_SCAN, const_cast<char*>(other.data()), other.size());
    ASSERT_EQ(shownRows(popupB).size(), 1);
    ASSERT_EQ(shownRows(popupA).size(), 2);
    // Clicks a row of printer A after the shared list was refilled with printer B's only network.
    // Taking the name from the shared list would give "elsewhere" or nothing.
    EXPECT_EQ(offeredName(shownRows(popupA).last()), QStringLiteral("second"));
}

TEST_F(SettingPopup, HidingThePageClosesTheAddressDialog)
{
    bindPages();
    pageA->show();
    // The page is passed as the first argument and the other pointers are null, so that argument
    // is how the dialog comes to follow the page's hiding.
    FixedIPWidget dialog(pageA.get(), QStringLiteral("Configure Ethernet Connections"), nullptr, nullptr);
    dialog.show();
    pageA->hide();
    EXPECT_FALSE(dialog.isVisible());
}

// Answers the address dialog: manual addresses when given, else automatic; then OK.
void setAddresses(const QStringList& fields)
{
    // The list is captured by value, as the handler runs later. It must be empty or hold five
    // entries, in the order address, mask, gateway, DNS, alternate DNS; an unused alternate is
    // passed as an empty string.
    KivoTest::answerNextModal([fields](QWidget* modal) {
        auto* dialog = qobject_cast<FixedIPWidget*>(modal);
        ASSERT_NE(dialog, nullptr);
        if (!fields.isEmpty()) {
            dialog->findChild<QRadioButton*>(QStringLiteral("m_pRBManualIP"))->setChecked(true);
            const char* names[] = {"m_pLineeditIP", "m_pLineeditMask", "m_pLineeditGate", "m_pLineeditDNS",
                                   "m_pLineeditDNS_R"};
            for (int i = 0; i < 5; ++i)
                dialog->findChild<QLineEdit*>(QLatin1String(names[i]))->setText(fields.at(i));
        }
        dialog->findChild<QPushButton*>(QStringLiteral("m_pBtnSetIP"))->click();
    });
}

TEST_F(SettingPopup, WiredPortAddressSettingSendsTheRecordAndSettles)
{
    // Set before binding so that the first status reply already reports the wired port. That makes
    // the popup show the address row in place of the Wi-Fi row.
    printerA->knobs().ethernetConnected = true;
    printerA->setEthCurrent(
        KivoEmuPrinter::ethRecord("connect", "connect", "10.0.0.5", "255.255.255.0", "10.0.0.1", "8.8.8.8", ""));
    printerA->knobs().ethDelayQueries = 2;
    bindPages();
    ASSERT_TRUE(pageA->Ethernet_Connect());
    SettingDialog* popup = openPopup(pageA.get());
    EXPECT_TRUE(popup->wifiLabel()->isHidden());
    EXPECT_FALSE(popup->fixedIPLabel()->isHidden());
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup->fixedIPLabel()->toolTip() == QStringLiteral("10.0.0.5"); }, 5000));

    setAddresses({QStringLiteral("192.168.1.20"), QStringLiteral("255.255.255.0"), QStringLiteral("192.168.1.1"),
                  QStringLiteral("192.168.1.1"), QString()});
    // The click opens the address dialog, which the answer armed just above fills in and confirms.
    QTest::mouseClick(popup->fixedIPLabel(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return printerA->ethRecords().size() == 1; }, 5000));
    // Address at byte 16, mask at 32, gateway at 48, DNS at 72, zeros elsewhere. The first 16
    // bytes, where a reply carries its state, stay empty in a request. Each length matches its
    // text, so replace() leaves the size at 104.
    QByteArray expected(104, '\0');
    expected.replace(16, 12, "192.168.1.20");
    expected.replace(32, 13, "255.255.255.0");
    expected.replace(48, 11, "192.168.1.1");
    expected.replace(72, 11, "192.168.1.1");
    EXPECT_EQ(printerA->ethRecords().first(), expected);
    EXPECT_EQ(popup->fixedIPLabel()->text(), QStringLiteral("Connecting..."));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return popup->fixedIPLabel()->toolTip() == QStringLiteral("192.168.1.20"); }, 5000));
    EXPECT_EQ(popup->fixedIPLabel()->text(), QStringLiteral("Ethernet Connected"));
    // Unlike the Wi-Fi timer, which stays and is merely inactive, this one is gone after settling,
    // so null is the sign that polling has ended.
    EXPECT_EQ(popup->ethernetPollTimer(), nullptr);

    // Automatic: all zero, also after the dialog was prefilled by a "connect" reply.
    setAddresses({});
    QTest::mouseClick(popup->fixedIPLabel(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return printerA->ethRecords().size() == 2; }, 5000));
    EXPECT_EQ(printerA->ethRecords().at(1), QByteArray(104, '\0'));

    // A printer that stops reporting the wired port takes the popup down.
    printerA->knobs().ethernetConnected = false;
    // A tick by hand asks for a new status; the changed knob reaches the page through that reply.
    pageA->onTimerTicked();
    EXPECT_TRUE(QTest::qWaitFor([&] { return probe(pageA)->settingDialog() == nullptr; }, 5000));
    EXPECT_FALSE(probe(pageA)->settingButton()->isChecked());
}

TEST_F(SettingPopup, AddressSettingThatNeverComesUpEndsDisconnected)
{
    printerA->knobs().ethernetConnected = true;
    printerA->knobs().ethNeverConnects = true;
    bindPages();
    SettingDialog* popup = openPopup(pageA.get());
    setAddresses({});
    QTest::mouseClick(popup->fixedIPLabel(), Qt::LeftButton);
    // The timer is created once the setting has been answered and is removed when polling ends, so
    // this waits for it to appear and not for it to be active.
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup->ethernetPollTimer() != nullptr; }, 5000));
    // Not-connected replies in between leave the animation running.
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup->ethernetPollCount() >= 2; }, 5000));
    EXPECT_TRUE(SettingDialog::isWaiting(popup->fixedIPIcon()));
    EXPECT_TRUE(waitText(popup->fixedIPLabel(), QStringLiteral("Ethernet Disconnected")));
}

TEST_F(SettingPopup, NetworkChangesRefusedOffUsb)
{
    bindPages();
    SettingDialog* popup = openPopup(pageA.get());
    // Created before unbindUSBdevice(), which completes later in the event loop; the wait below
    // catches the signal.
    QSignalSpy unbound(pageA.get(), &KivoPrintProcessWid::unbindUSBdeviceFinished);
    // Off USB the page destroys the popup; a popup made for a network-only page refuses.
    pageA->unbindUSBdevice();
    ASSERT_TRUE(unbound.wait(5000));
    EXPECT_EQ(probe(pageA)->settingDialog(), nullptr);
    // The popup pointer refers to a destroyed dialog from here on. This only silences the
    // unused-variable warning and does not touch the object.
    Q_UNUSED(popup);
    SettingDialog offUsb(pageA.get(), nullptr);
    const QString refusal = QStringLiteral("The operation is not allowed in the current connection state.Please "
                                           "connect your printer with a USB cable and try again.");
    QString texts;
    answerBox(&texts);
    offUsb.onShowwifiitem();
    EXPECT_TRUE(texts.contains(refusal));
    // Without this the second check would pass on the text left over from the first box.
    texts.clear();
    answerBox(&texts);
    EXPECT_FALSE(offUsb.onSetFixedIP());
    EXPECT_TRUE(texts.contains(refusal));
    WIFIModel network;
    network.setSsid(QStringLiteral("Cafe"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(SettingPopup, RowsHiddenByTypeAndTheFirmwareGate)
{
    bindPages();
    struct Case
    {
        const char* type;
        bool remote;
        bool airPump;
    };
    // "MORVO 2" shows the remote monitor row and "MORVO C" does not; neither shows the air pump
    // row. The page stays the same throughout, so the rows follow the process-wide type and not
    // the type the page was created with.
    const Case cases[] = {{"MORVO 2", true, false}, {"MORVO C", false, false}};
    for (const Case& c : cases) {
        KivoPrinterTypeMgr::getInstance()->updatePrinterType(QLatin1String(c.type));
        // A new popup for each case, built after the type has been changed, so that it picks up
        // the type under test.
        SettingDialog popup(pageA.get(), nullptr);
        popup.show();
        EXPECT_EQ(!popup.findChild<QLabel*>(QStringLiteral("m_pLabelRemoteMonitor"))->isHidden(), c.remote) << c.type;
        EXPECT_EQ(!popup.findChild<QLabel*>(QStringLiteral("mLabel_AirPump"))->isHidden(), c.airPump) << c.type;
        EXPECT_TRUE(popup.findChild<QLabel*>(QStringLiteral("mLabel_LED"))->isHidden());
        EXPECT_TRUE(popup.findChild<QLabel*>(QStringLiteral("m_pLabelUpdate"))->isHidden());
    }
    // Covers the boundary and the major number: 3.15 is lower and 3.16 itself is not. 4.5 is not
    // lower either, although its minor number 5 is below 16, so the major number has to decide
    // first.
    EXPECT_TRUE(KivoPrintProcessWid::lowerLevelThan3_16(QStringLiteral("3.15")));
    EXPECT_FALSE(KivoPrintProcessWid::lowerLevelThan3_16(QStringLiteral("3.16")));
    EXPECT_FALSE(KivoPrintProcessWid::lowerLevelThan3_16(QStringLiteral("4.5")));
}

TEST_F(SettingPopup, OldFirmwareKeepsThePopupShut)
{
    // Set before binding because the page learns the version from its first status reply. 3.13 is
    // the last minor version below the 3.14 the popup requires.
    printerA->knobs().firmwareMajor = 3;
    printerA->knobs().firmwareMinor = 13;
    bindPages();
    pageA->show();
    QString texts;
    answerBox(&texts);
    probe(pageA)->settingButton()->click();
    EXPECT_TRUE(texts.contains(QStringLiteral("lower than 3.14")));
    EXPECT_EQ(probe(pageA)->settingDialog(), nullptr);
    // The click has toggled the button on, so refusing the popup must also switch it off again.
    EXPECT_FALSE(probe(pageA)->settingButton()->isChecked());
}

// The join dialog on its own.
class JoinDialog : public testing::Test
{
protected:
    // Must stay the first member: the two pointers below are looked up in it while the fixture is
    // being constructed. Each test gets a fresh dialog.
    SetPassWordDlg dialog{QStringLiteral("Net"), nullptr, nullptr, true};
    QLineEdit* password = dialog.findChild<QLineEdit*>(QStringLiteral("m_pLineEditPwd"));
    QPushButton* join = dialog.findChild<QPushButton*>(QStringLiteral("m_pBtnJoinThisWifi"));

    void manual(const QStringList& fields)
    {
        dialog.findChild<QRadioButton*>(QStringLiteral("m_pRBManualIP"))->setChecked(true);
        const char* names[] = {"m_pLineeditIP", "m_pLineeditMask", "m_pLineeditGate", "m_pLineeditDNS",
                               "m_pLineeditDNS_R"};
        for (int i = 0; i < 5; ++i)
            dialog.findChild<QLineEdit*>(QLatin1String(names[i]))->setText(fields.at(i));
    }
};

TEST_F(JoinDialog, PasswordLengthEnablesJoin)
{
    // Both edges of the allowed range, 8 to 63 characters, each paired with the first length
    // beyond it.
    const std::pair<int, bool> cases[] = {{7, false}, {8, true}, {63, true}, {64, false}};
    for (const auto& c : cases) {
        password->setText(QString(c.first, QLatin1Char('p')));
        EXPECT_EQ(join->isEnabled(), c.second) << c.first;
    }
}

TEST_F(JoinDialog, ReturnWhileJoinDisabledNeitherJoinsNorCloses)
{
    dialog.show();
    password->setText(QStringLiteral("short"));
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    // 0 is the result of a dialog nobody has closed, but also that of a rejected one, so the
    // visibility check above is needed to tell them apart.
    EXPECT_EQ(dialog.result(), 0);
    password->setText(QStringLiteral("long enough"));
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    // A join ends with 3, a code distinct from Qt's Accepted (1) and Rejected (0). Callers must
    // not compare the result with Accepted.
    EXPECT_EQ(dialog.result(), 3);
}

TEST_F(JoinDialog, ManualAddressingChecks)
{
    struct Case
    {
        QStringList fields;
        bool closes;
        bool warns;
    };
    const Case cases[] = {
        {{"192.168.1.20", "255.255.255.0", "192.168.1.1", "8.8.8.8", ""}, true, false}, // empty alternate DNS
        {{"192.168.2.20", "255.255.255.0", "192.168.1.1", "8.8.8.8", ""}, false, true}, // outside the network
        {{"192.168.1.20", "255.0.255.0", "192.168.1.1", "8.8.8.8", ""}, false, true},   // non-contiguous mask
        {{"192.168.1", "255.255.255.0", "192.168.1.1", "8.8.8.8", ""}, false, false},   // incomplete address
    };
    for (const Case& c : cases) {
        SetPassWordDlg d(QStringLiteral("Net"), nullptr, nullptr, true);
        // A password of valid length keeps Join enabled, so the addressing alone decides the
        // outcome.
        d.findChild<QLineEdit*>(QStringLiteral("m_pLineEditPwd"))->setText(QStringLiteral("password1"));
        d.findChild<QRadioButton*>(QStringLiteral("m_pRBManualIP"))->setChecked(true);
        const char* names[] = {"m_pLineeditIP", "m_pLineeditMask", "m_pLineeditGate", "m_pLineeditDNS",
                               "m_pLineeditDNS_R"};
        for (int i = 0; i < 5; ++i)
            d.findChild<QLineEdit*>(QLatin1String(names[i]))->setText(c.fields.at(i));
        d.show();
        QString texts;
        if (c.warns)
            answerBox(&texts);
        d.findChild<QPushButton*>(QStringLiteral("m_pBtnJoinThisWifi"))->click();
        EXPECT_EQ(!d.isVisible(), c.closes) << c.fields.join(' ').toStdString();
        EXPECT_EQ(texts.contains(QStringLiteral("combination of IP address and subnet mask is invalid")), c.warns)
            << c.fields.join(' ').toStdString();
        // An incomplete address is reported by the tip inside the dialog, not by a warning box,
        // and the dialog stays open.
        if (!c.closes && !c.warns) {
            EXPECT_FALSE(d.findChild<QLabel*>(QStringLiteral("m_pLabelIpTips"))->isHidden());
        }
    }
}

TEST_F(JoinDialog, ValidatorAndFirmwareWithoutManualAddressing)
{
    QLineEdit* ip = dialog.findChild<QLineEdit*>(QStringLiteral("m_pLineeditIP"));
    // Leading zeros are accepted. An incomplete address is Intermediate, so it can stand in the
    // field while typing and has to be caught on submit, whereas 256 or letters are Invalid and
    // cannot be typed at all.
    const std::pair<const char*, QValidator::State> cases[] = {
        {"192.168.1.20", QValidator::Acceptable}, {"010.001.255.000", QValidator::Acceptable},
        {"256.1.1.1", QValidator::Invalid},       {"1.2.3", QValidator::Intermediate},
        {"a.b.c.d", QValidator::Invalid},
    };
    for (const auto& c : cases) {
        // validate() takes both arguments by non-const reference, so it needs named variables,
        // renewed for each case.
        QString text = QLatin1String(c.first);
        int position = 0;
        EXPECT_EQ(ip->validator()->validate(text, position), c.second) << c.first;
    }
    SetPassWordDlg old(QStringLiteral("Net"), nullptr, nullptr, false);
    EXPECT_FALSE(old.findChild<QRadioButton*>(QStringLiteral("m_pRBManualIP"))->isEnabled());
    old.findChild<QLineEdit*>(QStringLiteral("m_pLineEditPwd"))->setText(QStringLiteral("password1"));
    old.show();
    old.findChild<QPushButton*>(QStringLiteral("m_pBtnJoinThisWifi"))->click();
    EXPECT_EQ(old.result(), 3);
    // With manual addressing unavailable the join still goes through, and callers get automatic
    // addressing with an empty address.
    EXPECT_TRUE(old.isAutoIP());
    EXPECT_TRUE(old.getIPAdress().isEmpty());
}

TEST(FixedIPDialog, ReturnRunsTheOkPathAndPrefillFollowsConnectReplies)
{
    FixedIPWidget dialog(nullptr, QStringLiteral("Configure Ethernet Connections"), nullptr, nullptr);
    QByteArray port =
        KivoEmuPrinter::ethRecord("connect", "", "10.0.0.5", "255.255.255.0", "10.0.0.1", "8.8.8.8", "1.1.1.1");
    dialog.onReceviedCommand(ETHNET_QUERY, port.data(), port.size());
    EXPECT_EQ(dialog.getIpAdress(), QStringLiteral("10.0.0.5"));
    EXPECT_EQ(dialog.getDNS1(), QStringLiteral("1.1.1.1"));
    QByteArray other = KivoEmuPrinter::ethRecord("disconnect", "", "10.9.9.9", "", "", "", "");
    dialog.onReceviedCommand(ETHNET_QUERY, other.data(), other.size());
    EXPECT_EQ(dialog.getIpAdress(), QStringLiteral("10.0.0.5"));
    // A short reply is zero-padded: its state still reads.
    QByteArray shortPort = port.left(20);
    dialog.onReceviedCommand(ETHNET_QUERY, shortPort.data(), shortPort.size());
    // The address starts at byte 16, so 20 bytes leave its first four characters, "10.0". The
    // reply still counts as "connect" and overwrites the earlier address.
    EXPECT_EQ(dialog.getIpAdress(), QStringLiteral("10.0"));

    // Manual with an incomplete address: Return keeps the dialog open with the tip shown.
    dialog.show();
    dialog.findChild<QRadioButton*>(QStringLiteral("m_pRBManualIP"))->setChecked(true);
    dialog.findChild<QLineEdit*>(QStringLiteral("m_pLineeditIP"))->setText(QStringLiteral("10.0"));
    // The key goes to the dialog and takes the same path as the OK button, so the incomplete
    // address is checked instead of the dialog simply closing.
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.findChild<QLabel*>(QStringLiteral("m_pLabelIpTips"))->isHidden());
    // Automatic: Return closes with 3 and empty fields, whatever was prefilled.
    dialog.findChild<QRadioButton*>(QStringLiteral("m_pRBAutoIP"))->setChecked(true);
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 3);
    // In automatic mode the getters return empty strings even though the address field was filled,
    // which is what leads to an all-zero record.
    EXPECT_TRUE(dialog.getIpAdress().isEmpty());
    EXPECT_TRUE(dialog.getMask().isEmpty());
}

} // namespace
