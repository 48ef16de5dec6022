// The store page frame and the dispatch table against the service stand-in: replies of each
// kind reach their page, boxes appear only while the page shows, and the automatic login reads
// its password from the credential store.
#include "CommentWidget.h"
#include "KivoMemoryCredentialStore.h"
#include "KivoModalAnswerer.h"
#include "KivoStandinReplies.h"
#include "KivoStoreBuyCar.h"
#include "KivoStoreCarModel.h"
#include "KivoStoreCommentModel.h"
#include "KivoStoreDetailModel.h"
#include "KivoStoreImpl.h"
#include "KivoStoreModelController.h"
#include "KivoStoreModelManager.h"
#include "ModelDetailWidget.h"
#include "ModelView.h"
#include "PageWidget.h"
#include "PaymentModeSelectWidget.h"
#include "ShowModelDetailUI.h"
#include "StoreTestSupport.h"
#include "StoreWidget.h"
#include "TitleUI.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using KivoStore::HttpOper;
using KivoStore::ModelController;
using KivoStore::User;

namespace {

// The layout the listing parser reads: "total" beside "data", the items in "data".
const QByteArray kList = R"({"code":1,"msg":"ok","total":2,"data":[{"entity_id":1,"name":"A","sku":"a","price":1},)"
                         R"({"entity_id":2,"name":"B","sku":"b","price":2}]})";
const QByteArray kFailed = R"({"code":0,"msg":"Something failed.","data":[]})";

class StoreWidgetTest : public KivoTest::StoreServiceFixture
{
protected:
    void SetUp() override
    {
        StoreServiceFixture::SetUp();
        QSettings().remove("KivoStroe");
        KivoCredentialStore::setInstance(&credentials);
        // A listing the page can show: a failed one would open an "Error" box nobody answers.
        service.setReply("POST", "/product/category", KivoTest::replyOf("application/json", kList));
        service.setReply("POST", "/product/search", KivoTest::replyOf("application/json", kList));
        // Requests earlier tests left without a service can fail while the page is shown and
        // open an "Error" box; close any such box so the set-up never waits on it.
        QTimer staleErrors;
        staleErrors.setInterval(0);
        QObject::connect(&staleErrors, &QTimer::timeout, [] {
            if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                box->reject();
        });
        staleErrors.start();
        host.resize(1200, 830);
        store = new StoreWidget(&host);
        auto* layout = new QVBoxLayout(&host);
        layout->addWidget(store);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        ASSERT_TRUE(KivoTest::waitForRequests(service, 1)) << "the first showing lists page 1";
        // Hidden, the page opens no "Error" box for late failures nobody would answer.
        store->hide();
    }
    void TearDown() override
    {
        delete store;
        KivoCredentialStore::setInstance(nullptr);
        QSettings().remove("KivoStroe");
        StoreServiceFixture::TearDown();
    }

    KivoMemoryCredentialStore credentials;
    QWidget host;
    StoreWidget* store = nullptr;
};

} // namespace

TEST_F(StoreWidgetTest, FirstShowingAsksACategoryListingAndItsReplyFillsTheGrid)
{
    const auto first = KivoTest::requestsTo(service, "/product/category");
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(KivoTest::field(first[0], "start"), "0");
    EXPECT_EQ(KivoTest::field(first[0], "category_id"), "");
    EXPECT_FALSE(store->modelDetail()->isVisible()) << "the detail page starts hidden";

    // The reply to that first listing fills the first two tiles and no more.
    ModelView* grid = store->modelView();
    ASSERT_TRUE(KivoTest::waitUntil([grid] { return grid->tileAt(0, 0)->isVisibleTo(grid); }));
    EXPECT_EQ(grid->getModelType(), eShowDiffTypeModel);
    EXPECT_EQ(grid->tileAt(0, 0)->nameLabel()->text(), "A");
    EXPECT_EQ(grid->tileAt(0, 1)->nameLabel()->text(), "B");
    EXPECT_TRUE(grid->tileAt(0, 1)->isVisibleTo(grid));
    EXPECT_FALSE(grid->tileAt(0, 2)->isVisibleTo(grid)) << "two items, two tiles";
    EXPECT_EQ(grid->tileAt(0, 1)->priceLabel()->text(), "$2");
    EXPECT_FALSE(WaitWidget::getInstance()->isVisible());
}

TEST(StoreAutoLoginTest, ReadsThePasswordFromTheCredentialStore)
{
    KivoServiceStandin service;
    ASSERT_TRUE(service.listen());
    service.setReply("POST", "/customer/login", KivoTest::replyOf("application/json", kFailed));
    qputenv("KIVO_SERVICE_URL", service.baseUrl().toUtf8());
    KivoMemoryCredentialStore credentials;
    KivoCredentialStore::setInstance(&credentials);
    User::setAutoLoginTimeoutMs(2000);

    QSettings().remove("KivoStroe");
    StoreWidget::autoLoginFromSettings();
    EXPECT_TRUE(service.requests().isEmpty()) << "no KivoStroe group: nothing is sent";

    const struct
    {
        const char* name;
        const char* stored;
        const char* legacy;
        const char* sent;
    } cases[] = {{"stored", "secret 1", nullptr, "secret 1"},
                 {"none stored", nullptr, nullptr, ""},
                 {"legacy", nullptr, "old secret", "old secret"}};
    for (const auto& c : cases) {
        service.clearRequests();
        credentials.removePassword("ann@example.org");
        QSettings settings;
        settings.remove("KivoStroe");
        settings.setValue("KivoStroe/user_name", "ann@example.org");
        settings.setValue("KivoStroe/auto_login_flag", true);
        if (c.stored)
            credentials.setPassword("ann@example.org", c.stored);
        if (c.legacy)
            settings.setValue("KivoStroe/pass_word", c.legacy);
        settings.sync();
        StoreWidget::autoLoginFromSettings();
        const auto sent = KivoTest::requestsTo(service, "/customer/login");
        ASSERT_EQ(sent.size(), 1) << c.name;
        EXPECT_EQ(QByteArray::fromBase64(KivoTest::field(sent[0], "password").toLatin1()), QByteArray(c.sent))
            << c.name;
        EXPECT_FALSE(QSettings().contains("KivoStroe/pass_word")) << c.name << ": no password left in settings";
        if (c.legacy) {
            EXPECT_EQ(credentials.password("ann@example.org"), c.legacy) << "moved to the credential store";
        }
    }
    QSettings().remove("KivoStroe");
    User::setAutoLoginTimeoutMs(0);
    KivoCredentialStore::setInstance(nullptr);
    User::getInstance()->Logout();
    qputenv("KIVO_SERVICE_URL", "http://127.0.0.1:1");
}

