// The service client frame: one broadcast per outcome of a routed request, the listener list, the
// form encoding and the store filter state.
#include "StoreTestSupport.h"

#include "KivoPeakMemory.h"
#include "KivoStoreJsonParse.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using namespace KivoStoreTest;
using KivoStore::Impl;
using KivoStore::JsonParse;

namespace {

const QByteArray kOkBody = R"({"code":1,"msg":"fine","data":{"fv":"2.0"}})";

// Ends at POST /printer/upgrade of the store service and comes back as eRequireUpdateVersion. A
// test that cares about the answer has to set the reply of that path first; the argument values
// play no part.
void postUpdateCheck()
{
    HttpOper::getInstance()->requireUpdateVersion("SN1", "P1", "1.0", "S", "3");
}

// A payment-service request of the frame's 40 s group; the payment requests themselves are built
// elsewhere on the same common steps.
void postPaymentToken(const KivoServiceStandin& payment)
{
    const QUrl url(payment.baseUrl() + "/v1/oauth2/token");
    Impl::FormFields fields{{"grant_type", "client_credentials"}};
    ServiceFixture::impl()->sendRouted(HttpOper::eRequireGetPaypalToken,
                                       Impl::makeRequest(url, "application/x-www-form-urlencoded"), "POST",
                                       Impl::formBody(fields));
}

// ---------------------------------------------------------------------------------------------
// One broadcast per outcome.

enum class Expect
{
    ServerBody,
    // No usable HTTP answer came, as with a closed port; the body is the frame's own text and not
    // one of the server's.
    Failure,
    // The service did answer, but with an error status. A row with this value must also set
    // httpStatus, which selects the expected text.
    ServiceError,
    Timeout,
    // For a request without a time-out: no broadcast at all, and the request stays pending. Such a
    // row has to set broadcasts to 0.
    Nothing
};

struct OutcomeCase
{
    // Becomes the suffix of the gtest name, so it has to be unique in the table and made of
    // letters, digits and underscores.
    const char* name;
    std::function<void(ServiceFixture&)> arrange; // routes of the stand-ins
    std::function<void(ServiceFixture&)> send;
    HttpOper::OperType type;
    int broadcasts;
    Expect expect;
    int httpStatus = 0; // for Expect::ServiceError
};

class OutcomeTest : public testing::TestWithParam<OutcomeCase>
{
};

// Counts in three steps: wait until the expected number of answers is there, wait until no reply
// is alive, then compare the number exactly. The middle step gives a surplus broadcast the time to
// appear.
TEST_P(OutcomeTest, BroadcastsOnceWithItsType)
{
    const OutcomeCase& c = GetParam();
    ServiceFixture services;
    c.arrange(services);
    c.send(services);

    if (c.broadcasts > 0) {
        // The comparison is >= because a surplus answer must not turn this wait into a time-out;
        // the exact number is checked further down.
        ASSERT_TRUE(waitFor([&] { return services.recorder.answers.size() >= c.broadcasts; }))
            << c.name << ": the answer arrives";
    }
    // Let every reply end and be released: anything broadcast late would show now.
    if (c.expect == Expect::Nothing) {
        // A request of another type with the standard time-out marks "long enough".
        services.store->setReply("POST", "/printer/beforeIot", [] {
            KivoServiceStandin::Reply r;
            r.neverAnswer = true;
            return r;
        }());
        // The marker is sent after the row's own request and ends by its time-out. When it is
        // broadcast, the row's request has been silent for at least as long, and its different
        // type keeps the two counts apart.
        services.client()->requireCompareUserPrinter("SN", "a@b.c");
        ASSERT_TRUE(waitFor([&] { return services.recorder.count(HttpOper::eRequireCompareUserPrinter) == 1; }));
        EXPECT_EQ(services.recorder.count(c.type), 0) << c.name << ": a request without time-out stays silent";
        EXPECT_GE(services.impl()->pendingCount(), 1) << c.name << ": it is still pending";
        // The checks below wait for zero live replies, which a request that is still pending
        // cannot reach.
        return;
    }
    ASSERT_TRUE(waitFor([&] { return services.impl()->liveReplyCount() == 0; }))
        << c.name << ": every reply is released once it has ended";
    EXPECT_EQ(services.impl()->pendingCount(), 0) << c.name;

    // Taken after the last reply was released. Counted right after the first wait, a second
    // broadcast for the same request could still be on its way.
    ASSERT_EQ(services.recorder.answers.size(), c.broadcasts) << c.name << ": exactly this many broadcasts";
    for (const Answer& answer : services.recorder.answers) {
        EXPECT_EQ(answer.type, c.type) << c.name << ": tagged with the request's type";
        switch (c.expect) {
        case Expect::ServerBody:
            EXPECT_EQ(answer.body, kOkBody) << c.name << ": the server's body";
            break;
        case Expect::Failure:
            EXPECT_EQ(answer.body, Impl::connectionFailureBody()) << c.name << ": the connection-failure body";
            break;
        case Expect::ServiceError: {
            EXPECT_EQ(answer.body.toStdString(), Impl::serviceErrorBody(c.httpStatus).toStdString())
                << c.name << ": the service-error body";
            JsonParse* parser = JsonParse::getInstance();
            // hasSuccess has to run before getMsg, because the shared parser hands out the message
            // of the body it read last.
            EXPECT_FALSE(parser->hasSuccess(answer.body)) << c.name << ": still a failure to every listener";
            const QString message = parser->getMsg();
            EXPECT_TRUE(message.contains(QStringLiteral("(HTTP %1)").arg(c.httpStatus)))
                << c.name << ": names the status: " << message.toStdString();
            // "connect" is matched without regard to case, so "Connection" or "cannot connect" in
            // the message would fail the row as well.
            EXPECT_FALSE(message.contains(QStringLiteral("network"), Qt::CaseInsensitive)
                         || message.contains(QStringLiteral("connect"), Qt::CaseInsensitive))
                << c.name << ": the service answered, the network is not to blame: " << message.toStdString();
            break;
        }
        case Expect::Timeout:
            // The text is spelled out here and not taken from timeoutBody(), so that a change of
            // the body the listeners receive shows up as a failure.
            EXPECT_EQ(answer.body, QByteArray(R"({"code":0,"msg":"Connection server timed out.","data":{}})"))
                << c.name << ": the time-out body";
            break;
        case Expect::Nothing:
            break;
        }
    }
}

const auto kUpdateCheck = [](ServiceFixture&) { postUpdateCheck(); };
// Returns a function that sets the route later, when the test calls arrange. It copies its values
// ([=]) because kRoute has long returned by then and references to status and delay would dangle.
const auto kRoute = [](const QByteArray& body, int status, int delayMs) {
    return [=](ServiceFixture& s) { s.store->setReply("POST", "/printer/upgrade", jsonReply(body, status, delayMs)); };
};

INSTANTIATE_TEST_SUITE_P(
    Frame, OutcomeTest,
    testing::Values(
        OutcomeCase{"Http200", kRoute(kOkBody, 200, 0), kUpdateCheck, HttpOper::eRequireUpdateVersion, 1,
                    Expect::ServerBody},
        OutcomeCase{"Http404DropsServerBodyNamesStatus", kRoute(kOkBody, 404, 0), kUpdateCheck,
                    HttpOper::eRequireUpdateVersion, 1, Expect::ServiceError, 404},
        OutcomeCase{"Http500DropsServerBodyNamesStatus", kRoute(kOkBody, 500, 0), kUpdateCheck,
                    HttpOper::eRequireUpdateVersion, 1, Expect::ServiceError, 500},
        OutcomeCase{"ClosedPort",
                    [](ServiceFixture&) {
                        // The fixture already exists when this variable is replaced, so the row
                        // holds only if the client reads the address at the time it sends.
                        qputenv("KIVO_SERVICE_URL", QByteArray("http://127.0.0.1:") + QByteArray::number(closedPort()));
                    },
                    kUpdateCheck, HttpOper::eRequireUpdateVersion, 1, Expect::Failure},
        OutcomeCase{"AnswerAfterTimeout", kRoute(kOkBody, 200, ServiceFixture::kStandardTimeoutMs * 2),
                    [](ServiceFixture& s) {
                        postUpdateCheck();
                        // The request is given up at its time-out: the late answer finds the
                        // connection closed and nothing follows the time-out's broadcast.
                        waitFor([&] { return s.store->requests().size() == 1; });
                        waitFor([&] { return s.recorder.answers.size() == 1; });
                        // Created after the time-out's broadcast has been seen, when the delayed
                        // answer is not yet due; a reply sent anyway would therefore be counted.
                        QSignalSpy late(s.store.get(), &KivoServiceStandin::replySent);
                        late.wait(ServiceFixture::kStandardTimeoutMs * 2);
                        EXPECT_EQ(late.count(), 0) << "never written: the connection was given up";
                    },
                    HttpOper::eRequireUpdateVersion, 1, Expect::Timeout},
        OutcomeCase{"PaymentAnsweredBetweenBothTimeouts",
                    [](ServiceFixture& s) {
                        // The answer comes after three standard time-outs. It can arrive as the
                        // server's body only if this request runs under the longer payment
                        // time-out.
                        s.payment->setReply("POST", "/v1/oauth2/token",
                                            jsonReply(kOkBody, 200, ServiceFixture::kStandardTimeoutMs * 3));
                    },
                    [](ServiceFixture& s) { postPaymentToken(*s.payment); }, HttpOper::eRequireGetPaypalToken, 1,
                    Expect::ServerBody},
        OutcomeCase{"RegistrationNeverAnswers",
                    [](ServiceFixture& s) {
                        KivoServiceStandin::Reply silent;
                        silent.neverAnswer = true;
                        s.registration->setReply("POST", "/mqtt/printerRegister.php", silent);
                    },
                    [](ServiceFixture&) { HttpOper::getInstance()->requireRegisterPrinterMonitor("SN"); },
                    HttpOper::eRequireRegisterPrinterMonitor, 0, Expect::Nothing},
        OutcomeCase{"TwoPendingOfOneType", kRoute(kOkBody, 200, 50),
                    [](ServiceFixture&) {
                        // Both calls are made without a return to the event loop, so the first is
                        // still pending when the second is sent. Bookkeeping that kept one entry
                        // per type would lose one of them and give one broadcast in place of two.
                        postUpdateCheck();
                        postUpdateCheck();
                    },
                    HttpOper::eRequireUpdateVersion, 2, Expect::ServerBody}),
    [](const testing::TestParamInfo<OutcomeCase>& info) { return std::string(info.param.name); });

TEST(FrameTimeout, ActsOnlyOnItsOwnRequest)
{
    // The first request is answered at once; the second, posted later, is answered after the
    // moment the first one's time-out would have fired but before its own.
    // A longer time-out than the suite's: the margins below must hold on a loaded machine.
    ServiceFixture services;
    // Traced with 1500: the first request starts at 0 and is answered at once, the second is
    // posted at 750 and answered 1000 later, at 1750. The first one's time-out would have fired at
    // 1500 and the second one's own is due at 2250, so the answer lies 250 ms after the one and
    // 500 ms before the other.
    const int t = 1500;
    services.client()->setTimeouts(t, ServiceFixture::kPaymentTimeoutMs);
    services.store->setReply("POST", "/printer/upgrade", jsonReply(kOkBody));
    services.store->setReply("POST", "/printer/beforeIot", jsonReply(kOkBody, 200, t * 2 / 3));
    services.recorder.onAnswer = [&](HttpOper::OperType type, const QByteArray&) {
        // The type is tested because this callback also runs for the second answer, which must not
        // start a third request.
        if (type == HttpOper::eRequireUpdateVersion)
            QTimer::singleShot(t / 2, [] { HttpOper::getInstance()->requireCompareUserPrinter("SN", "a@b.c"); });
    };
    postUpdateCheck();
    ASSERT_TRUE(waitFor([&] { return services.recorder.answers.size() == 2; }));
    ASSERT_TRUE(waitFor([&] { return services.impl()->liveReplyCount() == 0; }));
    EXPECT_EQ(services.recorder.answers.at(1).type, HttpOper::eRequireCompareUserPrinter);
    EXPECT_EQ(services.recorder.answers.at(1).body, kOkBody) << "the earlier time-out does not answer it";
    EXPECT_EQ(services.recorder.answers.size(), 2);
}

// A request given up is given up on the wire too: a silent service keeps no reply alive, for a
// routed request after its time-out and for a usage event, which nobody waits for, alike.
TEST(FrameTimeout, TimedOutRequestsAndUsageEventsAreAborted)
{
    ServiceFixture services;
    KivoServiceStandin::Reply silent;
    silent.neverAnswer = true;
    services.store->setReply("POST", "/printer/upgrade", silent);
    services.store->setReply("POST", "/statistics/data", silent);

    postUpdateCheck();
    services.client()->updateStatistics("a@b.c", "SN", 3, 1);
    ASSERT_TRUE(waitFor([&] { return services.store->requests().size() == 2; }));
    ASSERT_TRUE(waitFor([&] { return services.recorder.count(HttpOper::eRequireUpdateVersion) == 1; }));
    EXPECT_EQ(services.recorder.answers.last().body, KivoStore::Impl::timeoutBody());
    EXPECT_TRUE(waitFor([&] { return services.impl()->liveReplyCount() == 0; }, 5000))
        << "both replies released while the service still holds the requests";
    // The usage event ended as well by now, and it did so without a broadcast: the one answer
    // belongs to the update check.
    EXPECT_EQ(services.recorder.answers.size(), 1) << "no second answer";
}

// A routed reply is held only up to its limit; a larger body is a connection failure.
TEST(FrameLimits, ARoutedReplyOverTheLimitIsAConnectionFailure)
{
    ServiceFixture services;
    // Sixty seconds keep the time-out out of the way. On a slow machine the standard one could end
    // the large transfer first and broadcast the time-out body.
    services.client()->setTimeouts(60000, 60000);
    // One byte over the limit. The first ten bytes become {"code":1}, which is also ten long, so
    // the size does not change; the spaces after it are legal JSON. Without the limit this body
    // would count as a success.
    QByteArray huge(KivoStore::Impl::kMaxReplyBytes + 1, ' ');
    huge.replace(0, 10, R"({"code":1})");
    services.store->setReply("POST", "/printer/upgrade", jsonReply(huge));
    postUpdateCheck();
    ASSERT_TRUE(waitFor([&] { return services.recorder.answers.size() == 1; }));
    EXPECT_EQ(services.recorder.answers.first().body, KivoStore::Impl::connectionFailureBody());
    EXPECT_TRUE(waitFor([&] { return services.impl()->liveReplyCount() == 0; }));
}

// A 4 MB gzip body that inflates to 4 GiB: the request asks for the body undecoded, so the
// client holds the 4 MB as they came, reads no success from them and the process never holds
// the gigabytes (Qt inflated them on its network thread, unseen by the bound).
TEST(FrameLimits, AGzipBombIsHeldAsItCameNeverInflated)
{
    ServiceFixture services;
    services.client()->setTimeouts(60000, 60000);
    services.store->setReply("POST", "/printer/upgrade",
                             KivoServiceStandin::faultReply(KivoServiceStandin::Fault::GzipBomb, kOkBody));
    // Created before the request is sent, so that the growth read below covers the whole transfer.
    KivoTest::PeakMemory peak;
    ASSERT_TRUE(peak.available()) << "the peak memory cannot be measured here";
    postUpdateCheck();
    ASSERT_TRUE(waitFor([&] { return services.recorder.answers.size() == 1; }));
    EXPECT_FALSE(JsonParse::getInstance()->hasSuccess(services.recorder.answers.first().body));
    // The bound of 100 MiB leaves ample room for the compressed bytes and the normal work of the
    // process, and is still about forty times below the inflated size.
    EXPECT_LT(peak.growth(), qint64(100) * 1024 * 1024) << "peak rose by " << peak.growth() / (1024 * 1024) << " MB";
    ASSERT_EQ(services.store->requests().size(), 1);
    // Qt inflates a body by itself only while the caller leaves Accept-Encoding alone. Setting the
    // header to "identity" is what switches that off, so losing it would bring the inflating back.
    EXPECT_EQ(services.store->requests().first().headers.value("accept-encoding"), QByteArray("identity"));
}

// The bound counts what arrives, so it refuses a reply whose request would let the network
// stack inflate the body: such a reader fails at once, after its own handlers are connected.
TEST(FrameLimits, AReplyThatMayBeDecodedIsGivenUp)
{
    ServiceFixture services;
    services.store->setReply("POST", "/printer/upgrade", jsonReply(kOkBody));
    QNetworkAccessManager manager;
    // A plain request without an Accept-Encoding header of its own, so Qt may decode the body.
    // This is the kind of request that boundReply has to refuse.
    QNetworkRequest request(QUrl(services.store->baseUrl() + "/printer/upgrade"));
    // Declared after the manager and so destroyed before it; the manager is the reply's parent and
    // would otherwise delete it a first time.
    std::unique_ptr<QNetworkReply> reply(manager.post(request, QByteArray("x=1")));
    // The spy is connected only after this call. The refusal therefore has to reach finished
    // through the event loop; a signal sent from inside boundReply would be missed and the wait
    // below would run out.
    Impl::boundReply(reply.get(), 0);
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_TRUE(Impl::givenUp(reply.get()));
    EXPECT_EQ(reply->error(), QNetworkReply::OperationCanceledError);

    QNetworkRequest asked = Impl::makeRequest(QUrl(services.store->baseUrl() + "/printer/upgrade"), "text/plain");
    EXPECT_TRUE(Impl::isUndecoded(asked)) << "every request made here asks for the body undecoded";
}

TEST(FrameBody, JsonIsCutAtTheFirstZeroByteButAPictureIsWhole)
{
    ServiceFixture services;
    // The length 15 is ten bytes of JSON, the zero byte and four bytes of "tail". It must be
    // given, since the constructor without a length stops at the zero.
    const QByteArray withZero("{\"code\":1}\0tail", 15);
    services.store->setReply("POST", "/printer/upgrade", jsonReply(withZero));
    KivoServiceStandin::Reply picture = jsonReply(withZero);
    picture.contentType = "image/png";
    services.store->setReply("GET", "/pic/a.png", picture);

    postUpdateCheck();
    services.client()->requireModelImage(services.store->baseUrl() + "/pic/a.png");
    ASSERT_TRUE(waitFor([&] { return services.recorder.answers.size() == 2; }));
    // The two requests run side by side and their answers may come in either order, so each is
    // told apart by its type.
    for (const Answer& answer : services.recorder.answers) {
        if (answer.type == HttpOper::eRequireUpdateVersion)
            EXPECT_EQ(answer.body, QByteArray(R"({"code":1})")) << "a JSON reply ends at its first zero byte";
        else
            EXPECT_EQ(answer.body, withZero) << "a picture is passed whole";
    }
    ASSERT_EQ(services.store->requests().size(), 2);
    for (const KivoServiceStandin::Request& request : services.store->requests()) {
        if (request.path == "/pic/a.png") {
            EXPECT_EQ(request.method, QByteArray("GET"));
            EXPECT_TRUE(request.body.isEmpty());
        }
    }
}

TEST(FrameChallenge, OnlyThePaymentServiceGetsTheChallengeCredentials)
{
    ServiceFixture services;
    QSettings settings;
    settings.setValue("Services/PaymentChallengeClientId", "challenge-id");
    settings.setValue("Services/PaymentChallengeClientSecret", "challenge-secret");
    KivoServiceStandin::Reply challenge = jsonReply(R"({"error":"invalid_client"})", 401);
    // This header makes Qt ask the application for a name and password. Both services send the
    // same challenge, so a difference in what they get back comes from the client.
    challenge.headers.insert("WWW-Authenticate", R"(Basic realm="payment")");
    services.payment->setReply("POST", "/v1/oauth2/token", challenge);
    services.store->setReply("POST", "/printer/upgrade", challenge);
    services.client()->setTimeouts(5000, 5000);

    postPaymentToken(*services.payment);
    postUpdateCheck();
    ASSERT_TRUE(waitFor([&] { return services.recorder.answers.size() == 2; }));
    ASSERT_TRUE(waitFor([&] { return services.impl()->liveReplyCount() == 0; }));
    // The route stays at 401 for the repeated request too, so even the challenge pair ends in the
    // service-error body for 401.
    for (const Answer& answer : services.recorder.answers)
        EXPECT_EQ(answer.body, Impl::serviceErrorBody(401)) << answer.type << ": a refused challenge ends as a failure";

    bool sentCredentials = false;
    // One request with the pair is enough, because the first attempt goes out before there is a
    // challenge to answer.
    for (const KivoServiceStandin::Request& request : services.payment->requests())
        sentCredentials |= request.headers.value("authorization")
                           == "Basic " + QByteArray("challenge-id:challenge-secret").toBase64();
    EXPECT_TRUE(sentCredentials) << "the payment service's challenge is answered with the challenge pair";
    for (const KivoServiceStandin::Request& request : services.store->requests())
        EXPECT_FALSE(request.headers.contains("authorization")) << "no other service gets credentials";
    // Settings outlive the test, so the pair is taken out again before other tests read this
    // group.
    settings.remove("Services");
}

// ---------------------------------------------------------------------------------------------
// The listener list.

TEST(FrameListeners, DuplicatesAndUnknownUnregistration)
{
    HttpOper* client = HttpOper::getInstance();
    Recorder a;
    Recorder stranger;
    client->registerHttpDelegate(&a);
    client->registerHttpDelegate(&a);
    client->NotifyDelegate(HttpOper::eRequireUserLogin, "x", nullptr);
    EXPECT_EQ(a.answers.size(), 2) << "registered twice, called twice";

    // Takes off one entry, not every entry of this listener. The counts run 2 after "x", 3 after
    // "y" and still 3 after "z".
    client->unRegisterHttpDelegate(&a);
    client->unRegisterHttpDelegate(&stranger); // harmless
    client->NotifyDelegate(HttpOper::eRequireUserLogin, "y", nullptr);
    EXPECT_EQ(a.answers.size(), 3) << "one unregistration leaves one entry";
    EXPECT_EQ(a.answers.last().body, QByteArray("y"));
    EXPECT_EQ(a.answers.last().type, HttpOper::eRequireUserLogin);

    // The recorder is a local and the client lives as long as the process, so its second entry has
    // to go before the test returns.
    client->unRegisterHttpDelegate(&a);
    client->NotifyDelegate(HttpOper::eRequireUserLogin, "z", nullptr);
    EXPECT_EQ(a.answers.size(), 3) << "gone after the second unregistration";
    EXPECT_TRUE(stranger.answers.isEmpty());
}

TEST(FrameListeners, ChangesDuringABroadcast)
{
    HttpOper* client = HttpOper::getInstance();
    Recorder first;
    auto removed = std::make_unique<Recorder>();
    Recorder added;
    // Reacts to "one" alone. Acting on "two" as well would register the added listener a second
    // time.
    first.onAnswer = [&](HttpOper::OperType, const QByteArray& body) {
        if (body == "one") {
            // Unregister and destroy a later listener, and add a new one.
            client->unRegisterHttpDelegate(removed.get());
            // The listener is destroyed while the broadcast is still running, so the loop must not
            // touch its pointer again, not even to look at it.
            removed.reset();
            client->registerHttpDelegate(&added);
        }
    };
    client->registerHttpDelegate(&first);
    client->registerHttpDelegate(removed.get());

    client->NotifyDelegate(HttpOper::eRequireShopCarList, "one", nullptr);
    EXPECT_EQ(first.answers.size(), 1);
    EXPECT_TRUE(added.answers.isEmpty()) << "a listener added during a broadcast waits for the next";

    client->NotifyDelegate(HttpOper::eRequireShopCarList, "two", nullptr);
    ASSERT_EQ(added.answers.size(), 1) << "and hears the next answer";
    EXPECT_EQ(added.answers.first().body, QByteArray("two"));
    client->unRegisterHttpDelegate(&first);
    client->unRegisterHttpDelegate(&added);
}

TEST(FrameListeners, ARemovedListenerIsSkipped)
{
    HttpOper* client = HttpOper::getInstance();
    Recorder remover;
    Recorder victim;
    remover.onAnswer = [&](HttpOper::OperType, const QByteArray&) { client->unRegisterHttpDelegate(&victim); };
    client->registerHttpDelegate(&remover);
    // The order of registration matters: the remover has to be called first, or the victim would
    // already have received the answer.
    client->registerHttpDelegate(&victim);
    client->NotifyDelegate(HttpOper::eRequireShopCarList, "x", nullptr);
    EXPECT_EQ(remover.answers.size(), 1);
    EXPECT_TRUE(victim.answers.isEmpty()) << "unregistered by an earlier listener, it is not called";
    client->unRegisterHttpDelegate(&remover);
}

TEST(FrameListeners, NoListenersDropsTheAnswer)
{
    // Nothing to observe but that it does not fail.
    HttpOper::getInstance()->NotifyDelegate(HttpOper::eRequireShopCarList, "x", nullptr);
}

// ---------------------------------------------------------------------------------------------
// Form bodies and the filter state.

TEST(FrameForm, ValuesArriveAsExactPercentEncodedBytes)
{
    ServiceFixture services;
    // The arguments go to sn, printer_code, version, series and hardware_version, but the body
    // lists them in another order. "%1%2" would be filled in by a body put together with
    // QString::arg; here it has to arrive as %251%252.
    services.client()->requireUpdateVersion("a&b c", "\u00e9", "+/=~", "x%41", "%1%2");
    ASSERT_TRUE(waitFor([&] { return services.recorder.answers.size() == 1; }));
    ASSERT_EQ(services.store->requests().size(), 1);
    const KivoServiceStandin::Request& request = services.store->requests().first();
    EXPECT_EQ(request.method, QByteArray("POST"));
    EXPECT_EQ(request.path, QByteArray("/printer/upgrade"));
    EXPECT_EQ(request.headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
    EXPECT_EQ(request.body,
              QByteArray("sn=a%26b%20c&version=%2B%2F%3D~&printer_code=%C3%A9&hardware_version=%251%252&series=x%2541"))
        << "keys in order; every value whole, never read as a separator or a placeholder";
}

// A space becomes %20 and not a plus sign, the characters - . _ ~ stay as they are, and the
// percent sign is encoded itself: "x%41" turns into x%2541 and is not mistaken for "xA". An empty
// value still sends "k=".
TEST(FrameForm, FormBodyTable)
{
    struct Row
    {
        const char* value;
        const char* encoded;
    } rows[] = {
        {"a&b c", "a%26b%20c"},    {"+/=~", "%2B%2F%3D~"}, {"\u00e9", "%C3%A9"},
        {"x%41", "x%2541"},        {"AZaz09-._", "AZaz09-._"}, {"", ""},
        {"line\nbreak", "line%0Abreak"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Impl::formBody({{"k", QString::fromUtf8(row.value)}}), QByteArray("k=") + row.encoded) << row.value;
    }
}

TEST(FrameSortBy, MapsTheFourTextsAndKeepsTheConditionOtherwise)
{
    HttpOper* client = HttpOper::getInstance();
    struct Row
    {
        const char* sort;
        const char* condition;
    } rows[] = {
        {"Popular", "purchase"}, {"Newest", ""}, {"Price", "price"}, {"Best Rated", "score"},
    };
    int begin = 1;
    for (const Row& row : rows) {
        // Puts the condition to "purchase" before each row. "Newest" maps to an empty condition,
        // which differs from leaving the old one in place, and only this reset makes the
        // difference visible.
        client->setSortBy("name", "Popular", 0, 0);
        client->setSortBy("cube", row.sort, begin, begin + 10);
        EXPECT_EQ(client->condition(), QString(row.condition)) << row.sort;
        EXPECT_EQ(client->modelName(), QString("cube")) << row.sort;
        EXPECT_EQ(client->priceBegin(), begin) << row.sort;
        EXPECT_EQ(client->priceEnd(), begin + 10) << row.sort;
        // Gives each row its own price range, 1 to 11, then 2 to 12 and so on, so values left over
        // from the row before do not match.
        ++begin;
    }

    client->setSortBy("a", "Price", 1, 2);
    // The match is case-sensitive: "newest" is not "Newest". An unknown text leaves the condition
    // at "price", while the name and the range are stored all the same.
    for (const char* other : {"newest", "best rated", ""}) {
        client->setSortBy("vase", other, 5, 50);
        EXPECT_EQ(client->condition(), QString("price")) << other << ": the condition stays";
        EXPECT_EQ(client->modelName(), QString("vase")) << other << ": the name is stored";
        EXPECT_EQ(client->priceBegin(), 5) << other;
        EXPECT_EQ(client->priceEnd(), 50) << other;
    }
    // The filter belongs to the process-wide client, so it is emptied here for the tests that
    // follow.
    client->setSortBy(QString(), "Newest", 0, 0);
}

// ---------------------------------------------------------------------------------------------
// Releasing replies under load.

TEST(FrameLoad, ThousandRequestsWithTwelveListenersLeaveNoReplyBehind)
{
    ServiceFixture services;
    // Long time-outs: every request ends by its answer on a loaded machine too.
    services.client()->setTimeouts(60000, 60000);
    std::vector<std::unique_ptr<Recorder>> listeners;
    for (int i = 0; i < 12; ++i) {
        // These twelve come on top of the fixture's own recorder. The route is not set, as only
        // the number of answers matters and not what they say.
        listeners.push_back(std::make_unique<Recorder>());
        services.client()->registerHttpDelegate(listeners.back().get());
    }
    constexpr int kRequests = 1000;
    for (int i = 0; i < kRequests; ++i) {
        // Every tenth call is a usage event, which is not broadcast: 100 of the 1000. The other
        // 900 are routed, which is the number kRouted works out to.
        if (i % 10 == 0)
            services.client()->updateStatistics("a@b.c", "SN", HttpOper::eStatisticsStart, 3);
        else
            postUpdateCheck();
    }
    constexpr int kRouted = kRequests - kRequests / 10;
    // The last listener registered is the one waited for; the others are compared with the same
    // number once the replies are gone.
    EXPECT_TRUE(waitFor([&] { return listeners.back()->answers.size() == kRouted; }, 120000));
    EXPECT_TRUE(waitFor([&] { return services.impl()->liveReplyCount() == 0; }, 30000))
        << services.impl()->liveReplyCount() << " replies left";
    EXPECT_EQ(services.impl()->pendingCount(), 0);
    for (const auto& listener : listeners) {
        EXPECT_EQ(listener->answers.size(), kRouted);
        // Each listener is taken off before the vector deletes it, since the client goes on after
        // this test.
        services.client()->unRegisterHttpDelegate(listener.get());
    }
}

// Whether a thread of a network manager (Qt names it so; the system keeps 15 characters) is
// still running in this process.
bool aManagerThreadRuns()
{
    // Linux keeps one directory per thread here, with the thread's name in its comm file. Without
    // /proc the list is empty and the answer is false.
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        // The name is cut to its first 15 characters and followed by a line break, hence the
        // comparison with the beginning of the text.
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith("QNetworkAccessM"))
            return true;
    }
    return false;
}

