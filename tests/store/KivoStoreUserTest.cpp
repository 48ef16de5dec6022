// The account session: login through the service client and the login window, logout, the user
// message, the automatic login and the login listeners.
#include "KivoSharedConstants.h"
#include "KivoStoreBuyCar.h"
#include "KivoStoreJsonParse.h"
#include "StoreTestSupport.h"

#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace KivoStoreTest;
using KivoStore::BuyCar;
using KivoStore::User;

namespace {

// Exercises the one process-wide session object through a broadcast service answer, a direct
// isLogSuccessful() call, a pushed user message and autoLogin(). Because that object outlives each
// test, the fixture logs it out before and after the test body, and -1 is the customer id expected
// while nobody is logged in. SessionWatcher copies the session's fields inside the callback, so a
// test can check what was already set when listeners were told, while signal spies count the
// emissions. Tests that need a server create a ServiceFixture first, since it sets the service
// addresses and registers the recorder.
const QByteArray kLogin42 = R"({"code":1,"msg":"Login successful.","data":{"customer_id":42,"email":"ann@example.org",
    "firstname":"Ann","lastname":"Lee","token":"tok-42","jwt":"jwt-42","quote_id":7,"pic_path":"http://pic/ann.png"}})";

// Remembers what the session held when it was told.
class SessionWatcher : public User::UserDelegate
{
public:
    void userLogin() override
    {
        User* user = User::getInstance();
        // The first arg() fills %1, the six-string call fills %2 to %7 in one pass, and the last
        // fills %8. A missing cart is written as -99, so it can't be mistaken for a real quote id.
        logins.append(QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
                          .arg(user->customer_id())
                          .arg(user->email(), user->firstname(), user->lastname(), user->token(), user->jwt(),
                               user->getUserPicture())
                          .arg(user->pUserCar() ? user->pUserCar()->quote_id() : -99));
        // The hook runs after the snapshot is stored, so a listener that changes the list from its
        // hook is still counted as told.
        if (onLogin)
            onLogin();
    }
    void userLogout() override
    {
        logoutIds.append(User::getInstance()->customer_id());
        if (onLogout)
            onLogout();
    }

    QStringList logins;
    QVector<int> logoutIds;
    std::function<void()> onLogin;
    // Left empty unless a test sets it; an empty std::function tests as false and is skipped. The
    // listener-list test uses it to unregister listeners in the middle of a notification.
    std::function<void()> onLogout;
};

class SessionTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Logging out before registering keeps this logout out of the watcher's records. It also
        // drops a customer 42 left by an earlier test, whose repeated login would otherwise not be
        // announced.
        User::getInstance()->Logout();
        User::getInstance()->registerDelegate(&watcher);
    }
    void TearDown() override
    {
        // The watcher is a member of the fixture and the session was given its address, so it has
        // to be unregistered before the fixture is destroyed. Doing it first also keeps the final
        // logout from reaching it.
        User::getInstance()->unRegisterDelegate(&watcher);
        User::getInstance()->Logout();
    }
    static User* user() { return User::getInstance(); }

    SessionWatcher watcher;
};

// The snapshot SessionWatcher::userLogin() builds from kLogin42, in its order: id, email, first
// name, last name, token, jwt, picture, then the cart's quote id 7.
const QString kAnnSeen = "42|ann@example.org|Ann|Lee|tok-42|jwt-42|http://pic/ann.png|7";

} // namespace

