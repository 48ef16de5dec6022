// The store grid page against the service stand-in: grid geometry, paging, the list display,
// ticked cart lines and the wishlist ids fetched after a login.
#include "KivoReadableCheck.h"
#include "KivoStandinReplies.h"
#include "KivoStoreBuyCar.h"
#include "KivoStoreCarModel.h"
#include "KivoStoreKivoModel.h"
#include "ModelView.h"
#include "PageWidget.h"
#include "ShowModelDetailUI.h"
#include "StoreTestSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using KivoStore::CarModel;
using KivoStore::KivoModel;
using KivoStore::User;
using KivoTest::field;
using KivoTest::requestsTo;

namespace {

// The grid's row count, column count and page size, like the ticked cart lines, are static members
// of ModelView and outlive the view of one test. So each test calls sizeChanged before it relies
// on the grid, and TearDown clears the ticked lines. The view belongs to host and goes with it
// after TearDown.
class ModelViewTest : public KivoTest::StoreServiceFixture
{
protected:
    void SetUp() override
    {
        StoreServiceFixture::SetUp();
        // Wide enough for four tiles a row.
        host.resize(1440, 830);
        view = new ModelView(&host);
        auto* layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        // Showing the grid asks for page 1; let that request arrive before the test starts.
        ASSERT_TRUE(KivoTest::waitForRequests(service, 1));
        // Without this the request sent on showing would be counted as the first one of the test.
        service.clearRequests();
    }
    void TearDown() override
    {
        // The waiting time is static too, so the 200 ms that one test sets would otherwise carry
        // over into the next.
        ModelView::setFavoriteWaitMs(0);
        ModelView::clearWillBuy();
        StoreServiceFixture::TearDown();
    }

    // n catalogue records with entity ids from first.
    static std::vector<std::unique_ptr<KivoModel>> records(int n, int first = 1)
    {
        // Ids run upwards from first: records(3, 5) gives 5, 6 and 7, with names and skus to
        // match. The vector owns the records, so it has to be kept while the view works with the
        // list made from it.
        std::vector<std::unique_ptr<KivoModel>> made;
        for (int i = 0; i < n; ++i)
            made.push_back(std::make_unique<KivoModel>(first + i, QString("Model %1").arg(first + i),
                                                       QString("sku-%1").arg(first + i), QString(), 1.0f, 0, 0, 0, 0,
                                                       QString(), 1));
        return made;
    }
    static QList<KivoModel*> listOf(const std::vector<std::unique_ptr<KivoModel>>& made)
    {
        QList<KivoModel*> list;
        for (const auto& record : made)
            list.append(record.get());
        return list;
    }
    int shownTiles() const
    {
        // isVisibleTo(view) asks whether a tile would show if the view did, so the count does not
        // depend on the window itself. Each tile adds 0 or 1.
        int shown = 0;
        for (int r = 0; r < ModelView::s_rowCount; ++r)
            for (int c = 0; c < ModelView::s_columnCount; ++c)
                shown += view->tileAt(r, c)->isVisibleTo(view);
        return shown;
    }

    // Problems of the grid's first row as shown: a tile past the visible width, a sideways
    // scroll bar, or room left for one more tile.
    QStringList rowProblems() const
    {
        QStringList problems;
        auto* area = view->findChild<QScrollArea*>(QStringLiteral("scrollArea"));
        // Lets pending layout work finish; otherwise the positions measured below could be those
        // from before the last change.
        QCoreApplication::processEvents();
        const int columns = ModelView::s_columnCount;
        if (area->horizontalScrollBar()->isVisible())
            problems << QStringLiteral("a horizontal scroll bar");
        for (int c = 0; c < columns; ++c) {
            ShowModelDetailUI* tile = view->tileAt(0, c);
            // The tile's rectangle in the coordinates of the visible area. QRect::right() is the
            // last pixel inside, left + width - 1, so in an area 1000 wide a right edge of 999
            // still fits and 1000 does not.
            const QRect shown(tile->mapTo(area->viewport(), QPoint()), tile->size());
            if (!tile->isVisibleTo(view))
                problems << QStringLiteral("tile %1 is hidden").arg(c);
            else if (shown.left() < 0 || shown.right() >= area->viewport()->width())
                problems << QStringLiteral("tile %1 spans %2..%3, the grid shows 0..%4")
                                .arg(c)
                                .arg(shown.left())
                                .arg(shown.right())
                                .arg(area->viewport()->width() - 1);
        }
        // The check in the other direction: free is the width between the last tile's right edge
        // and the visible edge. If another tile with its margins would fit there, the column count
        // is too small.
        const ShowModelDetailUI* last = view->tileAt(0, columns - 1);
        const int free = area->viewport()->width() - (last->mapTo(area->viewport(), QPoint()).x() + last->width());
        // One more tile, its spacing, the scroll bar's reserve and the right margins.
        if (free >= last->width() + area->verticalScrollBar()->sizeHint().width() + 24)
            problems << QStringLiteral("%1 px left free beside %2 tiles").arg(free).arg(columns);
        return problems;
    }

