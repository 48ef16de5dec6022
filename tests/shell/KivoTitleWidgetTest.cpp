// The title bar: the printer-model choice, page buttons, login and account controls, help
// pages and dragging the window.
#include "ShellTestSupport.h"

#include "KivoDeviceInformationBar.h"
#include "KivoLayout.h"
#include "KivoLoginWin.h"
#include "KivoMainDisplayWidget.h"
#include "KivoModalAnswerer.h"
#include "KivoPrintProcessWid.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoPrinterTypeUpdater.h"
#include "KivoPushButton.h"
#include "KivoScopedPrompts.h"
#include "KivoStoreUser.h"
#include "KivoTitleWidget.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDesktopServices>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

using KivoTest::answerBox;
using KivoTest::BoxSeen;

namespace {

using KivoTest::UrlCatcher;

// Keeps each announced type in arrival order, so a test can tell one notice from two as well as
// read the value. It is registered by address while living on the test's stack, so it must be
// unregistered before the test returns, or the type manager would be left with a dangling pointer.
class CountingUpdater : public KivoPrinterTypeUpdater
{
public:
    void updateType(const QString& type) override { types.append(type); }
    QStringList types;
};

// The bar under test is the main window's own, so a choice made on it also reaches the printer
// list and the work area. That is why one test can check the setting, the type manager, the
// printer pages and the upload tool together.
class TitleWidgetTest : public testing::Test, public KivoTest::MainWindowFixture
{
protected:
    KivoTitleWidget* bar() const { return window->getTitleWidget(); }
    KivoDeviceInformationBar* printers() const { return deviceBar(); }
    // The tool is found by object name, and findChild() returns null when nothing matches, so
    // renaming "ToolUpload" would crash here instead of failing a check.
    bool uploadEnabled() const { return workArea()->findChild<QAbstractButton*>("ToolUpload")->isEnabled(); }

