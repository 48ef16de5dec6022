// The login dialog against the service stand-in, the remembered login and the symbol check.
#include "KivoLoginWin.h"
#include "KivoMemoryCredentialStore.h"
#include "KivoNumberFieldChecks.h"
#include "KivoServiceStandin.h"
#include "KivoStoreUser.h"

#include <QApplication>
#include <QCheckBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using KivoStore::User;

namespace {

const QByteArray kLoginOk = R"({"code":1,"msg":"Login successful.","data":{"customer_id":42,"email":"ann@example.org",
    "firstname":"Ann","lastname":"Lee","token":"tok-42","jwt":"jwt-42","quote_id":7,"pic_path":""}})";
const QByteArray kLoginRefused = R"({"code":0,"msg":"Invalid login or password.","data":[]})";

class LoginWatcher : public User::UserDelegate
{
public:
    void userLogin() override { ++logins; }
    int logins = 0;
};

// The dialog is built last, once the settings, the credential store and the service address are in
// place, and is torn down first, while they still exist.
class LoginWinTest : public testing::Test
{
protected:
    void SetUp() override
    {
        QSettings().remove(QStringLiteral("USERINFO"));
        KivoCredentialStore::setInstance(&credentials);
        User::getInstance()->Logout();
        User::getInstance()->registerDelegate(&watcher);
        service.listen();
        // The stand-in's test account: ann@example.org / "pass word".
        service.setHandler("POST", "/customer/login", [](const KivoServiceStandin::Request& request) {
            const QJsonObject body = QJsonDocument::fromJson(request.body).object();
            KivoServiceStandin::Reply reply;
            // Both fields travel as Base64 and are decoded before the comparison, so a value sent
            // as typed would be refused.
            const bool good = QByteArray::fromBase64(body.value("email").toString().toLatin1()) == "ann@example.org"
                && QByteArray::fromBase64(body.value("password").toString().toLatin1()) == "pass word";
            reply.body = good ? kLoginOk : kLoginRefused;
            return reply;
        });
        qputenv("KIVO_SERVICE_URL", service.baseUrl().toUtf8());
        // 400 ms keeps the row with the held-back reply short, and still leaves room for the reply
        // delayed by 150 ms in the Return key test.
        KivoLoginWin::setLoginTimeoutMs(400);
        dialog = std::make_unique<KivoLoginWin>();
    }
    void TearDown() override
    {
        dialog.reset();
        KivoLoginWin::setLoginTimeoutMs(0);
        // The User singleton outlives the fixture, so the watcher must be taken off its list
        // before it is destroyed.
        User::getInstance()->unRegisterDelegate(&watcher);
        User::getInstance()->Logout();
        KivoCredentialStore::setInstance(nullptr);
        QSettings().remove(QStringLiteral("USERINFO"));
        qputenv("KIVO_SERVICE_URL", "http://127.0.0.1:1");
    }

    // Matches the English caption, so it finds nothing under a translation; the test in three
    // languages looks for the default button instead.
    QPushButton* signIn() const
    {
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->text() == "Sign in")
                return button;
        return nullptr;
    }
    QCheckBox* rememberMe() const { return dialog->findChild<QCheckBox*>("remeber_me"); }
    void type(const QString& email, const QString& password)
    {
        dialog->nameEdit()->setText(email);
        dialog->passwordEdit()->setText(password);
    }
    // Besides the text, this checks that the form can be used again at once: button enabled, wait
    // cursor gone. The login count covers the whole test, so call it only where no login has
    // succeeded before.
    void expectFailure(const QString& text)
    {
        EXPECT_FALSE(dialog->isHidden());
        EXPECT_EQ(dialog->m_pLabelMessage->text(), text);
        EXPECT_EQ(dialog->m_isLoginSuccess, 0);
        EXPECT_TRUE(signIn()->isEnabled());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(watcher.logins, 0);
    }
    static QStringList settingsValues()
    {
        QSettings settings;
        QStringList values;
        for (const QString& key : settings.allKeys())
            values << settings.value(key).toString();
        return values;
    }

    KivoMemoryCredentialStore credentials;
    KivoServiceStandin service;
    LoginWatcher watcher;
    std::unique_ptr<KivoLoginWin> dialog;
};

} // namespace

