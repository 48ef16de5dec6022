// The store title bar against the service stand-in: the requests its filters and buttons send
// (bodies recorded) and the controls it shows per page kind.
#include "KivoModalAnswerer.h"
#include "KivoNumberEntryGestures.h"
#include "KivoStoreHttpOper.h"
#include "StoreTestSupport.h"
#include "TitleUI.h"
#include "WaitWidget.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

using KivoStore::HttpOper;
using KivoTest::field;
using KivoTest::requestsTo;

namespace {

class TitleUITest : public KivoTest::StoreServiceFixture
{
protected:
    void SetUp() override
    {
        StoreServiceFixture::SetUp();
        host.resize(1000, 100);
        bar = new TitleUI(&host);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        service.clearRequests();
    }

    // Sends a marker request and waits until it and `expected` other requests have arrived
    // (requests may overtake each other over parallel connections). Returns the others.
    QVector<KivoServiceStandin::Request> sentBefore(int expected)
    {
        HttpOper::getInstance()->requireClearShopCar("marker");
        ++markers;
        const auto arrived = [&] {
            // Compared with the markers sent since the last clearing, not with one: on a second
            // call without a flush the old marker is still recorded, and the count of 2 keeps the
            // wait going until the new one is in.
            const int markersIn = requestsTo(service, "/cart/clear").size();
            return markersIn >= markers && service.requests().size() - markersIn >= expected;
        };
        // Waits for one more arrival per round, since the next request may be the marker or
        // another one. A failed wait ends the loop, and the check below then reports it while the
        // requests that did come are still returned.
        while (!arrived() && KivoTest::waitForRequests(service, service.requests().size() + 1)) {
        }
        EXPECT_TRUE(arrived()) << "expected " << expected << " requests besides the marker";
        QVector<KivoServiceStandin::Request> sent;
        for (const auto& request : service.requests())
            if (request.path != "/cart/clear")
                sent.append(request);
        return sent;
    }

    // Lets the requests sent so far arrive, then forgets them.
    void flush(int expected)
    {
        // `expected` is the least number waited for. Giving too few would let a late request turn
        // up in the next step's result.
        sentBefore(expected);
        service.clearRequests();
        markers = 0;
    }

    int markers = 0; // markers sent since the requests were last cleared

    QWidget host;
    TitleUI* bar = nullptr;
};

} // namespace

TEST_F(TitleUITest, AllWhileSortedByPriceSendsTwoNewestRequests)
{
    bar->sortCombo()->setCurrentText("Price");
    EXPECT_TRUE(bar->fromBox()->isVisibleTo(bar));
    bar->categoryCombo()->setCurrentText("ART");
    // Setting the combo's text from code does not emit textActivated, which Qt keeps for a user's
    // choice, so the test emits it. With the change of sort order this makes the two requests
    // flushed next.
    emit bar->categoryCombo()->textActivated("ART");
    flush(2);
    emit bar->categoryCombo()->textActivated("ALL");
    const auto sent = sentBefore(2);
    ASSERT_EQ(sent.size(), 2);
    // Both requests must carry the same fields, so the order in which they arrive does not matter.
    for (const auto& request : sent) {
        EXPECT_EQ(request.path, "/product/category");
        EXPECT_EQ(field(request, "condition"), HttpOper::getInstance()->condition());
        EXPECT_EQ(field(request, "category_id"), "") << "ALL sends no category";
        EXPECT_EQ(field(request, "start"), "0");
        EXPECT_EQ(field(request, "num"), "21");
    }
    EXPECT_EQ(bar->sortCombo()->currentText(), "Newest");
    EXPECT_FALSE(bar->fromBox()->isVisibleTo(bar));
    EXPECT_FALSE(bar->toBox()->isVisibleTo(bar));

    // Choosing the current category again sends again.
    flush(0);
    emit bar->categoryCombo()->textActivated("HOUSEHOLD");
    emit bar->categoryCombo()->textActivated("HOUSEHOLD");
    const auto again = sentBefore(2);
    ASSERT_EQ(again.size(), 2);
    EXPECT_EQ(field(again[1], "category_id"), "22");
}

TEST_F(TitleUITest, PriceBoundsStayOrderedWithOneRequestPerChange)
{
    bar->sortCombo()->setCurrentText("Price");
    bar->toBox()->setValue(50);
    bar->fromBox()->setValue(20);
    // One request each for the sort order, the upper bound and the lower bound.
    flush(3);
    // The range is 20 to 50 here, so an upper bound of 10 pulls the lower one down to 10 as well.
    // Two boxes change, yet one request may go out, already holding both new values.
    bar->toBox()->setValue(10);
    const auto sent = sentBefore(1);
    ASSERT_EQ(sent.size(), 1) << "lowering the upper bound below the lower sends one request";
    EXPECT_EQ(bar->fromBox()->value(), 10);
    EXPECT_EQ(field(sent[0], "begin"), "10");
    EXPECT_EQ(field(sent[0], "end"), "10");
}

