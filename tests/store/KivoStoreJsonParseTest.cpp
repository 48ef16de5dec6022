// The reply parser: the envelope, every reply kind fed as a body, the records and lists it fills
// and what a failed reply leaves alone.
#include "KivoStoreBuyCar.h"
#include "KivoStoreBuyedModel.h"
#include "KivoStoreCarModel.h"
#include "KivoStoreComment.h"
#include "KivoStoreCommentModel.h"
#include "KivoStoreDetailModel.h"
#include "KivoStoreFavoriteModel.h"
#include "KivoStoreHttpReturnMsg.h"
#include "KivoStoreJsonParse.h"
#include "KivoStoreModelManager.h"
#include "KivoStoreUploadModel.h"
#include "StoreTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace KivoStore;
using KivoStoreTest::ServiceFixture;
using KivoStoreTest::waitFor;

namespace {

// There is one parser for the process and it keeps the message of the last reply, so getMsg has to
// be read before the next body is parsed.
JsonParse* parser()
{
    return JsonParse::getInstance();
}

const QByteArray kTimeout = Impl::timeoutBody();

// A session with a cart, and everything the parsers fill emptied afterwards.
class ParserTest : public testing::Test
{
protected:
    // Sets up customer 42 with cart 7. The cart parsers need a session cart to write into, and the
    // cart test later checks that the 7 is still there.
    void SetUp() override
    {
        User::getInstance()->receiveUserMsg(R"({"state":"1","user_msg":{"customer_Id":"42","buyCar_Id":"7"}})");
    }
    // The records hang on process-wide objects, so what one test leaves behind would be seen by
    // the next. Logout then ends the session that SetUp opened.
    void TearDown() override
    {
        User* user = User::getInstance();
        user->clearBuycar();
        user->clearWishlist();
        user->clearBuyedModel();
        user->clearUploadModel();
        ModelManager::getInstance()->clearAllModel();
        CommentModel::getInstance()->clear();
        user->Logout();
    }
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Envelope and message tables.

TEST(JsonParseEnvelope, CodeMessageAndRoot)
{
    // Success means a code that can be read as a whole number and is not 0, so -3 succeeds while
    // 1.5, 1e300 and true do not. A reply without a text in "msg" gives an empty message, not the
    // one of the row before: "CodeFraction" follows "refused" and must read "".
    const struct
    {
        const char* name;
        QByteArray body;
        bool success;
        // The null pointer stands for bodies that are not JSON. Just the beginning is compared
        // there, because the rest of the text depends on the parse error. "ArrayRoot" is valid
        // JSON and therefore gets an empty message.
        const char* message; // nullptr: starts with the parse-error text
    } rows[] = {
        {"CodeOne", R"({"code":1,"msg":"fine","data":{}})", true, "fine"},
        // A text is no code, even "1"; the message is still the service's.
        {"CodeString", R"({"code":"1","msg":"said so"})", false, "said so"},
        {"CodeZeroString", R"({"code":"0","msg":"refused"})", false, "refused"},
        {"CodeFraction", R"({"code":0.5})", false, ""},
        {"CodeFractionAboveOne", R"({"code":1.5,"msg":"half"})", false, "half"},
        {"CodeBool", R"({"code":true})", false, ""},
        {"CodeNull", R"({"code":null,"msg":"none"})", false, "none"},
        {"CodeMissing", R"({"msg":"absent"})", false, "absent"},
        {"CodeNegative", R"({"code":-3,"msg":""})", true, ""},
        {"CodeHuge", R"({"code":1e300,"msg":"x"})", false, "x"},
        {"MsgNotText", R"({"code":1,"msg":12})", true, ""},
        {"ArrayRoot", "[1,2]", false, ""},
        {"Empty", "", false, nullptr},
        {"CutOff", R"({"code":1,"msg":"a)", false, nullptr},
        {"Timeout", kTimeout, false, "Connection server timed out."},
    };
    for (const auto& row : rows) {
        // Reads the body and sets the message as a side effect, so it has to come before the
        // getMsg calls of the same row.
        EXPECT_EQ(parser()->hasSuccess(row.body), row.success) << row.name;
        if (row.message)
            EXPECT_EQ(parser()->getMsg(), QString(row.message)) << row.name;
        else
            EXPECT_TRUE(parser()->getMsg().startsWith("Unable to parse the response: ")) << row.name;
    }
}

// The code of every reply, whoever reads it: a whole number in the 32-bit range and nothing else.
TEST(JsonParseCode, OnlyAWholeNumber)
{
    // The limits of int are tested from both sides: -2147483648 is read, 2147483648 is one too
    // large and refused. Texts are refused even when they hold a number.
    const struct
    {
        const char* json;
        bool read;
        // The lowest int is written as -2147483647 - 1 because 2147483648 does not fit an int, and
        // the minus sign is applied only after the number is read.
        int code;
    } rows[] = {
        {"0", true, 0},           {"1", true, 1},
        {"-3", true, -3},         {R"("0")", false, 0},
        {R"("1")", false, 0},     {R"("-3")", false, 0},
        {"0.5", false, 0},        {"1e300", false, 0},
        {"2147483648", false, 0}, {"-2147483648", true, -2147483647 - 1},
        {"true", false, 0},       {"null", false, 0},
        {R"("")", false, 0},      {R"("one")", false, 0},
        {R"("1.5")", false, 0},   {R"("99999999999")", false, 0},
        {"[0]", false, 0},        {R"({"c":0})", false, 0},
    };
    for (const auto& row : rows) {
        // The value is wrapped in an object, since a JSON document in Qt has an object or an array
        // at its root and not a bare number.
        const QJsonValue value =
            QJsonDocument::fromJson(QByteArray(R"({"code":)") + row.json + "}").object().value("code");
        // 42 appears in no row, so finding it afterwards proves that readCode did not write to its
        // output.
        int code = 42;
        EXPECT_EQ(KivoStore::JsonParse::readCode(value, &code), row.read) << row.json;
        EXPECT_EQ(code, row.read ? row.code : 42) << row.json << ": untouched unless read";
    }
    int code = 42;
    // A missing member gives an undefined value, which is refused like any other value that is not
    // a number.
    EXPECT_FALSE(KivoStore::JsonParse::readCode(QJsonObject().value("code"), &code)) << "missing";
}

// Every store reply reader takes "code" as readCode reads it: the same reply is accepted or
// refused alike by each of them, and only a number is a code.
TEST_F(ParserTest, EveryReaderReadsTheCodeAlike)
{
    // Each of the ten codes goes through each of the seven readers. A reader that handled the code
    // in its own way, for instance by taking the text "1", would fail on its own row.
    const struct
    {
        const char* name;
        const char* code; // the member's JSON text; nullptr leaves it out
        bool accepted;
    } codes[] = {
        {"number 1", "1", true},         {"number 0", "0", false},    {"text 1", R"("1")", false},
        {"text 0", R"("0")", false},     {"missing", nullptr, false}, {"bool", "true", false},
        {"null", "null", false},         {"fraction", "1.5", false},  {"word", R"("yes")", false},
        {"object", R"({"v":1})", false},
    };
    // Outputs for the readers that need them. Their contents are not checked here; the return
    // value is.
    QString text;
    QString other;
    int total = 0;
    const struct
    {
        const char* name;
        std::function<bool(const QByteArray&)> read;
    } readers[] = {
        {"hasSuccess", [](const QByteArray& body) { return parser()->hasSuccess(body); }},
        {"parseCreateUser", [](const QByteArray& body) { return parser()->parseCreateUser(body); }},
        {"parseCompareUserPrinter", [](const QByteArray& body) { return parser()->parseCompareUserPrinter(body); }},
        {"parseRegisterPrinterMonitor",
         [&](const QByteArray& body) { return parser()->parseRegisterPrinterMonitor(body, text, other); }},
        {"parseShopCarList", [&](const QByteArray& body) { return parser()->parseShopCarList(body, total); }},
        {"parseBuyedModelList", [&](const QByteArray& body) { return parser()->parseBuyedModelList(body, total); }},
        {"parseUpdateVersion", [&](const QByteArray& body) { return parser()->parseUpdateVersion(body, text, other); }},
    };
    for (const auto& row : codes) {
        const QByteArray code = row.code ? QByteArray(R"("code":)") + row.code + "," : QByteArray();
        // For "number 1" this gives {"code":1,"msg":"m","total":0,"data":[]}. The empty list suits
        // the list readers, and the readers that look for an object in "data" find none, so the
        // code alone decides the result.
        const QByteArray body = "{" + code + R"("msg":"m","total":0,"data":[]})";
        for (const auto& reader : readers)
            EXPECT_EQ(reader.read(body), row.accepted) << reader.name << ", code " << row.name;
    }
}

TEST(JsonParseEnvelope, MessageCatalogue)
{
    // The second code wins when it is known: "002002" has its own text although "100000" is known
    // too. If it is empty or unknown, the text of the first code is used, and if that is unknown
    // as well the result is empty.
    const HttpCartAddMsg cart;
    EXPECT_EQ(cart.messageFor("100000", "002002"), QString("This current model has been put into cart."));
    EXPECT_EQ(cart.messageFor("100000", ""), QString("Add to cart successfully."));
    EXPECT_EQ(cart.messageFor("100000", "999999"), QString("Add to cart successfully.")) << "unknown code: default";
    EXPECT_EQ(cart.messageFor("888888", "999999"), QString()) << "neither known";
    EXPECT_EQ(HttpBalanceInfoRepayMsg().messageFor("100000", "004002"), QString("success"));
    EXPECT_EQ(HttpServiceCommitAdviceRepayMsg().messageFor("", "004002"), QString("Pay failed. Please try again!"));
}

// ---------------------------------------------------------------------------------------------
// Account.

TEST_F(ParserTest, WelcomePicturesAndStringCustomerId)
{
    // The filled start values show that a refused reply leaves the outputs alone: joined they
    // still read "xyz".
    QString a = "x", b = "y", c = "z";
    EXPECT_FALSE(parser()->parseWelcomImg(R"({"code":0})", a, b, c));
    EXPECT_EQ(a + b + c, QString("xyz"));
    // Two pictures for three outputs. The third is emptied and does not keep its "z", so a caller
    // sees no picture from an earlier reply.
    EXPECT_TRUE(parser()->parseWelcomImg(R"({"code":1,"data":[{"img":"1.png"},{"img":"2.png"}]})", a, b, c));
    EXPECT_EQ(QStringList({a, b, c}), QStringList({"1.png", "2.png", ""}));

    User::getInstance()->Logout();
    // The login succeeds although the id came as a text. "42" is not converted, so after a true
    // result the id can still be 0.
    EXPECT_TRUE(parser()->parseUserLogin(
        R"({"code":1,"data":{"customer_id":"42","email":"e","firstname":"f","lastname":"l"}})"));
    EXPECT_EQ(User::getInstance()->customer_id(), 0) << "a string id reads 0";
    EXPECT_FALSE(parser()->parseCreateUser(R"({"code":"1"})")) << "a text code reads 0";
}

// ---------------------------------------------------------------------------------------------
// Catalogue.

TEST_F(ParserTest, ItemListsReadWrongTypesAsDefaultsAndKeepThePageOnFailure)
{
    // -1 is a total that no reply here carries, so it shows later whether the output was written.
    int total = -1;
    // Three elements of the wrong kind: an id as text, an id with a fraction and a bare 7 in place
    // of an object. The ids read 0, the price given as text reads 0, and the 7 becomes a record of
    // defaults, so positions in the page match those in the reply.
    ASSERT_TRUE(parser()->parseRecommendModelList(
        R"({"code":1,"total":30,"data":[{"entity_id":"12","name":"A","price":"9.99"},
            {"entity_id":12.5,"name":"B","sku":"S","img":"i","price":9.99},7]})",
        total));
    EXPECT_EQ(total, 30);
    QList<KivoModel*> page = ModelManager::getInstance()->model_list();
    ASSERT_EQ(page.size(), 3) << "no element is skipped";
    EXPECT_EQ(page[0]->entity_id(), 0);
    EXPECT_EQ(page[0]->name(), QString("A"));
    EXPECT_TRUE(page[0]->sku().isEmpty());
    EXPECT_FLOAT_EQ(page[0]->price(), 0.0f);
    EXPECT_EQ(page[1]->entity_id(), 0);
    EXPECT_FLOAT_EQ(page[1]->price(), 9.99f);
    // A list element without "lic" gets licence 1, while a purchased model without it reads 0. The
    // two defaults differ and must not be merged.
    EXPECT_EQ(page[1]->getLicenseContents(), 1);
    EXPECT_EQ(page[2]->name(), QString(""));

    // Three ways to fail: a refusal that still carries a total and an empty list, the time-out
    // body, and text that is not JSON. None of them may touch the total or the page on display.
    for (const QByteArray& failed : {QByteArray(R"({"code":0,"total":5,"data":[]})"), kTimeout, QByteArray("{")}) {
        total = -1;
        EXPECT_FALSE(parser()->parseAllModelList(failed, total));
        EXPECT_FALSE(parser()->parseDiffTypeModel(failed, total));
        EXPECT_FALSE(parser()->parseSearchModel(failed, total));
        EXPECT_EQ(total, -1);
        // Compares the record pointers, so it is about the very same records and not about equal
        // contents.
        EXPECT_EQ(ModelManager::getInstance()->model_list(), page) << "the previous page stays";
    }
    // A success without "total" and "data" is a valid empty page: the total becomes 0 and the old
    // records go. The pointers held in page must not be followed after this call.
    EXPECT_TRUE(parser()->parseSearchModel(R"({"code":1})", total));
    EXPECT_EQ(total, 0);
    EXPECT_TRUE(ModelManager::getInstance()->model_list().isEmpty());

    // Two records first and then one. Adding to the list would leave three, replacing it leaves
    // one.
    EXPECT_TRUE(parser()->parseFavoriteList(R"({"code":1,"total":2,"data":[{"entity_id":3},{"entity_id":4}]})", total));
    EXPECT_TRUE(parser()->parseFavoriteList(R"({"code":1,"total":1,"data":[{"entity_id":5}]})", total));
    ASSERT_EQ(User::getInstance()->vFavoriteModelList().size(), 1) << "the wishlist is replaced";
    EXPECT_EQ(User::getInstance()->vFavoriteModelList().first()->entity_id(), 5);
}