    // Chooses a list entry the way a user does: only activated() applies it.
    void choose(const QString& model)
    {
        QComboBox* list = bar()->printerModelList();
        const int index = list->findText(model);
        // A fatal assertion in a helper leaves only the helper. For a name not in the list
        // findText() gives -1, nothing is chosen, and the calling test still runs its remaining
        // checks.
        ASSERT_GE(index, 0);
        // Setting the index from code does not emit activated(), so the signal is sent by hand,
        // after the index, to let a handler find the new entry already current.
        list->setCurrentIndex(index);
        emit list->activated(index);
    }
};

TEST_F(TitleWidgetTest, OffersFifteenModelsInOrder)
{
    QComboBox* list = bar()->printerModelList();
    ASSERT_EQ(list->count(), 15);
    EXPECT_EQ(list->itemText(0), QString("MORVO"));
    // SetPrinterModelSelectsAndApplies expects the same index 3, so reordering the models breaks
    // both tests.
    EXPECT_EQ(list->itemText(3), QString("MORVO C"));
    EXPECT_EQ(list->itemText(14), QString("kRUVA 23"));
    for (int i = 0; i < list->count(); ++i)
        EXPECT_EQ(list->itemData(i).toString(), list->itemText(i)) << "text and data are the model name";
    EXPECT_EQ(list->objectName(), QString("printerModel"));
}

TEST_F(TitleWidgetTest, ChoosingAModelAppliesItEverywhereOnce)
{
    // isVisible() is true only when the ancestors are shown too, so without this the page check
    // below could not pass.
    window->show();
    // Two printers of different types: P1 does not match the model chosen later, so its page has
    // to go while both buttons stay.
    printers()->addDevice("P1", "MORVO PLUS", 32);
    printers()->addDevice("P2", "MORVO PRO", 32);
    // Showing a printer's page selects its type: the listener comes after.
    printers()->getPrinterButtons().value("P1")->click();
    // Fixes the starting point: the later "not visible" check proves something only if the page
    // was visible before the switch.
    ASSERT_TRUE(printers()->getDevicePanel("P1")->isVisible());
    CountingUpdater listener;
    KivoPrinterTypeMgr::getInstance()->registerUpdater(&listener);

    choose("MORVO PRO");
    EXPECT_EQ(QSettings().value("Device/Model").toString(), QString("MORVO PRO"));
    // The whole list is compared, so a repeated notice for the same choice would give two entries
    // and fail.
    EXPECT_EQ(listener.types, QStringList{"MORVO PRO"}) << "listeners are told once";
    EXPECT_EQ(KivoPrinterTypeMgr::getInstance()->getPrinterType(), QString("MORVO PRO"));
    EXPECT_FALSE(printers()->getDevicePanel("P1")->isVisible()) << "other types' printer pages are hidden";
    EXPECT_FALSE(printers()->getPrinterButtons().value("P1")->isChecked());
    EXPECT_EQ(printers()->getPrinterButtons().size(), 2) << "the buttons of every type stay";
    EXPECT_FALSE(uploadEnabled()) << "MORVO PRO takes no uploaded jobs";

    choose("MORVO PLUS");
    // Switching back shows that the upload tool follows the model in both directions and does not
    // stay disabled.
    EXPECT_TRUE(uploadEnabled());
    // The count is cumulative: one notice from each of the two choose() calls.
    EXPECT_EQ(listener.types.size(), 2);
    KivoPrinterTypeMgr::getInstance()->unRegisterUpdater(&listener);
}

TEST_F(TitleWidgetTest, UnknownModelWarnsAndChangesNothing)
{
    // Starts from a known model, so the type, the stored setting and the shown entry each have a
    // definite value to be compared with after the refusal.
    bar()->setPrinterModel("MORVO 2");
    const QString before = KivoPrinterTypeMgr::getInstance()->getPrinterType();
    BoxSeen seen;
    // The answer is armed before the call because the box is modal: setPrinterModel() does not
    // return until a button has closed it.
    answerBox(seen, "m_pMessageboxBtnYes");
    bar()->setPrinterModel("MORVO DJ");
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.title, QString("Warning"));
    EXPECT_EQ(seen.text, QString("Unknown printer: MORVO DJ."));
    EXPECT_EQ(KivoPrinterTypeMgr::getInstance()->getPrinterType(), before);
    EXPECT_EQ(QSettings().value("Device/Model").toString(), QString("MORVO 2"));
    EXPECT_EQ(bar()->printerModelList()->currentText(), QString("MORVO 2"));
}

TEST_F(TitleWidgetTest, SetPrinterModelSelectsAndApplies)
{
    // No activated() is sent here: setPrinterModel() must both select the entry and apply it,
    // unlike a bare setCurrentIndex() on the list.
    bar()->setPrinterModel("MORVO C");
    EXPECT_EQ(bar()->printerModelList()->currentIndex(), 3);
    EXPECT_EQ(KivoPrinterTypeMgr::getInstance()->getPrinterType(), QString("MORVO C"));
    EXPECT_EQ(QSettings().value("Device/Model").toString(), QString("MORVO C"));
}

TEST_F(TitleWidgetTest, LoginControlsAreTheThemedButtonClasses)
{
    const QString theme = KivoTest::themeStyleSheet();
    ASSERT_FALSE(theme.isEmpty());
    EXPECT_FALSE(theme.contains("QPushButton#login")) << "the login button is styled as KivoTextButton#login only";
    // Style sheet type selectors match the meta-object's class name, so this compares the very
    // name that the KivoTextButton#login rule depends on.
    EXPECT_STREQ(bar()->loginButton()->metaObject()->className(), "KivoTextButton");
    KivoPushButton* loginMenu = nullptr;
    for (KivoPushButton* button : bar()->findChildren<KivoPushButton*>()) {
        if (button->toolTip() == "Login")
            loginMenu = button;
    }
    ASSERT_NE(loginMenu, nullptr) << "the login-menu button is a KivoPushButton";
    EXPECT_EQ(loginMenu->size(), QSize(18, 18));
    // The window has not been shown yet, so isVisible() would be false for every child. isHidden()
    // is true only for a widget that is itself hidden, which is what is meant here.
    EXPECT_TRUE(loginMenu->isHidden());

    // The theme's KivoTextButton#login rule reaches the button: bold 15-pixel text.
    qApp->setStyleSheet(theme);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // The font is copied while the theme is active. The style sheet belongs to the whole
    // application and is removed before the checks, so a failed one does not leave it set for
    // later tests.
    const QFont font = bar()->loginButton()->font();
    qApp->setStyleSheet(QString());
    EXPECT_EQ(font.pixelSize(), 15);
    EXPECT_TRUE(font.bold());
}

