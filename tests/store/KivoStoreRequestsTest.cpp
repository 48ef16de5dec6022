// The request families of the service client: every facade's exact request at the stand-in, the
// list guards, the picture upload and file fetches, and the payment service calls.
#include "KivoServiceConfig.h"
#include "StoreTestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace KivoStoreTest;
using KivoStore::Impl;

namespace {

// Expected on the facade requests, on the payment token request and, further down, on the picture
// fetch.
const QByteArray kForm = "application/x-www-form-urlencoded";
const QByteArray kRequestOkBody = R"({"code":1,"msg":"ok","data":{}})";
// Its Base64 text "YT4/QGIuYw==" holds "/" and "=", which must arrive percent-encoded.
const QString kEmail = QStringLiteral("a>?@b.c");
// Here "/" has become %2F and each of the two "=" has become %3D.
const QByteArray kEmailInForm = "YT4%2FQGIuYw%3D%3D";

// Answers every POST and GET of the store with a success envelope.
void answerEverything(KivoServiceStandin& store)
{
    // Registered for "/", this handler also has to answer deeper paths such as /operate/index,
    // which the facade cases request.
    store.setHandler("POST", "/", [](const KivoServiceStandin::Request&) { return jsonReply(kRequestOkBody); });
    store.setHandler("GET", "/", [](const KivoServiceStandin::Request&) { return jsonReply(kRequestOkBody); });
}

// One row of the facade table. The call is a function rather than a list of arguments, so a row
// can prepare the client first, as the category and search rows do with setSortBy().
struct RequestCase
{
    const char* name;
    std::function<void(HttpOper*)> send;
    QByteArray path;
    QByteArray body;
    HttpOper::OperType type;
};

class FacadeTest : public testing::TestWithParam<RequestCase>
{
};

TEST_P(FacadeTest, SendsItsExactRequestAndBroadcastsItsType)
{
    const RequestCase& c = GetParam();
    ServiceFixture services;
    answerEverything(*services.store);
    c.send(services.client());

    ASSERT_TRUE(waitFor([&] { return services.recorder.answers.size() == 1; })) << c.name;
    // Fatal on purpose: first() below needs an entry, and a second request for a single call would
    // be an error too.
    ASSERT_EQ(services.store->requests().size(), 1) << c.name;
    const KivoServiceStandin::Request& request = services.store->requests().first();
    EXPECT_EQ(request.method, QByteArray("POST")) << c.name;
    EXPECT_EQ(request.path, c.path) << c.name;
    EXPECT_EQ(request.headers.value("content-type"), kForm) << c.name;
    EXPECT_FALSE(request.headers.contains("authorization")) << c.name << ": logged out, no credential";
    EXPECT_EQ(request.body, c.body) << c.name;
    EXPECT_EQ(services.recorder.answers.first().type, c.type) << c.name;
    EXPECT_EQ(services.recorder.answers.first().body, kRequestOkBody) << c.name;
}

// Body order and encoding belong to each request and do not follow from the argument order. The
// account rows send the mail address as plain percent-encoded text, while the balance and
// customer-service rows send its Base64 text, percent-encoded. Some arguments decide which keys
// are sent: a balance of 1 leaves out type and method, and a balance of 0 includes them. The
// search word "time" sends the two dates, "transaction" sends the type instead, and "Time" matches
// neither, so an empty body is posted.
std::vector<RequestCase> facadeCases()
{
    using H = HttpOper;
    // The price rows pin down fixed notation. Qt's default number format keeps six significant
    // digits, which would turn 1500000 into 1.5e+06 and 123456.78 into 123457; the expected texts
    // are 1500000 and 123456.78. A price of 12.5 stays 12.5, without a padded zero.
    return {
        // Uploaded models.
        {"UploadIndex", [](H* h) { h->requireUploadModelIndex(2, "a@b", 11, 10, "time"); }, "/operate/index",
         "status=2&email=a%40b&start=11&num=10&order=time", H::eRequireUploadModelIndex},
        {"UploadUpdate", [](H* h) { h->requireUploadModelUpdate(5, "N&=", 12.5, "D x", 2); }, "/operate/update",
         "modelId=5&newName=N%26%3D&newPrice=12.5&newDesc=D%20x&newLic=2", H::eRequireUploadModelUpdate},
        {"UploadUpdateMillions", [](H* h) { h->requireUploadModelUpdate(5, "N", 1500000.0, "D", 1); },
         "/operate/update", "modelId=5&newName=N&newPrice=1500000&newDesc=D&newLic=1", H::eRequireUploadModelUpdate},
        {"UploadUpdateCents", [](H* h) { h->requireUploadModelUpdate(5, "N", 123456.78, "D", 1); }, "/operate/update",
         "modelId=5&newName=N&newPrice=123456.78&newDesc=D&newLic=1", H::eRequireUploadModelUpdate},
        {"UploadDelete", [](H* h) { h->requireUploadModelDelete(5); }, "/operate/delete", "modelId=5",
         H::eRequireUploadModelDelete},
        {"UploadDetail", [](H* h) { h->requireUploadModelDetail(5); }, "/operate/detail", "modelId=5",
         H::eRequireUploadModelDetail},
        {"UploadDeletePic", [](H* h) { h->requireUploadModelDeletePic(5, "http://x/a b.jpg"); }, "/operate/deleteImg",
         "modelId=5&imgPath=http%3A%2F%2Fx%2Fa%20b.jpg", H::eRequireUploadModelDeletePic},
        {"UploadSetCover", [](H* h) { h->requireUploadModelSetMainPic(5, "p.jpg"); }, "/operate/setCover",
         "modelId=5&imgPath=p.jpg", H::eRequireUploadModelSetMainPic},
        // Account and catalogue.
        {"CreateUser", [](H* h) { h->requireCreateNewUser("Ann", "Lee", "a&b@x.org", "p w"); }, "/customer/create",
         "firstname=Ann&lastname=Lee&email=a%26b%40x.org&password=p%20w", H::eRequireCreateNewUser},
        {"Login", [](H* h) { h->requireUserLogin("a@b", "pw+"); }, "/customer/login", "email=a%40b&password=pw%2B",
         H::eRequireUserLogin},
        {"Recommended", [](H* h) { h->requireRecommendModelList(1, 12); }, "/product/recommended", "start=1&num=12",
         H::eRequireRecommendModelList},
        {"AllModels", [](H* h) { h->requireAllModelList(13, 12); }, "/product/total", "start=13&num=12",
         H::eRequireAllModelList},
        {"Detail", [](H* h) { h->requireModelDetail(42, 7, "SKU 1/2"); }, "/product/detail",
         "customer_id=42&entity_id=7&sku=SKU%201%2F2", H::eRequireModelDetail},
        {"Wishlist", [](H* h) { h->requireFavoriteList(1, 10, 42); }, "/wishlist/index",
         "start=1&num=10&customer_id=42", H::eRequireFavoriteList},
        {"WishlistAdd", [](H* h) { h->requireAddFavoriteList(42, 7, "S"); }, "/wishlist/add",
         "customer_id=42&entity_id=7&sku=S", H::eRequireAddFavoriteList},
        {"WishlistDelete", [](H* h) { h->requireDeleFavoriteList(42, 7); }, "/wishlist/delete",
         "customer_id=42&entity_id=7", H::eRequireDeleFavoriteList},
        {"Reviews", [](H* h) { h->requireCommentList(7, 1, 5, "S"); }, "/review/index",
         "entity_id=7&start=1&num=5&sku=S", H::eRequireCommentList},
        {"ReviewAdd", [](H* h) { h->requireAddComment(7, 42, "T", "D&x", 5); }, "/review/add",
         "entity_id=7&customer_id=42&title=T&detail=D%26x&score=5", H::eRequireAddComment},
        {"ReviewUpdate", [](H* h) { h->requireUpdateComment(3, 42, "T", "D"); }, "/review/update",
         "review_id=3&customer_id=42&title=T&detail=D", H::eRequireUpdateComment},
        {"Purchased", [](H* h) { h->requireBuyedModelList(1, 10, 42); }, "/product/purchased",
         "start=1&num=10&customer_id=42", H::eRequireBuyedModelList},
        {"CategoryNone",
         [](H* h) {
             // The list call takes its name, order and price range from this stored filter: "ring"
             // becomes model_name, "Popular" becomes condition=purchase, and 5 and 20 become begin
             // and end.
             h->setSortBy("ring", "Popular", 5, 20);
             // The last argument is the category. With -1 the key is still sent, but with an empty
             // value; the 2 before it becomes printer_type.
             h->requireDiffTypeModel(1, 12, 2, -1);
         },
         "/product/category",
         "start=1&num=12&category_id=&model_name=ring&condition=purchase&begin=5&end=20&printer_type=2",
         H::eRequireDiffTypeModel},
        {"Category",
         [](H* h) {
             // "Newest" has no condition word of its own and is sent as an empty condition. The
             // empty name and the zero range are sent as well, not left out.
             h->setSortBy("", "Newest", 0, 0);
             h->requireDiffTypeModel(1, 12, 1, 17);
         },
         "/product/category", "start=1&num=12&category_id=17&model_name=&condition=&begin=0&end=0&printer_type=1",
         H::eRequireDiffTypeModel},
        {"SearchUsesStoredFilter",
         [](H* h) {
             // Stored before the search and stronger than the search's own arguments: the body
             // carries "ring & co", score, 1 and 9.
             h->setSortBy("ring & co", "Best Rated", 1, 9);
             // The name, "price", 100 and 200 given here do not appear in the body. Only the
             // start, the number and the printer type are taken from this call.
             h->requireSearchModel("ignored", 1, 12, 2, "price", 100, 200);
         },
         "/product/search", "name=ring%20%26%20co&start=1&num=12&condition=score&begin=1&end=9&printer_type=2",
         H::eRequireSearchModel},
        // Cart, orders and free models.
        {"Cart", [](H* h) { h->requireShopCarList("tok"); }, "/cart/index", "token=tok", H::eRequireShopCarList},
        {"CartAdd", [](H* h) { h->requireAddModelToShopCar("tok", "7", "SKU", 1); }, "/cart/add",
         "token=tok&quote_id=7&qty=1&sku=SKU", H::eRequireAddModelToShopCar},
        {"CartUpdate", [](H* h) { h->requireUpdateModelToShopCar("tok", "7", "SKU", 2, 9); }, "/cart/update",
         "token=tok&quote_id=7&sku=SKU&qty=2&item_id=9", H::eRequireUpdateModelToShopCar},
        {"CartDelete", [](H* h) { h->requireDeleModelFromShopCar("tok", 9); }, "/cart/delete", "token=tok&item_id=9",
         H::eRequireDeleModelFromShopCar},
        {"CartTotal", [](H* h) { h->requireAllShopCarModelPrice("tok"); }, "/cart/total", "token=tok",
         H::eRequireAllShopCarModelPrice},
        {"CartClear", [](H* h) { h->requireClearShopCar("tok"); }, "/cart/clear", "token=tok", H::eRequireClearShopCar},
        {"OrderPlaceKeyVerbatim", [](H* h) { h->requireCommitOrder("42", "v"); }, "/order/place",
         "customer_id=42&***=v", H::eRequireCommitOrder},
        {"Order", [](H* h) { h->requirePaymentOrder(42, "tok", "12 40", "7 9", "19.99"); }, "/product/ordered",
         "customer_id=42&goods_list=12%2040&items_list=7%209&token=tok&subtotal=19.99", H::eRequirePaymentOrder},
        {"FreeModels", [](H* h) { h->requireBuyFreeModel(42, "12 40", "7 9", "tok"); }, "/product/free",
         "customer_id=42&goods_list=12%2040&items_list=7%209&token=tok", H::eRequireBuyFreeModel},
        // Store side of the payment.
        {"CheckPayment", [](H* h) { h->requireCheckPayment("PAY-1", "O 1"); }, "/product/paypal",
         "payment_id=PAY-1&order_id=O%201", H::eRequireCheckPayment},
        {"BalancePayment", [](H* h) { h->requireBalancePayment(kEmail, "jw", "O1", "7.00"); }, "/product/balance",
         "email=" + kEmailInForm + "&jwt=jw&order_id=O1&total=7.00", H::eRequireBalancePayment},
        // Balance and customer service.
        {"Balance", [](H* h) { h->requireBalanceinfo(kEmail, "jw"); }, "/balance/index", "jwt=jw&email=" + kEmailInForm,
         H::eRequireBalanceinfo},
        {"Withdraw", [](H* h) { h->requireBalanceWithdraw("jw", kEmail, "5", "pp@x", "123"); },
         "/balance/withdrawRequest", "jwt=jw&email=" + kEmailInForm + "&total=5&paypal=pp%40x&captcha=123",
         H::eRequireBalanceWithdraw},
        {"WithdrawCodePaypalIdFirst", [](H* h) { h->requireBalanceWithdrawAuthcode("jw", kEmail, "5", "PPID"); },
         "/balance/captcha", "jwt=jw&email=" + kEmailInForm + "&paypalId=PPID&total=5",
         H::eRequireBalanceWithdrawAuthcode},
        {"TransactionDetail", [](H* h) { h->requireATransactionDetail(kEmail, "jw", "O1"); }, "/balance/detail",
         "jwt=jw&order_id=O1&email=" + kEmailInForm, H::eRequireATransactionDetail},
        {"TransactionsBalance1",
         [](H* h) { h->requireALLTransactionDetailOrBalanceDetail("jw", kEmail, 1, 10, "2024-01-01", 3, 4, 1); },
         "/balance/listTransaction", "jwt=jw&email=" + kEmailInForm + "&start=1&num=10&startLine=2024-01-01&balance=1",
         H::eRequireALLTransactionDetailOrBalanceDetail},
        {"TransactionsBalance0",
         [](H* h) { h->requireALLTransactionDetailOrBalanceDetail("jw", kEmail, 1, 10, "2024-01-01", 3, 4, 0); },
         "/balance/listTransaction",
         "jwt=jw&email=" + kEmailInForm + "&start=1&num=10&startLine=2024-01-01&type=3&method=4&balance=0",
         H::eRequireALLTransactionDetailOrBalanceDetail},
        {"SearchByTime",
         [](H* h) { h->requireSerchDetail(kEmail, "jw", "time", 1, 10, "2024-01-01", "2024-02-01", 5); },
         "/balance/search",
         "jwt=jw&email=" + kEmailInForm + "&desc=time&start=1&num=10&startline=2024-01-01&deadline=2024-02-01",
         H::eRequireSerchDetail},
        {"SearchByTransaction",
         [](H* h) { h->requireSerchDetail(kEmail, "jw", "transaction", 1, 10, "2024-01-01", "2024-02-01", 5); },
         "/balance/search", "jwt=jw&email=" + kEmailInForm + "&desc=transaction&start=1&num=10&transacte_type=5",
         H::eRequireSerchDetail},
        {"SearchOtherCaseEmpty",
         [](H* h) { h->requireSerchDetail(kEmail, "jw", "Time", 1, 10, "2024-01-01", "2024-02-01", 5); },
         "/balance/search", "", H::eRequireSerchDetail},
        {"ServiceQuestions", [](H* h) { h->requireServiceTotalQuestion("jw", 1, 10); }, "/balance/listService",
         "jwt=jw&start=1&num=10", H::eRequireServiceTotalQuestion},
        {"ServiceAdvice", [](H* h) { h->requireServiceCommitAddvice("jw", "T", "B", kEmail); }, "/balance/addAdvice",
         "jwt=jw&title=T&body=B&user_email=" + kEmailInForm, H::eRequireServiceCommitAddvice},
    };
}

// The row name becomes the end of the test name, so it has to be unique and made of letters and
// digits; a failing request can then be run alone by that name.
INSTANTIATE_TEST_SUITE_P(Requests, FacadeTest, testing::ValuesIn(facadeCases()),
                         [](const testing::TestParamInfo<RequestCase>& info) { return std::string(info.param.name); });

// Proves that something does not happen, which needs a marker: a request known to be sent follows
// the silent calls, and by the time it is answered and released only that one may have been
// recorded.
TEST(Requests, GuardedListsAndTheWelcomePictureSendNothing)
{
    ServiceFixture services;
    answerEverything(*services.store);
    HttpOper* h = services.client();
    // Zero and a negative number are the two sides of the guard. The other arguments are ordinary
    // values, so the number is what keeps these calls from being sent.
    for (int num : {0, -1}) {
        h->requireRecommendModelList(1, num);
        h->requireAllModelList(1, num);
        h->requireFavoriteList(1, num, 42);
        h->requireCommentList(7, 1, num, "S");
        h->requireBuyedModelList(1, num, 42);
        h->requireDiffTypeModel(1, num, 1, 1);
        h->requireSearchModel("n", 1, num, 1, "", 0, 0);
    }
    // This call takes no number and is silent for any caller, unlike the guarded lists above.
    h->requireWelcomImg();
    // One request that is sent marks the moment anything sent before it would have arrived.
    h->requireUploadModelDetail(1);
    ASSERT_TRUE(waitFor([&] { return services.recorder.answers.size() == 1; }));
    ASSERT_TRUE(waitFor([&] { return services.impl()->liveReplyCount() == 0; }));
    // Fourteen list calls and the welcome picture came before the marker, so a count of one means
    // that none of those fifteen reached the store.
    EXPECT_EQ(services.store->requests().size(), 1);
    EXPECT_EQ(services.recorder.answers.first().type, HttpOper::eRequireUploadModelDetail);
}

// ---------------------------------------------------------------------------------------------
// Unrouted requests: the picture upload and the two fetches return their reply to the caller.

TEST(Requests, PictureUploadPostsTwoPartsToItsCallerOnly)
{
    ServiceFixture services;
    answerEverything(*services.store);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The quotes in the name would end the quoted filename in the part header early if they were
    // copied as they are.
    const QString path = dir.filePath("my \"best\".jpg");
    {
        // The file object lives in its own block so that it is closed, and its buffer written out,
        // before the upload opens the same path.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("JPEG-BYTES");
    }

    // The reply belongs to the caller, who has to delete it. Being declared after the fixture, it
    // is destroyed before the fixture and the client's network objects.
    std::unique_ptr<QNetworkReply> reply(services.client()->requireUploadModelUpdatePic(5, path));
    ASSERT_TRUE(waitFor([&] { return reply->isFinished(); }));
    EXPECT_EQ(reply->readAll(), kRequestOkBody) << "the caller reads the answer";
    ASSERT_EQ(services.store->requests().size(), 1);
    const KivoServiceStandin::Request& request = services.store->requests().first();
    EXPECT_EQ(request.path, QByteArray("/operate/uploadImg"));
    // The parts are checked by position: the model id comes first, then the picture.
    const QVector<KivoServiceStandin::Part> parts = KivoServiceStandin::parseMultipart(request);
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts.at(0).headers.value("content-disposition"), QByteArray(R"(form-data; name="modelId")"));
    EXPECT_EQ(parts.at(0).body, QByteArray("5"));
    // Compared byte for byte, including the missing space between the semicolon and "filename".
    // Each quote in the name becomes %22, and the directory is dropped.
    EXPECT_EQ(parts.at(1).headers.value("content-disposition"),
              QByteArray(R"(form-data; name="newImg";filename="my %22best%22.jpg")"))
        << "only the last path element, with its quotes escaped";
    // The content is plain text, not a real picture, so the declared type cannot come from looking
    // at the bytes.
    EXPECT_EQ(parts.at(1).headers.value("content-type"), QByteArray("image/jpeg"));
    EXPECT_EQ(parts.at(1).body, QByteArray("JPEG-BYTES"));