    QWidget host;
    ModelView* view = nullptr;
};

} // namespace

TEST_F(ModelViewTest, GridFollowsTheMainWindowSizeAndAsksPageOneAgain)
{
    // Rows come from the main window's height; a row holds the tiles that fit the page's width.
    const struct
    {
        // The size passed to sizeChanged and the rows expected from its height. 510 and 511 mark a
        // step: one pixel more brings the second row. Columns are not listed because they follow
        // from the page's own width; even at 171 px there must be one.
        QSize size;
        int rows;
    } cases[] = {
        {{1200, 830}, 2}, {{1020, 1020}, 3}, {{1020, 510}, 1}, {{1020, 511}, 2}, {{171, 1020}, 3}, {{1920, 1080}, 3},
    };
    for (const auto& c : cases) {
        const QString name = QString("%1x%2").arg(c.size.width()).arg(c.size.height());
        host.resize(c.size);
        // The page must have its new width before sizeChanged works out the columns from it.
        // Requests caused by the resize itself are cleared afterwards, so exactly one is expected
        // from the call.
        QCoreApplication::processEvents();
        service.clearRequests();
        view->sizeChanged(c.size);
        EXPECT_EQ(ModelView::s_rowCount, c.rows) << name.toStdString();
        EXPECT_GE(ModelView::s_columnCount, 1) << name.toStdString();
        EXPECT_EQ(ModelView::s_pageSize, c.rows * ModelView::s_columnCount) << name.toStdString();
        ASSERT_TRUE(KivoTest::waitForRequests(service, 1)) << name.toStdString();
        const auto sent = requestsTo(service, "/product/category");
        ASSERT_EQ(sent.size(), 1) << name.toStdString();
        // Whatever page was shown, a new grid starts over: start 0, as many records as the grid
        // now has tiles, and current page 1.
        EXPECT_EQ(field(sent[0], "start"), "0") << name.toStdString();
        EXPECT_EQ(field(sent[0], "num"), QString::number(ModelView::s_pageSize)) << name.toStdString();
        EXPECT_EQ(view->curPage(), 1);
        // The 171 px case is left out, since a window that narrow is only required to keep one
        // column, not to fit a tile.
        if (c.size.width() >= 400) {
            auto made = records(ModelView::s_pageSize);
            view->totalModel() = ModelView::s_pageSize;
            view->displayDiffModel(listOf(made));
            const QStringList problems = rowProblems();
            EXPECT_TRUE(problems.isEmpty()) << name.toStdString() << ": " << problems.join('\n').toStdString();
        }
    }

    // A resize while the grid is hidden changes nothing.
    host.resize(1440, 830);
    QCoreApplication::processEvents();
    // This sets two rows, and four columns from the page's 1440 px rather than from the 1200
    // passed in. The call after hide() would give three rows if it were obeyed.
    view->sizeChanged({1200, 830});
    view->hide();
    view->sizeChanged({1020, 1020});
    EXPECT_EQ(ModelView::s_rowCount, 2);
    EXPECT_EQ(ModelView::s_columnCount, 4);
}

