// The main window: page views, window geometry, the close question, size listeners, login,
// border zones and a screenshot of the window as it opens.
#include "ShellTestSupport.h"

#include "FakeUsbBackend.h"
#include "KivoDeviceInformationBar.h"
#include "KivoEventHub.h"
#include "KivoLayout.h"
#include "KivoLayoutTestSupport.h"
#include "KivoLoginWin.h"
#include "KivoMainDisplayWidget.h"
#include "KivoNumberFieldChecks.h"
#include "KivoPrinterFinder.h"
#include "KivoProgressBar.h"
#include "KivoSceneInfoManager.h"
#include "KivoScopedPrompts.h"
#include "KivoStoreUser.h"
#include "KivoTitleWidget.h"
#include "LibraryUI.h"
#include "StoreWidget.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <gtest/gtest.h>

using KivoTest::BoxSeen;
using KivoTest::answerBox;

namespace {

// GoogleTest builds the fixture anew for each test, and the window support it inherits with it.
// Singletons such as KivoSceneInfoManager outlive it, so tests that change them have to allow for
// state left behind.
class MainWindowTest : public testing::Test, public KivoTest::MainWindowFixture
{
protected:
    KivoMainDisplayWidget* pages() const { return window->getDisplayWidget(); }

    // Which of store, library, work area and printer bar are shown.
    std::vector<bool> shownPages() const
    {
        // isHidden() also answers before the window is shown, which the view test relies on
        // because it never calls show().
        return {!pages()->storePage()->isHidden(), !pages()->libraryPage()->isHidden(),
                !pages()->workArea()->isHidden(), !pages()->deviceBar()->isHidden()};
    }

    void makeUnsavedWork()
    {
        KivoSceneInfoManager::getInstance()->setSceneChanged(true);
        KivoSceneInfoManager::getInstance()->setModelCount(1);
    }
};

// Keeps each reported size in order of arrival, repeats included, so counting one size tells how
// many times the listener was called for it.
class SizeListener : public KivoMainWindow::MainWindowSizeChangeDelegate
{
public:
    void sizeChanged(QSize size) override { sizes.append(size); }
    QVector<QSize> sizes;
};

TEST_F(MainWindowTest, OpensOnTheControlViewAndSwitchesViews)
{
    // The control view is the work area with the printer bar. The library keeps the bar too, while
    // the store stands alone.
    EXPECT_EQ(shownPages(), (std::vector<bool>{false, false, true, true}));
    EXPECT_TRUE(window->getTitleWidget()->pageButton(2)->isChecked());
    EXPECT_FALSE(workArea()->modelListHidden());
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(window->getTitleWidget()->pageButton(i)->isHidden()) << "page button " << i;

    QTest::mouseClick(window->getTitleWidget()->pageButton(0), Qt::LeftButton);
    EXPECT_EQ(shownPages(), (std::vector<bool>{true, false, false, false}));
    EXPECT_TRUE(workArea()->modelListHidden());
    QTest::mouseClick(window->getTitleWidget()->pageButton(1), Qt::LeftButton);
    EXPECT_EQ(shownPages(), (std::vector<bool>{false, true, false, true}));
    EXPECT_TRUE(workArea()->modelListHidden());
    QTest::mouseClick(window->getTitleWidget()->pageButton(2), Qt::LeftButton);
    EXPECT_EQ(shownPages(), (std::vector<bool>{false, false, true, true}));
    EXPECT_FALSE(workArea()->modelListHidden());
}

// Every number field of the main window's pages (store, library, work area, printers) is under
// the one entry rule, on each page as the user opens it.
TEST_F(MainWindowTest, EveryNumberFieldOfEveryPageIsUnderTheEntryRule)
{
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(window->getTitleWidget()->pageButton(i), Qt::LeftButton);
        // The helper returns the names of the offending fields, so a failure says which ones to
        // look at.
        const QStringList unguarded = KivoTest::unguardedNumberFields(window.get());
        EXPECT_TRUE(unguarded.isEmpty()) << "page " << i << ": " << unguarded.join(", ").toStdString();
    }
}

