// The payment flow against the service stand-ins: the ticked lines become an order or a free
// purchase, the mode dialog offers balance and PayPal, and the PayPal chain runs through the
// embedded approval page, served on loopback on another origin than the payment API, as a real
// provider serves its checkout pages apart from its API.
#include "KivoNumberFieldChecks.h"
#include "KivoStoreCarModel.h"
#include "KivoStoreModelController.h"
#include "ModelView.h"
#include "PaymentModeSelectWidget.h"
#include "StoreTestSupport.h"
#include "StoreWidget.h"
#include "TitleUI.h"
#include "WebView.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <memory>
#include <unistd.h>

using KivoStore::CarModel;
using KivoStore::HttpOper;
using KivoStore::ModelController;
using KivoStore::User;

namespace {

const QByteArray kPaymentList =
    R"({"code":1,"msg":"ok","total":1,"data":[{"entity_id":1,"name":"A","sku":"a","price":1}]})";

std::unique_ptr<CarModel> cartLine(int productId, int itemId, float price)
{
    return std::make_unique<CarModel>(productId, QStringLiteral("line"), QStringLiteral("sku"), QString(), price,
                                      itemId, productId, 1, false);
}

// The web engine runs without its sandbox only here, and only because tests run as root.
void allowWebEngineAsRoot()
{
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

class PaymentLinesTest : public KivoTest::StoreServiceFixture
{
protected:
    void TearDown() override
    {
        ModelView::clearWillBuy();
        StoreServiceFixture::TearDown();
    }
    KivoTest::MessageBoxRecorder boxes;
};

// The store page shown in a window, the payment stand-in as the payment service and every
// message box answered and recorded.
class PaymentFlowTest : public KivoTest::StoreServiceFixture
{
protected:
    void SetUp() override
    {
        StoreServiceFixture::SetUp();
        allowWebEngineAsRoot();
        ASSERT_TRUE(payment.listen());
        ASSERT_TRUE(otherService.listen());
        ASSERT_TRUE(approvalSite.listen());
        qputenv("KIVO_PAYMENT_URL", payment.baseUrl().toUtf8());
        QSettings settings;
        settings.setValue("Services/PaymentClientId", "client-1");
        settings.setValue("Services/PaymentClientSecret", "secret-1");
        settings.setValue("Services/PaymentReturnHost", "localhost");
        settings.setValue("Services/PaymentApprovalHosts", approvalSite.baseUrl());
        KivoServiceStandin::PaymentConfig config;
        config.clientId = "client-1";
        config.clientSecret = "secret-1";
        config.approvalBase = approvalSite.baseUrl();
        payment.servePayment(config);
        approvalSite.serveApproval("PAYER-7", &payment);

        service.setReply("POST", "/product/category", KivoTest::replyOf("application/json", kPaymentList));
        service.setReply("POST", "/product/ordered",
                         KivoTest::replyOf("application/json", R"({"code":1,"msg":"ok","data":{"order_id":"ORD-9"}})"));
        service.setReply("POST", "/balance/index",
                         KivoTest::replyOf("application/json", R"({"code":1,"msg":"ok","data":{"sum":3}})"));
        service.setReply("POST", "/product/paypal",
                         KivoTest::replyOf("application/json", R"({"code":1,"msg":"Payment checked.","data":[]})"));

        host.resize(1200, 830);
        store = new StoreWidget(&host);
        auto* layout = new QVBoxLayout(&host);
        layout->addWidget(store);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        ASSERT_TRUE(KivoTest::waitForRequests(service, 1));
        ASSERT_TRUE(KivoTest::waitUntil([] { return !WaitWidget::getInstance()->isVisible(); }));
        logIn();
        User::getInstance()->setEmail("ann@example.org");
        User::getInstance()->setjwt("jwt-1");
        lines.push_back(cartLine(12, 112, 10.0f));
        lines.push_back(cartLine(7, 107, 2.5f));
        for (const auto& line : lines)
            ModelView::v_willBuyModel.append(line.get());
        service.clearRequests();
    }
    void TearDown() override
    {
        KivoTest::drainReplies();
        ModelView::clearWillBuy();
        delete store;
        QSettings().remove("Services");
        // Afterwards a loopback port nobody listens on, never the configured default.
        qputenv("KIVO_PAYMENT_URL", "http://127.0.0.1:1");
        StoreServiceFixture::TearDown();
    }

    ModelView* grid() const { return store->modelView(); }
    PaymentModeSelectWidget* modeDialog() const { return grid()->paymentModeSelect(); }

    // Pays the ticked lines up to the open mode dialog.
    void orderUntilModeDialog()
    {
        emit store->titleUi()->sig_payment();
        ASSERT_TRUE(KivoTest::waitUntil([this] { return modeDialog()->isVisible(); })) << boxes.describe();
    }

    KivoTest::MessageBoxRecorder boxes;
    KivoServiceStandin payment;
    KivoServiceStandin otherService;
    KivoServiceStandin approvalSite;
    QWidget host;
    StoreWidget* store = nullptr;
    std::vector<std::unique_ptr<CarModel>> lines;
};

} // namespace

TEST_F(PaymentLinesTest, TickedLinesBecomeAnOrderOrAFreePurchase)
{
    logIn(42, "tok-42");
    const struct
    {
        const char* name;
        std::vector<std::pair<int, float>> lines; // product id, price; item id = product id + 100
        bool twiceFirst;
        const char* path;
        const char* goods;
        const char* items;
        const char* subtotal;
    } cases[] = {
        {"three lines",
         {{12, 10.0f}, {7, 2.0f}, {30, 0.5f}},
         false,
         "/product/ordered",
         "12 7 30",
         "112 107 130",
         "12.50"},
        {"prices 0 and 0", {{3, 0.0f}, {4, 0.0f}}, false, "/product/free", "3 4", "103 104", nullptr},
        {"prices 0.5 and 0.5", {{3, 0.5f}, {4, 0.5f}}, false, "/product/ordered", "3 4", "103 104", "1.00"},
        {"one line", {{9, 1.25f}}, false, "/product/ordered", "9", "109", "1.25"},
        {"one line ticked twice", {{9, 1.25f}}, true, "/product/ordered", "9 9", "109 109", "2.50"},
    };
    ModelView view;
    for (const auto& c : cases) {
        service.clearRequests();
        ModelView::clearWillBuy();
        std::vector<std::unique_ptr<CarModel>> owned;
        for (const auto& [product, price] : c.lines) {
            owned.push_back(cartLine(product, product + 100, price));
            ModelView::v_willBuyModel.append(owned.back().get());
        }
        if (c.twiceFirst)
            ModelView::v_willBuyModel.append(owned.front().get());
        view.slot_Payment();
        ASSERT_TRUE(KivoTest::waitForRequests(service, 1)) << c.name;
        const auto& sent = service.requests().front();
        EXPECT_EQ(sent.path, QByteArray(c.path)) << c.name;
        EXPECT_EQ(KivoTest::field(sent, "goods_list"), c.goods) << c.name;
        EXPECT_EQ(KivoTest::field(sent, "items_list"), c.items) << c.name;
        EXPECT_EQ(KivoTest::field(sent, "customer_id"), "42") << c.name;
        EXPECT_EQ(KivoTest::field(sent, "token"), "tok-42") << c.name;
        if (c.subtotal) {
            EXPECT_EQ(KivoTest::field(sent, "subtotal"), c.subtotal) << c.name;
            EXPECT_FLOAT_EQ(view.getPaypalPrice(), QString(c.subtotal).toFloat()) << c.name;
        }
    }
    EXPECT_EQ(boxes.boxes().size(), 0) << boxes.describe();

    // Nothing ticked: a warning and no request.
    service.clearRequests();
    ModelView::clearWillBuy();
    view.slot_Payment();
    ASSERT_TRUE(boxes.waitFor("Warning"));
    EXPECT_EQ(boxes.count("Warning", "Please select at least one item. "), 1);
    EXPECT_FALSE(WaitWidget::getInstance()->isVisible());
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST(PaymentModeSelectTest, SpanishAmountsUseTheDecimalComma)
{
    KivoTest::ScopedNumberLocale numbers(QStringLiteral("es_ES"));
    PaymentModeSelectWidget dialog;
    dialog.setUserBalanceAndConsume(3.0, 12.5);
    EXPECT_TRUE(dialog.consumeLabel()->text().endsWith("12,50")) << dialog.consumeLabel()->text().toStdString();
    EXPECT_TRUE(dialog.balanceLabel()->text().contains("3,00")) << dialog.balanceLabel()->text().toStdString();
    EXPECT_TRUE(dialog.paymentButton()->text().endsWith("12,50")) << dialog.paymentButton()->text().toStdString();
    dialog.balanceButton()->click();
    EXPECT_TRUE(dialog.paymentButton()->text().endsWith("12,50")) << dialog.paymentButton()->text().toStdString();
    dialog.closeButton()->click();
}

TEST(PaymentModeSelectTest, ShowsAmountAndBalanceAndReportsTheChoice)
{
    PaymentModeSelectWidget dialog;
    QSignalSpy paypal(&dialog, &PaymentModeSelectWidget::sig_paypalPaymentmodeSelect);
    QSignalSpy balance(&dialog, &PaymentModeSelectWidget::sig_balancePaymentModeSelect);
    QSignalSpy closed(&dialog, &PaymentModeSelectWidget::sig_PaymentmodeSelectWidgetClose);

    dialog.setUserBalanceAndConsume(3.0, 12.5);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.isModal());
    EXPECT_EQ(dialog.consumeLabel()->text(), "Need Pay for: $ 12.50");
    EXPECT_EQ(dialog.balanceLabel()->text(), "balance ($ 3.00 )");
    EXPECT_EQ(dialog.paymentButton()->text(), "Paypal pay $ 12.50") << "opens with PayPal chosen";
    EXPECT_TRUE(dialog.paypalButton()->isChecked());
    EXPECT_EQ(dialog.payMode(), 1);

    dialog.balanceButton()->click();
    EXPECT_EQ(dialog.paymentButton()->text(), "Balance pay $ 12.50");
    EXPECT_FALSE(dialog.paypalButton()->isChecked()) << "one choice at a time";
    dialog.paymentButton()->click();
    EXPECT_EQ(balance.count(), 1);
    EXPECT_EQ(paypal.count(), 0);
    EXPECT_FALSE(dialog.isVisible());

    // Reopened, it is PayPal again whatever was chosen last time; the balance is not compared.
    dialog.setUserBalanceAndConsume(0.0, 1.0);
    EXPECT_EQ(dialog.paymentButton()->text(), "Paypal pay $ 1.00");
    dialog.paymentButton()->click();
    EXPECT_EQ(paypal.count(), 1);

    dialog.setUserBalanceAndConsume(0.0, 1.0);
    dialog.closeButton()->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(paypal.count() + balance.count(), 2) << "closing pays nothing";
}

TEST(PaymentWebViewTest, ReturnHostEndsTheApprovalWithThePayerId)
{
    allowWebEngineAsRoot();
    QSettings().setValue("Services/PaymentReturnHost", "return.example");
    const struct
    {
        const char* url;
        bool closes;
        const char* payerId;
    } cases[] = {
        {"https://return.example/your_redirect_url.html?paymentId=P&PayerID=AB12&PayerID=ZZ", true, "AB12"},
        {"https://return.example/your_cancel_url.html?token=EC-1", true, ""},
        {"https://pay.example/checkout?PayerID=AB12", false, ""},
        {"https://RETURN.example.other/x?PayerID=AB12", false, ""},
        {"http://return.example/your_redirect_url.html?PayerID=AB12", false, ""},
        {"https://return.example:8443/your_redirect_url.html?PayerID=AB12", false, ""},
    };
    for (const auto& c : cases) {
        WebView page;
        page.show();
        page.onURLchanged(QUrl(c.url));
        EXPECT_EQ(page.isVisible(), !c.closes) << c.url;
        EXPECT_EQ(page.getPayerID(), c.payerId) << c.url;
    }
    // No configured return host: nothing ends the page, not even a host-less address.
    QSettings().remove("Services/PaymentReturnHost");
    WebView page;
    page.show();
    page.onURLchanged(QUrl("about:blank"));
    EXPECT_TRUE(page.isVisible());
    QSettings().remove("Services");
}

// The top-level page goes only to the approval origins (never the payment API's) or the return
// address; the checkout's frames may come from any host over https.
TEST(PaymentWebViewTest, TopLevelOnTheApprovalHostsFramesOverHttps)
{
    allowWebEngineAsRoot();
    QSettings().setValue("Services/PaymentReturnHost", "return.example");
    QSettings().setValue("Services/PaymentApprovalHosts", "https://checkout.example, http://127.0.0.1:4000");
    qputenv("KIVO_PAYMENT_URL", "https://api.checkout.example");
    const struct
    {
        const char* url;
        bool mainFrame;
        bool allowed;
    } cases[] = {
        {"https://checkout.example/webapps/hermes?token=EC-1", true, true},
        {"https://CHECKOUT.example:443/signin", true, true},
        {"http://127.0.0.1:4000/approve", true, true},
        {"https://checkout.example:8443/signin", true, false},
        {"http://checkout.example/signin", true, false},
        {"https://api.checkout.example/v1/payments/payment", true, false},
        {"https://frames.example/risk", true, false},
        {"https://frames.example/risk", false, true},
        {"http://127.0.0.1:4001/frame", false, true},
        {"http://frames.example/risk", false, false},
        {"file:///etc/passwd", false, false},
        {"file:///etc/passwd", true, false},
        {"data:text/html,<p>x</p>", false, false},
        {"https://return.example/your_redirect_url.html?PayerID=AB12", false, true},
    };
    for (const auto& c : cases) {
        WebView page;
        page.show();
        EXPECT_EQ(page.allowNavigation(QUrl(c.url), c.mainFrame), c.allowed)
            << c.url << (c.mainFrame ? " (page)" : " (frame)");
        EXPECT_TRUE(page.isVisible()) << c.url;
    }
    WebView page;
    page.show();
    EXPECT_FALSE(page.allowNavigation(QUrl("https://return.example/your_redirect_url.html?PayerID=AB12")));
    EXPECT_FALSE(page.isVisible()) << "the return address ends the approval";
    EXPECT_EQ(page.getPayerID(), "AB12");

    // Unconfigured: the provider's checkout hosts, sandbox and live, not its API host.
    QSettings().remove("Services/PaymentApprovalHosts");
    EXPECT_TRUE(WebView::isApprovalAddress(QUrl("https://www.sandbox.paypal.com/checkoutnow?token=EC-1")));
    EXPECT_TRUE(WebView::isApprovalAddress(QUrl("https://www.paypal.com/checkoutnow?token=EC-1")));
    EXPECT_FALSE(WebView::isApprovalAddress(QUrl("https://api-m.sandbox.paypal.com/checkoutnow")));
    QSettings().remove("Services");
    qputenv("KIVO_PAYMENT_URL", "http://127.0.0.1:1");
}

TEST_F(PaymentFlowTest, PaypalApprovalExecutesAndChecksThePayment)
{
    orderUntilModeDialog();
    const auto order = KivoTest::requestsTo(service, "/product/ordered");
    ASSERT_EQ(order.size(), 1);
    EXPECT_EQ(KivoTest::field(order[0], "goods_list"), "12 7");
    EXPECT_EQ(KivoTest::field(order[0], "subtotal"), "12.50");
    const auto balanceInfo = KivoTest::requestsTo(service, "/balance/index");
    ASSERT_EQ(balanceInfo.size(), 1);
    EXPECT_EQ(KivoTest::field(balanceInfo[0], "jwt"), "jwt-1");
    EXPECT_EQ(grid()->getOrderID(), "ORD-9");
    EXPECT_EQ(modeDialog()->consumeLabel()->text(), "Need Pay for: $ 12.50");
    EXPECT_EQ(modeDialog()->balanceLabel()->text(), "balance ($ 3.00 )");
    EXPECT_FALSE(WaitWidget::getInstance()->isVisible());

    modeDialog()->paymentButton()->click();
    ASSERT_TRUE(boxes.waitFor("Message", "Payment checked.", 30000)) << boxes.describe();
    EXPECT_EQ(boxes.count("Message", "Payment checked."), 1);
    EXPECT_EQ(KivoTest::requestsTo(approvalSite, "/approve").size(), 1) << "approved on the checkout origin";
    EXPECT_TRUE(KivoTest::requestsTo(payment, "/approve").isEmpty());
    const auto execute = KivoTest::requestsTo(payment, "/v1/payments/payment/PAY-STANDIN-1/execute");
    ASSERT_EQ(execute.size(), 1);
    EXPECT_EQ(execute[0].headers.value("authorization"), "Bearer standin-access-token");
    EXPECT_TRUE(execute[0].body.contains("PAYER-7"));
    const auto check = KivoTest::requestsTo(service, "/product/paypal");
    ASSERT_EQ(check.size(), 1);
    EXPECT_EQ(KivoTest::field(check[0], "payment_id"), "PAY-STANDIN-1");
    EXPECT_EQ(KivoTest::field(check[0], "order_id"), "ORD-9");
    EXPECT_EQ(boxes.count("Error"), 0) << boxes.describe();
    EXPECT_FALSE(WaitWidget::getInstance()->isVisible());
}

// A checkout page embeds frames of further hosts and sends the payer back from script: the frame
// loads, and the return still ends the approval.
TEST_F(PaymentFlowTest, ApprovalPageWithAFrameOfAnotherHost)
{
    otherService.setReply("GET", "/frame", KivoTest::replyOf("text/html", "<html><body>checks</body></html>"));
    const QString page =
        QStringLiteral(R"(<html><body><iframe src="%1/frame" onload="location.href='https://localhost/)"
                       R"(your_redirect_url.html?paymentId=PAY-STANDIN-1&token=EC-STANDIN&PayerID=PAYER-7'">)"
                       R"(</iframe></body></html>)")
            .arg(otherService.baseUrl());
    approvalSite.setReply("GET", "/approve", KivoTest::replyOf("text/html", page.toUtf8()));
    // A page that never returns would hold the test in its event loop: closed after a while.
    QTimer stuck;
    stuck.setSingleShot(true);
    QObject::connect(&stuck, &QTimer::timeout, [] {
        if (auto* open = qobject_cast<WebView*>(QApplication::activeModalWidget()))
            open->close();
    });
    stuck.start(15000);
    orderUntilModeDialog();
    modeDialog()->paymentButton()->click();
    ASSERT_TRUE(boxes.waitFor("Message", "Payment checked.", 30000)) << boxes.describe();
    EXPECT_EQ(KivoTest::requestsTo(otherService, "/frame").size(), 1) << "the frame of another host loaded";
    EXPECT_EQ(KivoTest::requestsTo(payment, "/v1/payments/payment/PAY-STANDIN-1/execute").size(), 1);
}

