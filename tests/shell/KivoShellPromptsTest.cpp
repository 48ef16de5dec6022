// The shell's prompts: the main window installs them for its lifetime, their login runs the main
// window's login dialog against the service stand-in on loopback, and a project handed over
// reaches the work area.
#include "ShellTestSupport.h"

#include "KivoLoginWin.h"
#include "KivoPrinterType.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoShellPrompts.h"
#include "KivoStoreUser.h"
#include "KivoTitleWidget.h"

#include <QDialog>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using KivoTest::waitUntil;

namespace {

class ShellPromptsTest : public testing::Test, public KivoTest::StoreAccountFixture
{
protected:
    void SetUp() override { openStore(); }
    void TearDown() override { closeStore(); }

    // Arms an answer for the login dialog: signs in with the stand-in's account, or closes it with
    // its close button. Records the modal window it saw and where its centre was.
    void answerLogin(bool logIn)
    {
        KivoTest::answerNextModal([this, logIn](QWidget* modal) {
            seen = modal;
            seenCentre = modal->geometry().center();
            auto* dialog = qobject_cast<KivoLoginWin*>(modal);
            if (!dialog) {
                modal->close();
                return;
            }
            if (!logIn) {
                if (auto* close = dialog->findChild<QPushButton*>("m_pBtnAboutusClose"))
                    QTest::mouseClick(close, Qt::LeftButton);
                return;
            }
            EXPECT_TRUE(signIn(dialog));
        });
    }

    QWidget* seen = nullptr;
    QPoint seenCentre;
};

TEST_F(ShellPromptsTest, TheMainWindowInstallsItsPromptsForItsLifetime)
{
    auto* prompts = dynamic_cast<KivoShellPrompts*>(KivoPrompts::instance());
    ASSERT_NE(prompts, nullptr) << "the pages' questions reach the shell once the main window is made";
    EXPECT_EQ(prompts->window(), window.get());

    window.reset();
    EXPECT_EQ(dynamic_cast<KivoShellPrompts*>(KivoPrompts::instance()), nullptr)
        << "without a main window the base class answers again";
    EXPECT_FALSE(KivoPrompts::instance()->login());
}

TEST_F(ShellPromptsTest, LoginRunsTheMainWindowsDialogAndReportsTheSession)
{
    KivoPrompts* prompts = KivoPrompts::instance();
    ASSERT_FALSE(prompts->isLoggedIn());

    answerLogin(true);
    EXPECT_TRUE(prompts->login());
    EXPECT_EQ(seen, window->loginWindow()) << "the main window's one login dialog";
    const QPoint centre = window->geometry().center();
    EXPECT_LE((seenCentre - centre).manhattanLength(), 2) << "centred over the main window";
    EXPECT_TRUE(prompts->isLoggedIn());
    EXPECT_EQ(KivoStore::User::getInstance()->customer_id(), 7);

    // Logged in: no dialog at all.
    seen = nullptr;
    QPointer<KivoTest::ModalAnswerer> armed = KivoTest::answerNextModal([this](QWidget* modal) {
        seen = modal;
        modal->close();
    });
    EXPECT_TRUE(prompts->login());
    EXPECT_EQ(seen, nullptr);
    delete armed.data();

    // After a logout, a closed dialog is no login, though the last one succeeded.
    KivoStore::User::getInstance()->Logout();
    EXPECT_FALSE(prompts->isLoggedIn());
    answerLogin(false);
    EXPECT_FALSE(prompts->login());
    EXPECT_EQ(seen, window->loginWindow());
    EXPECT_FALSE(prompts->isLoggedIn());
}

TEST_F(ShellPromptsTest, AProjectHandedOverOpensInTheWorkArea)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("part.stl");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("solid x\nendsolid x\n");
    file.close();
    window->setExecuteFlag(1);
    const QString previousType = KivoPrinterTypeMgr::getInstance()->getPrinterType();
    KivoPrinterTypeMgr::getInstance()->updatePrinterType(KivoPrinterType::MORVO);
    emit window->getTitleWidget()->pageButton(1)->clicked(false); // the library page is shown
    const int clearsBefore = workArea()->sceneClearCount();

    KivoPrompts::instance()->openProject(path);

    EXPECT_EQ(workArea()->sceneClearCount(), clearsBefore + 1) << "the scene is cleared first";
    EXPECT_TRUE(workArea()->isVisible()) << "the work area is shown";
    ASSERT_EQ(workArea()->loadingRequests().size(), 1);
    EXPECT_EQ(workArea()->loadingRequests()[0].files, QStringList{path});
    EXPECT_FALSE(workArea()->loadingRequests()[0].printAfterLoad);
    KivoPrinterTypeMgr::getInstance()->updatePrinterType(previousType);
}

} // namespace