namespace {

const QByteArray kDispatchList =
    R"({"code":1,"msg":"ok","total":2,"data":[{"entity_id":1,"name":"A","sku":"a","price":1},)"
    R"({"entity_id":2,"name":"B","sku":"b","price":2}]})";
const QByteArray kDispatchOk = R"({"code":1,"msg":"Done.","data":[]})";
const QByteArray kDispatchFailed = R"({"code":0,"msg":"Refused.","data":[]})";

// A second store page in the same process, shown so its boxes appear: every box is answered and
// recorded, so late failures of earlier tests cannot leave it waiting.
class StoreDispatchTest : public KivoTest::StoreServiceFixture
{
protected:
    void SetUp() override
    {
        StoreServiceFixture::SetUp();
        service.setReply("POST", "/product/category", KivoTest::replyOf("application/json", kDispatchList));
        service.setReply("POST", "/product/search", KivoTest::replyOf("application/json", kDispatchList));
        service.setReply("POST", "/cart/index", KivoTest::replyOf("application/json", kFailed));
        service.setReply("POST", "/balance/index", KivoTest::replyOf("application/json", kFailed));
        // Wide enough for a row of four tiles: two rows hold a cart of eight.
        host.resize(1600, 830);
        store = new StoreWidget(&host);
        auto* layout = new QVBoxLayout(&host);
        layout->addWidget(store);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        ASSERT_TRUE(KivoTest::waitForRequests(service, 1));
        ASSERT_TRUE(KivoTest::waitUntil([this] { return store->modelView()->tileAt(0, 0)->isVisible(); }))
            << "the first listing fills the grid";
        logIn();
        service.clearRequests();
        boxes.clear();
    }
    void TearDown() override
    {
        delete store;
        StoreServiceFixture::TearDown();
    }

    // Hands the reply over and waits until the controller has acted on it: listings are read
    // off the GUI thread, so their pages change only after some turns of the event loop.
    void dispatch(HttpOper::OperType type, const QByteArray& body)
    {
        ModelController* controller = ModelController::getInstance();
        controller->httpRequireResult(type, body);
        EXPECT_TRUE(KivoTest::waitUntil([controller] { return !controller->hasPendingReplies(); }))
            << "reply kind " << type << " still pending";
    }
    bool asked(const char* path)
    {
        return KivoTest::waitUntil([&] { return !KivoTest::requestsTo(service, path).isEmpty(); });
    }

    KivoTest::MessageBoxRecorder boxes;
    QWidget host;
    StoreWidget* store = nullptr;
};

} // namespace

TEST_F(StoreDispatchTest, TypesOutsideTheTableAndEarlyRecommendedRepliesChangeNothing)
{
    ModelView* grid = store->modelView();
    WaitWidget::getInstance()->showbysize(grid, QString());
    for (const HttpOper::OperType type :
         {HttpOper::eRequireBuyedModelList, HttpOper::eRequireAddComment, HttpOper::eRequireCommitOrder,
          HttpOper::eRequireClearShopCar, static_cast<HttpOper::OperType>(30)}) {
        dispatch(type, kFailed);
        dispatch(type, kDispatchList);
    }
    EXPECT_TRUE(grid->tileAt(0, 0)->isVisible());
    EXPECT_TRUE(WaitWidget::getInstance()->isVisible()) << "the overlay is not theirs to take down";

    // A recommended list before the pages are handed over: ignored entirely.
    ModelController* controller = ModelController::getInstance();
    controller->setPModelView(nullptr);
    controller->setPModelDetail(nullptr);
    controller->setPTitleUI(nullptr);
    dispatch(HttpOper::eRequireRecommendModelList, kFailed);
    dispatch(HttpOper::eRequireRecommendModelList, kDispatchList);
    EXPECT_TRUE(WaitWidget::getInstance()->isVisible());
    controller->setPModelView(grid);
    controller->setPModelDetail(store->modelDetail());
    controller->setPTitleUI(store->titleUi());

    QCoreApplication::processEvents();
    EXPECT_EQ(boxes.boxes().size(), 0) << boxes.describe();
    EXPECT_TRUE(service.requests().isEmpty());
}

// A service that ignores the page size: whatever a listing reply holds, no more records are built
// than the page asked for, and the pager still counts every page the total gives.
TEST_F(StoreDispatchTest, ListRepliesAreCutToThePageAsked)
{
    constexpr int kSent = 20000;
    QByteArray items;
    for (int i = 0; i < kSent; ++i)
        items += (i ? ",{\"entity_id\":" : "{\"entity_id\":") + QByteArray::number(i + 1) + "}";
    const QByteArray body =
        R"({"code":1,"msg":"","total":)" + QByteArray::number(kSent) + R"(,"data":[)" + items + "]}";
    const int page = ModelView::s_pageSize;
    ASSERT_LT(page, 100);
    for (const HttpOper::OperType type : {HttpOper::eRequireRecommendModelList, HttpOper::eRequireAllModelList,
                                          HttpOper::eRequireSearchModel, HttpOper::eRequireDiffTypeModel}) {
        dispatch(type, body);
        EXPECT_EQ(KivoStore::ModelManager::getInstance()->model_list().size(), page) << "reply kind " << type;
        EXPECT_EQ(store->modelView()->totalModel(), kSent) << "reply kind " << type;
    }
    dispatch(HttpOper::eRequireFavoriteList, body);
    EXPECT_EQ(User::getInstance()->vFavoriteModelList().size(), page) << "wishlist";
    dispatch(HttpOper::eRequireCommentList, body);
    EXPECT_EQ(KivoStore::CommentModel::getInstance()->getComment_list().size(), ModelDetailWidget::kCommentsPerPage)
        << "reviews";
}