TEST_F(PaymentFlowTest, CancelledApprovalWarnsAndListsPageOne)
{
    approvalSite.serveApproval(QByteArray(), &payment);
    grid()->setStartNum(42);
    orderUntilModeDialog();
    service.clearRequests();
    modeDialog()->paymentButton()->click();
    ASSERT_TRUE(boxes.waitFor("Warning",
                              "Cannot Connect to Paypal. Please check your network connection and try again.", 30000))
        << boxes.describe();
    EXPECT_EQ(boxes.count("Warning", "Cannot Connect to Paypal. Please check your network connection and try again."),
              1);
    ASSERT_TRUE(KivoTest::waitForRequests(service, 1));
    const auto listing = KivoTest::requestsTo(service, "/product/category");
    ASSERT_EQ(listing.size(), 1);
    EXPECT_EQ(KivoTest::field(listing[0], "start"), "0");
    EXPECT_TRUE(KivoTest::requestsTo(payment, "/v1/payments/payment/PAY-STANDIN-1/execute").isEmpty());
    EXPECT_EQ(grid()->getOrderID(), "ORD-9") << "the order stays placed";
}

TEST_F(PaymentFlowTest, ExecuteAddressOfAnotherHostGetsNothing)
{
    // The payment service names an execute address on another server.
    const QString foreign = otherService.baseUrl() + "/v1/payments/payment/PAY-STANDIN-1/execute";
    const QString approval = approvalSite.baseUrl() + "/approve?token=EC-STANDIN";
    payment.setHandler("POST", "/v1/payments/payment", [=](const KivoServiceStandin::Request&) {
        KivoServiceStandin::Reply reply;
        reply.status = 201;
        reply.body = QStringLiteral(R"({"id":"PAY-STANDIN-1","links":[{"href":"x","rel":"self"},)"
                                    R"({"href":"%1","rel":"approval_url"},{"href":"%2","rel":"execute"}]})")
                         .arg(approval, foreign)
                         .toUtf8();
        return reply;
    });
    orderUntilModeDialog();
    modeDialog()->paymentButton()->click();
    ASSERT_TRUE(boxes.waitFor("Error", "Your payment failed. Please try again.", 30000)) << boxes.describe();
    EXPECT_TRUE(otherService.requests().isEmpty()) << "the access token never leaves the payment service";
    EXPECT_TRUE(KivoTest::requestsTo(approvalSite, "/approve").isEmpty())
        << "no approval for a payment that cannot run";
    EXPECT_TRUE(grid()->paymentInfo().accessToken.isEmpty()) << "the payment is dropped";
    EXPECT_FALSE(WaitWidget::getInstance()->isVisible());
}

