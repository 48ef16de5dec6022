// One model tile: its price text, its pictures (only the newest shows), its buttons per list
// mode, the login prompt before a wishlist change, and the dispatcher's reports.
#include "KivoLoginWin.h"
#include "KivoMemoryCredentialStore.h"
#include "KivoModalAnswerer.h"
#include "KivoNumberFieldChecks.h"
#include "KivoScopedPrompts.h"
#include "KivoStoreCarModel.h"
#include "KivoStoreKivoModel.h"
#include "KivoStoreModelController.h"
#include "ModelView.h"
#include "ShowModelDetailUI.h"
#include "StoreTestSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using KivoStore::HttpOper;
using KivoStore::KivoModel;
using KivoStore::ModelController;

namespace {

class TileTest : public KivoTest::StoreServiceFixture
{
protected:
    void SetUp() override
    {
        StoreServiceFixture::SetUp();
        host.resize(800, 600);
        view = new ModelView(&host);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        // Showing the grid asks for page 1; let that request arrive before the test starts.
        ASSERT_TRUE(KivoTest::waitForRequests(service, 1));
        // waitForRequests counts everything in the log, so with the listing left in it a test's
        // own wait for one request would return at once.
        service.clearRequests();
        // Showing rebuilt the grid: take the tile from the new one.
        tile = view->tileAt(0, 0);
        ASSERT_NE(tile, nullptr);
    }

    KivoModel record(int id, const QString& picture, float price = 1.0f) const
    {
        return KivoModel(id, QString("Model %1").arg(id), QString("sku-%1").arg(id), picture, price, 0, 0, 0, 0,
                         QString(), 1);
    }

    QWidget host;
    ModelView* view = nullptr;
    ShowModelDetailUI* tile = nullptr;
};

// A listener that counts its calls and can run a hook in the middle of a notification. It does not
// register itself, and the controller is process-wide, so a test must unregister it before it goes
// out of scope.
class CountingTile : public ModelController::ModelControllerDelegate
{
public:
    void parseDataResult(HttpOper::OperType, bool success) override
    {
        ++calls;
        lastSuccess = success;
        if (onCall)
            onCall();
    }
    int calls = 0;
    bool lastSuccess = true;
    std::function<void()> onCall;
};

} // namespace

// Zero is the word Free. Other prices drop trailing zeros, and a whole part of more than six
// digits turns to exponent form: 1234567 is rounded to 1.23457e+06.
TEST(TilePriceTest, PriceTextInSixSignificantDigits)
{
    const struct
    {
        float price;
        const char* text;
    } cases[] = {{0.0f, "Free"}, {0.5f, "$0.5"},         {19.99f, "$19.99"},
                 {10.0f, "$10"}, {1000000.0f, "$1e+06"}, {1234567.0f, "$1.23457e+06"}};
    for (const auto& c : cases)
        EXPECT_EQ(ShowModelDetailUI::priceText(c.price), c.text) << c.price;
}

// In Spanish the price is written with the decimal comma, in the same six significant digits.
TEST(TilePriceTest, SpanishPriceUsesTheDecimalComma)
{
    KivoTest::ScopedLocale language(QStringLiteral("es_ES"));
    KivoTest::ScopedNumberLocale numbers(QStringLiteral("es_ES"));
    ASSERT_TRUE(language.ok());
    // Only the decimal mark changes: 1234.5 gives 1234,5 with no thousands separator, and the
    // exponent form takes the comma too.
    const struct
    {
        float price;
        const char* text;
    } cases[] = {
        {2.5f, "$2,5"}, {19.99f, "$19,99"}, {10.0f, "$10"}, {1234.5f, "$1234,5"}, {1234567.0f, "$1,23457e+06"}};
    for (const auto& c : cases)
        EXPECT_EQ(ShowModelDetailUI::priceText(c.price).toStdString(), c.text) << c.price;
}