TEST_F(StoreDispatchTest, ListFailuresShowTheMessageOrGoBack)
{
    ModelView* grid = store->modelView();
    // Category failure: the list controls, an emptied grid and the box.
    dispatch(HttpOper::eRequireDiffTypeModel, kFailed);
    EXPECT_FALSE(grid->tileAt(0, 0)->isVisible());
    ASSERT_TRUE(boxes.waitFor("Error"));
    EXPECT_EQ(boxes.count("Error", "Something failed."), 1);

    // Search failure: the box, the grid untouched.
    dispatch(HttpOper::eRequireDiffTypeModel, kDispatchList);
    ASSERT_TRUE(grid->tileAt(0, 0)->isVisible());
    boxes.clear();
    dispatch(HttpOper::eRequireSearchModel, kFailed);
    ASSERT_TRUE(boxes.waitFor("Error"));
    EXPECT_TRUE(grid->tileAt(0, 0)->isVisible());

    // Cart failure: in cart mode back to the category list without a box, elsewhere the box.
    const struct
    {
        ShowModelType mode;
        int errorBoxes;
    } carts[] = {{eShowShopCarModel, 0}, {eShowDiffTypeModel, 1}};
    for (const auto& c : carts) {
        boxes.clear();
        service.clearRequests();
        grid->setModelType(c.mode);
        ModelView::v_willBuyModel.append(nullptr); // a stale tick must not survive the reply
        dispatch(HttpOper::eRequireShopCarList, kFailed);
        EXPECT_TRUE(ModelView::v_willBuyModel.isEmpty());
        if (c.errorBoxes == 0) {
            EXPECT_TRUE(asked("/product/category")) << "back to the category list";
        } else {
            ASSERT_TRUE(boxes.waitFor("Error"));
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(boxes.count("Error"), c.errorBoxes) << c.mode;
    }

    // Wishlist failure: with Back hidden the box and the category list, with Back shown only the
    // category list.
    // The category listing each round asks for comes late, as on a loaded machine. Its page hides
    // Back, so the next round shows Back only once that listing has been handled.
    KivoServiceStandin::Reply lateList = KivoTest::replyOf("application/json", kDispatchList);
    lateList.delayMs = 200;
    service.setReply("POST", "/product/category", lateList);
    ModelController* controller = ModelController::getInstance();
    for (const bool backShown : {false, true}) {
        KivoTest::drainReplies();
        ASSERT_TRUE(KivoTest::waitUntil([controller] { return !controller->hasPendingReplies(); }));
        boxes.clear();
        service.clearRequests();
        store->titleUi()->returnButton()->setVisible(backShown);
        dispatch(HttpOper::eRequireFavoriteList, kFailed);
        EXPECT_TRUE(asked("/product/category")) << backShown;
        if (!backShown) {
            EXPECT_TRUE(boxes.waitFor("Error"));
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(boxes.count("Error"), backShown ? 0 : 1) << backShown;
    }
}

TEST_F(StoreDispatchTest, PurchaseRepliesReportAndMoveOn)
{
    ModelView* grid = store->modelView();
    // Add to cart: the service's message, the page as it was.
    User::getInstance()->setPUserCar(new KivoStore::BuyCar(1));
    dispatch(HttpOper::eRequireAddModelToShopCar, R"({"code":1,"msg":"Added to your cart.","total":0,"data":[]})");
    ASSERT_TRUE(boxes.waitFor("Message"));
    EXPECT_EQ(boxes.count("Message", "Added to your cart."), 1);
    EXPECT_TRUE(grid->tileAt(0, 0)->isVisible());

    // A free model: tiles hidden, the message, the cart asked. The cart is held unanswered: its
    // failure would send the page back to its listing, and on a loaded machine that reply can
    // arrive before the hidden tiles are looked at.
    boxes.clear();
    service.clearRequests();
    KivoServiceStandin::Reply heldCart;
    heldCart.neverAnswer = true;
    service.setReply("POST", "/cart/index", heldCart);
    dispatch(HttpOper::eRequireBuyFreeModel, kDispatchOk);
    EXPECT_FALSE(grid->tileAt(0, 0)->isVisible());
    ASSERT_TRUE(boxes.waitFor("Message"));
    EXPECT_EQ(boxes.count("Message", "Your purchase was successful."), 1);
    EXPECT_TRUE(asked("/cart/index"));

    // A balance payment reloads the list whatever its outcome.
    for (const QByteArray& body : {kDispatchOk, kDispatchFailed}) {
        boxes.clear();
        service.clearRequests();
        grid->setModelType(eShowDiffTypeModel);
        dispatch(HttpOper::eRequireBalancePayment, body);
        EXPECT_TRUE(asked("/product/category")) << body.constData();
        EXPECT_TRUE(boxes.waitFor(body == kDispatchOk ? "Message" : "Error")) << body.constData();
    }
}

TEST_F(StoreDispatchTest, PaymentRowsDriveTheGridPagesPayment)
{
    ModelView* grid = store->modelView();
    User::getInstance()->setEmail("ann@example.org");
    User::getInstance()->setjwt("jwt-1");

    // Order: a failure shows the message; a success keeps the order and asks the balance.
    dispatch(HttpOper::eRequirePaymentOrder, kDispatchFailed);
    ASSERT_TRUE(boxes.waitFor("Error"));
    EXPECT_EQ(boxes.count("Error", "Refused."), 1);
    dispatch(HttpOper::eRequirePaymentOrder, R"({"code":1,"msg":"ok","data":{"order_id":"ORD-1"}})");
    EXPECT_EQ(grid->getOrderID(), "ORD-1");
    EXPECT_TRUE(asked("/balance/index"));
    EXPECT_EQ(KivoTest::field(KivoTest::requestsTo(service, "/balance/index")[0], "jwt"), "jwt-1");

    // Balance: the mode dialog with the session's balance.
    grid->setPaypalPrice(12.5f);
    dispatch(HttpOper::eRequireBalanceinfo, R"({"code":1,"msg":"ok","data":{"sum":3}})");
    EXPECT_DOUBLE_EQ(User::getInstance()->balance(), 3.0);
    EXPECT_TRUE(grid->paymentModeSelect()->isVisible());
    EXPECT_EQ(grid->paymentModeSelect()->balanceLabel()->text(), "balance ($ 3.00 )");
    grid->paymentModeSelect()->hide();
    boxes.clear();
    dispatch(HttpOper::eRequireBalanceinfo, kDispatchFailed);
    ASSERT_TRUE(boxes.waitFor("Error"));

    // Token, payment and execution failures: the overlay down, the parser's message, the record
    // cleared.
    const struct
    {
        HttpOper::OperType type;
        QByteArray body;
        const char* message;
    } failures[] = {
        {HttpOper::eRequireGetPaypalToken, R"({"error":"invalid_client"})",
         "Cannot connect to Paypal website, please check your network connection and try again."},
        {HttpOper::eRequirePayment, R"({"id":"PAY-1","links":[]})",
         "Cannot connect to Paypal website, please check your network connection and try again."},
        {HttpOper::eRequirePaymentExecutePayment, R"({"id":"PAY-1","state":"failed"})",
         "Your payment failed. Please try again."},
    };
    for (const auto& f : failures) {
        boxes.clear();
        grid->setPaypalOrder("ORD-1");
        grid->setPaypalToken("T");
        WaitWidget::getInstance()->showbysize(grid, QString());
        dispatch(f.type, f.body);
        EXPECT_FALSE(WaitWidget::getInstance()->isVisible()) << f.type;
        EXPECT_TRUE(grid->getOrderID().isEmpty()) << f.type;
        EXPECT_TRUE(grid->paymentInfo().accessToken.isEmpty()) << f.type;
        ASSERT_TRUE(boxes.waitFor("Error")) << f.type;
        EXPECT_EQ(boxes.count("Error", f.message), 1) << f.type << boxes.describe();
    }

    // Execution approved: the check with the payment and order ids.
    service.clearRequests();
    grid->setPaypalOrder("ORD-1");
    grid->setPaypalPaymentID("PAY-1");
    dispatch(HttpOper::eRequirePaymentExecutePayment, R"({"id":"PAY-1","state":"approved"})");
    ASSERT_TRUE(asked("/product/paypal"));
    const auto check = KivoTest::requestsTo(service, "/product/paypal")[0];
    EXPECT_EQ(KivoTest::field(check, "payment_id"), "PAY-1");
    EXPECT_EQ(KivoTest::field(check, "order_id"), "ORD-1");
}

TEST_F(StoreDispatchTest, TileOpensTheDetailPageAndBackReturns)
{
    service.setReply(
        "POST", "/product/detail",
        KivoTest::replyOf("application/json",
                          R"({"code":1,"msg":"ok","data":[{"entity_id":1,"name":"A","sku":"a","price":1,"imgs":[],)"
                          R"("summary":[{"author_name":"Ann"}]}]})"));
    service.setReply("POST", "/review/index", KivoTest::replyOf("application/json", kFailed));
    ShowModelDetailUI* tile = store->modelView()->tileAt(0, 0);
    QTest::mouseClick(tile->imageLabel(), Qt::LeftButton);
    ASSERT_TRUE(KivoTest::waitUntil([this] { return store->modelDetail()->isVisible(); })) << boxes.describe();
    EXPECT_FALSE(store->modelView()->isVisible());
    EXPECT_EQ(KivoTest::field(KivoTest::requestsTo(service, "/product/detail")[0], "entity_id"), "1");
    EXPECT_TRUE(store->titleUi()->returnIsVisible()) << "Back is offered on the detail page";

    service.clearRequests();
    store->titleUi()->returnButton()->click();
    ASSERT_TRUE(KivoTest::waitUntil([this] { return store->modelView()->isVisible(); })) << boxes.describe();
    EXPECT_FALSE(store->modelDetail()->isVisible());
    EXPECT_FALSE(KivoTest::requestsTo(service, "/product/category").isEmpty());
    EXPECT_EQ(boxes.count("Error"), 0) << boxes.describe();
}

// A cart removal that fails is said once by the page, not once more by every tile of the cart.
TEST_F(StoreDispatchTest, AFailedCartRemovalShowsOneMessage)
{
    KivoStore::User::getInstance()->setPUserCar(new KivoStore::BuyCar(7));
    QByteArray cart = R"({"code":1,"msg":"ok","total":8,"data":[)";
    for (int i = 1; i <= 8; ++i) {
        cart += QStringLiteral(R"(%1{"entity_id":%2,"name":"Line %2","sku":"s%2","img":"","price":1,)"
                               R"("item_id":%3,"product_id":%2,"qty":1})")
                    .arg(i == 1 ? "" : ",")
                    .arg(i)
                    .arg(100 + i)
                    .toUtf8();
    }
    cart += "]}";
    dispatch(HttpOper::eRequireShopCarList, cart);
    ModelView* grid = store->modelView();
    ASSERT_EQ(grid->getModelType(), eShowShopCarModel);
    int tilesShown = 0;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 7; ++column)
            tilesShown += grid->tileAt(row, column) && grid->tileAt(row, column)->isVisibleTo(grid) ? 1 : 0;
    ASSERT_EQ(tilesShown, 8) << "the whole cart in tiles";

    service.setReply("POST", "/cart/delete", KivoTest::replyOf("application/json", kDispatchFailed));
    boxes.clear();
    QTest::mouseClick(grid->tileAt(0, 0)->deleteButton(), Qt::LeftButton);
    // The wait returns only once the reply's handling, boxes and all, has run to its end.
    ASSERT_TRUE(boxes.waitFor("Error")) << boxes.describe();
    EXPECT_EQ(KivoTest::requestsTo(service, "/cart/delete").size(), 1);
    EXPECT_EQ(boxes.boxes().size(), 1) << boxes.describe();
    EXPECT_EQ(boxes.count("Error", "Refused."), 1) << "the service's reason";
    EXPECT_TRUE(grid->tileAt(0, 0)->isVisibleTo(grid)) << "the line stays";
    EXPECT_FALSE(WaitWidget::getInstance()->isVisible());

    // Without a reason of the service's, the page says what failed.
    boxes.clear();
    dispatch(HttpOper::eRequireDeleModelFromShopCar, R"({"code":0,"msg":"","data":[]})");
    ASSERT_EQ(boxes.boxes().size(), 1) << boxes.describe();
    EXPECT_EQ(boxes.boxes().first().text, ShowModelDetailUI::removalFailedText());
}

TEST_F(StoreDispatchTest, BoxesOnlyWhileThePageShowsAndTheTextIsNotEmpty)
{
    const QByteArray silent = R"({"code":0,"msg":"","data":[]})";
    store->hide();
    dispatch(HttpOper::eRequireSearchModel, kFailed);
    store->success("Hidden page.");
    store->show();
    dispatch(HttpOper::eRequireSearchModel, silent);
    store->success(QString());
    store->success("Shown page.");
    ASSERT_TRUE(boxes.waitFor("Message", "Shown page."));
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes.boxes().size(), 1) << boxes.describe();
}