// At 1920 px the tiles of a full page wrap into rows that fit, and their texts fit in every
// language.
TEST_F(ModelViewTest, At1920PxTilesWrapIntoRowsThatFitInThreeLanguages)
{
    const QString style = KivoTest::themeText();
    ASSERT_FALSE(style.isEmpty());
    for (const QString& locale : KivoTest::tourLocales()) {
        SCOPED_TRACE(locale.isEmpty() ? "en" : locale.toStdString());
        KivoTest::ScopedLocale language(locale);
        ASSERT_TRUE(language.ok());
        // The theme is applied before sizeChanged, so that the columns are worked out with the
        // tiles as the theme draws them.
        qApp->setStyleSheet(style);
        host.resize(1920, 1000);
        QCoreApplication::processEvents();
        view->sizeChanged({1920, 1080});
        ASSERT_TRUE(KivoTest::waitForRequests(service, 1));
        service.clearRequests();
        auto made = records(ModelView::s_pageSize);
        // A total above one page while only one page of records is handed over, as when browsing a
        // longer catalogue.
        view->totalModel() = 40;
        view->displayDiffModel(listOf(made));
        EXPECT_EQ(shownTiles(), ModelView::s_pageSize);
        EXPECT_GE(ModelView::s_rowCount, 2) << "the page wraps into rows";
        const QStringList problems = rowProblems();
        EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
        EXPECT_TRUE(host.grab().save(KivoTest::screenshotFolder()
                                     + QStringLiteral("/store_grid_1920%1.png")
                                           .arg(locale.isEmpty() ? QString() : QStringLiteral("_") + locale)));
        const QStringList cut = KivoTest::cutOrOverlappingTexts(view);
        EXPECT_TRUE(cut.isEmpty()) << cut.join('\n').toStdString();
        // The style sheet belongs to the whole application and would otherwise stay in force for
        // the tests that follow.
        qApp->setStyleSheet(QString());
    }
}

TEST_F(ModelViewTest, PagingFromTotalsAndThePagerSignals)
{
    view->sizeChanged({1200, 830}); // page size 8
    ASSERT_TRUE(KivoTest::waitForRequests(service, 1));
    // Set after sizeChanged, which would otherwise put back its own value of 8.
    ModelView::s_pageSize = 21; // the totals below are for pages of 21
    // A started page counts in full: 21 records fill one page and 22 need a second. With no
    // records the pager shows 0 pages, yet the current page stays 1.
    const struct
    {
        int total;
        const char* pages;
    } totals[] = {{0, "0"}, {21, "1"}, {22, "2"}};
    for (const auto& t : totals) {
        view->totalModel() = t.total;
        view->displayDiffModel({});
        EXPECT_EQ(view->pageWidget()->totalLabel()->text(), t.pages) << t.total;
        EXPECT_EQ(view->curPage(), 1) << t.total;
    }

    // Previous from page 3: start 42 and a stale start 0 both ask start 21.
    for (const int start : {42, 0}) {
        service.clearRequests();
        view->setStartNum(start);
        // Going back from page 3 leads to page 2, whose first record is (2 - 1) * 21 = 21.
        // Subtracting a page from the stored start would give the same for 42 but -21 for 0, so
        // the start has to come from the page number.
        view->lastModelPage_clicked(3, 5);
        ASSERT_TRUE(KivoTest::waitForRequests(service, 1));
        EXPECT_EQ(field(requestsTo(service, "/product/category").value(0), "start"), "21") << "from start " << start;
        EXPECT_EQ(view->curPage(), 2);
    }
    service.clearRequests();
    // Next from page 2 asks for page 3, start 2 * 21 = 42; typing 4 asks for start 3 * 21 = 63.
    // The later call decides the current page.
    view->nextModelPage_clicked(2, 5);
    view->editSetPage_returnPressed(4, 5);
    ASSERT_TRUE(KivoTest::waitForRequests(service, 2));
    const auto sent = requestsTo(service, "/product/category");
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(field(sent[0], "start"), "42");
    EXPECT_EQ(field(sent[1], "start"), "63");
    EXPECT_EQ(view->curPage(), 4);
}

TEST_F(ModelViewTest, ListsFillTilesRowMajorAndTheCartIsSlicedFromTheStart)
{
    view->sizeChanged({1200, 830}); // 2 x 4
    auto made = records(3);
    view->totalModel() = 3;
    view->displayDiffModel(listOf(made));
    EXPECT_EQ(view->getModelType(), eShowDiffTypeModel);
    EXPECT_EQ(shownTiles(), 3);
    // Records fill a row from left to right before the next row begins, so the third one is in
    // column 2 of row 0 and the fourth tile stays hidden.
    EXPECT_EQ(view->tileAt(0, 2)->getPModel()->entity_id(), 3);
    EXPECT_FALSE(view->tileAt(0, 3)->isVisibleTo(view));

    // Twelve records for eight tiles: the surplus is left out and must not lead past the grid.
    auto many = records(12);
    view->displayDiffModel(listOf(many));
    EXPECT_EQ(shownTiles(), 8) << "no more records than tiles";

    // The session holds the cart's lines of the page shown: page 2 of size 8 shows lines 9 to 16
    // from the first tile.
    std::vector<std::unique_ptr<CarModel>> lines;
    QList<CarModel*> cart;
    for (int i = 9; i <= 16; ++i) {
        lines.push_back(std::make_unique<CarModel>(i, QString("Line %1").arg(i), QString("sku-%1").arg(i), QString(),
                                                   1.0f, 100 + i, i, 1, false));
        cart.append(lines.back().get());
    }
    view->totalModel() = 20;
    view->setStartNum(8);
    view->displayShopCarModel(cart);
    EXPECT_EQ(view->getModelType(), eShowShopCarModel);
    EXPECT_EQ(shownTiles(), 8);
    EXPECT_EQ(view->tileAt(0, 0)->getPModel()->entity_id(), 9);
    EXPECT_EQ(view->tileAt(1, 3)->getPModel()->entity_id(), 16);
    // Cart tiles offer the tick box in place of the favourite button.
    EXPECT_TRUE(view->tileAt(0, 0)->buyCheckBox()->isVisibleTo(view->tileAt(0, 0)));
    EXPECT_FALSE(view->tileAt(0, 0)->favoriteButton()->isVisibleTo(view->tileAt(0, 0)));

    // After a reply that cannot be read no tile of the earlier list may remain, and the pager
    // falls back to one page.
    view->parseDataError();
    EXPECT_EQ(shownTiles(), 0);
    EXPECT_EQ(view->pageWidget()->totalLabel()->text(), "1");
}