// A bound typed digit by digit is one entry and one request, sent when the entry ends, in three
// languages and whichever way the entry ends or steps; a text that is no price in range is
// refused whole, sends nothing and names the range.
TEST_F(TitleUITest, ATypedPriceBoundIsOneRequestWhenTheEntryEnds)
{
    using namespace KivoTest::Gesture;
    // `begin` is the bound expected after the entry. Each row starts from 100, so a single step
    // gives 101 and a refused text leaves 100.
    const struct
    {
        const char* name;
        Enter enter;
        int begin;
        bool refused = false;
    } rows[] = {
        {"typed, Return", typed("120", "Return"), 120},
        {"typed, Tab", typed("130", "Tab"), 130},
        {"arrow", arrow(), 101},
        {"wheel", wheel(), 101},
        {"step button", stepButton(), 101},
        {"paste", pasted("150"), 150},
        {"a decimal", typed("12.5", "Return"), 100, true},
        {"a refused key in the middle", typed("1x5", "Return"), 100, true},
        {"a grouped number", grouped(1234, 0), 100, true},
        {"beyond the highest price", typed("10000", "Return"), 100, true},
    };
    KivoTest::inEachTourLanguage([&](const QString&) {
        // The bar names its prices and their range in the language it is built in.
        delete bar;
        bar = new TitleUI(&host);
        bar->show();
        EXPECT_TRUE(KivoTest::unguardedNumberFields(bar).isEmpty())
            << KivoTest::unguardedNumberFields(bar).join(", ").toStdString();
        // Found by its key, because the shown text differs from language to language.
        bar->sortCombo()->setCurrentIndex(bar->sortCombo()->findData(QStringLiteral("Price")));
        ASSERT_TRUE(bar->fromBox()->isVisible());
        bar->toBox()->setValue(9999);
        // The change of sort order and the new upper bound send one request each.
        flush(2);
        QSpinBox* from = bar->fromBox();
        const QString rule = QCoreApplication::translate("TitleUI", "%1 to %2").arg(0).arg(9999);
        for (const auto& row : rows) {
            SCOPED_TRACE(row.name);
            // Skipped when the last row left 100 in place, as a refused one does: setting the same
            // value sends nothing, and flush(1) would wait in vain.
            if (from->value() != 100) {
                from->setValue(100);
                flush(1);
            }
            // The busy sign is a popup, which takes the wheel until the page that shows the
            // answer hides it; no such page is here.
            WaitWidget::getInstance()->setVisible(false);
            // Has to exist before the entry starts in order to notice the refusal.
            const KivoTest::RefusalWatch watch(from);
            row.enter(from, QLocale().decimalPoint());
            const auto sent = sentBefore(row.refused ? 0 : 1);
            EXPECT_EQ(from->value(), row.begin) << "the bound shown";
            if (row.refused) {
                EXPECT_TRUE(sent.isEmpty()) << "a refused bound sends nothing";
                EXPECT_TRUE(watch.said());
                EXPECT_TRUE(from->toolTip().contains(rule)) << from->toolTip().toStdString();
            } else {
                ASSERT_EQ(sent.size(), 1) << "one entry, one request";
                EXPECT_EQ(field(sent[0], "begin"), QString::number(row.begin));
                EXPECT_EQ(field(sent[0], "end"), "9999");
            }
            KivoTest::leave(from);
            // A plain clearing is enough in place of flush, as sentBefore has already waited for
            // this row's marker and request.
            service.clearRequests();
            markers = 0;
        }
    });
}

TEST_F(TitleUITest, SearchSendsTheTextAsTypedAndWarnsOnBlanks)
{
    QString warning;
    // Set up before the click, because a modal box holds up the slot until it is closed. If the
    // label is not found, `warning` stays empty and the comparison below fails.
    new KivoTest::ModalAnswerer([&](QWidget* box) {
        if (auto* text = box->findChild<QLabel*>("m_pMessageboxLabelText"))
            warning = text->text();
        static_cast<QDialog*>(box)->reject();
    });
    bar->searchEdit()->setText("   ");
    bar->on_m_pBtnSearch_clicked();
    EXPECT_EQ(warning, "Please input a valid value .");
    EXPECT_TRUE(sentBefore(0).isEmpty());

    // The first text shows that outer blanks are kept. The second would, if sent unescaped, split
    // into a model name "a" and a second printer_type of 2, so the test also expects printer_type
    // to be 1.
    for (const char* text : {" ring ", "a&printer_type=2"}) {
        flush(0);
        bar->searchEdit()->setText(text);
        bar->on_m_pBtnSearch_clicked();
        const auto sent = sentBefore(1);
        ASSERT_EQ(sent.size(), 1) << text;
        EXPECT_EQ(field(sent[0], "model_name"), text) << "one model name, exactly as typed";
        EXPECT_EQ(field(sent[0], "printer_type"), "1") << text;
    }

    // Return in the search field sends nothing.
    flush(0);
    bar->searchEdit()->setFocus();
    QTest::keyClick(bar, Qt::Key_Return);
    EXPECT_TRUE(sentBefore(0).isEmpty());
}