namespace {

// Hears what the controller tells the tiles.
class NotifyRecorder : public ModelController::ModelControllerDelegate
{
public:
    void parseDataResult(HttpOper::OperType type, bool success) override { calls.append({type, success}); }
    QVector<QPair<HttpOper::OperType, bool>> calls;
};

} // namespace

namespace {

// A listing of the given size, one named item and then empty ones; at the largest size a reply
// may have (about 2.8 million items) reading it takes long enough to be seen on a busy machine.
QByteArray largeListing(const char* name, qint64 bytes = KivoStore::Impl::kMaxReplyBytes)
{
    const QByteArray head = R"({"code":1,"msg":"","total":1,"data":[{"entity_id":77,"name":")" + QByteArray(name)
        + R"(","sku":"s","price":1})";
    const QByteArray tail = "]}";
    const int items = static_cast<int>((bytes - head.size() - tail.size()) / 3);
    return head + QByteArray(",{}").repeated(items) + tail;
}

// A tile listener for its scope only, so that a failed assertion leaves none behind.
struct ListeningTiles : NotifyRecorder
{
    ListeningTiles() { ModelController::getInstance()->registerDelegate(this); }
    ~ListeningTiles() override { ModelController::getInstance()->unRegisterDelegate(this); }
};

// Late replies to earlier requests (a listing among them) would stand in for the test's own. The
// client hands a listing over before the controller has read it off the GUI thread, and acting on
// a reply may ask the service again: only when neither holds a reply at the same moment is
// nothing left to come. False when replies were still pending after the time.
bool settleReplies()
{
    const KivoStore::Impl* client = KivoStore::HttpOper::getInstance()->impl();
    ModelController* controller = ModelController::getInstance();
    return KivoTest::waitUntil(
        [client, controller] { return client->pendingCount() == 0 && !controller->hasPendingReplies(); });
}