TEST_F(ModelViewTest, WishlistIdsAfterLoginMarkTilesUpToTheFirstEmptyOne)
{
    view->sizeChanged({1200, 830});
    auto made = records(3, 5); // ids 5, 6, 7
    view->displayDiffModel(listOf(made));
    // Id 6 comes twice and must be kept once. Id 9 is on no tile of this page but still belongs to
    // the list.
    service.setReply("POST", "/wishlist/index",
                     KivoTest::replyOf("application/json",
                                       R"({"code":1,"data":[{"entity_id":6},{"entity_id":6},{"entity_id":9}]})"));
    logIn();
    service.clearRequests();
    // The ids are checked on the very next line, so this call returns only when the reply has been
    // dealt with or the waiting time is over.
    view->slot_requireFavoriteList(true);
    EXPECT_EQ(view->favoriteIds(), (QVector<int>{6, 9})) << "duplicates once";
    EXPECT_TRUE(view->tileAt(0, 1)->favoriteButton()->isChecked());
    EXPECT_FALSE(view->tileAt(0, 0)->favoriteButton()->isChecked());
    const auto asked = requestsTo(service, "/wishlist/index");
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(field(asked[0], "num"), "40");
    EXPECT_EQ(field(asked[0], "customer_id"), "42");
    EXPECT_EQ(field(asked[0], "token"), "tok-42");

    // A record after an empty tile is not marked.
    view->hideModelWidget();
    // The ids are kept apart from the tiles: removing one works with every tile hidden, and adding
    // one twice leaves a single entry.
    view->delFavoritModel(6);
    EXPECT_EQ(view->favoriteIds(), (QVector<int>{9}));
    view->addFavoritModelID(9);
    view->addFavoritModelID(9);
    EXPECT_EQ(view->favoriteIds(), (QVector<int>{9}));

    // A failed login sends nothing and keeps the ids; a silent service empties them.
    service.clearRequests();
    view->slot_requireFavoriteList(false);
    EXPECT_TRUE(requestsTo(service, "/wishlist/index").isEmpty());
    EXPECT_EQ(view->favoriteIds(), (QVector<int>{9}));
    KivoServiceStandin::Reply silent;
    silent.neverAnswer = true;
    service.setReply("POST", "/wishlist/index", silent);
    // Has to be set before the call, which blocks for up to this time when no answer comes.
    ModelView::setFavoriteWaitMs(200);
    view->slot_requireFavoriteList(true);
    EXPECT_TRUE(view->favoriteIds().isEmpty());
}

// The wishlist reply's code is read as every other service reply's: only a number counts.
TEST_F(ModelViewTest, WishlistReplyCodeOnlyAsANumber)
{
    view->sizeChanged({1200, 830});
    auto made = records(3, 5);
    view->displayDiffModel(listOf(made));
    logIn();
    const struct
    {
        // The text is pasted into the reply as raw JSON, so 1 and "1" differ in type. Of the nine
        // rows only the number 1 is accepted; 1.5 is a number too, but not that code.
        const char* code; // nullptr leaves the member out
        bool read;
    } rows[] = {{"1", true},     {R"("1")", false}, {"0", false},   {R"("0")", false}, {nullptr, false},
                {"true", false}, {"null", false},   {"1.5", false}, {R"("x")", false}};
    for (const auto& row : rows) {
        // The comma belongs to the member, so leaving the code out still gives valid JSON:
        // {"code":1,"data":[...]} becomes {"data":[...]}.
        const QByteArray code = row.code ? QByteArray(R"("code":)") + row.code + "," : QByteArray();
        service.setReply("POST", "/wishlist/index",
                         KivoTest::replyOf("application/json", "{" + code + R"("data":[{"entity_id":6}]})"));
        view->slot_requireFavoriteList(true);
        // The first row fills the list with 6, so the second also shows that a refused reply
        // empties what an earlier one left.
        EXPECT_EQ(view->favoriteIds(), row.read ? QVector<int>{6} : QVector<int>{})
            << "code " << (row.code ? row.code : "missing");
    }
}