// The approval page opens only on a configured approval origin: its scheme, host and port. Any
// other address from the reply, the payment API's own among them, ends the payment before a page
// shows.
TEST_F(PaymentFlowTest, ApprovalPageOnlyOnTheApprovalHosts)
{
    const QString port = QString::number(approvalSite.port());
    const QString cases[] = {
        "http://pay.example/approve",                                            // plain http elsewhere
        "http://127.0.0.2:" + port + "/approve",                                 // another host
        "https://127.0.0.1:" + port + "/approve",                                // the approval host, another scheme
        "http://127.0.0.1:" + QString::number(otherService.port()) + "/approve", // another port
        payment.baseUrl() + "/approve",                                          // the payment API
    };
    // An approval page that opens anyway is recorded and closed, so the flow goes on.
    int pagesOpened = 0;
    QTimer pages;
    pages.setInterval(0);
    QObject::connect(&pages, &QTimer::timeout, [&] {
        if (auto* page = qobject_cast<WebView*>(QApplication::activeModalWidget())) {
            ++pagesOpened;
            page->close();
        }
    });
    pages.start();
    for (const QString& approval : cases) {
        payment.setHandler("POST", "/v1/payments/payment", [=](const KivoServiceStandin::Request&) {
            KivoServiceStandin::Reply reply;
            reply.status = 201;
            reply.body = QStringLiteral(R"({"id":"PAY-STANDIN-1","links":[{"href":"x","rel":"self"},)"
                                        R"({"href":"%1","rel":"approval_url"},)"
                                        R"({"href":"%2/v1/payments/payment/PAY-STANDIN-1/execute","rel":"execute"}]})")
                             .arg(approval, payment.baseUrl())
                             .toUtf8();
            return reply;
        });
        boxes.clear();
        orderUntilModeDialog();
        modeDialog()->paymentButton()->click();
        ASSERT_TRUE(boxes.waitFor("Error", "Your payment failed. Please try again.", 30000))
            << approval.toStdString() << "\n"
            << boxes.describe();
        EXPECT_EQ(pagesOpened, 0) << approval.toStdString();
    }
    EXPECT_TRUE(otherService.requests().isEmpty());
    EXPECT_TRUE(KivoTest::requestsTo(payment, "/approve").isEmpty());
}