TEST_F(MainWindowTest, GeometryRoundTrip)
{
    // With no geometry stored yet, reading it has to fall back to a maximised window.
    window->readMainWindowRegistry();
    EXPECT_TRUE(window->windowState() & Qt::WindowMaximized) << "a first run opens maximised";

    // Leaves the maximised state first, so that the resize and move below set the window's normal
    // geometry.
    window->setWindowState(Qt::WindowNoState);
    window->show();
    window->resize(1300, 900);
    window->move(40, 30);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // The real size and position are read back after exposure, because a window manager may not
    // grant exactly 1300 x 900 at 40, 30.
    const QSize size = window->size();
    const QPoint position = window->pos();
    // Closing is what stores the geometry, so the keys below can be checked only after the close
    // has been accepted.
    ASSERT_TRUE(window->close());
    QSettings settings;
    for (const char* key : {"width", "height", "x", "y"})
        EXPECT_TRUE(settings.contains(QString("USERLAYOUT/MainWindow/") + key)) << key;

    KivoMainWindow next;
    // The minimum lies below the 1300 x 900 asked for, so it does not enlarge the restored size.
    next.setMinimumSize(1200, 830);
    next.readMainWindowRegistry();
    EXPECT_FALSE(next.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(next.size(), size);
    EXPECT_EQ(next.pos(), position);
}

// The expected outcome for one button of the question box. Whether the window closes and whether
// its geometry is stored are separate columns because they are checked separately.
struct CloseCase
{
    const char* name;
    const char* button;
    bool closes;
    bool positionSaved;
};

// Carries only the parameter; the test body builds its own MainWindowFixture.
class CloseQuestionTest : public testing::TestWithParam<CloseCase>
{
};

TEST_P(CloseQuestionTest, AnswersDecide)
{
    const CloseCase& c = GetParam();
    KivoTest::MainWindowFixture f;
    f.window->show();
    // Both values are needed for the question to appear: a changed scene with a model count of
    // zero closes without asking.
    KivoSceneInfoManager::getInstance()->setSceneChanged(true);
    KivoSceneInfoManager::getInstance()->setModelCount(3);
    // The spies are connected before the close, since a QSignalSpy records only what is emitted
    // after it was made.
    QSignalSpy saved(KivoSceneInfoManager::getInstance(), &KivoSceneInfoManager::saveSceneFinished);
    QSignalSpy closed(KivoEventHub::getInstance(), &KivoEventHub::closed);

    BoxSeen seen;
    // Arranged ahead of close(), because the box is answered while close() is still running.
    answerBox(seen, c.button);
    f.window->close();
    // Stops here if no box came up, as the remaining checks describe the effect of an answer.
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.title, QString("Warning"));
    EXPECT_EQ(seen.text, QString("The project has been changed. Do you want to save changes before closing? "));

    // Wrapped in QByteArray to compare the characters; == on two const char pointers would compare
    // addresses. For Yes the close comes later than the answer, so this branch waits for it before
    // the checks shared by all cases.
    if (QByteArray(c.button) == "m_pMessageboxBtnYes") {
        EXPECT_TRUE(f.window->isVisible()) << "Yes closes only once the save has finished";
        ASSERT_TRUE(KivoTest::waitUntil([&] { return !f.window->isVisible(); }));
        EXPECT_EQ(saved.count(), 1);
        EXPECT_FALSE(KivoSceneInfoManager::getInstance()->needSave());
    }
    EXPECT_EQ(!f.window->isVisible(), c.closes);
    // For Yes the window is still open when the first close() returns, so a count of 1 also shows
    // that this first attempt was not announced.
    EXPECT_EQ(closed.count(), c.closes ? 1 : 0) << "the event hub hears only a close that happens";
    // Holds for the two cases that stay open only if the settings contain no width when the test
    // starts.
    EXPECT_EQ(QSettings().contains("USERLAYOUT/MainWindow/width"), c.positionSaved);
    // The scene manager is shared by the process; a change left set would make a later close ask
    // its question again.
    KivoSceneInfoManager::getInstance()->setSceneChanged(false);
}