TEST_F(TitleWidgetTest, PrinterModelListShowsEveryNameWhole)
{
    qApp->setStyleSheet(KivoTest::themeStyleSheet());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QComboBox* list = bar()->printerModelList();
    // QComboBox::initStyleOption() is protected, so the option is filled by hand with the values
    // that decide the layout. The style then returns the text area left beside the arrow and the
    // theme's padding.
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.rect = list->rect();
    option.frame = list->hasFrame();
    option.editable = false;
    const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
    const QFontMetrics metrics(list->font());
    for (int i = 0; i < list->count(); ++i) {
        // Advance and width are both in pixels and may be equal: a name 120 wide fits a field of
        // 120 and fails in one of 119.
        EXPECT_LE(metrics.horizontalAdvance(list->itemText(i)), field.width())
            << list->itemText(i).toStdString() << " in a text field " << field.width() << " px wide";
    }
    qApp->setStyleSheet(QString());
}

TEST_F(TitleWidgetTest, ConstructionShowsTheStoredModelWithoutApplyingIt)
{
    CountingUpdater listener;
    // Registered before either bar is built, so a notice sent from a constructor would be
    // recorded.
    KivoPrinterTypeMgr::getInstance()->registerUpdater(&listener);
    QSettings().setValue("Device/Model", "MORVO J RVM");
    // The bar reads the stored model while it is constructed, so the setting has to be written
    // first, and the legacy value needs a second bar.
    KivoTitleWidget stored;
    EXPECT_EQ(stored.printerModelList()->currentText(), QString("MORVO J RVM"));
    QSettings().setValue("Device/Model", "R120-varel"); // a legacy value the list does not offer
    KivoTitleWidget legacy;
    EXPECT_EQ(legacy.printerModelList()->currentIndex(), 0);
    EXPECT_TRUE(listener.types.isEmpty());
    KivoPrinterTypeMgr::getInstance()->unRegisterUpdater(&listener);
}

TEST_F(TitleWidgetTest, PageButtonsCheckOneAtATime)
{
    EXPECT_EQ(bar()->pageButton(0)->objectName(), QString("Store"));
    EXPECT_EQ(bar()->pageButton(1)->toolTip(), QString("Library"));
    EXPECT_EQ(bar()->pageButton(2)->objectName(), QString("Control"));
    QTest::mouseClick(bar()->pageButton(1), Qt::LeftButton);
    EXPECT_FALSE(bar()->pageButton(0)->isChecked());
    EXPECT_TRUE(bar()->pageButton(1)->isChecked());
    EXPECT_FALSE(bar()->pageButton(2)->isChecked());
    // Page 1 is current at this point, so falling back to page 0 is a visible change: one button
    // has to become checked and the other unchecked.
    bar()->turnPage("not a number");
    EXPECT_TRUE(bar()->pageButton(0)->isChecked()) << "a text that is not a number means page 0";
    EXPECT_FALSE(bar()->pageButton(1)->isChecked());
}