QByteArray oneItemListing(const char* name)
{
    return R"({"code":1,"msg":"","total":1,"data":[{"entity_id":5,"name":")" + QByteArray(name)
        + R"(","sku":"s","price":1}]})";
}

} // namespace

// The GUI thread goes on with its events while a listing is read: an event posted before the
// largest listing arrives is handled before the grid changes.
TEST_F(StoreDispatchTest, TheGuiThreadRunsWhileAListingIsRead)
{
    const QByteArray body = largeListing("Largest");
    ASSERT_LE(body.size(), KivoStore::Impl::kMaxReplyBytes);
    settleReplies();
    ModelController* controller = ModelController::getInstance();
    ModelView* grid = store->modelView();
    ListeningTiles tiles;
    QStringList events;
    QString tileAtEvent;
    QMetaObject::invokeMethod(
        grid,
        [&] {
            events << "event";
            tileAtEvent = grid->tileAt(0, 0)->nameLabel()->text();
        },
        Qt::QueuedConnection);
    controller->httpRequireResult(HttpOper::eRequireAllModelList, body);
    if (!tiles.calls.isEmpty())
        events << "grid";
    EXPECT_TRUE(controller->hasPendingReplies()) << "the reply is still being read";
    ASSERT_TRUE(KivoTest::waitUntil([&] { return !tiles.calls.isEmpty(); }));
    if (!events.contains("grid"))
        events << "grid";

    EXPECT_EQ(events, QStringList({"event", "grid"}));
    EXPECT_EQ(tileAtEvent, "A") << "the grid still showed the listing before";
    EXPECT_EQ(grid->tileAt(0, 0)->nameLabel()->text(), "Largest");
    EXPECT_EQ(tiles.calls.size(), 1);
}