// Inside the page the payer stays on the approval origins: a redirect to another host is refused
// (the other host never hears of it), and the page stays until the payer closes it.
TEST_F(PaymentFlowTest, NavigationAwayFromTheApprovalHostsIsRefused)
{
    const QByteArray elsewhere = otherService.baseUrl().toUtf8() + "/login";
    approvalSite.serveRedirect("/approve", elsewhere);
    bool loadEnded = false;
    QTimer pages;
    pages.setInterval(0);
    QObject::connect(&pages, &QTimer::timeout, [&] {
        auto* page = qobject_cast<WebView*>(QApplication::activeModalWidget());
        if (!page || page->property("watched").toBool())
            return;
        page->setProperty("watched", true);
        QObject::connect(page->webEngineView(), &QWebEngineView::loadFinished, page, [&loadEnded, page] {
            loadEnded = true;
            page->close();
        });
    });
    pages.start();
    orderUntilModeDialog();
    modeDialog()->paymentButton()->click();
    ASSERT_TRUE(boxes.waitFor("Warning",
                              "Cannot Connect to Paypal. Please check your network connection and try again.", 30000))
        << boxes.describe();
    EXPECT_TRUE(loadEnded);
    EXPECT_EQ(KivoTest::requestsTo(approvalSite, "/approve").size(), 1) << "the approval page itself was asked for";
    EXPECT_TRUE(otherService.requests().isEmpty()) << "the other host never heard of the payer";
    EXPECT_TRUE(KivoTest::requestsTo(payment, "/v1/payments/payment/PAY-STANDIN-1/execute").isEmpty());
}