TEST_F(TitleWidgetTest, AccountButtonOpensTheLoginWhileLoggedOut)
{
    // The user object is shared by the whole process, so a login left by an earlier test is
    // cleared first.
    KivoStore::User::getInstance()->Logout();
    window->show();
    bar()->onAccountButtonPressed();
    EXPECT_TRUE(window->loginWindow()->isVisible());
    EXPECT_FALSE(bar()->accountButton()->isChecked());
    window->loginWindow()->hide();
}

TEST_F(TitleWidgetTest, LogoutAsksFirst)
{
    // Feeds a login reply straight to the user object, so no server is needed. The id arrives as
    // the text "42" and is read back below as the number 42.
    KivoStore::User::getInstance()->receiveUserMsg(R"({"state":"1","user_msg":{"customer_Id":"42"}})");
    EXPECT_TRUE(bar()->loginButton()->isHidden());
    EXPECT_FALSE(bar()->accountButton()->isHidden());
    // A marker for both answers: it must survive No and be cleared by Yes.
    window->loginWindow()->passwordEdit()->setText("secret");

    BoxSeen no;
    answerBox(no, "m_pMessageboxBtnNo");
    bar()->onLogout();
    EXPECT_TRUE(no.shown);
    EXPECT_EQ(no.title, QString("Log Out"));
    EXPECT_EQ(no.text, QString("Are you sure to log out ?"));
    EXPECT_EQ(KivoStore::User::getInstance()->customer_id(), 42) << "No changes nothing";
    EXPECT_EQ(window->loginWindow()->passwordEdit()->text(), QString("secret"));

    BoxSeen yes;
    answerBox(yes, "m_pMessageboxBtnYes");
    bar()->onLogout();
    // An id of -1 means that nobody is logged in.
    EXPECT_EQ(KivoStore::User::getInstance()->customer_id(), -1);
    EXPECT_FALSE(bar()->loginButton()->isHidden());
    EXPECT_TRUE(bar()->accountButton()->isHidden());
    EXPECT_EQ(bar()->loginButton()->text(), QString("Log In"));
    EXPECT_TRUE(window->loginWindow()->passwordEdit()->text().isEmpty());
}

// Installed prompts answer the bar's questions: no box opens, and the answers steer as the
// buttons of a box would.
TEST_F(TitleWidgetTest, ScriptedPromptsAnswerTheBarsQuestions)
{
    KivoStore::User::getInstance()->receiveUserMsg(R"({"state":"1","user_msg":{"customer_Id":"42"}})");
    KivoTest::ScopedPrompts prompts;
    KivoTest::ModalWatch watch;

    bar()->setPrinterModel("MORVO DJ");
    // The two onLogout() calls take these answers in order, one each. The warning before them
    // takes none.
    prompts->choiseAnswers = {3, 1}; // No, then Yes
    bar()->onLogout();
    EXPECT_EQ(KivoStore::User::getInstance()->customer_id(), 42) << "No changes nothing";
    bar()->onLogout();
    EXPECT_EQ(KivoStore::User::getInstance()->customer_id(), -1);

    EXPECT_TRUE(watch.seen.isEmpty()) << watch.seen.join(", ").toStdString();
    // Fatal because the checks below index up to boxes[2]: one warning, then the two log-out
    // questions.
    ASSERT_EQ(prompts->boxes.size(), 3);
    EXPECT_EQ(prompts->boxes[0].kind, QString("warning"));
    EXPECT_EQ(prompts->boxes[0].text, QString("Unknown printer: MORVO DJ."));
    for (int i : {1, 2}) {
        EXPECT_EQ(prompts->boxes[i].kind, QString("choise"));
        EXPECT_EQ(prompts->boxes[i].title, QString("Log Out"));
        EXPECT_EQ(prompts->boxes[i].text, QString("Are you sure to log out ?"));
    }
}