TEST_F(ParserTest, DetailFromTheLastElement)
{
    // The start values differ from what the reply holds, so a field that is not written stands
    // out, as "keep.png" does.
    DetailModel detail(-1, "", "", "keep.png", -1, -1, "");
    // Of several elements the last one fills the record. The sizes are rounded with halves going
    // up: 10.5 gives 11, 10.4 gives 10 and -2.5 gives -2. In "imgs" the number 2 becomes an empty
    // text, which keeps the later pictures at their positions.
    ASSERT_TRUE(parser()->parseModelDetail(
        R"({"code":1,"data":[{"entity_id":1,"name":"first"},
            {"entity_id":9,"name":"Ring","sku":"R-9","wishlist":1,"description":"D","download_num":3,"wish_num":4,
             "review_num":5,"score":4,"author_img":"a.png","imgs":["1.png",2,"3.png"],"price":12.5,
             "summary":[{"lic":2,"printer_type":"M1","glue_information":"Grey","glue_quantity":12.5,
                         "model_size":{"height":10.5,"length":10.4,"width":-2.5},"print_time":1234567,
                         "slice_time":60,"author_name":"Ann","publish_time":"2024-05-06"}]}]})",
        &detail));
    EXPECT_EQ(detail.entity_id(), 9);
    EXPECT_EQ(detail.name(), QString("Ring"));
    EXPECT_EQ(detail.showImg(), QString("keep.png")) << "the detail carries no picture address";
    EXPECT_EQ(detail.imgList(), QStringList({"1.png", "", "3.png"}));
    EXPECT_EQ(detail.getLicenseContents(), 2);
    EXPECT_EQ(detail.getScore(), 4);
    const ModelSummary summary = detail.getSummary();
    EXPECT_EQ(summary.model_size().getHeight(), 11);
    EXPECT_EQ(summary.model_size().getLength(), 10);
    EXPECT_EQ(summary.model_size().getWidth(), -2);
    EXPECT_EQ(summary.glue_quantity(), QString("12.5"));
    // The number is written with six significant digits, so 1234567 turns into 1.23457e+06. Short
    // values such as 60 come out as they are.
    EXPECT_EQ(summary.model_print_time(), QString("1.23457e+06"));
    EXPECT_EQ(summary.model_slice_time(), QString("60"));
    EXPECT_EQ(summary.user_information(), QString("Ann"));
    EXPECT_EQ(summary.publish_time(), QString("2024-05-06"));

    // An empty list is a success and not a failure: it resets the record to 0 and empty texts.
    // Callers that want to keep the old detail cannot rely on the return value for that.
    ASSERT_TRUE(parser()->parseModelDetail(R"({"code":1,"data":[]})", &detail));
    EXPECT_EQ(detail.entity_id(), 0);
    EXPECT_TRUE(detail.name().isEmpty());
    EXPECT_EQ(detail.wishList(), 0);
    EXPECT_EQ(detail.getLicenseContents(), 0);
    EXPECT_EQ(detail.getSummary().glue_quantity(), QString("0"));
    EXPECT_EQ(detail.getSummary().model_print_time(), QString("0"));
    EXPECT_EQ(detail.getSummary().model_slice_time(), QString("0"));
    EXPECT_EQ(detail.getSummary().model_size().getHeight(), 0);
    EXPECT_TRUE(detail.getSummary().printer_type().isEmpty()) << "setSummary copies empty texts too";

    // Marks the record, so that the refused reply below can be seen to leave it as it was.
    detail.setName("kept");
    EXPECT_FALSE(parser()->parseModelDetail(kTimeout, &detail));
    EXPECT_EQ(detail.name(), QString("kept"));
}