// A cart of 15,000 lines (or a 7.7 MiB one) keeps the lines of the page shown and no more, and is
// read while the GUI thread goes on with its events; the next page shows the next lines.
TEST_F(StoreDispatchTest, ALongCartKeepsOnlyThePageAndIsReadOffTheGuiThread)
{
    const QByteArray line = R"({"entity_id":%1,"name":"Line %1","sku":"s%1","img":"","price":1,)"
                            R"("item_id":%1,"product_id":%1,"qty":1})";
    const struct
    {
        const char* name;
        QByteArray body;
    } cases[] = {
        {"15,000 lines", KivoStandinReplies::listing(line, 15000)},
        {"a 7.7 MiB cart", KivoStandinReplies::listingOfSize(line, qint64(7.7 * 1024 * 1024))},
    };
    settleReplies();
    ModelController* controller = ModelController::getInstance();
    ModelView* grid = store->modelView();
    const int page = ModelView::s_pageSize;
    for (const auto& c : cases) {
        KivoStore::User::getInstance()->setPUserCar(new KivoStore::BuyCar(7));
        grid->setStartNum(0);
        QStringList events;
        QMetaObject::invokeMethod(
            grid,
            [&] {
                events << (grid->getModelType() == eShowShopCarModel
                                   && grid->tileAt(0, 0)->nameLabel()->text() == QLatin1String("Line 1")
                               ? "event after the cart"
                               : "event");
            },
            Qt::QueuedConnection);
        controller->httpRequireResult(HttpOper::eRequireShopCarList, c.body);
        EXPECT_TRUE(controller->hasPendingReplies()) << c.name << ": the reply is still being read";
        ASSERT_TRUE(KivoTest::waitUntil([controller] { return !controller->hasPendingReplies(); })) << c.name;
        EXPECT_EQ(events, QStringList{"event"}) << c.name;
        ASSERT_EQ(grid->getModelType(), eShowShopCarModel) << c.name;
        EXPECT_EQ(grid->tileAt(0, 0)->nameLabel()->text(), "Line 1") << c.name;
        EXPECT_LE(KivoStore::User::getInstance()->pUserCar()->getV_CarModelList().size(), page)
            << c.name << ": lines kept";

        // The second page asks for the cart again and shows its own lines.
        grid->setStartNum(page);
        controller->httpRequireResult(HttpOper::eRequireShopCarList, c.body);
        ASSERT_TRUE(KivoTest::waitUntil([controller] { return !controller->hasPendingReplies(); })) << c.name;
        EXPECT_EQ(grid->tileAt(0, 0)->nameLabel()->text(), QStringLiteral("Line %1").arg(page + 1)) << c.name;
        EXPECT_LE(KivoStore::User::getInstance()->pUserCar()->getV_CarModelList().size(), page) << c.name;
    }
}

// Replies act in the order they came, however long one of them takes to read: a newer listing
// drops an older one still being read (or already read but not yet acted on), and a reply of
// another kind waits for the listing before it.
TEST_F(StoreDispatchTest, ANewerListingWinsAndOtherRepliesKeepTheirPlace)
{
    settleReplies();
    ModelController* controller = ModelController::getInstance();
    ModelView* grid = store->modelView();
    ListeningTiles tiles;

    controller->httpRequireResult(HttpOper::eRequireRecommendModelList, largeListing("Older", 1 << 20));
    controller->httpRequireResult(HttpOper::eRequireAllModelList, oneItemListing("Newer"));
    ASSERT_TRUE(KivoTest::waitUntil([controller] { return !controller->hasPendingReplies(); }));
    // Whatever finished first, the older read has ended now and had its turn of the event loop.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->tileAt(0, 0)->nameLabel()->text(), "Newer");
    ASSERT_EQ(tiles.calls.size(), 1) << "the older listing never reached the tiles";
    EXPECT_EQ(tiles.calls[0].first, HttpOper::eRequireAllModelList);

    // A detail reply behind a listing being read: the detail page shows at the end, as when
    // the listing was handled first.
    const QByteArray detail = R"({"code":1,"msg":"ok","data":[{"entity_id":1,"name":"A","sku":"a","price":1,)"
                              R"("imgs":[],"summary":[{"author_name":"Ann"}]}]})";
    service.setReply("POST", "/review/index", KivoTest::replyOf("application/json", kFailed));
    controller->httpRequireResult(HttpOper::eRequireAllModelList, largeListing("Listed", 1 << 20));
    controller->httpRequireResult(HttpOper::eRequireModelDetail, detail);
    ASSERT_TRUE(KivoTest::waitUntil([controller] { return !controller->hasPendingReplies(); }));
    EXPECT_EQ(grid->tileAt(0, 0)->nameLabel()->text(), "Listed");
    EXPECT_TRUE(store->modelDetail()->isVisible()) << "the later reply's page";
    EXPECT_FALSE(grid->isVisible());
    EXPECT_EQ(boxes.boxes().size(), 0) << boxes.describe();
}

namespace {

QByteArray detailOf(const QString& entityId)
{
    return R"({"code":1,"msg":"ok","data":[{"entity_id":)" + entityId.toUtf8() + R"(,"name":"M)" + entityId.toUtf8()
        + R"(","sku":"s","price":1,"imgs":[],"summary":[{"author_name":"Ann"}]}]})";
}

QByteArray reviewsOf(int total, const char* nickname)
{
    return R"({"code":1,"msg":"ok","total":)" + QByteArray::number(total) + R"(,"data":[{"review_id":"1","title":"t",)"
        + R"("nickname":")" + nickname + R"("}]})";
}

} // namespace

