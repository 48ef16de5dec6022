// The application update check against the online-service stand-in, and the main window's offer.
#include "ShellTestSupport.h"

#include "KivoServiceStandin.h"
#include "KivoSoftUpdate.h"

#include <QDesktopServices>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

using KivoTest::BoxSeen;
using KivoTest::answerBox;

namespace {

using KivoTest::UrlCatcher;

// Runs one check against the stand-in answering with body after delayMs; returns the offered
// addresses.
QStringList runCheck(KivoServiceStandin& service, const QByteArray& body, int delayMs = 0, int timeoutMs = 7000)
{
    KivoServiceStandin::Reply reply;
    reply.body = body;
    reply.delayMs = delayMs;
    service.setReply("POST", "/customer/app_upgrade", reply);
    // The environment belongs to the whole process, so the address is in place before the check
    // exists and stays set after this function returns.
    qputenv("KIVO_SERVICE_URL", service.baseUrl().toUtf8());

    KivoSoftUpdate check;
    check.setUpdateInfo("2.4.1.318", "24", QString());
    check.setTimeout(timeoutMs);
    // Both spies are connected before start(), so a signal from a check that ends at once is not
    // missed.
    QSignalSpy offered(&check, &KivoSoftUpdate::updateApp);
    QSignalSpy finished(&check, &QThread::finished);
    check.start();
    // The 15 s limit lies above both timeouts the tests use, 7000 ms by default and 300 ms for the
    // silent service, so a check that times out still counts as ended.
    EXPECT_TRUE(finished.wait(15000)) << "the check always ends";
    // finished() is emitted from the thread just before it stops. Joining it here keeps check from
    // being destroyed while its thread still runs, which Qt treats as fatal.
    check.wait(5000);
    QCoreApplication::processEvents(); // deliver a queued offer
    QStringList addresses;
    for (const QList<QVariant>& arguments : offered)
        addresses << arguments.at(0).toString();
    return addresses;
}

// Gives each test its own listening service, so the requests it counts come from that test alone.
class SoftUpdateTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(service.listen()); }
    // runCheck leaves KIVO_SERVICE_URL naming this fixture's service, which is gone once the
    // fixture is destroyed.
    void TearDown() override { KivoTest::useUnreachableService(); }
    KivoServiceStandin service;
};

// The body is compared byte for byte, so key order and spacing count: QJsonObject keeps its keys
// sorted, which puts "type" before "v_id". The null region given by runCheck adds no key.
TEST_F(SoftUpdateTest, PostsVersionAndTypeAsCompactJson)
{
    runCheck(service, R"({"code":0})");
    ASSERT_EQ(service.requests().size(), 1);
    const KivoServiceStandin::Request& request = service.requests().first();
    EXPECT_EQ(request.method, QByteArray("POST"));
    EXPECT_EQ(request.path, QByteArray("/customer/app_upgrade"));
    EXPECT_EQ(request.headers.value("content-type"), QByteArray("application/json"));
    EXPECT_EQ(request.body, QByteArray(R"({"type":"24","v_id":"2.4.1.318"})"));

    // This check is never started; the region is read back from updateInfo() without a request.
    KivoSoftUpdate withRegion;
    withRegion.setUpdateInfo("1.0", "24", "EU");
    EXPECT_EQ(withRegion.updateInfo().value("region").toString(), QString("EU"));
}

struct ReplyCase
{
    const char* name;
    const char* body;
    bool offered;
};

// The parameter comes through WithParamInterface because SoftUpdateTest already derives from
// testing::Test, and TestWithParam would bring in a second copy of that base.
class UpdateReplyTest : public SoftUpdateTest, public testing::WithParamInterface<ReplyCase>
{
};

TEST_P(UpdateReplyTest, OffersOnlyAUsableAddress)
{
    const ReplyCase& c = GetParam();
    const QStringList offered = runCheck(service, c.body);
    if (!c.offered) {
        EXPECT_TRUE(offered.isEmpty()) << offered.join(',').toStdString();
        return;
    }
    ASSERT_EQ(offered.size(), 1);
    // The expected address is read from the reply itself, so a row marked as offered needs a body
    // that is a JSON object with a "url".
    EXPECT_EQ(offered.first(), QJsonDocument::fromJson(c.body).object().value("url").toString());
}