TEST_F(ParserTest, ReviewsHeldLastFirst)
{
    int total = 0;
    // The reply holds r1, 17 and r3 in this order, and each new review is put in front, so the
    // list reads r3, then the one whose number is no valid id, then r1.
    ASSERT_TRUE(parser()->parseCommentList(
        R"({"code":1,"total":23,"data":[{"review_id":"r1","score":5,"pic_path":"p"},{"review_id":17},
            {"review_id":"r3","title":"T","detail":"D","nickname":"N","created_at":"C"}]})",
        total));
    EXPECT_EQ(total, 23);
    const QList<Comment*> comments = CommentModel::getInstance()->getComment_list();
    ASSERT_EQ(comments.size(), 3);
    EXPECT_EQ(comments[0]->review_id(), QString("r3"));
    EXPECT_EQ(comments[0]->nickname(), QString("N"));
    EXPECT_TRUE(comments[1]->review_id().isEmpty()) << "a numeric id reads as empty";
    EXPECT_EQ(comments[2]->review_id(), QString("r1"));
    EXPECT_EQ(comments[2]->score(), 5);
    EXPECT_EQ(comments[2]->userPicturePath(), QString("p"));
    EXPECT_FALSE(parser()->parseCommentList(R"({"code":0})", total));
    // A refused reply keeps the same review objects, which is why the saved pointers can still be
    // compared.
    EXPECT_EQ(CommentModel::getInstance()->getComment_list(), comments);
}