// A user who leaves a model before its details or reviews have come and opens another sees only
// the other's: the first model's late answers change nothing on the page.
TEST_F(StoreDispatchTest, LateAnswersForAModelLeftNeverShowOnTheNextOne)
{
    // Model 1's answers come late when asked to; model 2 has 12 reviews, model 1 three.
    constexpr int kLateMs = 700;
    struct Late
    {
        bool detail = false;
        bool reviews = false;
    };
    auto late = std::make_shared<Late>();
    service.setHandler("POST", "/product/detail", [late](const KivoServiceStandin::Request& request) {
        const QString id = KivoTest::field(request, "entity_id");
        KivoServiceStandin::Reply reply = KivoTest::replyOf("application/json", detailOf(id));
        reply.delayMs = id == "1" && late->detail ? kLateMs : 0;
        return reply;
    });
    service.setHandler("POST", "/review/index", [late](const KivoServiceStandin::Request& request) {
        const bool first = KivoTest::field(request, "entity_id") == "1";
        KivoServiceStandin::Reply reply =
            KivoTest::replyOf("application/json", first ? reviewsOf(3, "Ann") : reviewsOf(12, "Bob"));
        reply.delayMs = first && late->reviews ? kLateMs : 0;
        return reply;
    });
    QVector<QByteArray> answered; // path and model of every reply the service has sent
    QObject listening;
    QObject::connect(&service, &KivoServiceStandin::replySent, &listening,
                     [&answered](const KivoServiceStandin::Request& request) {
                         answered << request.path + ' ' + KivoTest::field(request, "entity_id").toUtf8();
                     });
    ModelView* grid = store->modelView();
    ModelDetailWidget* detailPage = store->modelDetail();
    const auto showing = [detailPage](int entityId) {
        return detailPage->isVisible() && detailPage->model() && detailPage->model()->entity_id() == entityId;
    };
    const auto showingWithReviews = [&](int entityId, int total) {
        return showing(entityId) && detailPage->CommitTotal() == total;
    };
    // Back lists the category again (it asks twice); once both answers are read, the new names
    // are on the tiles to click.
    const KivoStore::Impl* client = HttpOper::getInstance()->impl();
    ModelController* controller = ModelController::getInstance();
    int listing = 0;
    const auto goBack = [&] {
        const int inFlight = client->pendingCount();
        const QByteArray again = "again " + QByteArray::number(++listing);
        service.setReply("POST", "/product/category",
                         KivoTest::replyOf("application/json",
                                           R"({"code":1,"msg":"ok","total":2,"data":[{"entity_id":1,"name":"A",)"
                                           R"("sku":"a","price":1},{"entity_id":2,"name":")"
                                               + again + R"(","sku":"b","price":2}]})"));
        store->titleUi()->returnButton()->click();
        return KivoTest::waitUntil([&] {
            return client->pendingCount() <= inFlight && !controller->hasPendingReplies() && grid->isVisible()
                && grid->tileAt(0, 1)->nameLabel()->text() == QLatin1String(again);
        });
    };

    // Opens model 2 and waits for its page and reviews, then for model 1's late answer (the
    // service's reply sent, then read and acted on).
    const auto openSecondBefore = [&](const QByteArray& lateAnswer) -> testing::AssertionResult {
        QTest::mouseClick(grid->tileAt(0, 1)->imageLabel(), Qt::LeftButton);
        if (!KivoTest::waitUntil([&] { return showingWithReviews(2, 12); }))
            return testing::AssertionFailure() << "model 2 never showed: " << boxes.describe();
        if (answered.contains(lateAnswer))
            return testing::AssertionFailure() << lateAnswer.constData() << " came before model 2 was open";
        if (!KivoTest::waitUntil([&] { return answered.contains(lateAnswer); }) || !settleReplies())
            return testing::AssertionFailure() << lateAnswer.constData() << " never came";
        return testing::AssertionSuccess();
    };

    // Model 1's reviews are still on their way when the user goes back and opens model 2.
    late->reviews = true;
    QTest::mouseClick(grid->tileAt(0, 0)->imageLabel(), Qt::LeftButton);
    ASSERT_TRUE(KivoTest::waitUntil([&] { return showing(1); })) << boxes.describe();
    ASSERT_TRUE(goBack());
    ASSERT_TRUE(openSecondBefore("/review/index 1"));
    EXPECT_TRUE(showingWithReviews(2, 12)) << "model 2's page keeps its own review count";
    ASSERT_FALSE(detailPage->commentWidgets().isEmpty());
    EXPECT_TRUE(detailPage->commentWidgets()[0]->authorLabel()->text().contains("Bob"))
        << detailPage->commentWidgets()[0]->authorLabel()->text().toStdString();

    // Model 1's details are still on their way when the user closes the overlay with a press
    // outside it and opens model 2.
    late->reviews = false;
    late->detail = true;
    ASSERT_TRUE(goBack());
    answered.clear();
    service.clearRequests();
    QTest::mouseClick(grid->tileAt(0, 0)->imageLabel(), Qt::LeftButton);
    ASSERT_TRUE(asked("/product/detail"));
    WaitWidget::getInstance()->close();
    ASSERT_TRUE(openSecondBefore("/product/detail 1"));
    EXPECT_TRUE(showingWithReviews(2, 12)) << "model 2 stays open";
    EXPECT_FALSE(grid->isVisible());
    for (const auto& request : KivoTest::requestsTo(service, "/review/index"))
        EXPECT_EQ(KivoTest::field(request, "entity_id"), "2") << "no reviews asked for the model left";
    EXPECT_EQ(boxes.boxes().size(), 0) << boxes.describe();
}