TEST_F(SessionTest, LoginReplyThroughTheFrameFillsTheSessionOnce)
{
    ServiceFixture services;
    services.store->setReply("POST", "/customer/login", jsonReply(kLogin42));
    QSignalSpy states(user(), &User::sig_UserState);
    // Sends a login request of the routed kind, whose answer is broadcast to the listeners. The
    // scripted reply is chosen by method and path, so the credentials in the body are mere filler.
    const auto post = [&] {
        services.impl()->sendRouted(
            HttpOper::eRequireUserLogin,
            KivoStore::Impl::makeRequest(KivoSharedConstants::URL_CUSTOMER_LOGIN, "application/x-www-form-urlencoded"),
            "POST", "email=x&password=y");
    };
    post();
    // The reply arrives through the event loop, so the test waits until the recorder has seen it
    // before looking at the session.
    ASSERT_TRUE(waitFor([&] { return services.recorder.count(HttpOper::eRequireUserLogin) == 1; }));
    // An assertion rather than an expectation, because first() on an empty list below would be
    // invalid.
    ASSERT_EQ(watcher.logins.size(), 1) << "one userLogin() per listener";
    EXPECT_EQ(watcher.logins.first(), kAnnSeen) << "every field is set before the listeners hear of it";
    EXPECT_EQ(states.count(), 0);

    // The same customer again, with another token: nothing changes, nobody is told.
    BuyCar* firstCart = user()->pUserCar();
    // replace() edits in place, so it works on a copy of the constant. Only the token differs; the
    // id stays 42, which is what makes this the same customer.
    services.store->setReply("POST", "/customer/login", jsonReply(QByteArray(kLogin42).replace("tok-42", "tok-other")));
    post();
    // The recorder accumulates, so the second answer brings the count to 2, not 1.
    ASSERT_TRUE(waitFor([&] { return services.recorder.count(HttpOper::eRequireUserLogin) == 2; }));
    EXPECT_EQ(watcher.logins.size(), 1);
    EXPECT_EQ(user()->token(), QString("tok-42"));
    EXPECT_EQ(user()->pUserCar(), firstCart) << "the cart is kept";
}

struct FailedReplyCase
{
    // Also becomes the suffix of the generated test name, so it must be unique and hold only
    // characters GoogleTest accepts there.
    const char* name;
    HttpOper::OperType type;
    QByteArray body;
    // The expected User::UserState as a number: 1 for the failed login rows, 3 for the failed
    // account creation.
    int state;
};

class FailedReplyTest : public SessionTest, public testing::WithParamInterface<FailedReplyCase>
{
};

TEST_P(FailedReplyTest, EmitsTheStateAndLeavesTheSession)
{
    const FailedReplyCase& c = GetParam();
    // Seeds a session with id 5, email e@x and token t5. None of these occur in the failing
    // bodies, so a field overwritten by a reply would show.
    user()->receiveUserMsg(
        R"({"state":"1","user_msg":{"customer_Id":"5","email":"e@x","token":"t5","buyCar_Id":"3"}})");
    // The seeding message itself announces a login, so its record is cleared; the spy is likewise
    // created only afterwards.
    watcher.logins.clear();
    BuyCar* cart = user()->pUserCar();
    QSignalSpy states(user(), &User::sig_UserState);

    // Hands the body straight to the listeners without a network round trip, so the results can be
    // checked on the next line without waiting.
    HttpOper::getInstance()->NotifyDelegate(c.type, c.body);

    ASSERT_EQ(states.count(), 1) << c.name;
    EXPECT_EQ(states.first().first().value<User::UserState>(), c.state) << c.name;
    EXPECT_EQ(user()->customer_id(), 5) << c.name;
    EXPECT_EQ(user()->email(), QString("e@x")) << c.name;
    EXPECT_EQ(user()->token(), QString("t5")) << c.name;
    EXPECT_EQ(user()->pUserCar(), cart) << c.name;
    EXPECT_TRUE(watcher.logins.isEmpty()) << c.name;
}

// The login rows cover a refusal, the client's own timeout and connection bodies, and unusable
// content. NoLastName carries code 1 and id 9 but no lastname, and must still end in state 1 with
// id 5 untouched. CreateFailed differs by operation type, which is why it expects 3.
INSTANTIATE_TEST_SUITE_P(
    Session, FailedReplyTest,
    testing::Values(FailedReplyCase{"CodeZero", HttpOper::eRequireUserLogin, R"({"code":0,"msg":"no","data":{}})", 1},
                    FailedReplyCase{"Timeout", HttpOper::eRequireUserLogin, KivoStore::Impl::timeoutBody(), 1},
                    FailedReplyCase{"ConnectionFailure", HttpOper::eRequireUserLogin,
                                    KivoStore::Impl::connectionFailureBody(), 1},
                    FailedReplyCase{"NoLastName", HttpOper::eRequireUserLogin,
                                    R"({"code":1,"msg":"","data":{"customer_id":9,"email":"a@b","firstname":"A"}})", 1},
                    FailedReplyCase{"NotJson", HttpOper::eRequireUserLogin, "<html>", 1},
                    FailedReplyCase{"CreateFailed", HttpOper::eRequireCreateNewUser,
                                    R"({"code":0,"msg":"Your account already exist.","data":{}})", 3}),
    [](const testing::TestParamInfo<FailedReplyCase>& info) { return std::string(info.param.name); });