// Follows the number of living records through the calls: two after the additions, still two after
// the foreign record, one after a removal and none after clearing.
TEST(StoreLists, OwnershipOfTheProcessWideLists)
{
    // Counted records show deletions without touching freed memory.
    static int live = 0;
    // Static because the members of a local struct cannot use an ordinary local variable of the
    // function around it.
    struct Counted : KivoModel
    {
        Counted(int id)
            : KivoModel(id, "", "", "", 0, 0, 0, 0, 0, "", 1)
        {
            ++live;
        }
        // The override compiles only because the destructor of KivoModel is virtual, and that is
        // also what makes a deletion through the base pointer count here.
        ~Counted() override { --live; }
    };
    ModelManager* manager = ModelManager::getInstance();
    // The list is shared by the process, so it is emptied first and the sizes below start from
    // zero.
    manager->clearAllModel();
    EXPECT_FALSE(manager->isContaint(1)) << "empty list";
    manager->addModel(new Counted(1));
    // A null entry is accepted and takes a place in the list, so code that walks the list has to
    // expect one.
    manager->addModel(nullptr);
    manager->addModel(new Counted(1));
    EXPECT_TRUE(manager->isContaint(1));
    // removeModel takes over whatever it is given: this record was not in the list and is deleted
    // nevertheless. A caller must not use the pointer after the call.
    manager->removeModel(new Counted(9));
    EXPECT_EQ(manager->model_list().size(), 3) << "a foreign record is deleted, the list unchanged";
    EXPECT_EQ(live, 2);
    manager->removeModel(nullptr);
    EXPECT_EQ(manager->model_list().size(), 2) << "the null entry is unlinked, nothing deleted";
    manager->removeModel(manager->model_list().first());
    EXPECT_EQ(live, 1);
    // Deletes the records that are left and not just the list entries, which the counter shows by
    // reaching zero.
    manager->clearAllModel();
    EXPECT_EQ(live, 0);
    EXPECT_TRUE(manager->model_list().isEmpty());

    CommentModel* comments = CommentModel::getInstance();
    comments->clear();
    auto* a = new Comment;
    auto* b = new Comment;
    comments->addComment(a);
    comments->addComment(b);
    // A new review goes to the front, so b, added last, comes before a.
    EXPECT_EQ(comments->getComment_list(), (QList<Comment*>{b, a}));
    comments->deleComment(a);
    // A review that was not added does not change the list, which still holds b alone.
    comments->deleComment(new Comment);
    EXPECT_EQ(comments->getComment_list(), (QList<Comment*>{b}));
    comments->clear();
    EXPECT_TRUE(comments->getComment_list().isEmpty());
}

TEST(StoreLists, SummarySettersSkipEmptyTextsButCopiesDoNot)
{
    ModelSummary summary;
    // A new summary starts with -1 as its size, which is different from the 0 that a reply without
    // sizes gives.
    EXPECT_EQ(summary.model_size().getWidth(), -1);
    summary.setModel_name("Ring");
    // The setter ignores an empty text, so a name cannot be taken back this way. Replacing the
    // whole summary, as below, does clear it.
    summary.setModel_name("");
    EXPECT_EQ(summary.model_name(), QString("Ring"));
    DetailModel detail(1, "n", "s", "i", 1, 0, "d");
    detail.setSummary(summary);
    detail.setSummary(ModelSummary());
    EXPECT_TRUE(detail.getSummary().model_name().isEmpty());
    BuyedModel bought(1, "n", "s", "i", 1, "a", "b", "c", summary);
    EXPECT_EQ(bought.summary().model_name(), QString("Ring"));
    // As with the detail, a copied summary brings its empty texts along and overwrites "Ring".
    bought.setModelSummary(ModelSummary());
    EXPECT_TRUE(bought.summary().model_name().isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Purchases, cart and payment.

TEST_F(ParserTest, CartRepliesRebuildTheCart)
{
    // The first line has its price as text and a quantity of 1.5, the second a number as sku. All
    // three read as defaults, and the lines are kept.
    const QByteArray reply = R"({"code":1,"total":2,"data":[
        {"entity_id":1,"name":"A","item_id":7,"sku":"S1","product_id":12,"img":"a","price":"3.5","qty":1.5},
        {"entity_id":2,"name":"B","item_id":9,"sku":5,"product_id":40,"price":2.5,"qty":2}]})";
    int total = 0;
    ASSERT_TRUE(parser()->parseShopCarList(reply, total));
    // Ticks a line before the same reply is parsed again. The second pass builds new lines, so the
    // tick is gone afterwards.
    User::getInstance()->pUserCar()->getV_CarModelList().first()->setB_isBuy(true);
    ASSERT_TRUE(parser()->parseShopCarList(reply, total));
    // Copied after the second pass, because the lines of the first one have been replaced. The
    // copy is compared again after the refused reply.
    const QList<CarModel*> lines = User::getInstance()->pUserCar()->getV_CarModelList();
    ASSERT_EQ(lines.size(), 2) << "never duplicated";
    EXPECT_EQ(total, 2);
    EXPECT_FALSE(lines[0]->getB_isBuy()) << "ticks are lost";
    EXPECT_FLOAT_EQ(lines[0]->price(), 0.0f) << "a price as text reads 0";
    EXPECT_EQ(lines[0]->ModelNum(), 0) << "a quantity of 1.5 reads 0";
    EXPECT_EQ(lines[0]->getProduct_id(), 12);
    EXPECT_TRUE(lines[1]->sku().isEmpty());
    EXPECT_EQ(lines[1]->itemId(), 9);
    EXPECT_EQ(User::getInstance()->pUserCar()->quote_id(), 7) << "the quote id is never read";

    // The refusal carries an empty list and a total of 0; applying either would empty the
    // customer's cart.
    EXPECT_FALSE(parser()->parseShopCarList(R"({"code":0,"total":0,"data":[]})", total));
    EXPECT_EQ(User::getInstance()->pUserCar()->getV_CarModelList(), lines);
    // This reply holds one object and not a list, and it is added to the lines already there: two
    // become three. The object has no entity_id, which gives -1 here.
    EXPECT_TRUE(parser()->parseAddModelToShopCar(R"({"code":1,"data":{"name":"C","item_id":11,"qty":1}})"));
    ASSERT_EQ(User::getInstance()->pUserCar()->getV_CarModelList().size(), 3) << "a single line is appended";
    EXPECT_EQ(User::getInstance()->pUserCar()->getV_CarModelList().last()->entity_id(), -1);
}