TEST_F(LoginWinTest, GoodLoginFillsTheSessionAndCloses)
{
    dialog->show();
    type("ann@example.org", "pass word");
    QSignalSpy results(User::getInstance(), &User::sig_logIsSuccess);
    QTest::mouseClick(signIn(), Qt::LeftButton);
    EXPECT_TRUE(dialog->isHidden());
    EXPECT_EQ(dialog->m_isLoginSuccess, 1);
    EXPECT_EQ(User::getInstance()->customer_id(), 42);
    EXPECT_EQ(watcher.logins, 1);
    ASSERT_EQ(results.count(), 1);
    EXPECT_TRUE(results.at(0).at(0).toBool());
    ASSERT_EQ(service.requests().size(), 1);
    EXPECT_EQ(service.requests().at(0).headers.value("content-type"), "application/json");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Only the service's refusal is a wrong password; an HTTP error is a failure whatever its body,
// and no answer at all, or one that is not the service's envelope, is the network's.
TEST_F(LoginWinTest, FailuresShowTheirTextAndLeaveTheDialogReady)
{
    dialog->show();
    type("ann@example.org", "wrong");
    QTest::mouseClick(signIn(), Qt::LeftButton);
    expectFailure("Invalid email or password.");

    using Fault = KivoServiceStandin::Fault;
    // The missing space after the full stop belongs to the dialog's own text, which is also the
    // translation key in the last test; a change has to be made in all of them.
    const QString network = QStringLiteral("Failed to connect to server.Please try again later.");
    // The faults are given the body of a good login, so a dialog that went by the body alone would
    // log in and fail the row.
    const auto fault = [](Fault kind) { return KivoServiceStandin::faultReply(kind, kLoginOk); };
    const auto body = [](const QByteArray& bytes, const QByteArray& type) {
        KivoServiceStandin::Reply reply;
        reply.body = bytes;
        reply.contentType = type;
        return reply;
    };
    // Body and type are those of a good login; only the 302 and its Location speak against it. The
    // target ends in .invalid, a reserved name that does not resolve, so following it leads
    // nowhere.
    KivoServiceStandin::Reply elsewhere = body(kLoginOk, "application/json");
    elsewhere.status = 302;
    elsewhere.headers.insert("Location", "https://login.example.invalid/customer/login");
    // The cut-off JSON holds code 0 yet must not be shown as a wrong password, and the 4,194,304
    // open brackets must end as a failed parse, not as endless nesting.
    const struct
    {
        const char* name;
        KivoServiceStandin::Reply reply;
    } faults[] = {
        {"success body with HTTP 500", fault(Fault::Http500Success)},
        {"reset connection", fault(Fault::Reset)},
        {"reply held past the wait", fault(Fault::Silent)},
        {"reply without end", fault(Fault::Unbounded)},
        {"an HTML page with 200", body("<html><body>Sign in</body></html>", "text/html")},
        {"malformed JSON", body(R"({"code":0,"msg":"Invalid)", "application/json")},
        {"4 MiB of '['", body(QByteArray(4 * 1024 * 1024, '['), "application/json")},
        {"a 302 to another host", elsewhere},
        {"a gzip body that inflates to gigabytes", fault(Fault::GzipBomb)},
    };
    // Typed once for all rows: the dialog must keep both fields after a failure, or the next click
    // would show the empty-field text instead.
    type("ann@example.org", "pass word");
    for (const auto& row : faults) {
        service.setReply("POST", "/customer/login", row.reply);
        QTest::mouseClick(signIn(), Qt::LeftButton);
        SCOPED_TRACE(row.name);
        expectFailure(network);
    }

    // A closed port.
    qputenv("KIVO_SERVICE_URL", "http://127.0.0.1:1");
    QTest::mouseClick(signIn(), Qt::LeftButton);
    expectFailure(network);
    EXPECT_EQ(User::getInstance()->customer_id(), -1);
}

TEST_F(LoginWinTest, EmptyFieldsSendNothingButASpaceCounts)
{
    dialog->show();
    for (const auto& fields : {std::make_pair("", "x"), std::make_pair("a@b", ""), std::make_pair("", "")}) {
        type(fields.first, fields.second);
        QTest::mouseClick(signIn(), Qt::LeftButton);
        EXPECT_EQ(dialog->m_pLabelMessage->text(), "Please enter email or password.");
        EXPECT_EQ(dialog->m_isLoginSuccess, 0);
    }
    EXPECT_TRUE(service.requests().isEmpty());
    // A space is not trimmed away, so it passes the empty check and the request goes out. The
    // count of one also shows that the three attempts before it sent none.
    type(" ", "x");
    QTest::mouseClick(signIn(), Qt::LeftButton);
    EXPECT_EQ(service.requests().size(), 1);
}

TEST_F(LoginWinTest, KeysEscapeStaysReturnLogsInOnce)
{
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible());

    // Return pressed again while the first attempt waits sends nothing more.
    KivoServiceStandin::Reply slow;
    slow.body = kLoginRefused;
    // The delay keeps the first attempt waiting while the second Return arrives, yet ends well
    // within the 400 ms limit, so the refusal text is still shown.
    slow.delayMs = 150;
    service.setHandler("POST", "/customer/login", [=](const KivoServiceStandin::Request&) { return slow; });
    QObject::connect(&service, &KivoServiceStandin::requestReceived, dialog.get(),
                     [this] { QTest::keyClick(dialog->passwordEdit(), Qt::Key_Return); });
    type("ann@example.org", "x");
    QTest::keyClick(dialog->passwordEdit(), Qt::Key_Return);
    EXPECT_EQ(service.requests().size(), 1);
    EXPECT_EQ(dialog->m_pLabelMessage->text(), "Invalid email or password.");
}

TEST_F(LoginWinTest, RememberMeRestoresFromTheCredentialStoreOnly)
{
    dialog->show();
    type("ann@example.org", "pass word");
    rememberMe()->setChecked(true);
    QTest::mouseClick(signIn(), Qt::LeftButton);
    ASSERT_EQ(dialog->m_isLoginSuccess, 1);
    EXPECT_EQ(credentials.entries().value("ann@example.org"), "pass word");
    EXPECT_FALSE(settingsValues().contains("pass word"));

    // A second dialog plays the next start of the program: it has only the settings and the
    // credential store to fill its fields from.
    KivoLoginWin next;
    next.show();
    EXPECT_EQ(next.nameEdit()->text(), "ann@example.org");
    EXPECT_EQ(next.passwordEdit()->text(), "pass word");
    EXPECT_TRUE(next.findChild<QCheckBox*>("remeber_me")->isChecked());

    // Unticked: everything forgotten.
    User::getInstance()->Logout();
    dialog->show();
    rememberMe()->setChecked(false);
    QTest::mouseClick(signIn(), Qt::LeftButton);
    ASSERT_EQ(dialog->m_isLoginSuccess, 1);
    QSettings settings;
    EXPECT_FALSE(settings.value("USERINFO/isRemeber").toBool());
    EXPECT_EQ(settings.value("USERINFO/username").toString(), "");
    EXPECT_EQ(settings.value("USERINFO/userpassword").toString(), "");
    EXPECT_TRUE(credentials.entries().isEmpty());
    KivoLoginWin after;
    after.show();
    EXPECT_TRUE(after.nameEdit()->text().isEmpty());
    EXPECT_TRUE(after.passwordEdit()->text().isEmpty());
}

TEST_F(LoginWinTest, WithoutACredentialStoreOnlyTheEmailIsRemembered)
{
    credentials.setAvailable(false);
    dialog->show();
    type("ann@example.org", "pass word");
    rememberMe()->setChecked(true);
    QTest::mouseClick(signIn(), Qt::LeftButton);
    ASSERT_EQ(dialog->m_isLoginSuccess, 1);
    EXPECT_FALSE(settingsValues().contains("pass word"));
    KivoLoginWin next;
    next.show();
    EXPECT_EQ(next.nameEdit()->text(), "ann@example.org");
    EXPECT_TRUE(next.passwordEdit()->text().isEmpty());
}

TEST_F(LoginWinTest, OlderFormPasswordMovesToTheCredentialStore)
{
    // An older entry is the password followed by a suffix of fixed length, which has to be cut
    // off. "secret" plus the suffix gives "secret"; the suffix alone gives an empty password, and
    // so does a five-character piece of it.
    const QString suffix(KivoLoginWin::kLegacyPasswordSuffixLength, QLatin1Char('z'));
    const struct
    {
        QString stored;
        QString restored;
    } cases[] = {{"secret" + suffix, "secret"}, {suffix, ""}, {suffix.left(5), ""}};
    for (const auto& c : cases) {
        // Without this, the "secret" moved by the first case would still be in the store when the
        // next two expect an empty password.
        credentials.removePassword("bob@example.org");
        QSettings settings;
        settings.setValue("USERINFO/isRemeber", true);
        settings.setValue("USERINFO/username", "bob@example.org");
        settings.setValue("USERINFO/userpassword", c.stored);
        settings.sync();
        KivoLoginWin win;
        win.show();
        EXPECT_EQ(win.passwordEdit()->text(), c.restored) << c.stored.toStdString();
        EXPECT_EQ(credentials.password("bob@example.org"), c.restored);
        EXPECT_EQ(QSettings().value("USERINFO/userpassword").toString(), "");
    }
}

TEST_F(LoginWinTest, SizeFollowsTheLocaleAndSymbolsAreChecked)
{
    EXPECT_EQ(dialog->size(), QSize(308, 363));
    for (const char* name : {"es_ES", "es_MX"}) {
        KivoLoginWin::setLocaleNameForTesting(name);
        EXPECT_EQ(KivoLoginWin().size(), QSize(360, 400)) << name;
    }
    // "ES_es" is listed with the small size because the match on the locale name is
    // case-sensitive: only the "es" spelling gets the larger window.
    for (const char* name : {"en_US", "ES_es", "zh_CN"}) {
        KivoLoginWin::setLocaleNameForTesting(name);
        EXPECT_EQ(KivoLoginWin().size(), QSize(308, 363)) << name;
    }
    KivoLoginWin::setLocaleNameForTesting(QString());

    // One forbidden character anywhere is enough: at the start in "\x", inside "a/b", at the end
    // of "c:". The nine tried here are those Windows does not allow in file names; a dot and an
    // empty text pass.
    const struct
    {
        const char* text;
        bool invalid;
    } cases[] = {{"model.stl", false}, {"", false}, {"a/b", true},   {"a|b", true}, {"\\x", true}, {"c:", true},
                 {"*", true},          {"?", true}, {"\"q\"", true}, {"<", true},   {">", true}};
    for (const auto& c : cases)
        EXPECT_EQ(KivoLoginWin::isContainsInvalidSymbol(c.text), c.invalid) << c.text;
}

// The failure texts are read whole in every language: the longest of them wraps inside the page
// instead of being cut at both ends.
TEST_F(LoginWinTest, FailureTextsAreReadWholeInThreeLanguages)
{
    for (const QString& locale : KivoTest::tourLocales()) {
        SCOPED_TRACE(locale.isEmpty() ? "en" : locale.toStdString());
        const KivoTest::TourLanguage language(locale);
        ASSERT_TRUE(language.ok());
        dialog = std::make_unique<KivoLoginWin>();
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        qputenv("KIVO_SERVICE_URL", "http://127.0.0.1:1");
        type("ann@example.org", "pass word");
        QPushButton* defaultButton = nullptr;
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->isDefault() && button->isVisible())
                defaultButton = button;
        ASSERT_NE(defaultButton, nullptr) << "Sign in is the default button";
        QTest::mouseClick(defaultButton, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->m_pLabelMessage->text().isEmpty(); }, 5000));
        // The expected text is looked up from the same source string in the dialog's context.
        // Where no translation is installed, translate() hands the English string back unchanged.
        EXPECT_EQ(dialog->m_pLabelMessage->text(),
                  QCoreApplication::translate("KivoLoginWin", "Failed to connect to server.Please try again later."));
        const QStringList problems = KivoTest::unreadableOnceSettled(dialog.get());
        // Saved before the result is checked, so a failing layout leaves its picture too. The
        // empty locale gives login_failure.png, and es_ES would give login_failure_es_ES.png.
        dialog->grab().save(KivoTest::screenshotFolder() + "/login_failure"
                            + (locale.isEmpty() ? QString() : "_" + locale) + ".png");
        EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
    }
}
