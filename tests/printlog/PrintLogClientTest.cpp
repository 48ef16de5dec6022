// The print-log service client against the online-service stand-in: one outcome per request,
// which kind of reply gives which code, and the credential rule.
#include "KivoUploadingLogInfos.h"
#include "PrintLogTestSupport.h"

#include "KivoStoreUser.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using namespace PrintLogTest;

namespace {

// One scripted reply, as HTTP status and body, and the outcome code the client must make of it. In
// these tests 2 means delivered, 3 means refused or no usable answer, and 1 means timed out.
struct SaveCase
{
    const char* name;
    int status;
    const char* body;
    int code;
};

class PrintLogClientSave : public testing::TestWithParam<SaveCase>
{
};

// Runs once for each SaveCase in the list below. The reply is scripted and the spies are attached
// before the request goes out, so no signal can be missed.
TEST_P(PrintLogClientSave, EachReplyGivesOneOutcome)
{
    const SaveCase& c = GetParam();
    Service service;
    service.reply("/log/save", c.body, c.status);
    KivoUploadingLogInfos client;
    QSignalSpy outcomes(&client, &KivoUploadingLogInfos::sendCommunicateResult);
    QSignalSpy sent(service.standin.get(), &KivoServiceStandin::replySent);
    QJsonObject body{{"taskId", "t1"}, {"status", 1}};
    client.postPrintLogInfo(body);
    // wait() counts just the signals that arrive while it runs. The outcome must therefore come
    // through the event loop; one emitted inside postPrintLogInfo() would make this fail.
    ASSERT_TRUE(outcomes.wait(5000));
    // Anything that would follow the first outcome (finished after an error) has run by now.
    QTest::qWait(50);
    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_EQ(outcomes.first().first().toInt(), c.code);
    EXPECT_EQ(client.pendingCount(), 0);
    const auto bodies = service.bodies("/log/save");
    // One recorded request means the client does not repeat a refused or failed save by itself.
    // The body must arrive unchanged.
    ASSERT_EQ(bodies.size(), 1);
    EXPECT_EQ(bodies.first(), body);
    EXPECT_EQ(service.standin->requests().first().headers.value("content-type"), QByteArray("application/json"));
}

// Code 2 needs both a good HTTP status and the number 1 as "code". The text "1", true, null and
// 1.5 are not converted or rounded to it, and a 500 reply gives 3 although its body says 1. The
// first field of each case becomes part of the test's name, so it may hold letters and digits but
// no blanks.
INSTANTIATE_TEST_SUITE_P(Replies, PrintLogClientSave,
                         testing::Values(SaveCase{"Delivered", 200, R"({"code":1,"msg":"","data":{}})", 2},
                                         SaveCase{"RefusedWithCodeZero", 200, R"({"code":0,"msg":"no"})", 3},
                                         SaveCase{"RefusedWithTextZero", 200, R"({"code":"0","msg":"no"})", 3},
                                         // A code that is no number says nothing arrived: kept.
                                         SaveCase{"KeptWithTextOne", 200, R"({"code":"1","msg":""})", 3},
                                         SaveCase{"KeptWithoutACode", 200, R"({"msg":""})", 3},
                                         SaveCase{"KeptWithABooleanCode", 200, R"({"code":true})", 3},
                                         SaveCase{"KeptWithANullCode", 200, R"({"code":null})", 3},
                                         SaveCase{"KeptWithAFractionCode", 200, R"({"code":1.5})", 3},
                                         SaveCase{"NotJson", 200, "<html>", 3},
                                         SaveCase{"ServerErrorThenFinished", 500, R"({"code":1})", 3}),
                         [](const testing::TestParamInfo<SaveCase>& info) { return info.param.name; });

// A request that timed out is given up on the wire too: against a silent service no reply stays
// alive, and nothing follows the one outcome.
TEST(PrintLogClient, TimedOutRequestIsAbortedWithOneOutcome)
{
    Service service;
    service.reply("/log/save", "", 200, 0, true);
    KivoUploadingLogInfos client;
    // Long enough for a loaded machine to deliver the requests before they are given up.
    client.setTimeoutMs(1000);
    QSignalSpy outcomes(&client, &KivoUploadingLogInfos::sendCommunicateResult);
    QJsonObject body{{"taskId", "t1"}};
    for (int i = 0; i < 3; ++i)
        client.postPrintLogInfo(body);
    // The limit of 20 seconds is far above the one-second timeout, so a slow machine delays the
    // test without failing it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcomes.size() == 3; }, 20000));
    for (const QList<QVariant>& outcome : outcomes)
        EXPECT_EQ(outcome.first().toInt(), 1);
    // An outcome alone does not prove that the reply object is gone. The live count is polled,
    // since a reply may be released a little after its outcome was reported.
    EXPECT_TRUE(QTest::qWaitFor([&] { return client.liveReplyCount() == 0; }, 2000))
        << "the replies are released while the service still holds the requests";
    // All three requests did reach the service, so the timeouts come from its silence and not from
    // a failed connection.
    EXPECT_EQ(service.standin->requests().size(), 3);
    EXPECT_EQ(outcomes.size(), 3);
}

// Redirects keep to the service's own origin: one there is followed with the credential, one to
// another host is not followed at all, so the credential never reaches it.
TEST(PrintLogClient, RedirectsStayOnTheServiceAndTheCredentialWithIt)
{
    Service service;
    KivoServiceStandin elsewhere;
    ASSERT_TRUE(elsewhere.listen());
    const auto redirectTo = [](const QByteArray& location) {
        KivoServiceStandin::Reply reply;
        reply.status = 307; // the method and body go along
        reply.headers.insert("Location", location);
        return reply;
    };
    service.standin->setReply("POST", "/log/save", redirectTo("/log/moved"));
    service.standin->setReply("POST", "/log/moved",
                              KivoServiceStandin::Reply{200, "application/json", R"({"code":1})", 0, false, {}});
    service.standin->setReply("POST", "/log/list", redirectTo(elsewhere.baseUrl().toUtf8() + "/log/list"));
    // The user is a singleton shared by all tests in the process. Its token is what the client
    // sends as the Bearer credential, and Logout() below takes it away again so that later tests
    // start logged out.
    KivoStore::User::getInstance()->receiveUserMsg(
        R"({"state":"1","user_msg":{"customer_Id":"42","token":"tok-123"}})");
    KivoUploadingLogInfos client;
    QSignalSpy ended(&client, &KivoUploadingLogInfos::requestOutcome);
    QJsonObject body{{"taskId", "t1"}};
    client.postPrintLogInfo(body);
    ASSERT_TRUE(ended.wait(5000));
    client.searchLogInfos(body);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended.size() == 2; }, 5000));
    KivoStore::User::getInstance()->Logout();

    // The third argument of requestOutcome is the outcome and the first is the request's id. The
    // save was sent and awaited before the list, so entry 0 belongs to the save.
    EXPECT_EQ(ended.at(0).at(2).toInt(), int(KivoUploadingLogInfos::Answered)) << "delivered through the redirect";
    // Without this flag the checks in the loop would pass unnoticed if no request had reached
    // /log/moved.
    bool followed = false;
    for (const KivoServiceStandin::Request& request : service.standin->requests()) {
        if (request.path != "/log/moved")
            continue;
        followed = true;
        EXPECT_EQ(request.headers.value("authorization"), QByteArray("Bearer tok-123"));
        EXPECT_EQ(QJsonDocument::fromJson(request.body).object(), body);
    }
    EXPECT_TRUE(followed);
    EXPECT_EQ(ended.at(1).at(2).toInt(), int(KivoUploadingLogInfos::Failed)) << "not followed: no answer";
    EXPECT_TRUE(elsewhere.requests().isEmpty()) << "the other host never saw the request or its credential";
}