// Uses plain TEST and not the fixture, because SetUp would log in and give the session a cart.
TEST(JsonParseCart, WithoutASessionCartNothingIsApplied)
{
    // The state before the first login: the session holds no cart.
    User::getInstance()->setPUserCar(nullptr);
    int total = -1;
    // The reply itself is a success, yet the result is false: without a cart there is no place for
    // the lines. The total stays at -1 and the parser does not create a cart of its own.
    EXPECT_FALSE(parser()->parseShopCarList(R"({"code":1,"total":1,"data":[{"item_id":1}]})", total));
    EXPECT_EQ(total, -1);
    EXPECT_FALSE(parser()->parseAddModelToShopCar(R"({"code":1,"data":{"item_id":1}})"));
    EXPECT_EQ(User::getInstance()->pUserCar(), nullptr);
}

TEST_F(ParserTest, PurchasedModels)
{
    int total = -1;
    // The sizes are cut towards zero here, 12.9 to 12 and -0.5 to 0, while the model detail rounds
    // them. The price in author_infos is a number where a text is expected and reads as empty. The
    // second element has no author_infos at all and gets sizes of 0.
    ASSERT_TRUE(parser()->parseBuyedModelList(
        R"({"code":1,"total":4,"data":[{"entity_id":3,"name":"N","stl":"m.stl","kstl":"m.kstl","img":"i",
            "price":1.5,"purchased_time":"t","author_infos":{"model_size":{"height":12.9,"length":-0.5,"width":3},
            "model_price":9,"author_info":"Ann","print_time":"60"}},{"lic":3}]})",
        total));
    // The total is the service's number, not the number of elements received: 4 against the two
    // records built.
    EXPECT_EQ(total, 4);
    const QList<BuyedModel*> bought = User::getInstance()->vBuyedModel();
    ASSERT_EQ(bought.size(), 2);
    EXPECT_EQ(bought[0]->Stl_Path(), QString("m.stl"));
    EXPECT_EQ(bought[0]->Kstl_Path(), QString("m.kstl"));
    EXPECT_EQ(bought[0]->getLicenseContents(), 0) << "no lic reads 0";
    EXPECT_EQ(bought[0]->summary().model_size().getHeight(), 12);
    EXPECT_EQ(bought[0]->summary().model_size().getLength(), 0);
    EXPECT_TRUE(bought[0]->summary().model_price().isEmpty());
    EXPECT_EQ(bought[0]->summary().user_information(), QString("Ann"));
    EXPECT_EQ(bought[1]->getLicenseContents(), 3);
    EXPECT_EQ(bought[1]->summary().model_size().getHeight(), 0);

    // The total of 9 in the refused reply must not get through. The time-out comes last, so its
    // message is the one read after the loop.
    for (const QByteArray& failed : {QByteArray(R"({"code":0,"msg":"no","total":9,"data":[]})"), kTimeout}) {
        EXPECT_FALSE(parser()->parseBuyedModelList(failed, total)) << "code 0 is a failure";
        EXPECT_EQ(total, 4);
        EXPECT_EQ(User::getInstance()->vBuyedModel(), bought);
    }
    EXPECT_EQ(parser()->getMsg(), QString("Connection server timed out."));
    EXPECT_FALSE(parser()->parseBuyedModelList("not json", total));
    EXPECT_TRUE(parser()->getMsg().startsWith("Unable to parse the response: "));
}

TEST_F(ParserTest, OrdersBalanceAndPaymentService)
{
    QString orderId = "old";
    EXPECT_TRUE(parser()->parsePaymentOrder(R"({"code":1,"data":{"order_id":1001}})", orderId));
    // A true result does not mean that there is an order id: the number 1001 is no text and leaves
    // the output empty, and the old value is gone too.
    EXPECT_TRUE(orderId.isEmpty()) << "a numeric order id reads as empty";
    EXPECT_TRUE(parser()->parsePaymentOrder(R"({"code":1,"data":{"order_id":"O-7"}})", orderId));
    EXPECT_EQ(orderId, QString("O-7"));
    double sum = 0;
    EXPECT_TRUE(parser()->paraseBalanceInfo(R"({"code":1,"data":{"sum":12.75}})", sum));
    EXPECT_DOUBLE_EQ(sum, 12.75);
    float subtotal = 0;
    EXPECT_TRUE(parser()->parseAllShopCarModelPrice(R"({"code":1,"data":{"subtotal":19.99}})", subtotal));
    EXPECT_FLOAT_EQ(subtotal, 19.99f);
    // On success the service's own message is replaced by a fixed text, so "whatever" does not
    // reach the customer.
    EXPECT_TRUE(parser()->parseFreeModel(R"({"code":1,"msg":"whatever"})"));
    EXPECT_EQ(parser()->getMsg(), QString("Your purchase was successful."));

    QString token = "keep";
    // The payment service's replies have no "code". What counts for the token is whether
    // access_token is there; without it the output keeps its old value and the message is a fixed
    // one.
    EXPECT_FALSE(parser()->parseToken(R"({"error":"invalid_client"})", token));
    EXPECT_EQ(parser()->getMsg(),
              QString("Cannot connect to Paypal website, please check your network connection and try again."));
    EXPECT_EQ(token, QString("keep"));
    EXPECT_TRUE(parser()->parseToken(R"({"access_token":"A21"})", token));
    EXPECT_EQ(token, QString("A21"));

    QString id, approval, execute;
    // The addresses are taken by position, the second link for approval and the third for
    // execution. With two links the reply is refused as a whole, and not even the id is written.
    EXPECT_FALSE(
        parser()->parsePayment(R"({"id":"P","links":[{"href":"s"},{"href":"approve"}]})", id, approval, execute))
        << "two links: no execute address";
    EXPECT_TRUE(id.isEmpty());
    // The first link is marked "approval_url" and is still not taken as the approval address,
    // which shows that "rel" plays no part.
    EXPECT_TRUE(parser()->parsePayment(
        R"({"id":"P","links":[{"href":"self","rel":"approval_url"},{"href":"approve"},{"href":"exec"}]})", id, approval,
        execute));
    EXPECT_EQ(QStringList({id, approval, execute}), QStringList({"P", "approve", "exec"}));

    // A message set by hand, to show that an approved payment leaves the message as it is while a
    // failed one replaces it.
    parser()->setMsg("before");
    EXPECT_TRUE(parser()->parseExecutePayment(R"({"state":"approved"})"));
    EXPECT_EQ(parser()->getMsg(), QString("before"));
    // The state is compared exactly, so "Approved" with a capital fails like a missing state or
    // text that is not JSON.
    for (const QByteArray& failed : {QByteArray(R"({"state":"Approved"})"), QByteArray("{}"), QByteArray("x")}) {
        EXPECT_FALSE(parser()->parseExecutePayment(failed));
        EXPECT_EQ(parser()->getMsg(), QString("Your payment failed. Please try again."));
    }
}