TEST_F(PaymentFlowTest, FailedTokenHidesTheOverlayAndDropsThePayment)
{
    QSettings().setValue("Services/PaymentClientSecret", "wrong");
    orderUntilModeDialog();
    modeDialog()->paymentButton()->click();
    EXPECT_TRUE(WaitWidget::getInstance()->isVisible()) << "busy while the token is asked";
    ASSERT_TRUE(boxes.waitFor(
        "Error", "Cannot connect to Paypal website, please check your network connection and try again.", 30000))
        << boxes.describe();
    EXPECT_FALSE(WaitWidget::getInstance()->isVisible());
    EXPECT_TRUE(grid()->getOrderID().isEmpty()) << "the payment data are reset";
    EXPECT_FLOAT_EQ(grid()->getPaypalPrice(), 0.0f);
    EXPECT_TRUE(KivoTest::requestsTo(payment, "/v1/payments/payment").isEmpty());
}

TEST_F(PaymentFlowTest, BalancePaymentReloadsTheListInBothOutcomes)
{
    const struct
    {
        const char* reply;
        const char* title;
        const char* text;
    } cases[] = {{R"({"code":1,"msg":"Paid from balance.","data":[]})", "Message", "Paid from balance."},
                 {R"({"code":0,"msg":"Balance too low.","data":[]})", "Error", "Balance too low."}};
    for (const auto& c : cases) {
        boxes.clear();
        service.setReply("POST", "/product/balance", KivoTest::replyOf("application/json", c.reply));
        orderUntilModeDialog();
        modeDialog()->balanceButton()->click();
        service.clearRequests();
        modeDialog()->paymentButton()->click();
        ASSERT_TRUE(boxes.waitFor(c.title, c.text)) << boxes.describe();
        const auto paid = KivoTest::requestsTo(service, "/product/balance");
        ASSERT_EQ(paid.size(), 1);
        EXPECT_EQ(KivoTest::field(paid[0], "order_id"), "ORD-9");
        EXPECT_EQ(KivoTest::field(paid[0], "total"), "12.50");
        ASSERT_TRUE(KivoTest::waitUntil([this] {
            return !KivoTest::requestsTo(service, "/product/category").isEmpty();
        })) << "the current list is asked again: "
            << c.text;
        ASSERT_TRUE(KivoTest::waitUntil([] { return !WaitWidget::getInstance()->isVisible(); }));
    }
}
