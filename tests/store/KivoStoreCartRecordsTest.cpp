// The cart with its listeners and the store item records, with the session's lists that own them.
#include "KivoStoreBuyCar.h"
#include "KivoStoreBuyedModel.h"
#include "KivoStoreCarModel.h"
#include "KivoStoreComment.h"
#include "KivoStoreFavoriteModel.h"
#include "KivoStoreModelSummary.h"
#include "KivoStoreUploadModel.h"
#include "KivoStoreUser.h"

#include <gtest/gtest.h>

#include <memory>

using namespace KivoStore;

namespace {

// Counts its own destructions, so ownership shows without reading freed memory.
int g_liveLines = 0;
class CountedLine : public CarModel
{
public:
    // The product id is the item id plus 100, so item 5 is product 105 and a lookup by the wrong
    // id finds nothing. The entity id can be set apart from the item id, to make lines that share
    // only the latter.
    CountedLine(int itemId, int entityId = 1)
        : CarModel(entityId, "m", "sku", "img", 1.5f, itemId, 100 + itemId, 1, false)
    {
        ++g_liveLines;
    }
    // Overrides a virtual destructor, so a cart deleting through a CarModel pointer still lowers
    // the count.
    ~CountedLine() override { --g_liveLines; }
};

// One notification as it was received. It keeps item ids instead of line pointers, so it can still
// be read after the lines are deleted.
struct Change
{
    int kind;
    QList<int> itemIds;
};

class CartWatcher : public BuyCar::IDelegate
{
public:
    void carChanged(int kind, QList<CarModel*> lines) override
    {
        Change change{kind, {}};
        for (CarModel* line : lines)
            change.itemIds.append(line->itemId());
        changes.append(change);
    }
    QVector<Change> changes;
};

// The count starts at zero for each test and is checked in TearDown, which runs after the test
// body's local carts are destroyed and have deleted their lines. A leaked line leaves it above
// zero, a line deleted twice takes it below.
class CartTest : public testing::Test
{
protected:
    void SetUp() override { g_liveLines = 0; }
    void TearDown() override { EXPECT_EQ(g_liveLines, 0) << "every line is deleted exactly once"; }
};

} // namespace

TEST_F(CartTest, DelModelUnlinksTheFirstMatchOnly)
{
    BuyCar cart(7);
    CartWatcher watcher;
    cart.registerDelegate(&watcher);
    // Both lines have item id 5 and differ in entity id. The test keeps both pointers, to tell
    // which one was unlinked and to delete that one itself.
    auto* first = new CountedLine(5, 1);
    auto* shared = new CountedLine(5, 2);
    cart.addModel(new CountedLine(3));
    cart.addModel(first);
    cart.addModel(shared);
    // An assertion that stops the test, because last() below needs a list that is not empty.
    ASSERT_EQ(watcher.changes.size(), 3);
    // Kind 1 reports an added line; the successful delete further down reports kind 3.
    EXPECT_EQ(watcher.changes.last().kind, 1);
    EXPECT_EQ(watcher.changes.last().itemIds, (QList<int>{3, 5, 5})) << "listeners see the lines after the change";

    EXPECT_FALSE(cart.delModel(99)) << "an unknown item id";
    EXPECT_EQ(cart.getV_CarModelList().size(), 3);
    EXPECT_EQ(watcher.changes.size(), 3) << "a failed delete tells nobody";

    EXPECT_TRUE(cart.delModel(5));
    ASSERT_EQ(cart.getV_CarModelList().size(), 2);
    EXPECT_EQ(cart.getV_CarModelList().at(1), shared) << "the second line with the shared id stays";
    EXPECT_EQ(watcher.changes.last().kind, 3);
    EXPECT_EQ(watcher.changes.last().itemIds, (QList<int>{3, 5}));
    // Two lines are still in the cart and the third is held only by `first`, so the caller has to
    // delete it.
    EXPECT_EQ(g_liveLines, 3) << "an unlinked line is not deleted";
    delete first;

    cart.clearModel();
    EXPECT_TRUE(cart.getV_CarModelList().isEmpty());
    EXPECT_EQ(g_liveLines, 0) << "clearModel deletes the lines";
    // Three adds and one successful delete make the four; neither the failed delete nor the clear
    // added to them.
    EXPECT_EQ(watcher.changes.size(), 4) << "clearModel tells nobody";
    cart.clearModel(); // empty: nothing happens
}