    // A file that cannot be opened is posted all the same.
    std::unique_ptr<QNetworkReply> missing(
        services.client()->requireUploadModelUpdatePic(6, dir.filePath("sub/none.jpg")));
    // The directory "sub" was never created, so opening fails, yet the call still returns a reply
    // that has to be waited for and deleted like the first.
    ASSERT_TRUE(waitFor([&] { return missing->isFinished(); }));
    ASSERT_EQ(services.store->requests().size(), 2);
    const QVector<KivoServiceStandin::Part> second =
        KivoServiceStandin::parseMultipart(services.store->requests().at(1));
    // The form keeps its two parts even without a file: the name is still taken from the path, and
    // the picture part is simply empty.
    ASSERT_EQ(second.size(), 2);
    EXPECT_EQ(second.at(1).headers.value("content-disposition"),
              QByteArray(R"(form-data; name="newImg";filename="none.jpg")"));
    EXPECT_TRUE(second.at(1).body.isEmpty());

    EXPECT_EQ(services.recorder.answers.size(), 0) << "type 52 is never broadcast";
    // Unrouted replies are not entered among the pending requests, so nothing is left there for a
    // later answer to match.
    EXPECT_EQ(services.impl()->pendingCount(), 0);
}

TEST(Requests, FileAndPictureFetchesAreTheCallersWithoutTimeout)
{
    ServiceFixture services;
    // Slower than the fixture's standard time-out: an unrouted fetch must not time out.
    services.store->setReply("GET", "/files/fw.zip", jsonReply("ZIPDATA", 200, ServiceFixture::kStandardTimeoutMs * 2));
    // Both fetches get the same delay, twice the fixture's standard time-out, so a timer applied
    // to either of them would fire before its data arrives.
    services.store->setReply("GET", "/img/a.png", jsonReply("PNGDATA", 200, ServiceFixture::kStandardTimeoutMs * 2));

    std::unique_ptr<QNetworkReply> file(
        services.client()->requireDownloadFile(services.store->baseUrl() + "/files/fw.zip"));
    std::unique_ptr<QNetworkReply> picture(
        services.client()->requireImageFromServer(services.store->baseUrl() + "/img/a.png"));
    ASSERT_TRUE(waitFor([&] { return file->isFinished() && picture->isFinished(); }));
    // An aborted transfer also counts as finished, so isFinished() alone would not reveal a
    // time-out; abort() leaves an error on the reply.
    EXPECT_EQ(file->error(), QNetworkReply::NoError);
    EXPECT_EQ(file->readAll(), QByteArray("ZIPDATA"));
    EXPECT_EQ(picture->readAll(), QByteArray("PNGDATA"));
    ASSERT_EQ(services.store->requests().size(), 2);
    // The two fetches differ in the content type they send with the request: the file fetch names
    // a zip archive, whereas the picture fetch uses the form type.
    EXPECT_EQ(services.store->requests().at(0).headers.value("content-type"), QByteArray("application/zip"));
    EXPECT_EQ(services.store->requests().at(1).headers.value("content-type"), kForm);
    EXPECT_TRUE(services.recorder.answers.isEmpty()) << "no broadcast, no time-out body";
}