TEST(PrintLogClient, RefusedConnectionGivesThree)
{
    Service service;
    const QByteArray base = service.standin->baseUrl().toUtf8();
    service.standin.reset(); // nobody listens any more
    qputenv("KIVO_SERVICE_URL", base);
    KivoUploadingLogInfos client;
    QSignalSpy outcomes(&client, &KivoUploadingLogInfos::sendCommunicateResult);
    QJsonObject body;
    client.searchLogInfos(body);
    ASSERT_TRUE(outcomes.wait(5000));
    // Gives a second signal for the same failure time to arrive, so the size check below can catch
    // it.
    QTest::qWait(50);
    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_EQ(outcomes.first().first().toInt(), 3);
}

TEST(PrintLogClient, ListRepliesGiveTheirDataOrThree)
{
    Service service;
    KivoUploadingLogInfos client;
    QSignalSpy outcomes(&client, &KivoUploadingLogInfos::sendCommunicateResult);
    // The signal passes a reference, which a signal spy cannot keep.
    QList<QJsonObject> results;
    // The slot copies the object, because the reference is good just for the duration of the
    // signal.
    QObject::connect(&client, &KivoUploadingLogInfos::sendSearchResult, &client,
                     [&results](QJsonObject& data) { results.append(data); });
    // The test waits on this signal because a list request that succeeds emits no
    // sendCommunicateResult: after three requests the outcomes spy holds one entry, from the reply
    // that is not JSON.
    QSignalSpy ended(&client, &KivoUploadingLogInfos::requestOutcome);
    QJsonObject body{{"printerSn", "SN"}, {"pageSize", 15}, {"pageNum", 1}};

    service.reply("/log/list", R"({"code":1,"msg":"","data":{"sum":{"taskNum":3}}})");
    client.searchLogInfos(body);
    ASSERT_TRUE(ended.wait(5000));
    ASSERT_EQ(results.size(), 1);
    // The result is the content of the reply's "data" member, without the code and message around
    // it.
    EXPECT_EQ(results.first().value("sum").toObject().value("taskNum").toInt(), 3);

    service.reply("/log/list", R"({"code":1,"msg":""})");
    client.searchLogInfos(body);
    ASSERT_TRUE(ended.wait(5000));
    ASSERT_EQ(results.size(), 2);
    EXPECT_TRUE(results.last().isEmpty()) << "no data: an empty object";

    service.reply("/log/list", "not json");
    client.searchLogInfos(body);
    ASSERT_TRUE(ended.wait(5000));
    EXPECT_EQ(results.size(), 2) << "no search result for a reply that is not JSON";
    ASSERT_EQ(outcomes.size(), 1);
    EXPECT_EQ(outcomes.first().first().toInt(), 3);
}