// Replacing the list hands the old lines back to the caller, while destroying the cart deletes the
// lines it holds at that moment. The inner block ends the cart's life early so that the two can be
// counted apart.
TEST_F(CartTest, SetListAndDestructionOwnership)
{
    // Outlives the cart, which holds a bare pointer to it.
    CartWatcher watcher;
    auto* kept = new CountedLine(1);
    {
        BuyCar cart(1);
        cart.registerDelegate(&watcher);
        cart.addModel(kept);
        cart.setV_CarModelList({new CountedLine(2)});
        EXPECT_EQ(watcher.changes.size(), 1) << "setV_CarModelList tells nobody";
        EXPECT_EQ(g_liveLines, 2) << "the replaced line is not deleted";
    }
    EXPECT_EQ(g_liveLines, 1) << "a destroyed cart deletes the lines it still holds";
    delete kept;
}

// Both the constructor and the assignment take a pointer to the source cart. Were the lines shared
// as well, two carts would delete the same line on destruction and the count would fall below
// zero.
TEST_F(CartTest, CopiesTakeOnlyTheQuoteIdAndUpdateChangesNothing)
{
    BuyCar source(7);
    source.addModel(new CountedLine(1));
    BuyCar copy(&source);
    EXPECT_EQ(copy.quote_id(), 7);
    EXPECT_TRUE(copy.getV_CarModelList().isEmpty());

    BuyCar target(2);
    CartWatcher watcher;
    target.registerDelegate(&watcher);
    target.addModel(new CountedLine(9));
    BuyCar& result = (target = &source);
    EXPECT_EQ(&result, &target);
    EXPECT_EQ(target.quote_id(), 7);
    ASSERT_EQ(target.getV_CarModelList().size(), 1) << "lines stay";
    EXPECT_EQ(target.getV_CarModelList().first()->itemId(), 9);
    target.addModel(new CountedLine(10));
    // One change for each of the two adds, so the assignment between them neither dropped the
    // listener nor notified it.
    EXPECT_EQ(watcher.changes.size(), 2) << "listeners stay";

    EXPECT_TRUE(target.updateModel(123));
    EXPECT_EQ(target.getV_CarModelList().size(), 2);
    EXPECT_EQ(target.quote_id(), 7);
}

TEST_F(CartTest, ListenersRegisteredTwiceOrRemovedDuringANotification)
{
    BuyCar cart(1);
    CartWatcher twice;
    CartWatcher removed;
    // Unregisters another listener from inside its own callback, changing the cart's listeners
    // while a notification is under way.
    struct Remover : BuyCar::IDelegate
    {
        BuyCar* cart = nullptr;
        BuyCar::IDelegate* victim = nullptr;
        void carChanged(int, QList<CarModel*>) override { cart->unRegisterDelegate(victim); }
    } remover;
    remover.cart = &cart;
    remover.victim = &removed;
    cart.registerDelegate(&twice);
    cart.registerDelegate(&twice);
    // The order matters: the remover is registered before its victim, so it is called first and
    // the victim's turn never comes.
    cart.registerDelegate(&remover);
    cart.registerDelegate(&removed);
    cart.addModel(new CountedLine(1));
    EXPECT_EQ(twice.changes.size(), 2);
    EXPECT_EQ(removed.changes.size(), 0) << "removed before its turn";
    cart.unRegisterDelegate(&twice);
    // The remover runs again here and unregisters a listener that is already gone, which must do
    // no harm.
    cart.addModel(new CountedLine(2));
    // Two calls from the first add, when it was registered twice, and one from the second.
    EXPECT_EQ(twice.changes.size(), 3) << "one unregistration leaves one entry";
}