// ---------------------------------------------------------------------------------------------
// Payment against the payment stand-in.

const QByteArray kClientId = "client-id-0123456789_abcdefghijklmnopqrstuvwxyz-ABCDEFGHIJKLMNOPQRSTUVWXYZ-012345";
// The first pair is sent with the token request straight away, joined by a colon and
// Base64-encoded in a Basic header.
const QByteArray kClientSecret = "client-secret-ZYXWVUTSRQPONMLKJIHGFEDCBA_9876543210-zyxwvutsrqponmlkjihgfedc";
// The second pair answers an authentication challenge. It differs from the first so that the
// header shows which of the two was used.
const QByteArray kChallengeId = "challenge-id-0123456789";
const QByteArray kChallengeSecret = "challenge-secret-9876543210";

// Captures the debug stream, so a test can prove no credential reaches it.
class MessageCapture
{
public:
    // Installing the handler replaces the previous one without forwarding to it, so messages are
    // collected and not printed while an instance lives.
    MessageCapture()
    {
        // The lines are shared by all instances, so leftovers of an earlier test must go before
        // collecting starts. Two captures alive at once would disturb each other.
        s_lines.clear();
        m_previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& message) { s_lines.append(message); });
    }
    // Without this the handler would stay installed and keep collecting messages from the tests
    // that follow.
    ~MessageCapture() { qInstallMessageHandler(m_previous); }
    // Looks at one message at a time, so a text spread over two messages is not found.
    bool contains(const QByteArray& text) const
    {
        for (const QString& line : s_lines) {
            if (line.contains(QString::fromUtf8(text)))
                return true;
        }
        return false;
    }