TEST(PrintLogClient, TwoRequestsInFlightEachGetTheirOwnOutcome)
{
    Service service;
    service.reply("/log/save", R"({"code":1})", 200, 150);
    service.reply("/log/list", "", 200, 0, true);
    KivoUploadingLogInfos client;
    client.setTimeoutMs(600);
    QSignalSpy ended(&client, &KivoUploadingLogInfos::requestOutcome);
    QJsonObject body;
    // The list request goes out first but ends last, so outcomes cannot be matched by the order of
    // sending. The id returned by each call is what ties an outcome to its request.
    const quint64 list = client.searchLogInfos(body);
    const quint64 save = client.postPrintLogInfo(body);
    EXPECT_NE(list, save);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended.size() == 2; }, 5000));
    EXPECT_EQ(ended.at(0).at(0).value<quint64>(), save);
    EXPECT_EQ(ended.at(0).at(2).toInt(), 2);
    EXPECT_EQ(ended.at(1).at(0).value<quint64>(), list);
    EXPECT_EQ(ended.at(1).at(2).toInt(), 1) << "the unanswered list request times out";
}

TEST(PrintLogClient, LoggedInRequestsCarryTheSessionCredential)
{
    Service service;
    KivoUploadingLogInfos client;
    QSignalSpy ended(&client, &KivoUploadingLogInfos::requestOutcome);
    QJsonObject body;
    client.postPrintLogInfo(body);
    ASSERT_TRUE(ended.wait(5000));
    // This request is sent before the login, so it must have no authorization header at all, not
    // an empty one.
    EXPECT_FALSE(service.standin->requests().last().headers.contains("authorization"));

    KivoStore::User::getInstance()->receiveUserMsg(
        R"({"state":"1","user_msg":{"customer_Id":"42","token":"tok-123"}})");
    // The same client was created before the login, so the credential has to be looked up for each
    // request and not stored at construction.
    client.searchLogInfos(body);
    ASSERT_TRUE(ended.wait(5000));
    KivoStore::User::getInstance()->Logout();
    EXPECT_EQ(service.standin->requests().last().headers.value("authorization"), QByteArray("Bearer tok-123"));
    EXPECT_EQ(service.standin->requests().last().path, QByteArray("/log/list"));
}

} // namespace