// ---------------------------------------------------------------------------------------------
// Printer services and uploaded models.

TEST_F(ParserTest, PrinterServiceReplies)
{
    QString path = "old", version = "1.0";
    // A refusal empties the path but keeps the version, although the reply carries both. A caller
    // can take an empty path to mean that there is nothing to download.
    EXPECT_FALSE(parser()->parseUpdateVersion(R"({"code":0,"data":{"path":"p","fv":"2"}})", path, version));
    EXPECT_TRUE(path.isEmpty()) << "emptied on failure";
    EXPECT_EQ(version, QString("1.0"));
    // Filled again, so that the emptying by the unreadable reply is seen on its own and is not
    // left over from the call before.
    path = "old";
    EXPECT_FALSE(parser()->parseUpdateVersion("<", path, version));
    EXPECT_TRUE(path.isEmpty());
    EXPECT_TRUE(
        parser()->parseUpdateVersion(R"({"code":1,"data":{"path":"http://f/fw.bin","fv":"2.1"}})", path, version));
    EXPECT_EQ(path + version, QString("http://f/fw.bin2.1"));

    QString secret = "s", name = "n";
    // Text that is not JSON leaves both outputs alone. A readable reply with code 0 does write
    // them, first as empty and then as "x" and "y", and returns false all the same. Callers have
    // to go by the result and not by whether the outputs are filled.
    EXPECT_FALSE(parser()->parseRegisterPrinterMonitor("nope", secret, name));
    EXPECT_EQ(secret + name, QString("sn"));
    EXPECT_FALSE(parser()->parseRegisterPrinterMonitor(R"({"code":0,"data":{}})", secret, name));
    EXPECT_TRUE(secret.isEmpty() && name.isEmpty()) << "written on code 0";
    EXPECT_FALSE(parser()->parseRegisterPrinterMonitor(R"({"code":0,"data":{"DeviceSecret":"x","DeviceName":"y"}})",
                                                       secret, name));
    EXPECT_EQ(secret + name, QString("xy"));
}

TEST_F(ParserTest, UploadedModelPageAndDetail)
{
    int total = 0;
    // One record is there beforehand: adding the page to it would give four records, replacing
    // gives three.
    User::getInstance()->addUploadModel(new UploadModel);
    // The first element has its print time as text, the second as a number. A page reads the
    // number and turns the text into "0"; the detail further down does it the other way round.
    ASSERT_TRUE(parser()->parseUploadModelIndex(
        R"({"code":1,"total":12,"data":[{"id":5,"level":"Pass","print_time":"90","model_height":12.9,
            "resin_consumption":1234567,"printer_type":"M1"},{"level":"in revise","print_time":90},{}]})",
        total));
    EXPECT_EQ(total, 12);
    const QList<UploadModel*> page = User::getInstance()->getPUploadModlesList();
    ASSERT_EQ(page.size(), 3) << "the page replaces the list";
    EXPECT_EQ(page[0]->id(), 5);
    EXPECT_EQ(page[0]->Level(), UploadModel::ePass) << "\"Pass\" keeps the new record's level";
    EXPECT_EQ(page[0]->printerTime(), QString("0")) << "a string print time reads 0 in a page";
    EXPECT_EQ(page[0]->modelSize().getHeight(), 12);
    EXPECT_EQ(page[0]->resionConsumption(), QString("1.23457e+06"));
    EXPECT_EQ(page[0]->printerType(), QString("M1"));
    EXPECT_EQ(page[1]->Level(), UploadModel::eInRevise);
    EXPECT_EQ(page[1]->printerTime(), QString("90"));
    EXPECT_EQ(page[2]->getLicenseContents(), 1);

    // Starts with a printer type and one suggestion, to see which of the two survives a reply: the
    // type does when the reply has none, the suggestion does not.
    UploadModel detail;
    detail.setPrinterType("kept");
    detail.addSuggestion(new UploadModel::Suggestion);
    // The sizes come as texts here and are cut towards zero: "12.9" gives 12 and "-3.5" gives -3.
    // The cover b.png is moved from the second place to the first, so a, b, c turns into b, a, c.
    ASSERT_TRUE(parser()->parseUploadModelDetail(
        R"({"code":1,"data":{"id":5,"lic":2,"print_time":90,"slice_time":"45","model_height":"12.9",
            "model_width":"-3.5","cover_img":"b.png","imgs_path":["a.png","b.png","c.png"],
            "suggestion":[{"comment":"Thicker base","date":"2024-01-02"}]}})",
        &detail));
    EXPECT_EQ(detail.printerTime(), QString("0")) << "a numeric print time reads 0 in a detail";
    EXPECT_EQ(detail.sliceTime(), QString("45"));
    EXPECT_EQ(detail.modelSize().getHeight(), 12);
    EXPECT_EQ(detail.modelSize().getWidth(), -3);
    EXPECT_EQ(detail.getLicenseContents(), 2);
    EXPECT_EQ(detail.printerType(), QString("kept"));
    EXPECT_EQ(detail.imglist(), QStringList({"b.png", "a.png", "c.png"})) << "the cover first";
    ASSERT_EQ(detail.suggestions().size(), 1);
    EXPECT_EQ(detail.suggestions().first()->getContent(), QString("Thicker base"));

    // The cover "z" is not among the pictures, so it is not added and the order stays. The reply
    // names no suggestions, which empties the list.
    ASSERT_TRUE(
        parser()->parseUploadModelDetail(R"({"code":1,"data":{"cover_img":"z","imgs_path":["a","b"]}})", &detail));
    EXPECT_EQ(detail.imglist(), QStringList({"a", "b"}));
    EXPECT_TRUE(detail.suggestions().isEmpty()) << "earlier suggestions are deleted";

    QString path = "old";
    EXPECT_TRUE(parser()->parseUploadModelUpdatePic(R"({"code":1,"data":{"path":"new.jpg"}})", path));
    EXPECT_EQ(path, QString("new.jpg"));
}