// The child of the test below: a statistic sent and answered, then the process ends and says,
// after the application is gone, whether the store's manager thread still runs.
TEST(StoreExitChild, SendsAStatisticAndEnds)
{
    // In an ordinary run of the suite this test skips itself; the variable is set by the parent
    // test for its child process.
    if (qEnvironmentVariableIsEmpty("KIVO_STORE_EXIT_CHILD"))
        GTEST_SKIP() << "run by StoreExit";
    HttpOper::getInstance()->updateStatistics("a@b.c", "SN", HttpOper::eStatisticsStart, 3);
    // A usage event gives no broadcast to wait for, so the number of live replies shows that it
    // has ended.
    ASSERT_TRUE(QTest::qWaitFor([] { return HttpOper::getInstance()->impl()->liveReplyCount() == 0; }, 10000));
    ASSERT_TRUE(aManagerThreadRuns()) << "the manager's thread runs while the application does";
    // The handler runs once main has returned or exit was called. _Exit ends the process there
    // with 3 or 0 and so replaces the result of gtest. A failed assertion above returns before
    // this line, which leaves the exit code to gtest.
    std::atexit([] { std::_Exit(aManagerThreadRuns() ? 3 : 0); });
}

// The store's manager ends with the application: its thread left running past it fired timers
// into a torn-down event system at exit.
TEST(StoreExit, TheManagersThreadEndsWithTheApplication)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KIVO_STORE_EXIT_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Starts this same program again. The filter names StoreExitChild and does not match
    // StoreExit, so the child does not start a child of its own.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=StoreExitChild.*")});
    ASSERT_TRUE(child.waitForStarted(10000));
    ASSERT_TRUE(child.waitForFinished(60000));
    // A crash is checked apart from the code, because the exit code means nothing when the process
    // did not end normally.
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << "3: the manager's thread outlived the application; 1: the child's test failed";
}

} // namespace