TEST_F(TitleWidgetTest, HelpEntriesOpenTheirPages)
{
    qputenv("KIVO_WEBSITE_URL", "http://127.0.0.1:8");
    UrlCatcher catcher;
    bar()->onHelp();
    bar()->onVersionNotes();
    bar()->onChangedPassword();
    // Unset before the first assertion, which could end the test early and leave the address set
    // for later tests.
    qunsetenv("KIVO_WEBSITE_URL");
    ASSERT_EQ(catcher.opened.size(), 3);
    EXPECT_EQ(catcher.opened.at(0).path(), QString("/support/Supportsoftware/"));
    EXPECT_EQ(catcher.opened.at(1).path(), QString("/kivo_desktop_version_notes/"));
    EXPECT_EQ(catcher.opened.at(2).path(), QString("/customer/account/edit/"));
    // The order matters beyond this check: the next test triggers entries by their index in this
    // menu.
    const QStringList help{"About Kivo", "Keyboard Shortcuts", "Online Help", "What's New?", "Releases Notes"};
    QStringList actions;
    for (QAction* action : bar()->helpMenu()->actions())
        actions << action->text();
    EXPECT_EQ(actions, help);
}

TEST_F(TitleWidgetTest, HelpDialogsOpenModallyOverTheBar)
{
    const QList<QAction*> actions = bar()->helpMenu()->actions();
    const struct
    {
        // Index into the help menu: 0 is "About Kivo", 1 "Keyboard Shortcuts" and 3 "What's New?".
        int action;
        const char* dialogClass;
    } cases[] = {{0, "AboutUsUI"}, {1, "KeyboardDialog"}, {3, "HellowDialog"}};
    for (const auto& c : cases) {
        // Shared, not captured by reference: an answerer left armed must not outlive this frame.
        struct Seen
        {
            QString dialogClass;
            QWidget* parent = nullptr;
        };
        auto seen = std::make_shared<Seen>();
        KivoTest::answerNextModal([seen](QWidget* modal) {
            seen->dialogClass = QString::fromLatin1(modal->metaObject()->className());
            seen->parent = modal->parentWidget();
            modal->close();
        });
        // The dialog is modal, so trigger() returns only after the answerer has closed it and
        // filled the record. If no dialog opened, the class name stays empty and the parent null,
        // and both checks fail.
        actions.at(c.action)->trigger();
        EXPECT_EQ(seen->dialogClass, QString::fromLatin1(c.dialogClass)) << actions.at(c.action)->text().toStdString();
        EXPECT_EQ(seen->parent, bar()) << "each help dialog is run with the bar as its parent";
    }
}

TEST_F(TitleWidgetTest, DraggingMovesTheNormalWindowOnly)
{
    window->showNormal();
    window->move(100, 100);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Read back rather than assumed to be (100, 100), since a window manager may place the window
    // elsewhere. The drag is checked relative to it: from (100, 100) it would end at (140, 130).
    const QPoint start = window->pos();
    const QPoint press(300, 20);
    QTest::mousePress(bar(), Qt::LeftButton, Qt::NoModifier, press);
    // Built by hand so that the move reports the left button as held. Local and global positions
    // are shifted by the same (40, 30).
    QMouseEvent move(QEvent::MouseMove, press + QPoint(40, 30), bar()->mapToGlobal(press + QPoint(40, 30)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar(), &move);
    QTest::mouseRelease(bar(), Qt::LeftButton, Qt::NoModifier, press + QPoint(40, 30));
    EXPECT_EQ(window->pos(), start + QPoint(40, 30));

    window->setWindowState(Qt::WindowMaximized);
    // Taken after maximising, which may itself move the window, so only the drag is measured.
    const QPoint maximised = window->pos();
    QTest::mousePress(bar(), Qt::LeftButton, Qt::NoModifier, press);
    QMouseEvent drag(QEvent::MouseMove, press + QPoint(5, 5), bar()->mapToGlobal(press + QPoint(5, 5)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar(), &drag);
    QTest::mouseRelease(bar(), Qt::LeftButton);
    EXPECT_EQ(window->pos(), maximised) << "a maximised window never moves";
}

} // namespace