INSTANTIATE_TEST_SUITE_P(
    UpdateCheck, UpdateReplyTest,
    testing::Values(ReplyCase{"NewVersion", R"({"code":1,"url":"https://downloads.kivo.example/Kivo_2.5.0.exe"})", true},
                    ReplyCase{"StringCode", R"({"code":"1","url":"https://downloads.kivo.example/Kivo_2.5.0.exe"})", false},
                    ReplyCase{"NoNewVersion", R"({"code":0,"url":"https://downloads.kivo.example/Kivo_2.5.0.exe"})", false},
                    ReplyCase{"EmptyAddress", R"({"code":1,"url":""})", false},
                    ReplyCase{"MalformedAddress", R"({"code":1,"url":"https://exa mple.com/%zz"})", false},
                    ReplyCase{"PlainHttpElsewhere", R"({"code":1,"url":"http://downloads.kivo.example/Kivo.exe"})", false},
                    ReplyCase{"PlainHttpOnLoopback", R"({"code":1,"url":"http://127.0.0.1:1/Kivo.exe"})", true},
                    ReplyCase{"FileAddress", R"({"code":1,"url":"file:///tmp/Kivo.exe"})", false},
                    ReplyCase{"NotAnObject", R"([1,2])", false},
                    ReplyCase{"NotJson", "<html>busy</html>", false}),
    [](const testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.name); });

// The reply would be offered if it came in time, but it is due after 3000 ms and the check gives
// up after 300 ms, so the empty result comes from the timeout.
TEST_F(SoftUpdateTest, ASilentServiceOffersNothing)
{
    const QStringList offered =
        runCheck(service, R"({"code":1,"url":"https://downloads.kivo.example/Kivo_2.5.0.exe"})", 3000, 300);
    EXPECT_TRUE(offered.isEmpty());
    EXPECT_EQ(service.requests().size(), 1) << "the request was made";
}

struct OfferCase
{
    const char* name;
    const char* address;
    const char* button;
    bool opens;
};

// Needs no service, since the test hands the address straight to the main window's updateApp().
class UpdateOfferTest : public testing::TestWithParam<OfferCase>
{
};

TEST_P(UpdateOfferTest, YesOpensTheDownloadAndCloses)
{
    const OfferCase& c = GetParam();
    KivoTest::MainWindowFixture f;
    f.window->show();
    UrlCatcher catcher;
    BoxSeen seen;
    // The answer is arranged before updateApp() because the box is expected to be shown and
    // answered by the time that call returns.
    answerBox(seen, c.button);
    f.window->updateApp(c.address);
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.title, QString("Upgrade"));
    EXPECT_TRUE(seen.text.startsWith("A new version is available. Would you like to update now?"));
    EXPECT_TRUE(seen.text.contains(QUrl(c.address).host())) << "the question names the download's host";
    EXPECT_EQ(catcher.opened.size(), c.opens ? 1 : 0);
    if (c.opens) {
        EXPECT_EQ(catcher.opened.first(), QUrl(c.address));
    }
    // Opening and closing go together: in a row where nothing opens, the window must still be
    // visible.
    EXPECT_EQ(!f.window->isVisible(), c.opens) << "accepting the update ends the program";
}

// Yes alone is not enough. In Kivo.2_5 the underscore follows the dot, and nothing opens even
// though Yes is pressed; in Kivo_2.5.0.exe it comes before the dots, and the address opens. A last
// part with neither mark, such as latest, opens too.
INSTANTIATE_TEST_SUITE_P(
    UpdateCheck, UpdateOfferTest,
    testing::Values(OfferCase{"Yes", "https://downloads.kivo.example/Kivo_2.5.0.exe", "m_pMessageboxBtnYes", true},
                    OfferCase{"No", "https://downloads.kivo.example/Kivo_2.5.0.exe", "m_pMessageboxBtnNo", false},
                    OfferCase{"BoxClosed", "https://downloads.kivo.example/Kivo_2.5.0.exe", "m_pMessageboxBtnClose", false},
                    OfferCase{"UnderscoreAfterDot", "https://downloads.kivo.example/Kivo.2_5", "m_pMessageboxBtnYes", false},
                    OfferCase{"NeitherMark", "https://downloads.kivo.example/latest", "m_pMessageboxBtnYes", true}),
    [](const testing::TestParamInfo<OfferCase>& info) { return std::string(info.param.name); });

} // namespace