// A list reply of far more elements than the page asked for: the records of the page only, the
// reply's total kept for the pager; a shorter reply gives what it holds.
TEST_F(ParserTest, ListParsersBuildNoMoreThanThePageAsked)
{
    constexpr int kSent = 20000;
    // Starts with one empty object and the loop adds 19999 more, so the number of elements agrees
    // with the total. Empty objects are enough, since a record is built from each of them.
    QByteArray body = R"({"code":1,"total":20000,"data":[{})";
    for (int i = 1; i < kSent; ++i)
        body += ",{}";
    body += "]}";
    const QByteArray shortBody = R"({"code":1,"total":3,"data":[{},{},{}]})";
    int total = 0;
    // Each row pairs a parser with a way to count what it built, as the records end up in three
    // different places: the catalogue, the wishlist and the reviews.
    const struct
    {
        const char* name;
        std::function<bool(const QByteArray&, int)> parse;
        std::function<int()> built;
    } rows[] = {
        {"recommended", [&](const QByteArray& x, int n) { return parser()->parseRecommendModelList(x, total, n); },
         [] { return ModelManager::getInstance()->model_list().size(); }},
        {"all", [&](const QByteArray& x, int n) { return parser()->parseAllModelList(x, total, n); },
         [] { return ModelManager::getInstance()->model_list().size(); }},
        {"category", [&](const QByteArray& x, int n) { return parser()->parseDiffTypeModel(x, total, n); },
         [] { return ModelManager::getInstance()->model_list().size(); }},
        {"search", [&](const QByteArray& x, int n) { return parser()->parseSearchModel(x, total, n); },
         [] { return ModelManager::getInstance()->model_list().size(); }},
        {"wishlist", [&](const QByteArray& x, int n) { return parser()->parseFavoriteList(x, total, n); },
         [] { return User::getInstance()->vFavoriteModelList().size(); }},
        {"reviews", [&](const QByteArray& x, int n) { return parser()->parseCommentList(x, total, n); },
         [] { return CommentModel::getInstance()->getComment_list().size(); }},
    };
    for (const auto& row : rows) {
        // A page of 0 is still a success: no record is built, but the total of 20000 is read. The
        // sizes go down, so records left from the larger page would be noticed.
        for (const int page : {21, 1, 0}) {
            total = -1;
            EXPECT_TRUE(row.parse(body, page)) << row.name;
            EXPECT_EQ(row.built(), page) << row.name << ", page of " << page;
            EXPECT_EQ(total, kSent) << row.name;
        }
        // The page size is an upper limit and not a promise: 3 elements give 3 records even when
        // 21 were asked for.
        EXPECT_TRUE(row.parse(shortBody, 21)) << row.name;
        EXPECT_EQ(row.built(), 3) << row.name << ", a short reply";
        // A negative size counts as 0. The three records of the short reply have to be gone
        // afterwards, so the list is replaced here too.
        EXPECT_TRUE(row.parse(body, -5)) << row.name;
        EXPECT_EQ(row.built(), 0) << row.name << ", a negative page builds nothing";
    }
}

TEST_F(ParserTest, EveryParserRefusesTheTimeoutBody)
{
    // The outputs shared by the parsers below. The total is checked at the end; the texts are not,
    // because parseUpdateVersion, for one, empties its path on failure.
    int total = 7;
    float subtotal = 1;
    double sum = 1;
    QString a = "a", b = "b", c = "c";
    DetailModel detail(1, "", "", "", 0, 0, "");
    UploadModel upload;
    // The wrappers bring the parsers to one signature, so a single loop can test them. A new
    // parser belongs in this table too, since listeners get the time-out body for whichever
    // request ran out of time.
    const std::vector<std::pair<const char*, std::function<bool(const QByteArray&)>>> parsers = {
        {"login", [](const QByteArray& x) { return parser()->parseUserLogin(x); }},
        {"create", [](const QByteArray& x) { return parser()->parseCreateUser(x); }},
        {"welcome", [&](const QByteArray& x) { return parser()->parseWelcomImg(x, a, b, c); }},
        {"recommended", [&](const QByteArray& x) { return parser()->parseRecommendModelList(x, total); }},
        {"all", [&](const QByteArray& x) { return parser()->parseAllModelList(x, total); }},
        {"category", [&](const QByteArray& x) { return parser()->parseDiffTypeModel(x, total); }},
        {"search", [&](const QByteArray& x) { return parser()->parseSearchModel(x, total); }},
        {"wishlist", [&](const QByteArray& x) { return parser()->parseFavoriteList(x, total); }},
        {"detail", [&](const QByteArray& x) { return parser()->parseModelDetail(x, &detail); }},
        {"reviews", [&](const QByteArray& x) { return parser()->parseCommentList(x, total); }},
        {"wishAdd", [](const QByteArray& x) { return parser()->parseAddFavoriteList(x); }},
        {"wishDelete", [](const QByteArray& x) { return parser()->parseDeleFavoriteList(x); }},
        {"reviewAdd", [](const QByteArray& x) { return parser()->parseAddComment(x); }},
        {"reviewUpdate", [](const QByteArray& x) { return parser()->parseUpdateComment(x); }},
        {"purchased", [&](const QByteArray& x) { return parser()->parseBuyedModelList(x, total); }},
        {"cart", [&](const QByteArray& x) { return parser()->parseShopCarList(x, total); }},
        {"cartAdd", [](const QByteArray& x) { return parser()->parseAddModelToShopCar(x); }},
        {"cartUpdate", [](const QByteArray& x) { return parser()->parseUpdateModelToShopCar(x); }},
        {"cartDelete", [](const QByteArray& x) { return parser()->parseDeleModelFromShopCar(x); }},
        {"cartTotal", [&](const QByteArray& x) { return parser()->parseAllShopCarModelPrice(x, subtotal); }},
        {"cartClear", [](const QByteArray& x) { return parser()->parseClearShopCar(x); }},
        {"commit", [](const QByteArray& x) { return parser()->parseCommitOrder(x); }},
        {"order", [&](const QByteArray& x) { return parser()->parsePaymentOrder(x, a); }},
        {"balance", [&](const QByteArray& x) { return parser()->paraseBalanceInfo(x, sum); }},
        {"check", [](const QByteArray& x) { return parser()->parseCheckPayment(x); }},
        {"free", [](const QByteArray& x) { return parser()->parseFreeModel(x); }},
        {"balancePay", [](const QByteArray& x) { return parser()->paraseBalancePayment(x); }},
        {"withdraw", [](const QByteArray& x) { return parser()->paraseBalanceWithdraw(x); }},
        {"withdrawCode", [&](const QByteArray& x) { return parser()->paraseBalanceWithdrawCode(x, a); }},
        {"transaction", [](const QByteArray& x) { return parser()->paraseATransactionDetail(x); }},
        {"transactions", [](const QByteArray& x) { return parser()->paraseALLTransactionDetailOrBalanceDetail(x); }},
        {"search", [](const QByteArray& x) { return parser()->paraseSerchDetail(x); }},
        {"questions", [](const QByteArray& x) { return parser()->paraseServiceTotalQuestion(x); }},
        {"advice", [](const QByteArray& x) { return parser()->paraseServiceCommitAddvice(x); }},
        {"firmware", [&](const QByteArray& x) { return parser()->parseUpdateVersion(x, a, b); }},
        {"compare", [](const QByteArray& x) { return parser()->parseCompareUserPrinter(x); }},
        {"register", [&](const QByteArray& x) { return parser()->parseRegisterPrinterMonitor(x, a, b); }},
        {"uploads", [&](const QByteArray& x) { return parser()->parseUploadModelIndex(x, total); }},
        {"uploadDetail", [&](const QByteArray& x) { return parser()->parseUploadModelDetail(x, &upload); }},
        {"uploadUpdate", [](const QByteArray& x) { return parser()->parseUploadModelUpdate(x); }},
        {"uploadDelete", [](const QByteArray& x) { return parser()->parseUploadModelDelete(x); }},
        {"uploadDeletePic", [](const QByteArray& x) { return parser()->parseUploadModelDeletePic(x); }},
        {"uploadPic", [&](const QByteArray& x) { return parser()->parseUploadModelUpdatePic(x, a); }},
        {"uploadCover", [](const QByteArray& x) { return parser()->parseUploadModelSetMainPic(x); }},
    };
    for (const auto& entry : parsers) {
        // Overwritten before each parser, so that a parser which sets no message is found out and
        // does not pass with the text of the one before.
        parser()->setMsg("stale");
        EXPECT_FALSE(entry.second(kTimeout)) << entry.first;
        EXPECT_EQ(parser()->getMsg(), QString("Connection server timed out.")) << entry.first;
    }
    // The parsers with a total shared this one variable, so one check shows that none of them
    // wrote it.
    EXPECT_EQ(total, 7);
}