private:
    // Static because Qt takes a plain function pointer as message handler: the lambda can capture
    // nothing and so cannot reach an instance.
    static QStringList s_lines;
    // Holds what qInstallMessageHandler() returned. Handing that value back restores the former
    // state, and a null pointer stands for Qt's default handler.
    QtMessageHandler m_previous = nullptr;
};
QStringList MessageCapture::s_lines;

class PaymentTest : public testing::Test
{
protected:
    void SetUp() override
    {
        QSettings settings;
        settings.setValue("Services/PaymentClientId", QString::fromLatin1(kClientId));
        settings.setValue("Services/PaymentClientSecret", QString::fromLatin1(kClientSecret));
        settings.setValue("Services/PaymentChallengeClientId", QString::fromLatin1(kChallengeId));
        settings.setValue("Services/PaymentChallengeClientSecret", QString::fromLatin1(kChallengeSecret));
        // This host has to match the one in both redirect addresses built by paymentDocument().
        settings.setValue("Services/PaymentReturnHost", "shop.kivo.example");
        KivoServiceStandin::PaymentConfig config;
        config.clientId = kClientId;
        config.clientSecret = kClientSecret;
        services.payment->servePayment(config);
    }
    void TearDown() override
    {
        QSettings settings;
        // Removing the group name removes all keys below it, so the credentials do not leak into
        // tests that run later.
        settings.remove("Services");
    }