TEST_F(SessionTest, AccountCreationSuccessAndOtherTypesEmitNothing)
{
    QSignalSpy states(user(), &User::sig_UserState);
    HttpOper::getInstance()->NotifyDelegate(HttpOper::eRequireCreateNewUser, R"({"code":1,"msg":"ok","data":{}})");
    HttpOper::getInstance()->NotifyDelegate(HttpOper::eRequireShopCarList, R"({"code":0,"msg":"no","data":{}})");
    // A complete, valid login body under another operation type: the type decides whether the
    // session reacts, not the content.
    HttpOper::getInstance()->NotifyDelegate(HttpOper::eRequireRecommendModelList, kLogin42);
    EXPECT_EQ(states.count(), 0);
    EXPECT_EQ(user()->customer_id(), -1) << "only login replies log in";
}

TEST_F(SessionTest, IsLogSuccessfulReportsTheParsersMessage)
{
    QSignalSpy results(user(), &User::sig_logIsSuccess);
    QString msg;
    EXPECT_FALSE(user()->isLogSuccessful(R"({"code":0,"msg":"Your account doesn't exist.","data":{}})", msg));
    EXPECT_EQ(msg, QString("Your account doesn't exist."));
    // Truncated JSON. The same msg variable is reused, so the check below also shows that the
    // earlier text was replaced.
    EXPECT_FALSE(user()->isLogSuccessful("{\"code\":1,", msg));
    EXPECT_TRUE(msg.startsWith("Unable to parse the response: ")) << msg.toStdString();
    EXPECT_EQ(user()->customer_id(), -1);
    EXPECT_TRUE(watcher.logins.isEmpty());

    EXPECT_TRUE(user()->isLogSuccessful(kLogin42, msg));
    EXPECT_EQ(msg, QString("Login successful."));
    EXPECT_EQ(watcher.logins, QStringList{kAnnSeen});
    // One signal per call, failures included, in call order: refused, unparsable, accepted.
    ASSERT_EQ(results.count(), 3);
    EXPECT_FALSE(results.at(0).first().toBool());
    EXPECT_FALSE(results.at(1).first().toBool());
    EXPECT_TRUE(results.at(2).first().toBool());
}

TEST_F(SessionTest, LogoutTellsTheOldIdThenForgetsTheCredentials)
{
    QString msg;
    ASSERT_TRUE(user()->isLogSuccessful(kLogin42, msg));
    BuyCar* cart = user()->pUserCar();
    QVector<int> idsAtMessage;
    QStringList messages;
    // Declared after the two lists the lambda captures by reference, so it is destroyed before
    // them and breaks the connection. Without it, the logout in TearDown() would call the lambda
    // with dangling references.
    QObject context;
    QObject::connect(user(), &User::sendUserMsg, &context, [&](const QString& text) {
        messages.append(text);
        idsAtMessage.append(user()->customer_id());
    });

    user()->Logout();

    EXPECT_EQ(messages, QStringList{R"({"state":"0","user_msg":{}})"});
    EXPECT_EQ(idsAtMessage, QVector<int>{42}) << "the message goes out while the old id holds";
    EXPECT_EQ(watcher.logoutIds, QVector<int>{-1}) << "listeners hear of it after the id changed";
    EXPECT_TRUE(user()->token().isEmpty());
    EXPECT_TRUE(user()->jwt().isEmpty());
    EXPECT_EQ(user()->email(), QString("ann@example.org")) << "the names stay for display";
    EXPECT_EQ(user()->lastname(), QString("Lee"));
    EXPECT_EQ(user()->pUserCar(), cart) << "a logout keeps the cart";

    // The id went to -1 at logout, so customer 42 counts as new again. Repeating the login without
    // a logout in between would leave the count at 1.
    ASSERT_TRUE(user()->isLogSuccessful(kLogin42, msg));
    EXPECT_EQ(watcher.logins.size(), 2) << "the same customer after a logout is announced again";
    EXPECT_EQ(user()->token(), QString("tok-42"));
}

TEST_F(SessionTest, ListenersChangingTheListDuringANotification)
{
    SessionWatcher selfRemoving;
    SessionWatcher after;
    SessionWatcher twice;
    // Removes the listener from inside its own callback, while the session is still walking
    // through its listeners.
    selfRemoving.onLogout = [&] { user()->unRegisterDelegate(&selfRemoving); };
    user()->registerDelegate(&selfRemoving);
    user()->registerDelegate(&after);
    user()->registerDelegate(&twice);
    user()->registerDelegate(&twice);
    // A listener removing another one not yet told: that one is skipped.
    SessionWatcher removed;
    // The registration order is watcher, selfRemoving, after, twice, twice, removed. When this
    // hook runs, removed has not had its turn, so its count must stay 0.
    after.onLogout = [&] { user()->unRegisterDelegate(&removed); };
    user()->registerDelegate(&removed);

    user()->Logout();
    EXPECT_EQ(selfRemoving.logoutIds.size(), 1);
    EXPECT_EQ(after.logoutIds.size(), 1) << "a listener removing itself skips nobody";
    EXPECT_EQ(watcher.logoutIds.size(), 1);
    EXPECT_EQ(twice.logoutIds.size(), 2) << "registered twice, told twice";
    EXPECT_EQ(removed.logoutIds.size(), 0);

    // The hook of after runs again and unregisters a listener that is already gone, which must do
    // no harm.
    user()->Logout();
    EXPECT_EQ(selfRemoving.logoutIds.size(), 1) << "unregistered for good";

    QString msg;
    ASSERT_TRUE(user()->isLogSuccessful(kLogin42, msg));
    EXPECT_EQ(twice.logins.size(), 2);
    // Called once per registration. These listeners are locals, so they must be off the list
    // before the test returns, as TearDown() logs out once more.
    user()->unRegisterDelegate(&twice);
    user()->unRegisterDelegate(&twice);
    user()->unRegisterDelegate(&after);
    user()->unRegisterDelegate(&after); // not registered any more: nothing happens
}

struct UserMessageCase
{
    const char* name;
    QString text;
    // Whether the message should take effect. In rows where it is false, the remaining fields
    // repeat the values of customer 42 from kLogin42.
    bool applied;
    int customerId;
    QString email;
    QString token;
    int quoteId;
};

class UserMessageTest : public SessionTest, public testing::WithParamInterface<UserMessageCase>
{
};

TEST_P(UserMessageTest, AppliesOnlyStateOne)
{
    const UserMessageCase& c = GetParam();
    // A logged-in customer 42 first, so "the same id" and "left alone" can be told apart.
    QString msg;
    ASSERT_TRUE(user()->isLogSuccessful(kLogin42, msg));
    watcher.logins.clear();
    // Created after the setup login, whose own sig_logIsSuccess would otherwise be counted.
    QSignalSpy results(user(), &User::sig_logIsSuccess);

    user()->receiveUserMsg(c.text);

    EXPECT_EQ(watcher.logins.size(), c.applied ? 1 : 0) << c.name;
    EXPECT_EQ(results.count(), c.applied ? 1 : 0) << c.name;
    EXPECT_EQ(user()->customer_id(), c.customerId) << c.name;
    EXPECT_EQ(user()->email(), c.email) << c.name;
    EXPECT_EQ(user()->token(), c.token) << c.name;
    // Stops the test here if there is no cart, since the next line dereferences it.
    ASSERT_NE(user()->pUserCar(), nullptr);
    EXPECT_EQ(user()->pUserCar()->quote_id(), c.quoteId) << c.name;
}

// SameIdStillApplied differs from a login reply: a message for id 42 replaces the session even
// though 42 is already logged in. In NumbersReadAsZero the ids 77 and 12 are JSON numbers instead
// of strings, so both come out as 0, and the absent token becomes empty instead of staying tok-42.
// State must likewise be the string "1"; the number 1 is ignored.
INSTANTIATE_TEST_SUITE_P(
    Session, UserMessageTest,
    testing::Values(UserMessageCase{"SameIdStillApplied",
                                    R"({"state":"1","user_msg":{"customer_Id":"42","email":"new@x","firstName":"N",
                            "lastName":"M","token":"t2","userIcon":"i","jwt":"j2","buyCar_Id":"11"}})",
                                    true, 42, "new@x", "t2", 11},
                    UserMessageCase{"NumbersReadAsZero",
                                    R"({"state":"1","user_msg":{"customer_Id":77,"email":"n@x","buyCar_Id":12}})", true,
                                    0, "n@x", "", 0},
                    UserMessageCase{"StateAsNumberIgnored", R"({"state":1,"user_msg":{"customer_Id":"9"}})", false, 42,
                                    "ann@example.org", "tok-42", 7},
                    UserMessageCase{"LogoutStateIgnored", R"({"state":"0","user_msg":{}})", false, 42,
                                    "ann@example.org", "tok-42", 7},
                    UserMessageCase{"NotJsonIgnored", "state=1", false, 42, "ann@example.org", "tok-42", 7}),
    [](const testing::TestParamInfo<UserMessageCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Automatic login against the stand-in.

class AutoLoginTest : public SessionTest
{
protected:
    void TearDown() override
    {
        // The wait is a static setting that outlives the test, so it is reset here, where it
        // happens even if an assertion ended the body early. The base TearDown() is overridden and
        // must be called explicitly.
        User::setAutoLoginTimeoutMs(0);
        SessionTest::TearDown();
    }
};

TEST_F(AutoLoginTest, PostsBase64CredentialsPercentEncodedAndLogsIn)
{
    ServiceFixture services;
    services.store->setReply("POST", "/customer/login", jsonReply(kLogin42));
    // "a>?@b.c" and "pw>>>" give Base64 texts with "+" and "/" and padding.
    const QString email = QStringLiteral("a>?@b.c");
    const QString password = QStringLiteral("pw>>>");
    // The email becomes YT4/QGIuYw== and the password cHc+Pj4=. In the form body they must appear
    // as YT4%2FQGIuYw%3D%3D and cHc%2BPj4%3D.
    const QByteArray emailB64 = email.toLocal8Bit().toBase64();
    const QByteArray passwordB64 = password.toLocal8Bit().toBase64();
    // Guards the chosen inputs: without these characters the percent-encoding checks below would
    // prove nothing.
    ASSERT_TRUE(emailB64.contains('+') || emailB64.contains('/'));
    ASSERT_TRUE(passwordB64.contains('+'));

    // Returns only once the answer is handled or the wait is over, so no waitFor() is needed
    // before the checks.
    user()->autoLogin(email, password);

    ASSERT_EQ(services.store->requests().size(), 1);
    const KivoServiceStandin::Request& request = services.store->requests().first();
    EXPECT_EQ(request.path, QByteArray("/customer/login"));
    EXPECT_EQ(request.headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
    EXPECT_EQ(request.body,
              "email=" + QUrl::toPercentEncoding(QString::fromLatin1(emailB64))
                  + "&password=" + QUrl::toPercentEncoding(QString::fromLatin1(passwordB64)));
    EXPECT_FALSE(request.body.contains('+')) << "a plus sign would arrive as a space";
    EXPECT_EQ(watcher.logins, QStringList{kAnnSeen});
    EXPECT_TRUE(user()->password().isEmpty()) << "the password is not kept";
    EXPECT_EQ(services.recorder.answers.size(), 0) << "the answer is not broadcast";
}

TEST_F(AutoLoginTest, SilentServiceReturnsAfterTheWaitWithTheSessionUnchanged)
{
    ServiceFixture services;
    KivoServiceStandin::Reply silent;
    silent.neverAnswer = true;
    services.store->setReply("POST", "/customer/login", silent);
    // Shorter than the fixture's standard client time-out of 300 ms.
    User::setAutoLoginTimeoutMs(200);
    bool otherEventRan = false;
    // A zero timer fires only when the event loop runs, so the flag shows that autoLogin() keeps
    // processing events while it waits.
    QTimer::singleShot(0, [&] { otherEventRan = true; });

    user()->autoLogin("a@b.c", "pw");

    EXPECT_TRUE(otherEventRan) << "other events are processed during the wait";
    EXPECT_EQ(services.store->requests().size(), 1);
    EXPECT_EQ(user()->customer_id(), -1);
    EXPECT_TRUE(watcher.logins.isEmpty());
}

TEST_F(AutoLoginTest, FailedReplyAndErrorStatusLeaveTheSession)
{
    ServiceFixture services;
    services.store->setReply("POST", "/customer/login",
                             jsonReply(R"({"code":0,"msg":"The username and password do not match.","data":{}})"));
    user()->autoLogin("a@b.c", "pw");
    EXPECT_EQ(services.store->requests().size(), 1);
    EXPECT_EQ(user()->customer_id(), -1);

    // An HTTP error page carrying a login body is no login either.
    services.store->setReply("POST", "/customer/login", jsonReply(kLogin42, 500));
    user()->autoLogin("a@b.c", "pw");
    EXPECT_EQ(user()->customer_id(), -1);
    EXPECT_TRUE(watcher.logins.isEmpty());
}
