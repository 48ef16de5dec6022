#pragma once
// Helpers of the application-frame tests: answering message boxes while recording what they said,
// pointing the online service at loopback, a main window per test and one over the stand-in's
// store with an account to log in with.
#include "KivoLoginWin.h"
#include "KivoMainWindow.h"
#include "KivoModalAnswerer.h"
#include "KivoSceneInfoManager.h"
#include "KivoServiceStandin.h"
#include "KivoStandinStore.h"
#include "KivoStoreUser.h"
#include "StandInPages.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <functional>
#include <memory>

namespace KivoTest {

// What a message box showed and how the test answered it.
struct BoxSeen
{
    bool shown = false;
    QString title;
    QString text;
    QWidget* parent = nullptr;
};

// Answers the next message box by clicking the named button ("m_pMessageboxBtnYes", "...No",
// "...Cancel", "...Close").
inline void answerBox(BoxSeen& seen, const char* buttonName)
{
    const QByteArray name(buttonName);
    answerNextModal([&seen, name](QWidget* box) {
        seen.shown = true;
        if (auto* title = box->findChild<QLabel*>("m_pMessageboxLabelTitle"))
            seen.title = title->text();
        if (auto* text = box->findChild<QLabel*>("m_pMessageboxLabelText"))
            seen.text = text->text();
        seen.parent = box->parentWidget();
        if (auto* button = box->findChild<QPushButton*>(name.constData()))
            QTest::mouseClick(button, Qt::LeftButton);
    });
}

// The application style sheet, as the start-up applies it.
inline QString themeStyleSheet()
{
    QFile file(":/theme.qss");
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

// Catches the addresses the application opens in the browser, for as long as it lives.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    UrlCatcher()
    {
        QDesktopServices::setUrlHandler("https", this, "open");
        QDesktopServices::setUrlHandler("http", this, "open");
    }
    ~UrlCatcher() override
    {
        QDesktopServices::unsetUrlHandler("https");
        QDesktopServices::unsetUrlHandler("http");
    }
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.append(url); }
};

// Runs the event loop until the condition holds; false when it did not within the time.
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QTest::qWait(10);
    }
    return true;
}

// The update check of every main window goes to a loopback port nobody listens on, so no test
// reaches a real host and the check ends at once.
inline void useUnreachableService()
{
    qputenv("KIVO_SERVICE_URL", "http://127.0.0.1:1");
}

// Clean settings and a fresh main window; the window is destroyed before the next test.
class MainWindowFixture
{
public:
    MainWindowFixture()
    {
        useUnreachableService();
        // Tests close main windows; that must not end the test's event loops.
        QApplication::setQuitOnLastWindowClosed(false);
        QSettings().clear();
        KivoSceneInfoManager::getInstance()->setSceneChanged(false);
        KivoSceneInfoManager::getInstance()->setModelCount(0);
        window = std::make_unique<KivoMainWindow>(nullptr, &pages);
        window->setMinimumSize(1200, 830);
    }
    ~MainWindowFixture()
    {
        window.reset();
        QSettings().clear();
        // The window's border zones leave an override cursor; later tests expect none.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    }

    // The window's work area and printer list bar, the doubles made by `pages`.
    RecordingWorkArea* workArea() const
    {
        return static_cast<RecordingWorkArea*>(window->getDisplayWidget()->workArea());
    }
    ScriptedDeviceBar* deviceBar() const
    {
        return static_cast<ScriptedDeviceBar*>(window->getDisplayWidget()->deviceBar());
    }

    StandInPages pages;
    std::unique_ptr<KivoMainWindow> window;
};

// A shown main window over the service stand-in's store scenario on loopback, with one account
// (ann@example.org and a password made for this run) and the session logged out.
class StoreAccountFixture : public MainWindowFixture
{
public:
    // From SetUp.
    void openStore()
    {
        ASSERT_TRUE(service.listen());
        KivoStandinStore::serve(service, {"ann@example.org", password});
        qputenv("KIVO_SERVICE_URL", service.baseUrl().toUtf8());
        KivoStore::User::getInstance()->Logout();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // From TearDown.
    void closeStore()
    {
        KivoStore::User::getInstance()->Logout();
        useUnreachableService();
    }
    // Types the account into the login dialog and clicks "Sign in"; false when there is no such
    // button.
    bool signIn(KivoLoginWin* login) const
    {
        QTest::keyClicks(login->nameEdit(), "ann@example.org");
        QTest::keyClicks(login->passwordEdit(), QString::fromLatin1(password));
        for (QPushButton* button : login->findChildren<QPushButton*>()) {
            if (button->text() == "Sign in") {
                QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
                return true;
            }
        }
        return false;
    }

    const QByteArray password = "account-" + QByteArray::number(QCoreApplication::applicationPid());
    KivoServiceStandin service;
};

} // namespace KivoTest
