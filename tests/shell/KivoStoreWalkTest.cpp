// The store walked with the mouse inside a real main window, against the service stand-in's store
// scenario on loopback: open the store page, log in, browse the catalogue, open a model's page
// with its pictures and reviews, add it to the cart and find it there.
#include "ShellTestSupport.h"

#include "CommentWidget.h"
#include "KivoLoginWin.h"
#include "KivoMainDisplayWidget.h"
#include "KivoServiceStandin.h"
#include "KivoStoreBuyCar.h"
#include "KivoStoreCarModel.h"
#include "KivoStoreUser.h"
#include "KivoTitleWidget.h"
#include "ModelDetailWidget.h"
#include "ModelView.h"
#include "ShowModelDetailUI.h"
#include "StoreWidget.h"
#include "TitleUI.h"
#include "WaitWidget.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using KivoTest::answerBox;
using KivoTest::BoxSeen;
using KivoTest::waitUntil;

namespace {

class StoreWalkTest : public testing::Test, public KivoTest::StoreAccountFixture
{
protected:
    void SetUp() override { openStore(); }
    void TearDown() override
    {
        WaitWidget::getInstance()->hide();
        closeStore();
    }

    StoreWidget* store() const { return window->getDisplayWidget()->storePage(); }
    ModelView* grid() const { return store()->modelView(); }
    ModelDetailWidget* detail() const { return store()->modelDetail(); }

    // The names on the tiles the grid shows, row by row.
    QStringList tileNames() const
    {
        QStringList names;
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 7; ++column)
                if (ShowModelDetailUI* tile = grid()->tileAt(row, column); tile && tile->isVisible())
                    names << tile->nameLabel()->text();
        return names;
    }

    // Clicks in the middle of a widget, as a person would.
    static void click(QWidget* widget)
    {
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
    }
};

} // namespace

TEST_F(StoreWalkTest, LogInBrowseOpenAModelAndAddItToTheCart)
{
    // The store page: its first showing lists the catalogue.
    click(window->getTitleWidget()->pageButton(0));
    ASSERT_TRUE(waitUntil([this] { return store()->isVisible() && tileNames().size() == 6; }))
        << tileNames().join(", ").toStdString();
    EXPECT_EQ(tileNames(), QStringList({"Vase", "Gear", "Owl", "Rook", "Bracket", "Lamp shade"}));
    EXPECT_TRUE(waitUntil([this] {
        return grid()->tileAt(0, 1)->imageLabel()->pixmap(Qt::ReturnByValue).size() == QSize(300, 225);
    })) << "the tile's picture arrives, scaled into the tile";

    // Log in through the title bar's login window.
    click(window->getTitleWidget()->loginButton());
    KivoLoginWin* login = window->loginWindow();
    ASSERT_TRUE(login->isVisible());
    ASSERT_TRUE(signIn(login));
    ASSERT_TRUE(waitUntil([] { return KivoStore::User::getInstance()->customer_id() == 7; }))
        << login->m_pLabelMessage->text().toStdString();
    EXPECT_FALSE(login->isVisible());
    EXPECT_TRUE(window->getTitleWidget()->loginButton()->isHidden());

    // Browse: searches narrow the grid.
    const auto search = [this](const char* text) {
        store()->titleUi()->searchEdit()->clear();
        QTest::keyClicks(store()->titleUi()->searchEdit(), QString::fromLatin1(text));
        click(store()->titleUi()->searchButton());
    };
    search("o");
    ASSERT_TRUE(waitUntil([this] {
        return tileNames() == QStringList({"Owl", "Rook"});
    })) << tileNames().join(", ").toStdString();
    search("e");
    ASSERT_TRUE(waitUntil([this] {
        return tileNames() == QStringList({"Vase", "Gear", "Bracket", "Lamp shade"});
    })) << tileNames().join(", ").toStdString();

    // A model's own page: price, print information, its three pictures and reviews.
    click(grid()->tileAt(0, 1)->imageLabel());
    ASSERT_TRUE(waitUntil([this] { return detail()->isVisible(); }));
    EXPECT_FALSE(grid()->isVisible());
    EXPECT_EQ(detail()->priceLabel()->text(), "$2.5");
    EXPECT_EQ(detail()->valueLabel("m_pLabelPrinterTimeValue")->text(), "01:02:05");
    ASSERT_EQ(detail()->thumbnails().size(), 3);
    EXPECT_TRUE(waitUntil([this] {
        for (QLabel* thumbnail : detail()->thumbnails())
            if (thumbnail->pixmap(Qt::ReturnByValue).size() != QSize(240, 180))
                return false;
        return true;
    })) << "the pictures arrive";
    EXPECT_TRUE(waitUntil([this] {
        int shown = 0;
        for (CommentWidget* entry : detail()->commentWidgets())
            shown += entry->isVisible() ? 1 : 0;
        return shown == 3;
    })) << "three reviews";

    // Add to cart: the service confirms, the cart holds the model.
    BoxSeen confirmed;
    answerBox(confirmed, "m_pMessageboxBtnYes");
    click(detail()->addCarButton());
    ASSERT_TRUE(waitUntil([&] { return confirmed.shown; }));
    EXPECT_EQ(confirmed.text, "Add to cart successfully.");
    const auto added = [this] {
        QVector<KivoServiceStandin::Request> found;
        for (const KivoServiceStandin::Request& request : service.requests())
            if (request.path == "/cart/add")
                found << request;
        return found;
    }();
    ASSERT_EQ(added.size(), 1);
    EXPECT_TRUE(added.first().headers.value("authorization").startsWith("Bearer ")) << "the session's credential";
    KivoStore::BuyCar* cart = KivoStore::User::getInstance()->pUserCar();
    ASSERT_NE(cart, nullptr);
    ASSERT_EQ(cart->getV_CarModelList().size(), 1);
    EXPECT_EQ(cart->getV_CarModelList().first()->name(), "Gear");

    // The cart button shows it as the one line of the cart.
    click(store()->titleUi()->cartButton());
    ASSERT_TRUE(waitUntil([this] { return grid()->isVisible() && grid()->getModelType() == eShowShopCarModel; }));
    ASSERT_TRUE(waitUntil([this] { return tileNames() == QStringList({"Gear"}); }))
        << tileNames().join(", ").toStdString();
    EXPECT_TRUE(grid()->tileAt(0, 0)->deleteButton()->isVisible());
    EXPECT_TRUE(waitUntil([] { return !WaitWidget::getInstance()->isVisible(); })) << "the busy overlay goes";
}