    ServiceFixture services;
    // Declared after the services, so it starts collecting once they are built, and hands the old
    // handler back before they are torn down.
    MessageCapture messages;
};

// The expected document is put together as text because the order of its keys counts. A
// QJsonObject would sort them and place "payer" before "redirect_urls". The total goes in as a
// quoted string, not as a JSON number.
QByteArray paymentDocument(const char* total)
{
    // The first piece has to be a QByteArray: two string literals cannot be joined with "+", and
    // each later piece is appended to the array.
    return QByteArray(
               R"({"intent":"sale","redirect_urls":{"return_url":"https://shop.kivo.example/your_redirect_url.html",)")
        + R"("cancel_url":"https://shop.kivo.example/your_cancel_url.html"},"payer":{"payment_method":"paypal"},)"
        + R"("transactions":[{"amount":{"total":")" + total + R"(","currency":"USD"}}]})";
}

// Walks through a payment the way a caller does: the token from the first answer authorizes the
// creation, and the creation's answer supplies the address to execute. The steps build on each
// other, so their order cannot change.
TEST_F(PaymentTest, TokenCreationAndExecutionFollowTheLinks)
{
    services.client()->requireGetPaypalToken();
    ASSERT_TRUE(waitFor([&] { return services.recorder.count(HttpOper::eRequireGetPaypalToken) == 1; }));
    // A copy, not a reference, so it stays valid when the recorded requests are cleared below.
    const KivoServiceStandin::Request token = services.payment->requests().first();
    EXPECT_EQ(token.path, QByteArray("/v1/oauth2/token"));
    EXPECT_EQ(token.headers.value("authorization"), "Basic " + (kClientId + ':' + kClientSecret).toBase64());
    EXPECT_EQ(token.headers.value("content-type"), kForm);
    EXPECT_EQ(token.body, QByteArray("grant_type=client_credentials"));
    const QString accessToken =
        QJsonDocument::fromJson(services.recorder.answers.first().body).object().value("access_token").toString();
    // Fatal, since every later step uses this token.
    ASSERT_EQ(accessToken, QString("standin-access-token"));

    // The amount is a float, as the amounts in the rows are written. 123456.78f is really
    // 123456.78125, and rounding to cents is what brings back the expected 123456.78.
    struct AmountRow
    {
        float amount;
        const char* total;
    };
    for (const AmountRow& row : {AmountRow{7.0f, "7"}, AmountRow{12.5f, "12.5"}, AmountRow{19.99f, "19.99"},
                                 AmountRow{123456.78f, "123456.78"}}) {
        // Both lists are emptied for each amount. Otherwise the wait would be satisfied by the
        // previous round's answer, and first() would still show the previous request.
        services.payment->clearRequests();
        services.recorder.answers.clear();
        services.client()->requirePayment(row.amount, accessToken);
        ASSERT_TRUE(waitFor([&] { return services.recorder.count(HttpOper::eRequirePayment) == 1; })) << row.total;
        const KivoServiceStandin::Request create = services.payment->requests().first();
        EXPECT_EQ(create.path, QByteArray("/v1/payments/payment"));
        EXPECT_EQ(create.headers.value("authorization"), QByteArray("Bearer standin-access-token"));
        EXPECT_EQ(create.headers.value("content-type"), QByteArray("application/json"));
        EXPECT_EQ(create.body, paymentDocument(row.total)) << row.total;
    }

    QString executeAddress;
    // The recorder was cleared at the start of each round, so its first answer is the one to the
    // last creation, for 123456.78.
    const QJsonArray links =
        QJsonDocument::fromJson(services.recorder.answers.first().body).object().value("links").toArray();
    // The address is found by its relation and not by its position in the list. If there is none
    // it stays empty, and the fatal check below stops the test.
    for (const QJsonValue& link : links) {
        if (link.toObject().value("rel").toString() == "execute")
            executeAddress = link.toObject().value("href").toString();
    }
    ASSERT_FALSE(executeAddress.isEmpty());
    services.payment->clearRequests();
    services.client()->requirePaymentExecutePayment(accessToken, executeAddress, R"(PAYER"1\)");
    // The recorder was not cleared after the last creation, so this waits for the answer's type,
    // and the approval is read from the last entry.
    ASSERT_TRUE(waitFor([&] { return services.recorder.count(HttpOper::eRequirePaymentExecutePayment) == 1; }));
    const KivoServiceStandin::Request execute = services.payment->requests().first();
    EXPECT_EQ(execute.path, QByteArray("/v1/payments/payment/PAY-STANDIN-1/execute"));
    EXPECT_EQ(execute.headers.value("authorization"), QByteArray("Bearer standin-access-token"));
    EXPECT_EQ(execute.body, QByteArray(R"({"payer_id":"PAYER\"1\\"})")) << "the payer id is JSON-escaped";
    EXPECT_TRUE(services.recorder.answers.last().body.contains(R"("state":"approved")"));

    EXPECT_FALSE(messages.contains(kClientSecret)) << "no secret in the debug stream";
    // The header carries the pair in Base64, where a search for the plain secret would miss it, so
    // the encoded form is looked for separately.
    EXPECT_FALSE(messages.contains((kClientId + ':' + kClientSecret).toBase64()));
    EXPECT_FALSE(messages.contains("standin-access-token"));
}

TEST_F(PaymentTest, ExecuteAddressElsewhereGetsNoToken)
{
    // The store stand-in: same machine, another service.
    answerEverything(*services.store);
    // The path has the form of a genuine execute address; only the service behind it differs. A
    // check of the path or the machine name alone would let the token through.
    services.client()->requirePaymentExecutePayment(
        "tok-secret", services.store->baseUrl() + "/v1/payments/payment/P/execute", "PAYER");
    // The second address is refused in the same way, this time with a scheme that is not HTTP.
    services.client()->requirePaymentExecutePayment("tok-secret", "ftp://127.0.0.1/execute", "PAYER");
    ASSERT_TRUE(waitFor([&] { return services.recorder.answers.size() == 2; }));
    for (const Answer& answer : services.recorder.answers) {
        EXPECT_EQ(answer.type, HttpOper::eRequirePaymentExecutePayment);
        // The caller still gets an answer for each refused address, with the same body as for a
        // failed connection, so nobody waits for a reply that cannot come.
        EXPECT_EQ(answer.body, Impl::connectionFailureBody());
    }
    // The handler set up above would have accepted and recorded the request, so an empty list
    // means that it was never sent.
    EXPECT_TRUE(services.store->requests().isEmpty()) << "nothing was sent";
    EXPECT_TRUE(services.payment->requests().isEmpty());
    EXPECT_FALSE(messages.contains("tok-secret"));
}

// The second pair is given out only when a server asks for it, and then only to the payment
// service. Both halves use the same kind of challenge, so the difference lies in who sends it.
TEST_F(PaymentTest, ChallengeAnsweredWithTheSecondPairOnlyForThePaymentService)
{
    KivoServiceStandin::PaymentConfig config;
    config.challengeUser = kChallengeId;
    config.challengePassword = kChallengeSecret;
    // Replaces the configuration made in SetUp(), so the first pair no longer gets a token
    // directly.
    services.payment->servePayment(config);
    services.client()->requireGetPaypalToken();
    ASSERT_TRUE(waitFor([&] { return services.recorder.count(HttpOper::eRequireGetPaypalToken) == 1; }));
    // The network manager repeats the request by itself once credentials are supplied. That is why
    // two requests lead to a single broadcast answer.
    ASSERT_EQ(services.payment->requests().size(), 2) << "refused once, then repeated with the challenge pair";
    EXPECT_EQ(services.payment->requests().at(1).headers.value("authorization"),
              "Basic " + (kChallengeId + ':' + kChallengeSecret).toBase64());
    EXPECT_TRUE(services.recorder.answers.first().body.contains("standin-access-token"));

    // The same challenge from the store gets no credentials.
    KivoServiceStandin::Reply challenge = jsonReply(R"({"code":0})", 401);
    // Without this header a 401 is only an error status; it is the header that makes the network
    // manager ask for credentials.
    challenge.headers.insert("WWW-Authenticate", R"(Basic realm="store")");
    services.store->setReply("POST", "/product/paypal", challenge);
    services.client()->requireCheckPayment("P", "O");
    ASSERT_TRUE(waitFor([&] { return services.recorder.count(HttpOper::eRequireCheckPayment) == 1; }));
    // One request means that no credentials were supplied, as the network manager would otherwise
    // have repeated it.
    EXPECT_EQ(services.store->requests().size(), 1);
    EXPECT_FALSE(services.store->requests().first().headers.contains("authorization"));
    EXPECT_EQ(services.recorder.answers.last().body, Impl::serviceErrorBody(401));
    EXPECT_FALSE(messages.contains(kChallengeSecret));
}

TEST_F(PaymentTest, PaymentServiceWaitsLongerThanTheStore)
{
    // The real limits are checked as constants, since the rest of the test runs with the fixture's
    // shorter ones. Waiting for 7 or 40 seconds would make the test too slow.
    EXPECT_EQ(Impl::kPaymentTimeoutMs, 40000);
    EXPECT_EQ(Impl::kStandardTimeoutMs, 7000);
    // With the fixture's short time-outs: a payment answer later than the store's time-out still
    // arrives; the store's payment check of the same delay times out.
    const int delay = ServiceFixture::kStandardTimeoutMs * 2;
    // All three replies are held back equally long. The delay has to lie between the fixture's two
    // limits, so raising the standard limit above half the payment limit would make this answer
    // time out too.
    services.payment->setReply("POST", "/v1/oauth2/token", jsonReply(R"({"access_token":"t"})", 200, delay));
    services.store->setReply("POST", "/product/paypal", jsonReply(kRequestOkBody, 200, delay));
    services.store->setReply("POST", "/product/balance", jsonReply(kRequestOkBody, 200, delay));
    services.client()->requireGetPaypalToken();
    services.client()->requireCheckPayment("P", "O");
    services.client()->requireBalancePayment("a@b", "j", "O", "1.00");
    ASSERT_TRUE(waitFor([&] { return services.recorder.answers.size() == 3; }));
    // The time-outs and the late answer may come in any order, so the expected body is chosen by
    // type.
    for (const Answer& answer : services.recorder.answers) {
        if (answer.type == HttpOper::eRequireGetPaypalToken)
            EXPECT_EQ(answer.body, QByteArray(R"({"access_token":"t"})"));
        else
            EXPECT_EQ(answer.body, Impl::timeoutBody()) << answer.type;
    }
    // Asks for the limit by type, which also covers the creation and execution requests that were
    // not sent here.
    for (HttpOper::OperType type :
         {HttpOper::eRequireGetPaypalToken, HttpOper::eRequirePayment, HttpOper::eRequirePaymentExecutePayment})
        EXPECT_EQ(services.impl()->timeoutFor(type), ServiceFixture::kPaymentTimeoutMs) << type;
}

// Covers the rounding and what is trimmed after it: 12.50 loses its last zero, 3.00 loses its
// zeros and the point, while the zeros of 1500000 stand before the point and must stay. Zero must
// remain "0" and not end up empty. The row 0.005 rounds up to 0.01, as the nearest double lies
// slightly above it, and 19.99f, about 19.9899998 as a double, comes back as 19.99.
TEST(Requests, AmountsInFixedNotationRoundedToCents)
{
    const struct
    {
        double amount;
        const char* text;
    } rows[] = {{7, "7"},
                {12.5, "12.5"},
                {19.99, "19.99"},
                {static_cast<double>(19.99f), "19.99"},
                {123456.78, "123456.78"},
                {1500000, "1500000"},
                {0.005, "0.01"},
                {2.999, "3"},
                {0, "0"},
                {-4.5, "-4.5"},
                {1e12, "1000000000000"}};
    // Each failure prints the amount, because the rows have no names.
    for (const auto& row : rows)
        EXPECT_EQ(Impl::formatAmount(row.amount), QString(row.text)) << row.amount;
}

} // namespace