INSTANTIATE_TEST_SUITE_P(MainWindow, CloseQuestionTest,
                         testing::Values(CloseCase{"Cancel", "m_pMessageboxBtnCancel", false, false},
                                         // The box's own close button keeps the window, like Cancel.
                                         CloseCase{"CloseButton", "m_pMessageboxBtnClose", false, false},
                                         CloseCase{"No", "m_pMessageboxBtnNo", true, true},
                                         CloseCase{"Yes", "m_pMessageboxBtnYes", true, true}),
                         [](const testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

// The close question answered from the keyboard, keys sent where the application delivers them:
// Escape leaves the question open (only its buttons answer it); Tab reaches No, which Space or
// Return then presses; Return right away is Yes.
TEST(CloseQuestionKeys, EscapeIsSwallowedAndTabReachesNo)
{
    // Each key gets its own window, because pressing No closes the one it was tried on.
    for (const Qt::Key press : {Qt::Key_Space, Qt::Key_Return}) {
        SCOPED_TRACE(press == Qt::Key_Space ? "Space on No" : "Return on No");
        KivoTest::MainWindowFixture f;
        f.window->show();
        KivoSceneInfoManager::getInstance()->setSceneChanged(true);
        KivoSceneInfoManager::getInstance()->setModelCount(3);
        QSignalSpy saved(KivoSceneInfoManager::getInstance(), &KivoSceneInfoManager::saveSceneFinished);
        // Filled in by the callback while the box is open and checked only after close() has
        // returned.
        bool openAfterEscape = false;
        QString focusedFirst;
        QString pressed;
        // Captures the locals by reference, which works because the box is answered inside the
        // close() call below, while they still exist.
        answerNextModal([&](QWidget* box) {
            ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
            // Keyboard focus belongs to the active window, so the box is made active explicitly
            // and does not depend on a window manager doing it.
            QApplication::setActiveWindow(box);
            // Looked up again on each use, since Tab moves the focus. If the application reports
            // no focus widget, the box's own focus child is taken, the one that would get the keys
            // once the box is active.
            const auto focused = [box] {
                return QApplication::focusWidget() ? QApplication::focusWidget() : box->focusWidget();
            };
            focusedFirst = focused() ? focused()->objectName() : QString();
            QTest::keyClick(focused(), Qt::Key_Escape);
            openAfterEscape = box->isVisible();
            // At most four Tabs, so the loop ends even if No never gets the focus. The name
            // recorded next then differs and the check after the close fails.
            for (int tab = 0; tab < 4 && focused()->objectName() != QLatin1String("m_pMessageboxBtnNo"); ++tab)
                QTest::keyClick(focused(), Qt::Key_Tab);
            pressed = focused()->objectName();
            QTest::keyClick(focused(), press);
        });
        f.window->close();
        EXPECT_EQ(focusedFirst, QStringLiteral("m_pMessageboxBtnYes")) << "the question opens on Yes";
        EXPECT_TRUE(openAfterEscape) << "Escape answers nothing";
        EXPECT_EQ(pressed, QStringLiteral("m_pMessageboxBtnNo")) << "Tab reaches No";
        EXPECT_FALSE(f.window->isVisible()) << "No closes without saving";
        EXPECT_EQ(saved.count(), 0);
        KivoSceneInfoManager::getInstance()->setSceneChanged(false);
    }
}

TEST_F(MainWindowTest, ClosesWithoutAskingWhenNothingChanged)
{
    window->show();
    KivoSceneInfoManager::getInstance()->setSceneChanged(true);
    KivoSceneInfoManager::getInstance()->setModelCount(0); // changes of an empty scene need no save
    EXPECT_TRUE(window->close());
}

TEST_F(MainWindowTest, ACancelledSaveDialogKeepsTheWindowAndTheNextCloseAsksAgain)
{
    QTemporaryDir dir;
    auto owned = std::make_unique<KivoTest::ScriptedPrompts>();
    KivoTest::ScriptedPrompts* prompts = owned.get();
    // Ownership passes to the work area; the raw pointer is kept to read the questions asked and
    // to script answers later.
    workArea()->setPrompts(std::move(owned));
    window->show();
    // Connected before the loading starts so that its end cannot be missed. The same spy later
    // waits for the save.
    QSignalSpy jobs(workArea(), &KivoLayout::jobFinished);
    static_cast<KivoLayout*>(workArea())
        ->loadingFiles({KivoTest::writeBox(dir.filePath("box.stl"), QVector3D(8, 8, 8))});
    ASSERT_TRUE(jobs.wait(30000));
    KivoSceneInfoManager::getInstance()->setSceneChanged(true);

    // Yes to the close question, then the save dialog is cancelled.
    BoxSeen first;
    answerBox(first, "m_pMessageboxBtnYes");
    window->close();
    ASSERT_TRUE(first.shown);
    // No save answer has been scripted yet, so the one question asked is the save dialog and it
    // comes back cancelled.
    ASSERT_EQ(prompts->questions.size(), 1);
    EXPECT_EQ(prompts->questions[0].kind, QStringLiteral("save"));
    // Gives a close that might have been queued the chance to run, so the visibility check does
    // not pass merely by being early.
    QCoreApplication::processEvents();
    EXPECT_TRUE(window->isVisible()) << "nothing was saved: the window stays";

    // The cancelled save must also end the first request to close: this close has to ask again and
    // not go through on the earlier Yes.
    BoxSeen second;
    answerBox(second, "m_pMessageboxBtnCancel");
    window->close();
    EXPECT_TRUE(second.shown) << "the next close asks again";
    EXPECT_TRUE(window->isVisible());

    // A later ordinary save writes and leaves the window open.
    prompts->saveAnswers = QStringList{dir.filePath("later.kivo")};
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(jobs.wait(30000));
    // Runs whatever the finished save has queued. A close still pending from the earlier Yes would
    // take the window away here.
    QCoreApplication::processEvents();
    EXPECT_TRUE(QFileInfo(dir.filePath("later.kivo")).isFile());
    EXPECT_TRUE(window->isVisible()) << "an ordinary save does not close the window";
    EXPECT_FALSE(KivoSceneInfoManager::getInstance()->needSave());
}

TEST_F(MainWindowTest, APrintersPageThatSwitchesThePrinterTypeIsNamedOnTheStatusLine)
{
    window->show();
    ASSERT_NE(probar_wid, nullptr);
    // Emits the bar's signal on its behalf. The status text is read straight afterwards, so it has
    // to be set before the emit returns.
    emit deviceBar()->changeDeviceType(QStringLiteral("MORVO 2"));
    EXPECT_EQ(probar_wid->getText(), QStringLiteral("Printer type changed to MORVO 2, the type of the printer shown."));
}

TEST_F(MainWindowTest, SizeListenersInRegistrationOrder)
{
    SizeListener twice;
    SizeListener once;
    window->registerMainWindowSizeChangeDelegate(&twice);
    window->registerMainWindowSizeChangeDelegate(&once);
    // The same listener is registered a second time on purpose: registrations are not merged, so
    // one resize must reach it twice.
    window->registerMainWindowSizeChangeDelegate(&twice);
    window->show();
    window->resize(1250, 850);
    ASSERT_TRUE(KivoTest::waitUntil([&] { return once.sizes.contains(QSize(1250, 850)); }));
    EXPECT_EQ(twice.sizes.count(QSize(1250, 850)), 2);
    window->unRegisterMainWindowSizeChangeDelegate(&twice);
    // A size not used before, so the calls counted for it cannot include those of the first
    // resize.
    window->resize(1260, 860);
    ASSERT_TRUE(KivoTest::waitUntil([&] { return once.sizes.contains(QSize(1260, 860)); }));
    EXPECT_EQ(twice.sizes.count(QSize(1260, 860)), 1) << "unregistering removes one of the two";
    // The window outlives these two locals and was handed their addresses, so the remaining
    // registrations are removed before the listeners go out of scope.
    window->unRegisterMainWindowSizeChangeDelegate(&twice);
    window->unRegisterMainWindowSizeChangeDelegate(&once);
}

TEST_F(MainWindowTest, LoginButtonAndLoginListener)
{
    // The user object is shared by the process, so the test logs out first and does not rely on
    // what ran before it.
    KivoStore::User::getInstance()->Logout();
    window->show();
    QTest::mouseClick(window->getTitleWidget()->loginButton(), Qt::LeftButton);
    KivoLoginWin* login = window->loginWindow();
    EXPECT_TRUE(login->isVisible());
    // Centred over the main window: with a window 1280 wide and a dialog 480 wide, the dialog
    // starts (1280 - 480) / 2 = 400 pixels right of the window's left edge.
    EXPECT_EQ(login->x(), window->x() + (window->width() - login->width()) / 2);
    EXPECT_EQ(login->y(), window->y() + (window->height() - login->height()) / 2);
    login->hide();

    // Feeds a login message straight to the user object, so no service is needed. The title bar
    // must already have swapped its buttons when the call returns.
    KivoStore::User::getInstance()->receiveUserMsg(R"({"state":"1","user_msg":{"customer_Id":"7"}})");
    EXPECT_TRUE(window->getTitleWidget()->loginButton()->isHidden());
    EXPECT_FALSE(window->getTitleWidget()->accountButton()->isHidden());
    // Called directly, because the login button is hidden by now and cannot be clicked.
    window->onLoginBtnClicked();
    EXPECT_FALSE(login->isVisible()) << "while logged in the login window only moves";
    KivoStore::User::getInstance()->Logout();
}

TEST_F(MainWindowTest, BorderZonesAreFivePixelsWide)
{
    window->setWindowState(Qt::WindowNoState);
    window->show();
    window->resize(1200, 830);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const QPoint topLeft = window->mapToGlobal(QPoint(0, 0));
    // bottomRight() of a QRect is the last pixel inside it: for 1200 x 830 that is (1199, 829),
    // not (1200, 830).
    const QPoint bottomRight = window->mapToGlobal(window->rect().bottomRight());
    const QPoint middle = window->mapToGlobal(window->rect().center());
    const struct
    {
        QPoint at;
        // 0 top, 1 bottom, 2 left, 3 right, 4 top left, 5 bottom left, 6 bottom right, 7 top
        // right, 8 inside. On the left side an offset of 5 still belongs to the border and 6 does
        // not.
        int zone;
    } cases[] = {
        {{topLeft.x() + 5, middle.y()}, 2}, {{topLeft.x() + 6, middle.y()}, 8},
        {{bottomRight.x() - 5, middle.y()}, 3}, {{middle.x(), topLeft.y()}, 0},
        {{middle.x(), bottomRight.y()}, 1}, {topLeft, 4}, {bottomRight, 6},
        {{topLeft.x(), bottomRight.y()}, 5}, {{bottomRight.x(), topLeft.y()}, 7}, {middle, 8},
    };
    for (const auto& c : cases) {
        // Takes a screen position, hence the mapToGlobal() calls above, and leaves its result to
        // be read through borderZone().
        window->region(c.at);
        EXPECT_EQ(window->borderZone(), c.zone) << "at " << c.at.x() << "," << c.at.y();
    }
    // Override cursors form a stack and each restore removes one, so the loop runs until none is
    // left for later tests to inherit.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

TEST_F(MainWindowTest, KeyPressesGoToTheEventHub)
{
    QSignalSpy keys(KivoEventHub::getInstance(), &KivoEventHub::keyPressed);
    window->show();
    QTest::keyClick(window.get(), Qt::Key_Delete);
    // keyClick sends a press and a release; the count of 1 shows that the release is not reported
    // as another press.
    EXPECT_EQ(keys.count(), 1);
}

// Produces kivo-main-window.png in the test's working folder (build/tests/app under ctest): the
// window as it opens, with the title bar and its three page buttons.
TEST_F(MainWindowTest, Screenshot)
{
    // The style sheet applies to the whole application, so it is cleared again at the end of the
    // test.
    qApp->setStyleSheet(KivoTest::themeStyleSheet());
    window->setWindowState(Qt::WindowNoState);
    window->resize(1280, 860);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Lets pending layout and paint events run before the picture is taken.
    QTest::qWait(50);
    const QImage shot = window->grab().toImage();
    const QString path = QDir::current().filePath("kivo-main-window.png");
    EXPECT_TRUE(shot.save(path)) << path.toStdString();
    const QImage title = window->getTitleWidget()->grab().toImage();
    // Samples the middle column two pixels below the title bar's top edge, and the colour must
    // match exactly.
    EXPECT_EQ(QColor(title.pixel(title.width() / 2, 2)), QColor(234, 234, 234)) << "the title bar's grey";
    for (int i = 0; i < 3; ++i) {
        QPushButton* button = window->getTitleWidget()->pageButton(i);
        EXPECT_TRUE(button->isVisible());
        EXPECT_EQ(button->size(), QSize(100, 40)) << "page button " << i << " is drawn from its picture";
    }
    qApp->setStyleSheet(QString());
}

} // namespace

// The P key asks for the printers as the bar's own search button does: the search shows while it
// runs, and one that finds no printer says so.
TEST_F(MainWindowTest, ThePKeySearchesForPrintersAndSaysWhenNoneWasFound)
{
    // Port 0 lets the system choose a free port. The socket is bound but never replies, so a
    // search sent there finds no printer.
    QUdpSocket silent;
    ASSERT_TRUE(silent.bind(QHostAddress::LocalHost, 0));
    const PrinterTest::LoopbackSettings loopback(1, silent.localPort(), QHostAddress::LocalHost);
    // Shortens the search to 50 ms, well within the 5 seconds the test waits for its end.
    QSettings().setValue(QStringLiteral("Printer/discoveryWindowMs"), 50);
    KivoTest::ScopedPrompts prompts;
    window->show();
    KivoDeviceInformationBar* bar = pages()->deviceBar();
    auto* find = bar->findChild<QPushButton*>(QStringLiteral("MenuWifi"));
    ASSERT_NE(find, nullptr);
    QSignalSpy ended(bar->printerFinder(), &KivoPrinterFinder::searchEnded);
    QTest::keyClick(window.get(), Qt::Key_P);
    // Checked before the event loop runs again, so the button has to be disabled while the key
    // press itself is handled.
    EXPECT_FALSE(find->isEnabled()) << "the search shows while it runs";
    ASSERT_TRUE(ended.wait(5000)) << "P started a search";
    EXPECT_EQ(prompts->count(QStringLiteral("warning")), 1) << "and its outcome is told";
    EXPECT_TRUE(find->isEnabled());
}
