// Usage events and the three printer-service requests, against the store and device-registration
// stand-ins.
#include "StoreTestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace KivoStoreTest;

namespace {

// Its Base64 text "fn5+Pz8/QQ==" holds all three characters that need encoding in a form.
const QString kSerial = QStringLiteral("~~~???A");
// In the form "+" becomes %2B, "/" becomes %2F and each "=" becomes %3D. An unencoded "+" would be
// read back as a space by a form decoder.
const QByteArray kSerialInForm = "fn5%2BPz8%2FQQ%3D%3D";

// Puts the user singleton into the logged-in state directly, without a login request. The id goes
// in as a JSON string, so 12 arrives as "12". The token is set separately because the message does
// not carry one.
void logIn(int customerId, const QString& token)
{
    const QString message = QStringLiteral(R"({"state":"1","user_msg":{"customer_Id":"%1"}})");
    KivoStore::User::getInstance()->receiveUserMsg(message.arg(customerId));
    KivoStore::User::getInstance()->setToken(token);
}

// One row of the usage event table. The connection is expected back as "cli" and the code as
// "ope"; the body is compared byte for byte, so key order and spacing count.
struct EventCase
{
    const char* name;
    bool loggedIn;
    int connection;
    int code;
    const char* body;
};

class UsageEventTest : public testing::TestWithParam<EventCase>
{
};

// The mail address and serial are the same for all rows, so the body differs only through the
// login state, the connection and the code. With loggedIn false the expected "user" is empty
// although the call still passes an address.
TEST_P(UsageEventTest, PostsCompactJsonAndBroadcastsNothing)
{
    const EventCase& c = GetParam();
    ServiceFixture services;
    if (c.loggedIn)
        logIn(12, "tok-12");
    // The quotes inside the serial show that the value is JSON-escaped: SN-"1" has to arrive as
    // SN-\"1\".
    services.client()->updateStatistics("a@b.c", "SN-\"1\"", c.code, c.connection);
    ASSERT_TRUE(waitFor([&] { return services.store->requests().size() == 1; })) << c.name;
    ASSERT_TRUE(waitFor([&] { return services.impl()->liveReplyCount() == 0; })) << c.name << ": released";

    const KivoServiceStandin::Request& request = services.store->requests().first();
    EXPECT_EQ(request.method, QByteArray("POST")) << c.name;
    EXPECT_EQ(request.path, QByteArray("/statistics/data")) << c.name;
    EXPECT_EQ(request.headers.value("content-type"), QByteArray("application/json")) << c.name;
    EXPECT_EQ(request.body, QByteArray(c.body)) << c.name;
    if (c.loggedIn)
        EXPECT_EQ(request.headers.value("authorization"), QByteArray("Bearer tok-12")) << c.name;
    else
        EXPECT_FALSE(request.headers.contains("authorization")) << c.name << ": no credential while logged out";
    EXPECT_TRUE(services.recorder.answers.isEmpty()) << c.name << ": a usage event is never broadcast";
    EXPECT_EQ(services.impl()->pendingCount(), 0) << c.name;
}

// The keys stand in alphabetical order, which is how QJsonObject writes them. The case names
// become part of the test names, so they must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Statistics, UsageEventTest,
    testing::Values(
        EventCase{"UsbLoggedIn", true, 3, KivoStore::HttpOper::eStatisticsStart,
                  R"({"cli":3,"ope":2001,"printerSn":"SN-\"1\"","user":"a@b.c"})"},
        EventCase{"NetworkLoggedIn", true, 4, KivoStore::HttpOper::eStatisticsFill,
                  R"({"cli":4,"ope":2005,"printerSn":"SN-\"1\"","user":"a@b.c"})"},
        EventCase{"LoggedOutIsAnonymous", false, 4, KivoStore::HttpOper::eStatisticsWifiFixedIP,
                  R"({"cli":4,"ope":7004,"printerSn":"SN-\"1\"","user":""})"}),
    [](const testing::TestParamInfo<EventCase>& info) { return std::string(info.param.name); });

// A usage event that fails has no visible result of its own, so the test sends a second, routed
// request and checks that its answer is the only one.
TEST(UsageEvent, UnreachableServiceChangesNothing)
{
    ServiceFixture services;
    qputenv("KIVO_SERVICE_URL", QByteArray("http://127.0.0.1:") + QByteArray::number(closedPort()));
    logIn(3, "t");
    services.client()->updateStatistics("a@b.c", "SN", KivoStore::HttpOper::eStatisticsPause, 3);
    // A routed request to the same dead address marks the moment the event has failed too.
    services.client()->requireUpdateVersion("SN", "P", "1", "S", "2");
    ASSERT_TRUE(waitFor([&] { return services.recorder.answers.size() == 1; }));
    // The two failures may finish in either order, so the answer alone is not enough; a count of
    // zero covers the event's reply as well.
    ASSERT_TRUE(waitFor([&] { return services.impl()->liveReplyCount() == 0; }));
    EXPECT_EQ(services.recorder.answers.first().type, KivoStore::HttpOper::eRequireUpdateVersion)
        << "only the routed request is answered";
    EXPECT_EQ(services.impl()->pendingCount(), 0);
    EXPECT_EQ(KivoStore::User::getInstance()->customer_id(), 3) << "the session is untouched";
}