// Every reply kind with a good and a bad body, seen from outside: what shows, what the overlay
// does, which boxes open, what the tiles hear and which favourite signals leave.
TEST_F(StoreDispatchTest, EachReplyKindWithGoodAndBadBodies)
{
    const QByteArray garbage = "not json at all";
    const QByteArray detail = R"({"code":1,"msg":"ok","data":[{"entity_id":1,"name":"A","sku":"a","price":1,)"
                              R"("imgs":[],"summary":[{"author_name":"Ann"}]}]})";
    const QByteArray comments = R"({"code":1,"msg":"ok","total":3,"data":[{"review_id":"1","title":"t"}]})";
    service.setReply("POST", "/review/index", KivoTest::replyOf("application/json", kFailed));
    enum Notified
    {
        None,
        Ok,
        Failed
    };
    enum Favourite
    {
        Unchanged,
        Added,
        Removed
    };
    const struct
    {
        const char* name;
        HttpOper::OperType type;
        QByteArray body;
        bool overlay;
        bool detailShown;
        const char* box; // title of the one box expected, or nullptr
        Notified notified;
        Favourite favourite;
        int commentTotal; // -1: not looked at
    } rows[] = {
        {"all models", HttpOper::eRequireAllModelList, kDispatchList, false, false, nullptr, Ok, Unchanged, -1},
        {"all models, refused", HttpOper::eRequireAllModelList, kDispatchFailed, false, false, "Error", Failed,
         Unchanged, -1},
        {"all models, garbage", HttpOper::eRequireAllModelList, garbage, false, false, "Error", Failed, Unchanged, -1},
        {"recommended", HttpOper::eRequireRecommendModelList, kDispatchList, false, false, nullptr, Ok, Unchanged, -1},
        {"recommended, refused", HttpOper::eRequireRecommendModelList, kDispatchFailed, false, false, "Error", Failed,
         Unchanged, -1},
        {"search", HttpOper::eRequireSearchModel, kDispatchList, false, false, nullptr, Ok, Unchanged, -1},
        {"category", HttpOper::eRequireDiffTypeModel, kDispatchList, false, false, nullptr, None, Unchanged, -1},
        {"detail", HttpOper::eRequireModelDetail, detail, false, true, nullptr, None, Unchanged, -1},
        {"detail, refused", HttpOper::eRequireModelDetail, kDispatchFailed, false, false, "Error", Failed, Unchanged,
         -1},
        {"detail, garbage", HttpOper::eRequireModelDetail, garbage, false, false, "Error", Failed, Unchanged, -1},
        {"wishlist", HttpOper::eRequireFavoriteList, kDispatchList, false, false, nullptr, None, Unchanged, -1},
        {"add favourite", HttpOper::eRequireAddFavoriteList, kDispatchOk, false, false, nullptr, None, Added, -1},
        {"add favourite, refused", HttpOper::eRequireAddFavoriteList, kDispatchFailed, false, false, nullptr, None,
         Unchanged, -1},
        {"remove favourite", HttpOper::eRequireDeleFavoriteList, kDispatchOk, false, false, nullptr, None, Removed, -1},
        {"remove favourite, garbage", HttpOper::eRequireDeleFavoriteList, garbage, false, false, nullptr, None,
         Unchanged, -1},
        {"comments", HttpOper::eRequireCommentList, comments, false, false, nullptr, None, Unchanged, 3},
        {"comments, refused", HttpOper::eRequireCommentList, kDispatchFailed, false, false, nullptr, None, Unchanged,
         0},
        {"add to cart, refused", HttpOper::eRequireAddModelToShopCar, kDispatchFailed, false, false, "Error", Failed,
         Unchanged, -1},
        {"remove from cart", HttpOper::eRequireDeleModelFromShopCar, kDispatchOk, true, false, nullptr, Ok, Unchanged,
         -1},
        {"order, garbage", HttpOper::eRequirePaymentOrder, garbage, false, false, "Error", Failed, Unchanged, -1},
        {"balance, refused", HttpOper::eRequireBalanceinfo, kDispatchFailed, false, false, "Error", Failed, Unchanged,
         -1},
        {"check", HttpOper::eRequireCheckPayment, kDispatchOk, false, false, "Message", None, Unchanged, -1},
        {"check, refused", HttpOper::eRequireCheckPayment, kDispatchFailed, false, false, "Error", Failed, Unchanged,
         -1},
        {"free model, refused", HttpOper::eRequireBuyFreeModel, kDispatchFailed, false, false, "Error", Failed,
         Unchanged, -1},
        {"token, garbage", HttpOper::eRequireGetPaypalToken, garbage, false, false, "Error", None, Unchanged, -1},
        {"payment, garbage", HttpOper::eRequirePayment, garbage, false, false, "Error", None, Unchanged, -1},
        {"execution, garbage", HttpOper::eRequirePaymentExecutePayment, garbage, false, false, "Error", None, Unchanged,
         -1},
        {"unknown kind", static_cast<HttpOper::OperType>(30), kDispatchOk, true, false, nullptr, None, Unchanged, -1},
        {"kind of another page", HttpOper::eRequireUserLogin, garbage, true, false, nullptr, None, Unchanged, -1},
    };
    ModelController* controller = ModelController::getInstance();
    ModelView* grid = store->modelView();
    ModelDetailWidget* detailPage = store->modelDetail();
    User::getInstance()->setPUserCar(new KivoStore::BuyCar(1));
    NotifyRecorder tiles;
    controller->registerDelegate(&tiles);
    for (const auto& row : rows) {
        // What an earlier row's handling asked for (a detail page's reviews, the cart after a
        // removal) is answered with a listing: a row starts once those are read and acted on.
        EXPECT_TRUE(settleReplies()) << row.name << ": replies to earlier requests still pending";
        detailPage->setVisible(false);
        grid->setVisible(true);
        grid->setModelType(eShowDiffTypeModel);
        store->titleUi()->returnButton()->setVisible(true);
        detailPage->setCommitTotal(-7);
        boxes.clear();
        tiles.calls.clear();
        QSignalSpy added(controller, &ModelController::sig_addFavoriter);
        QSignalSpy removed(controller, &ModelController::sig_delFavoriter);
        WaitWidget::getInstance()->showbysize(grid, QString());

        dispatch(row.type, row.body);
        QCoreApplication::processEvents();

        EXPECT_EQ(WaitWidget::getInstance()->isVisible(), row.overlay) << row.name;
        EXPECT_EQ(detailPage->isVisible(), row.detailShown) << row.name;
        EXPECT_EQ(grid->isVisible(), !row.detailShown) << row.name;
        if (row.box) {
            EXPECT_EQ(boxes.boxes().size(), 1) << row.name << ": " << boxes.describe();
            EXPECT_EQ(boxes.count(row.box), 1) << row.name << ": " << boxes.describe();
        } else {
            EXPECT_TRUE(boxes.boxes().isEmpty()) << row.name << ": " << boxes.describe();
        }
        if (row.notified == None) {
            EXPECT_TRUE(tiles.calls.isEmpty()) << row.name;
        } else {
            ASSERT_FALSE(tiles.calls.isEmpty()) << row.name;
            EXPECT_EQ(tiles.calls.size(), 1) << row.name;
            EXPECT_EQ(tiles.calls.last().first, row.type) << row.name;
            EXPECT_EQ(tiles.calls.last().second, row.notified == Ok) << row.name;
        }
        EXPECT_EQ(added.count(), row.favourite == Added ? 1 : 0) << row.name;
        EXPECT_EQ(removed.count(), row.favourite == Removed ? 1 : 0) << row.name;
        if (row.commentTotal >= 0) {
            EXPECT_EQ(detailPage->CommitTotal(), row.commentTotal) << row.name;
        } else {
            EXPECT_EQ(detailPage->CommitTotal(), -7) << row.name << ": the review count is not this reply's";
        }
    }
    controller->unRegisterDelegate(&tiles);
}