// Goes through the session's forwarding methods and reads the results from the cart it exposes. A
// login message creates the cart, taking the quote id from buyCar_Id, which arrives as text.
TEST_F(CartTest, SessionForwardsToItsCartAndReplacesItOnLogin)
{
    User* user = User::getInstance();
    user->receiveUserMsg(R"({"state":"1","user_msg":{"customer_Id":"1","buyCar_Id":"4"}})");
    auto* unlinked = new CountedLine(1);
    user->addModelToCar(unlinked);
    user->addModelToCar(new CountedLine(2));
    // The argument is an item id, as with the cart's own delModel; the line is unlinked and stays
    // with the test.
    user->delModeFromCar(1);
    ASSERT_EQ(user->pUserCar()->getV_CarModelList().size(), 1);
    EXPECT_EQ(g_liveLines, 2) << "the unlinked line is not deleted";
    delete unlinked;
    user->clearBuycar();
    EXPECT_EQ(g_liveLines, 0);

    user->addModelToCar(new CountedLine(3));
    user->receiveUserMsg(R"({"state":"1","user_msg":{"customer_Id":"2","buyCar_Id":"5"}})");
    EXPECT_EQ(user->pUserCar()->quote_id(), 5);
    EXPECT_TRUE(user->pUserCar()->getV_CarModelList().isEmpty());
    EXPECT_EQ(g_liveLines, 0) << "the replaced cart deleted the line it held";
    // The session object outlives this test, so it is logged out instead of being left with this
    // login.
    user->Logout();
}

TEST(StoreRecords, CarModelAndUploadModelDefaults)
{
    // The ids and the number all differ, so two arguments swapped in the constructor would show up
    // in the getters.
    const CarModel line(4, "Name", "SKU", "http://img", 2.5f, 11, 12, 3, true);
    EXPECT_EQ(line.entity_id(), 4);
    EXPECT_EQ(line.name(), QString("Name"));
    EXPECT_EQ(line.sku(), QString("SKU"));
    EXPECT_EQ(line.showImg(), QString("http://img"));
    EXPECT_FLOAT_EQ(line.price(), 2.5f);
    EXPECT_EQ(line.itemId(), 11);
    EXPECT_EQ(line.getProduct_id(), 12);
    EXPECT_EQ(line.ModelNum(), 3);
    EXPECT_TRUE(line.getIsOffSale());
    EXPECT_FALSE(line.getB_isBuy()) << "not chosen for purchase";
    EXPECT_EQ(line.getLicenseContents(), 1);
    EXPECT_EQ(line.getDownloadNum() + line.getWishNum() + line.getReviewNum() + line.getScore(), 0);
    EXPECT_TRUE(line.getAuthorImg().isEmpty());
    // Empty but not null: QString tells the two apart, and the checks on UploadModel below depend
    // on the same difference.
    EXPECT_FALSE(line.getAuthorImg().isNull());

    const KivoModel model(1, "n", "s", "i", 3.25f, 2, 3, 4, 5, "a", 6);
    EXPECT_EQ(QList<int>({model.entity_id(), model.getDownloadNum(), model.getWishNum(), model.getReviewNum(),
                          model.getScore(), model.getLicenseContents()}),
              QList<int>({1, 2, 3, 4, 5, 6}))
        << "the getters return the constructor's arguments in order";
    EXPECT_EQ(model.getAuthorImg(), QString("a"));

    const UploadModel upload;
    // A new record has -1 for its ids and its height, zero for its counts and price, and the level
    // ePass before any text is set.
    EXPECT_EQ(upload.id(), -1);
    EXPECT_EQ(upload.initiatived(), -1);
    EXPECT_EQ(upload.status(), 0);
    EXPECT_EQ(upload.rlId(), 0);
    EXPECT_EQ(upload.Level(), UploadModel::ePass);
    EXPECT_EQ(upload.getLicenseContents(), 1);
    EXPECT_EQ(upload.modelImgNum(), 0);
    EXPECT_FLOAT_EQ(upload.modelPrice(), 0.0f);
    EXPECT_TRUE(upload.printerType().isNull());
    EXPECT_TRUE(upload.coverImg().isNull());
    EXPECT_FALSE(upload.printerID().isNull());
    EXPECT_TRUE(upload.printerID().isEmpty());
    EXPECT_EQ(upload.modelSize().getHeight(), -1);
    EXPECT_TRUE(upload.suggestions().isEmpty());

    const Comment comment;
    EXPECT_TRUE(comment.review_id().isNull());
    EXPECT_EQ(comment.score(), 0);
}