// The body order is not the argument order: the version moves ahead of the printer code, and the
// hardware version ahead of the series. The space in the series must be %20, not "+".
TEST(PrinterService, UpdateCheckKeysInOrder)
{
    ServiceFixture services;
    services.client()->requireUpdateVersion("SN9", "CODE", "1.2.3", "Series One", "7");
    ASSERT_TRUE(waitFor([&] { return services.recorder.answers.size() == 1; }));
    const KivoServiceStandin::Request& request = services.store->requests().first();
    EXPECT_EQ(request.path, QByteArray("/printer/upgrade"));
    EXPECT_EQ(request.body, QByteArray("sn=SN9&version=1.2.3&printer_code=CODE&hardware_version=7&series=Series%20One"));
    EXPECT_EQ(services.recorder.answers.first().type, KivoStore::HttpOper::eRequireUpdateVersion);
}

// One serial goes to two services in the same encoding, but the store token may accompany only the
// request to the store.
TEST(PrinterService, PreCheckAndRegistrationSendTheBase64Serial)
{
    ServiceFixture services;
    logIn(5, "tok-5");
    services.client()->requireCompareUserPrinter(kSerial, "me+you@b.c");
    services.client()->requireRegisterPrinterMonitor(kSerial);
    ASSERT_TRUE(waitFor([&] { return services.recorder.answers.size() == 2; }));

    ASSERT_EQ(services.store->requests().size(), 1);
    const KivoServiceStandin::Request& check = services.store->requests().first();
    EXPECT_EQ(check.path, QByteArray("/printer/beforeIot"));
    EXPECT_EQ(check.body, "sn=" + kSerialInForm + "&email=me%2Byou%40b.c") << "the Base64 text, percent-encoded";
    EXPECT_EQ(check.headers.value("authorization"), QByteArray("Bearer tok-5"));
    // Ties the two constants together: undoing the percent-encoding must give the Base64 text of
    // the serial's bytes, so changing one constant without the other fails here.
    EXPECT_EQ(QByteArray::fromPercentEncoding(kSerialInForm), kSerial.toLocal8Bit().toBase64());

    ASSERT_EQ(services.registration->requests().size(), 1) << "the registration goes to its own service";
    const KivoServiceStandin::Request& registration = services.registration->requests().first();
    EXPECT_EQ(registration.path, QByteArray("/mqtt/printerRegister.php"));
    EXPECT_EQ(registration.body, "sn=" + kSerialInForm);
    EXPECT_FALSE(registration.headers.contains("authorization")) << "the store token stays with the store";

    // The two services answer independently, so the answers are told apart by type and not by
    // position.
    for (const Answer& answer : services.recorder.answers) {
        const QJsonObject envelope = QJsonDocument::fromJson(answer.body).object();
        EXPECT_EQ(envelope.value("code").toInt(), 1) << answer.type;
        if (answer.type == KivoStore::HttpOper::eRequireRegisterPrinterMonitor)
            EXPECT_EQ(envelope.value("data").toObject().value("DeviceName").toString(), QString("standin-device"));
        else
            EXPECT_EQ(answer.type, KivoStore::HttpOper::eRequireCompareUserPrinter);
    }
}

// The three calls are made without waiting in between, while the login state changes around them.
// The header must therefore reflect the state at the time of each call, not at the time the
// request is answered.
TEST(PrinterService, AuthorizationOnlyWhileLoggedIn)
{
    ServiceFixture services;
    services.client()->requireUpdateVersion("SN", "P", "1", "S", "2");
    logIn(8, "tok-8");
    services.client()->requireUpdateVersion("SN", "P", "1", "S", "2");
    KivoStore::User::getInstance()->Logout();
    services.client()->requireUpdateVersion("SN", "P", "1", "S", "2");
    ASSERT_TRUE(waitFor([&] { return services.store->requests().size() == 3; }));
    QVector<QByteArray> seen;
    for (const KivoServiceStandin::Request& request : services.store->requests())
        seen.append(request.headers.value("authorization"));
    // The requests may arrive in any order. Sorting puts the two missing headers, read as empty
    // arrays, before the one bearer value, which makes the comparison independent of arrival.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (QVector<QByteArray>{QByteArray(), QByteArray(), QByteArray("Bearer tok-8")}))
        << "one of the three was sent while logged in";
}

} // namespace