// ---------------------------------------------------------------------------------------------
// Round trips: each reply kind through the frame from the stand-in, and no credential logged.

namespace {

// At namespace scope because a Qt message handler is a plain function pointer and cannot carry
// captured state.
QStringList g_logLines;
// Keeps the text and does not pass it on, so messages are not printed while this handler is
// installed.
void captureMessages(QtMsgType, const QMessageLogContext&, const QString& message)
{
    g_logLines.append(message);
}

} // namespace

TEST_F(ParserTest, RoundTripsThroughTheStandinLogNoCredential)
{
    ServiceFixture services;
    g_logLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureMessages);
    // Each row names the path to route, the call that sends and the parser that reads the
    // broadcast body. The credentials in the bodies are distinctive texts, so finding one in a log
    // line cannot be chance.
    const struct
    {
        HttpOper::OperType type;
        QByteArray path;
        QByteArray body;
        std::function<void()> send;
        std::function<bool(const QByteArray&)> parse;
    } trips[] = {
        {HttpOper::eRequireUserLogin, "/customer/login",
         R"({"code":1,"data":{"customer_id":77,"email":"e","firstname":"f","lastname":"l","token":"TOKEN-77","jwt":"JWT-77","quote_id":3}})",
         [] { HttpOper::getInstance()->requireUserLogin("e", "p"); },
         [](const QByteArray& b) { return parser()->parseUserLogin(b); }},
        {HttpOper::eRequireAllModelList, "/product/total", R"({"code":1,"total":1,"data":[{"entity_id":1}]})",
         [] { HttpOper::getInstance()->requireAllModelList(1, 10); },
         [](const QByteArray& b) {
             int t = 0;
             return parser()->parseAllModelList(b, t);
         }},
        {HttpOper::eRequireShopCarList, "/cart/index", R"({"code":1,"total":1,"data":[{"item_id":4}]})",
         [] { HttpOper::getInstance()->requireShopCarList("TOKEN-77"); },
         [](const QByteArray& b) {
             int t = 0;
             return parser()->parseShopCarList(b, t);
         }},
        {HttpOper::eRequireBuyedModelList, "/product/purchased", R"({"code":1,"total":0,"data":[]})",
         [] { HttpOper::getInstance()->requireBuyedModelList(1, 10, 77); },
         [](const QByteArray& b) {
             int t = 0;
             return parser()->parseBuyedModelList(b, t);
         }},
        {HttpOper::eRequireRegisterPrinterMonitor, "/mqtt/printerRegister.php",
         R"({"code":1,"data":{"DeviceName":"dev","DeviceSecret":"DEVICE-SECRET-1"}})",
         [] { HttpOper::getInstance()->requireRegisterPrinterMonitor("SN"); },
         [](const QByteArray& b) {
             QString s, n;
             // Also checks the secret's value: it did pass through the frame and the parser, so
             // its absence from the log means something.
             return parser()->parseRegisterPrinterMonitor(b, s, n) && s == "DEVICE-SECRET-1";
         }},
        {HttpOper::eRequireUploadModelIndex, "/operate/index", R"({"code":1,"total":1,"data":[{"id":1}]})",
         [] { HttpOper::getInstance()->requireUploadModelIndex(0, "e", 1, 10, ""); },
         [](const QByteArray& b) {
             int t = 0;
             return parser()->parseUploadModelIndex(b, t);
         }},
    };
    for (const auto& trip : trips) {
        KivoServiceStandin& service =
            trip.type == HttpOper::eRequireRegisterPrinterMonitor ? *services.registration : *services.store;
        service.setReply("POST", trip.path, KivoStoreTest::jsonReply(trip.body));
        // Counted per type and before sending, so that the wait ends with the answer to this very
        // request.
        const int before = services.recorder.count(trip.type);
        trip.send();
        ASSERT_TRUE(waitFor([&] { return services.recorder.count(trip.type) == before + 1; })) << trip.path.constData();
        // The trips run one after the other, so the last answer is the one just waited for.
        EXPECT_TRUE(trip.parse(services.recorder.answers.last().body)) << trip.path.constData();
    }
    // The old handler is put back before the checks, and the lines collected up to here are what
    // is searched.
    qInstallMessageHandler(previous);
    // SetUp logged in customer 42, so 77 shows that the login reply of the first trip was really
    // applied.
    EXPECT_EQ(User::getInstance()->customer_id(), 77);
    for (const QString& line : g_logLines) {
        EXPECT_FALSE(line.contains("TOKEN-77")) << line.toStdString();
        EXPECT_FALSE(line.contains("JWT-77")) << line.toStdString();
        EXPECT_FALSE(line.contains("DEVICE-SECRET-1")) << line.toStdString();
    }
}