// The wishlist marks cost one look at each tile shown, whatever the wishlist's length: a mark
// sought among the tiles for every entry made 60,000 entries cost 60,000 passes over the page.
TEST_F(ModelViewTest, WishlistMarksLookAtEachShownTileOnce)
{
    view->sizeChanged({1200, 830});
    auto made = records(3, 5);
    view->displayDiffModel(listOf(made));
    logIn();
    // The list grows from 1 to 60000 entries while the page keeps three tiles. The count must be 3
    // after every pass, not 3, 6 and 9, so it covers the latest reply alone.
    for (const int entries : {1, 6000, 60000}) {
        service.setReply(
            "POST", "/wishlist/index",
            KivoTest::replyOf("application/json", KivoStandinReplies::listing(R"({"entity_id":%1})", entries)));
        view->slot_requireFavoriteList(true);
        EXPECT_EQ(view->favoriteIds().size(), entries);
        EXPECT_EQ(view->wishlistTileChecks(), 3) << entries << " entries, three tiles shown";
    }
    // The ids run from 1 to the number of entries; both ends are found and the next number is not.
    EXPECT_TRUE(view->isFavorite(60000) && view->isFavorite(1) && !view->isFavorite(60001));
    EXPECT_TRUE(view->tileAt(0, 0)->favoriteButton()->isChecked()) << "id 5 is marked";
    EXPECT_TRUE(view->tileAt(0, 2)->favoriteButton()->isChecked()) << "id 7 is marked";
}

TEST_F(ModelViewTest, TickedCartLinesFollowTheTilesAndANewCartEmptiesThem)
{
    view->sizeChanged({1200, 830});
    logIn();
    auto* cart = new KivoStore::BuyCar(7);
    User::getInstance()->setPUserCar(cart);
    User::getInstance()->addModelToCar(new CarModel(1, "A", "sku-a", QString(), 2.0f, 101, 1, 1, false));
    User::getInstance()->addModelToCar(new CarModel(2, "B", "sku-b", QString(), 3.0f, 102, 2, 1, false));
    User::getInstance()->addModelToCar(new CarModel(1, "A", "sku-a", QString(), 2.0f, 103, 1, 1, false));
    const QList<CarModel*> lines = cart->getV_CarModelList();
    view->setStartNum(0);
    view->displayShopCarModel(lines);
    EXPECT_TRUE(ModelView::v_willBuyModel.isEmpty());

    int ticks = 0;
    QObject::connect(view->tileAt(0, 0), &ShowModelDetailUI::sig_appendBuyItem, view, [&] { ++ticks; });
    // Ticking one tile takes in every line with its sku: two signals, two entries in cart order,
    // and the flag set on both lines. Unticking has to undo all of that, also for the line whose
    // tile was not touched.
    view->tileAt(0, 0)->setSelected(true);
    EXPECT_EQ(ticks, 2) << "a sku on two lines ticks both";
    EXPECT_EQ(ModelView::v_willBuyModel, (QVector<CarModel*>{lines[0], lines[2]}));
    EXPECT_TRUE(lines[0]->getB_isBuy());
    EXPECT_TRUE(lines[2]->getB_isBuy());
    view->tileAt(0, 0)->setSelected(false);
    EXPECT_TRUE(ModelView::v_willBuyModel.isEmpty());
    EXPECT_FALSE(lines[2]->getB_isBuy());

    // A login's new cart frees the old lines: nothing ticked may point at them.
    view->tileAt(0, 1)->setSelected(true);
    ASSERT_EQ(ModelView::v_willBuyModel.size(), 1);
    // From here on the pointers in lines refer to freed objects, so the test looks only at the
    // static list and no longer at the lines.
    User::getInstance()->setPUserCar(new KivoStore::BuyCar(8));
    EXPECT_TRUE(ModelView::v_willBuyModel.isEmpty());
}