// Matching is by exact text: a capital letter, a trailing space or an empty text gives eNotPassed,
// the same as "not passed" itself.
TEST(StoreRecords, SetLevelMatchesExactTexts)
{
    struct Row
    {
        const char* text;
        int expected;
    };
    const Row rows[] = {
        {"waiting to review", UploadModel::eWaitingToReview},
        {"in reviewing", UploadModel::eInReviewing},
        {"in revise", UploadModel::eInRevise},
        {"not passed", UploadModel::eNotPassed},
        {"Pass", UploadModel::eNotPassed},
        {"", UploadModel::eNotPassed},
        {"pass ", UploadModel::eNotPassed},
        {"pass", UploadModel::ePass},
    };
    // One record goes through all the rows, and "pass" comes last on purpose: a new record already
    // has ePass, so only a change back from eNotPassed proves that the text was matched.
    UploadModel upload;
    for (const Row& row : rows) {
        upload.setLevel(QString::fromUtf8(row.text));
        EXPECT_EQ(upload.Level(), row.expected) << "after \"" << row.text << "\"";
    }
}

TEST(StoreRecords, UploadModelOwnsItsSuggestions)
{
    auto upload = std::make_unique<UploadModel>();
    // Cleaning a list that was never filled must be harmless.
    upload->cleanSuggestions();
    EXPECT_TRUE(upload->suggestions().isEmpty());
    auto* suggestion = new UploadModel::Suggestion;
    suggestion->setTime("2024-01-02");
    suggestion->setContent("Thicker base");
    upload->addSuggestion(suggestion);
    upload->addSuggestion(new UploadModel::Suggestion);
    ASSERT_EQ(upload->suggestions().size(), 2);
    EXPECT_EQ(upload->suggestions().first()->getContent(), QString("Thicker base"));
    // The second suggestion was added without a time, so its text is still null; it also shows
    // that suggestions keep the order they were added in.
    EXPECT_TRUE(upload->suggestions().at(1)->getTime().isNull());
    upload->cleanSuggestions();
    EXPECT_TRUE(upload->suggestions().isEmpty());
    upload->addSuggestion(new UploadModel::Suggestion);
    upload.reset(); // deletes the remaining suggestion (the leak checker would say otherwise)
}

// The summary's setters differ: setGlue_quantity ignores an empty text, whereas setPublish_time
// stores it and so can erase an earlier date. The rest fills and clears the session's lists, which
// must be left empty because the session object outlives the test.
TEST(StoreRecords, SummaryPublishTimeAndSessionLists)
{
    ModelSummary summary;
    EXPECT_TRUE(summary.publish_time().isNull());
    summary.setGlue_quantity("12");
    summary.setGlue_quantity("");
    EXPECT_EQ(summary.glue_quantity(), QString("12")) << "an empty text keeps the previous value";
    summary.setPublish_time("2024-05-06");
    EXPECT_EQ(summary.publish_time(), QString("2024-05-06"));
    summary.setPublish_time("");
    EXPECT_TRUE(summary.publish_time().isEmpty()) << "the publication time is always assigned";

    User* user = User::getInstance();
    user->clearWishlist(); // empty: nothing happens
    user->addModelToFavorite(new FavoriteModel(1, "a", "s", "i", 1.0f));
    auto* second = new FavoriteModel(2, "b", "s", "i", 1.0f);
    user->addModelToFavorite(second);
    // Favorites are matched by entity id, the first constructor argument. Like the cart, the list
    // unlinks a match without deleting it.
    user->delModeFromFavorite(99);
    EXPECT_EQ(user->vFavoriteModelList().size(), 2) << "an unknown entity id changes nothing";
    user->delModeFromFavorite(2);
    EXPECT_EQ(user->vFavoriteModelList().size(), 1);
    delete second; // unlinked, so ours
    user->clearWishlist();
    EXPECT_TRUE(user->vFavoriteModelList().isEmpty());

    user->addBuyedModel(new BuyedModel(1, "a", "s", "i", 1.0f, "stl", "kstl", "t", summary));
    EXPECT_EQ(user->vBuyedModel().first()->summary().glue_quantity(), QString("12"));
    user->clearBuyedModel();
    // The test deletes neither the record nor its suggestion: clearing the list has to free the
    // record, and the record in turn its suggestion.
    auto* upload = new UploadModel;
    upload->addSuggestion(new UploadModel::Suggestion);
    user->addUploadModel(upload);
    user->clearUploadModel();
    EXPECT_TRUE(user->vBuyedModel().isEmpty());
    EXPECT_TRUE(user->getPUploadModlesList().isEmpty());
}