TEST_F(TileTest, OnlyTheNewestPictureIsShown)
{
    // The two pictures differ in shape and colour, and the red one is held back 300 ms so that the
    // tile is refilled while it is still on its way.
    KivoServiceStandin::Reply late;
    late.contentType = "image/png";
    late.body = KivoTest::pngOf(Qt::red, {30, 30});
    late.delayMs = 300;
    service.setReply("GET", "/first.png", late);
    KivoServiceStandin::Reply quick;
    quick.contentType = "image/png";
    quick.body = KivoTest::pngOf(Qt::blue, {60, 40});
    service.setReply("GET", "/second.png", quick);

    KivoModel first = record(1, service.baseUrl() + "/first.png");
    KivoModel second = record(2, service.baseUrl() + "/second.png");
    tile->displayModel(&first);
    // A QPointer turns null when its object is destroyed. The test runs no event loop between the
    // refill and the check below, so the older request has to be gone by the time displayModel
    // returns.
    const QPointer<KivoStore::PictureRequest> older = tile->pictureRequest();
    ASSERT_FALSE(older.isNull());
    tile->displayModel(&second);
    EXPECT_TRUE(older.isNull()) << "refilling the tile cancels the older picture";
    QSignalSpy finished(tile->pictureRequest(), &KivoStore::PictureRequest::finished);
    ASSERT_TRUE(finished.wait(3000)) << "the second picture answered";
    const QImage shown = tile->imageLabel()->pixmap(Qt::ReturnByValue).toImage();
    // 60 by 40 grown five times is 300 by 200; the square 30 by 30 picture could not give this
    // shape.
    EXPECT_EQ(shown.width(), 300) << "scaled to the label, keeping the aspect ratio";
    EXPECT_EQ(shown.height(), 200);
    EXPECT_EQ(shown.pixelColor(150, 100), QColor(Qt::blue)) << "the late first picture is discarded";
    EXPECT_EQ(tile->nameLabel()->text(), "Model 2");
    EXPECT_EQ(tile->nameLabel()->textFormat(), Qt::PlainText);
}

TEST_F(TileTest, ButtonsPerListMode)
{
    const struct
    {
        ShowModelType mode;
        bool favorite;
        bool tick;
    } cases[] = {{eShowShopCarModel, false, true},
                 {eShowRecommendModel, true, false},
                 {eShowFavoriteModel, true, false},
                 {eShowBuyedModel, true, false}};
    for (const auto& c : cases) {
        tile->SetshowModelType(c.mode);
        // isVisibleTo(tile) asks about the button relative to its tile, so the answer holds even
        // while the tile itself is hidden.
        EXPECT_EQ(tile->favoriteButton()->isVisibleTo(tile), c.favorite) << c.mode;
        EXPECT_EQ(tile->addCarButton()->isVisibleTo(tile), c.favorite) << c.mode;
        EXPECT_EQ(tile->buyCheckBox()->isVisibleTo(tile), c.tick) << c.mode;
    }
    // The loop ended in eShowBuyedModel, so cart mode is set again. sendEvent then delivers the
    // Enter before it returns, without a real pointer.
    tile->SetshowModelType(eShowShopCarModel);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(tile, &enter);
    EXPECT_FALSE(tile->favoriteButton()->isVisibleTo(tile)) << "the pointer entering a cart tile shows no wishlist";

    KivoStore::CarModel line(3, "C", "sku-c", QString(), 2.0f, 103, 3, 1, false);
    tile->displayModel(&line);
    EXPECT_TRUE(tile->deleteButton()->isVisibleTo(tile));
    // The same tile now goes from a cart line to a plain model, so the delete button has to be
    // hidden again, not just left in its initial state.
    KivoModel plain = record(4, QString());
    tile->SetshowModelType(eShowRecommendModel);
    tile->displayModel(&plain);
    EXPECT_FALSE(tile->deleteButton()->isVisibleTo(tile));
}

TEST_F(TileTest, LoggedOutWishlistClickRunsTheLoginAndClosingItChangesNothing)
{
    // Declared before the dialog and the scoped prompts, so it is destroyed after them; the
    // prompts, destroyed first, let go of the dialog while it still exists.
    KivoMemoryCredentialStore credentials;
    KivoCredentialStore::setInstance(&credentials);
    KivoLoginWin dialog;
    KivoTest::ScopedLoginDialog login(&dialog);
    KivoModel plain = record(5, QString());
    tile->SetshowModelType(eShowRecommendModel);
    tile->displayModel(&plain);
    tile->show();
    service.clearRequests();

    bool prompted = false;
    // Has to be waiting before the click: the click does not return while the login dialog runs,
    // and the reject is what ends it.
    new KivoTest::ModalAnswerer([&](QWidget* modal) {
        prompted = modal == &dialog;
        dialog.reject();
    });
    QTest::mouseClick(tile->favoriteButton(), Qt::LeftButton);
    EXPECT_TRUE(prompted);
    EXPECT_FALSE(tile->favoriteButton()->isChecked()) << "the button is set back";
    // A marker request: once it arrived, anything the click had sent would have arrived before.
    KivoStore::HttpOper::getInstance()->requireShopCarList("marker");
    ASSERT_TRUE(KivoTest::waitForRequests(service, 1));
    ASSERT_EQ(service.requests().size(), 1);
    EXPECT_EQ(service.requests()[0].path, "/cart/index") << "the wishlist click sent nothing";
    KivoCredentialStore::setInstance(nullptr);
}