TEST_F(TitleUITest, WishlistAsksFromOneAndLogoutSendsTheSearch)
{
    logIn();
    bar->on_m_pBtn_title_Favorite_clicked();
    auto sent = sentBefore(1);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].path, "/wishlist/index");
    // The wishlist counts from 1, while the category list starts at 0.
    EXPECT_EQ(field(sent[0], "start"), "1");
    EXPECT_EQ(field(sent[0], "num"), "21");
    EXPECT_EQ(field(sent[0], "customer_id"), "42");

    flush(0);
    // Picks a printer type other than the 1 sent by default, so that the search after logging out
    // shows the filter was kept.
    emit bar->printerTypeCombo()->textActivated("MORVO 2");
    flush(1);
    KivoStore::User::getInstance()->Logout();
    sent = sentBefore(1);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].path, "/product/search");
    EXPECT_EQ(field(sent[0], "printer_type"), "2");
}

TEST_F(TitleUITest, UpdateUiShowsTheControlsOfThePageKind)
{
    const struct
    {
        HttpOper::OperType type;
        bool back;
        bool filters;
        bool cart;
        bool pay;
    } rows[] = {
        {HttpOper::eRequireDiffTypeModel, false, true, true, false},
        {HttpOper::eRequireModelDetail, true, false, false, false},
        {HttpOper::eRequireFavoriteList, true, false, false, false},
        {HttpOper::eRequireShopCarList, true, false, false, true},
        {HttpOper::eRequireSearchModel, false, true, true, false},
    };
    // The rows run on one bar, so each kind must also hide what the one before it showed.
    // isVisibleTo asks about the control relative to the bar, whether or not the bar itself is on
    // screen.
    for (const auto& row : rows) {
        bar->updateUI(row.type);
        EXPECT_EQ(bar->returnButton()->isVisibleTo(bar), row.back) << row.type;
        EXPECT_EQ(bar->returnIsVisible(), row.back) << row.type;
        EXPECT_EQ(bar->categoryCombo()->isVisibleTo(bar), row.filters) << row.type;
        EXPECT_EQ(bar->sortCombo()->isVisibleTo(bar), row.filters) << row.type;
        EXPECT_EQ(bar->searchEdit()->isVisibleTo(bar), row.filters) << row.type;
        EXPECT_EQ(bar->cartButton()->isVisibleTo(bar), row.cart) << row.type;
        EXPECT_EQ(bar->favoriteButton()->isVisibleTo(bar), row.cart) << row.type;
        EXPECT_EQ(bar->payButton()->isVisibleTo(bar), row.pay) << row.type;
    }
    // Starts from the cart page because it shows both the pay and the return button, so a change
    // made by the next call would be seen.
    bar->updateUI(HttpOper::eRequireShopCarList);
    bar->updateUI(HttpOper::eRequireCommentList);
    EXPECT_TRUE(bar->payButton()->isVisibleTo(bar)) << "a type outside the table changes nothing";
    EXPECT_TRUE(bar->returnButton()->isVisibleTo(bar));
}

// In Chinese the filters show translated names and still send what the English ones send.
TEST_F(TitleUITest, TranslatedFiltersSendTheirKeys)
{
    QTranslator chinese;
    ASSERT_TRUE(chinese.load(QStringLiteral(":/zh_CN")));
    // Installed just while the bar is built. The checks below expect the Chinese texts to stay
    // after the translator is removed.
    QCoreApplication::installTranslator(&chinese);
    QWidget otherHost;
    auto* translated = new TitleUI(&otherHost);
    QCoreApplication::removeTranslator(&chinese);
    otherHost.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&otherHost));
    flush(0);

    QComboBox* categories = translated->categoryCombo();
    QComboBox* sort = translated->sortCombo();
    EXPECT_EQ(categories->itemText(0), chinese.translate("TitleUI", "ALL"));
    // Guards against a translation equal to the English text, with which the check above would
    // prove nothing.
    EXPECT_NE(categories->itemText(0), QStringLiteral("ALL"));
    EXPECT_EQ(sort->itemText(0), chinese.translate("TitleUI", "Newest"));
    EXPECT_NE(sort->itemText(0), QStringLiteral("Newest"));

    const int price = sort->findData(QStringLiteral("Price"));
    ASSERT_GE(price, 0);
    sort->setCurrentIndex(price);
    EXPECT_TRUE(translated->fromBox()->isVisibleTo(translated)) << "the price range follows the key";
    flush(1);
    const int art = categories->findData(QStringLiteral("ART"));
    ASSERT_GE(art, 0);
    categories->setCurrentIndex(art);
    emit categories->textActivated(categories->itemText(art));
    const auto sent = sentBefore(1);
    // last() needs a non-empty list, so the test stops here if nothing came.
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_EQ(field(sent.last(), "category_id"), "17");
}