// The tile asks for the login through the process-wide prompts, the one way every page asks.
TEST_F(TileTest, LoggedOutWishlistClickAsksThePromptsForTheLogin)
{
    KivoTest::ScopedPrompts prompts;
    KivoTest::ModalWatch watch;
    KivoModel plain = record(5, QString());
    tile->SetshowModelType(eShowRecommendModel);
    tile->displayModel(&plain);
    tile->show();
    service.clearRequests();
    QTest::mouseClick(tile->favoriteButton(), Qt::LeftButton);
    EXPECT_EQ(prompts->logins, 1);
    // The scoped prompts only count the login, so a window seen here would have been opened past
    // them.
    EXPECT_TRUE(watch.seen.isEmpty()) << watch.seen.join(", ").toStdString();
    EXPECT_FALSE(tile->favoriteButton()->isChecked()) << "no login: the button is set back";
}

TEST_F(TileTest, WishlistAndCartRequestsWhenLoggedIn)
{
    logIn();
    KivoModel plain = record(5, QString());
    tile->SetshowModelType(eShowFavoriteModel);
    tile->displayModel(&plain);
    tile->show();
    service.clearRequests();
    // The slot is called directly with false, the state of a button just unticked, which here
    // means removal.
    tile->on_m_pBtnFavorite_clicked(false);
    EXPECT_FALSE(tile->isVisibleTo(view)) << "removed from the wishlist list at once, before the reply";
    ASSERT_TRUE(KivoTest::waitForRequests(service, 1));
    const auto removed = KivoTest::requestsTo(service, "/wishlist/delete");
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(KivoTest::field(removed[0], "entity_id"), "5");
    EXPECT_EQ(KivoTest::field(removed[0], "customer_id"), "42");
}

TEST(ModelControllerTest, TilesHearOutcomesOverASnapshotThatSkipsUnregisteredOnes)
{
    ModelController* controller = ModelController::getInstance();
    EXPECT_EQ(ModelController::getInstance(), controller);
    CountingTile first, second, third;
    controller->registerDelegate(&first);
    controller->registerDelegate(&second);
    controller->registerDelegate(&second);
    controller->registerDelegate(&third);
    // The first tile removes the second one mid-notification (as a grid rebuild would).
    first.onCall = [&] {
        // Each call removes one entry, so two are needed for a tile registered twice.
        controller->unRegisterDelegate(&second);
        controller->unRegisterDelegate(&second);
    };
    QSignalSpy errors(controller, &ModelController::sig_error);
    controller->parseError(HttpOper::eRequireDeleModelFromShopCar);
    EXPECT_EQ(errors.count(), 1) << "sig_error even with an empty message";
    EXPECT_EQ(first.calls, 1);
    // Both entries of second were in the list when the notification began, so zero calls means
    // registration is checked again as the controller goes along.
    EXPECT_EQ(second.calls, 0) << "an unregistered tile is not called";
    EXPECT_EQ(third.calls, 1) << "the others are still notified";
    EXPECT_FALSE(third.lastSuccess);
    // Otherwise the next notification would unregister second again and spoil the counts below.
    first.onCall = nullptr;

    controller->registerDelegate(&second);
    controller->registerDelegate(&second);
    controller->notify(HttpOper::eRequireShopCarList, true);
    // second enters this part with 0 calls; two entries bring 2, and once one is removed the next
    // notification brings 3.
    EXPECT_EQ(second.calls, 2) << "registered twice, notified twice";
    controller->unRegisterDelegate(&second);
    controller->notify(HttpOper::eRequireShopCarList, true);
    EXPECT_EQ(second.calls, 3) << "unregistering once removes one entry";
    // Each tile has one entry left here, so one call apiece clears them before the locals are
    // destroyed.
    for (auto* tile : {&first, &second, &third})
        controller->unRegisterDelegate(tile);
    EXPECT_FALSE(WaitWidget::getInstance()->isVisible());
}
