/*
 * Turns the bodies of network replies into values, output arguments and session objects. Most
 * replies share an envelope of code, msg and data, which readEnvelope checks before a parse method
 * looks at the payload. List replies go through two steps: a read step builds a ListReply without
 * touching members or session objects, then an apply step copies its message to m_msg and refills
 * User, ModelManager or CommentModel. Payment service replies skip the envelope and are judged by
 * the fields they carry. Methods return false on failure and leave the text for the user in m_msg,
 * so it has to be read before the next parse call overwrites it.
 */
#include "KivoStoreJsonParse.h"

#include "KivoLogCategories.h"
#include "KivoStoreBuyCar.h"
#include "KivoStoreBuyedModel.h"
#include "KivoStoreCarModel.h"
#include "KivoStoreComment.h"
#include "KivoStoreCommentModel.h"
#include "KivoStoreDetailModel.h"
#include "KivoStoreFavoriteModel.h"
#include "KivoStoreModelManager.h"
#include "KivoStoreUploadModel.h"
#include "KivoStoreUser.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <algorithm>
#include <cmath>
#include <limits>

namespace KivoStore {

namespace {

// A missing or wrongly typed value becomes an empty object, so nested lookups can be chained
// without checks in between. With no "data" in a reply, member(objectOf(member(root, "data")),
// "path") is Undefined, and readText turns that into an empty text.
QJsonObject objectOf(const QJsonValue& value)
{
    return value.isObject() ? value.toObject() : QJsonObject();
}

// Same idea for arrays: anything else counts as an array with no entries, so loops over it do
// nothing and at() yields Undefined.
QJsonArray arrayOf(const QJsonValue& value)
{
    return value.isArray() ? value.toArray() : QJsonArray();
}

// An absent key gives an Undefined value, which the typed readers below map to their defaults.
// Keys must be plain Latin-1 literals.
QJsonValue member(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key));
}

// The payment service's replies have no envelope; their failures carry texts of their own.
QString paymentConnectionText()
{
    return JsonParse::tr("Cannot connect to Paypal website, please check your network connection and try again.");
}

} // namespace

// The instance is created on first use and is not deleted here, so pointers to it stay valid until
// the process ends. Since everyone shares it, m_msg and m_lastError describe the latest call that
// wrote them, whoever made it.
JsonParse* JsonParse::getInstance()
{
    static JsonParse* const instance = new JsonParse();
    return instance;
}

// Accepts only JSON numbers that are whole and fit an int; everything else becomes 0. So 3.0 gives
// 3, while 3.5, 3000000000 and the string "3" all give 0. A caller cannot tell a missing number
// from a real 0; readCode exists for that.
int JsonParse::readInt(const QJsonValue& value)
{
    if (!value.isDouble())
        return 0;
    const double number = value.toDouble();
    // The range must be checked before the cast, because casting a double outside the int range is
    // undefined behaviour. Both int limits are exactly representable as double, so the comparison
    // itself loses nothing.
    if (!std::isfinite(number) || number != std::floor(number) || number < std::numeric_limits<int>::min()
        || number > std::numeric_limits<int>::max())
        return 0;
    return static_cast<int>(number);
}

// No conversion takes place: a JSON number 5 reads as an empty text, not as "5". Fields that
// arrive as numbers need readInt or readDouble followed by formatting.
QString JsonParse::readText(const QJsonValue& value)
{
    return value.isString() ? value.toString() : QString(QLatin1String(""));
}

// Keeps fractions and large values as they are; numbers sent as text give 0.0. Callers that need
// an int pass the result on to truncateToInt or roundHalfUpToInt.
double JsonParse::readDouble(const QJsonValue& value)
{
    return value.isDouble() ? value.toDouble() : 0.0;
}

// Cuts toward zero and clamps instead of overflowing: 12.9 gives 12, -12.9 gives -12, and 1e12
// gives the largest int. NaN and both infinities give 0 rather than a limit.
int JsonParse::truncateToInt(double value)
{
    // Untrusted numbers: a cast of a value outside the int range would be undefined.
    if (!std::isfinite(value))
        return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// Halves go up, also below zero: 2.5 gives floor(3.0) = 3 and -2.5 gives floor(-2.0) = -2. The
// result is clamped by truncateToInt, so oversized input is no problem here either.
int JsonParse::roundHalfUpToInt(double value)
{
    return truncateToInt(std::floor(value + 0.5));
}

// Six significant digits without trailing zeros: 12.50 gives "12.5", and 1234567 switches to
// exponent form as "1.23457e+06".
QString JsonParse::generalText(double value)
{
    return QString::number(value, 'g', 6);
}

// Unlike readInt, it tells a missing or malformed number from a real 0 through its return value.
// On failure *code is left untouched, so the caller's starting value decides what happens.
bool JsonParse::readCode(const QJsonValue& value, int* code)
{
    if (!value.isDouble())
        return false;
    const double number = value.toDouble();
    if (!std::isfinite(number) || number != std::floor(number) || number < std::numeric_limits<int>::min()
        || number > std::numeric_limits<int>::max())
        return false;
    *code = static_cast<int>(number);
    return true;
}

// Common gate for the enveloped replies. It returns true when the body is valid JSON and its code
// is a nonzero whole number: {"code":1} passes, while {"code":0}, {"code":"1"} and a missing code
// fail. All three output pointers are dereferenced unchecked and must not be null. *root is
// written in every case and is empty when the body is not a JSON object.
bool JsonParse::readEnvelope(const QByteArray& body, QJsonObject* root, QString* msg, QJsonParseError* error)
{
    const QJsonDocument document = QJsonDocument::fromJson(body, error);
    *root = document.isObject() ? document.object() : QJsonObject();
    // A broken body has no msg of its own, so the parser's error text is put in its place. Valid
    // JSON that is not an object passes this test and fails below, because its empty root has no
    // code.
    if (error->error != QJsonParseError::NoError) {
        *msg = QObject::tr("Unable to parse the response: %1").arg(error->errorString());
        return false;
    }
    *msg = readText(root->value(QLatin1String("msg")));
    // Starting from 0 makes a missing or malformed code count as a failure, since readCode does
    // not write in that case. Its return value can therefore be ignored.
    int code = 0;
    readCode(root->value(QLatin1String("code")), &code);
    return code != 0;
}

// Runs the envelope check against the shared members, so both m_msg and m_lastError are replaced
// on each call, on success as well. The list readers call readEnvelope directly to avoid that.
bool JsonParse::checkEnvelope(const QByteArray& body, QJsonObject* root)
{
    return readEnvelope(body, root, &m_msg, &m_lastError);
}

// For replies whose payload is of no interest: the root is dropped and just the verdict and m_msg
// remain.
bool JsonParse::hasSuccess(const QByteArray& body)
{
    QJsonObject root;
    return checkEnvelope(body, &root);
}

// Fills the session's User from a login reply. All fields are read into locals first, so a refused
// or incomplete reply leaves the current session exactly as it was.
bool JsonParse::parseUserLogin(const QByteArray& body)
{
    QJsonObject root;
    if (!checkEnvelope(body, &root))
        return false;
    const QJsonValue dataValue = root.value(QLatin1String("data"));
    const QJsonObject data = dataValue.isObject() ? dataValue.toObject() : QJsonObject();
    const int customerId = readInt(data.value(QLatin1String("customer_id")));
    const QString email = readText(data.value(QLatin1String("email")));
    const QString firstname = readText(data.value(QLatin1String("firstname")));
    const QString lastname = readText(data.value(QLatin1String("lastname")));
    const QString token = readText(data.value(QLatin1String("token")));
    const QString jwt = readText(data.value(QLatin1String("jwt")));
    const int quoteId = readInt(data.value(QLatin1String("quote_id")));
    const QString picture = readText(data.value(QLatin1String("pic_path")));
    // Email and both names are mandatory; an empty token, jwt, picture or a zero id does not stop
    // the login. When this returns false, m_msg still holds the msg of a reply whose code was
    // accepted.
    if (email.isEmpty() || firstname.isEmpty() || lastname.isEmpty())
        return false;

    User* user = User::getInstance();
    // The same customer again: the session keeps everything it has, and nobody is told.
    if (customerId == user->customer_id())
        return true;
    user->setCustomer_id(customerId);
    user->setEmail(email);
    user->setFirstname(firstname);
    user->setLastname(lastname);
    user->setToken(token);
    user->setjwt(jwt);
    user->setUserPicture(picture);
    // Last, so the login listeners see every field of the new customer.
    user->setPUserCar(new BuyCar(quoteId));
    return true;
}

bool JsonParse::parseCreateUser(const QByteArray& body)
{
    QJsonObject root;
    return checkEnvelope(body, &root);
}

// Reads up to three picture paths, in array order. The outputs are written only once the envelope
// is accepted; until then they keep their old values.
bool JsonParse::parseWelcomImg(const QByteArray& body, QString& first, QString& second, QString& third)
{
    QJsonObject root;
    if (!checkEnvelope(body, &root))
        return false;
    const QJsonArray data = arrayOf(member(root, "data"));
    QString* outputs[] = {&first, &second, &third};
    // at() past the end gives Undefined, which ends up as an empty text. With two entries in data,
    // first and second are filled and third is emptied.
    for (int i = 0; i < 3; ++i)
        *outputs[i] = readText(member(objectOf(data.at(i)), "img"));
    return true;
}

// --- Catalogue ---------------------------------------------------------------------------------

QJsonArray JsonParse::readListHead(const QByteArray& body, int maxItems, ListReply* reply, int* count)
{
    QJsonObject root;
    // The parse error goes to a local, so reading a list leaves m_lastError alone. The message
    // travels inside the reply until an apply method stores it.
    QJsonParseError error{};
    reply->accepted = readEnvelope(body, &root, &reply->msg, &error);
    if (!reply->accepted)
        return QJsonArray();
    // The total is the service's own figure and may be larger than the number of entries in this
    // reply. With 50 entries in data and maxItems 20, *count becomes 20; a negative maxItems
    // counts as 0.
    reply->total = readInt(member(root, "total"));
    const QJsonArray data = arrayOf(member(root, "data"));
    *count = std::min(data.size(), std::max(maxItems, 0));
    return data;
}

// Converts the entries into plain records and creates no model objects; applyItemList does that
// later. An entry that is not an object still yields a record, with zero numbers and empty texts,
// so the positions match the reply.
JsonParse::ListReply JsonParse::readItemList(const QByteArray& body, int maxItems, bool logBody)
{
    if (logBody)
        qCDebug(kivoStore) << body;
    ListReply reply;
    int count = 0;
    const QJsonArray data = readListHead(body, maxItems, &reply, &count);
    reply.items.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QJsonObject item = objectOf(data.at(i));
        ListItem record;
        record.entityId = readInt(member(item, "entity_id"));
        record.name = readText(member(item, "name"));
        record.sku = readText(member(item, "sku"));
        record.img = readText(member(item, "img"));
        record.price = static_cast<float>(readDouble(member(item, "price")));
        reply.items.append(record);
    }
    return reply;
}

// Read step for lists with many fields per entry. It cuts out the window starting at first and
// keeps each entry as compact JSON bytes, which the matching apply method parses again. A refused
// reply comes back with its message and no records.
JsonParse::ListReply JsonParse::readRecordList(const QByteArray& body, int first, int count)
{
    ListReply reply;
    QJsonObject root;
    QJsonParseError error{};
    reply.accepted = readEnvelope(body, &root, &reply.msg, &error);
    if (!reply.accepted)
        return reply;
    reply.total = readInt(member(root, "total"));
    const QJsonArray data = arrayOf(member(root, "data"));
    // Both ends are clamped to the array. With 10 entries, first 8 and count 5, from is 8 and to
    // is 8 + min(2, 5) = 10, giving two records; first 20 gives from = to = 10 and none. Taking
    // the minimum before adding means a huge count cannot overflow the sum.
    const int from = std::min(std::max(first, 0), data.size());
    const int to = from + std::min(data.size() - from, std::max(count, 0));
    reply.records.reserve(to - from);
    // Entries that are not objects are stored as empty objects, so the apply step reads defaults
    // for them instead of losing a row.
    for (int i = from; i < to; ++i)
        reply.records.append(QJsonDocument(objectOf(data.at(i))).toJson(QJsonDocument::Compact));
    return reply;
}

// Second step for item lists. The wishlist flag selects the target: the User's favourites or the
// ModelManager's models. The message is stored even for a refused reply.
bool JsonParse::applyItemList(const ListReply& reply, int& total, bool wishlist)
{
    m_msg = reply.msg;
    if (!reply.accepted)
        return false;
    // The old list is cleared only after the reply has been accepted, so a failed request leaves
    // the previous items and the caller's total in place. Clearing must also come before the loop,
    // or the new page would be added to the old one.
    total = reply.total;
    if (wishlist)
        User::getInstance()->clearWishlist();
    else
        ModelManager::getInstance()->clearAllModel();
    for (const ListItem& item : reply.items) {
        if (wishlist)
            User::getInstance()->addModelToFavorite(
                new FavoriteModel(item.entityId, item.name, item.sku, item.img, item.price));
        else
            ModelManager::getInstance()->addModel(new KivoModel(item.entityId, item.name, item.sku, item.img,
                                                                item.price, 0, 0, 0, 0, QLatin1String(""), 1));
    }
    return true;
}

// Runs both steps at once for the five list methods that follow. They differ in whether the body
// is logged and in whether the result replaces the favourites or the shared model list.
bool JsonParse::parseItemList(const QByteArray& body, int& total, bool logBody, bool wishlist, int maxItems)
{
    return applyItemList(readItemList(body, maxItems, logBody), total, wishlist);
}

// Fills the same ModelManager list as the other non-favourite variants, so the result of the last
// one applied replaces what was there.
bool JsonParse::parseRecommendModelList(const QByteArray& body, int& total, int maxItems)
{
    return parseItemList(body, total, true, false, maxItems);
}

bool JsonParse::parseAllModelList(const QByteArray& body, int& total, int maxItems)
{
    return parseItemList(body, total, true, false, maxItems);
}

bool JsonParse::parseDiffTypeModel(const QByteArray& body, int& total, int maxItems)
{
    return parseItemList(body, total, false, false, maxItems);
}

bool JsonParse::parseSearchModel(const QByteArray& body, int& total, int maxItems)
{
    return parseItemList(body, total, false, false, maxItems);
}

// The one variant that goes to the User's favourites and leaves the ModelManager list untouched.
bool JsonParse::parseFavoriteList(const QByteArray& body, int& total, int maxItems)
{
    return parseItemList(body, total, false, true, maxItems);
}

// Fills a caller-owned model from a detail reply. A null model returns false, but only after the
// envelope check has already updated m_msg and m_lastError. Absent fields overwrite the model's
// values with 0 or an empty text instead of keeping them.
bool JsonParse::parseModelDetail(const QByteArray& body, DetailModel* model)
{
    qCDebug(kivoStore) << body;
    QJsonObject root;
    if (!checkEnvelope(body, &root) || !model)
        return false;
    ModelSummary summary;
    ModelSize size;
    QJsonObject item;
    // data is an array here, and its last entry is the one used. If it is empty, item stays an
    // empty object and every field below falls back to its default.
    for (const QJsonValue& value : arrayOf(member(root, "data")))
        item = objectOf(value);

    QStringList images;
    for (const QJsonValue& value : arrayOf(member(item, "imgs")))
        images.append(readText(value));
    // summary is also wrapped in an array, of which the first entry counts. An empty array gives
    // Undefined, then an empty object, so nothing has to be checked.
    const QJsonObject summaryObject = objectOf(arrayOf(member(item, "summary")).at(0));
    const QJsonObject sizeObject = objectOf(member(summaryObject, "model_size"));
    // Sizes are rounded here, so 10.5 becomes 11, whereas the purchase and upload lists cut the
    // fraction and would give 10.
    size.setHeight(roundHalfUpToInt(readDouble(member(sizeObject, "height"))));
    size.setLength(roundHalfUpToInt(readDouble(member(sizeObject, "length"))));
    size.setWidth(roundHalfUpToInt(readDouble(member(sizeObject, "width"))));

    summary.setPrinter_type(readText(member(summaryObject, "printer_type")));
    summary.setGlue_information(readText(member(summaryObject, "glue_information")));
    // This reply carries the glue quantity and print time as numbers, which are formatted into
    // text for the summary. The purchase list receives the same keys as text and reads them with
    // readText.
    summary.setGlue_quantity(generalText(readDouble(member(summaryObject, "glue_quantity"))));
    summary.setModel_description(readText(member(summaryObject, "model_description")));
    summary.setModel_name(readText(member(summaryObject, "model_name")));
    summary.setModel_price(readText(member(summaryObject, "model_price")));
    summary.setModel_size(size);
    summary.setModel_print_time(generalText(readDouble(member(summaryObject, "print_time"))));
    summary.setModel_slice_time(QString::number(readInt(member(summaryObject, "slice_time"))));
    summary.setUser_information(readText(member(summaryObject, "author_name")));
    summary.setPublish_time(readText(member(summaryObject, "publish_time")));

    model->setEntity_id(readInt(member(item, "entity_id")));
    model->setName(readText(member(item, "name")));
    model->setSku(readText(member(item, "sku")));
    model->setImgList(images);
    model->setWishList(readInt(member(item, "wishlist")));
    model->setDescription(readText(member(item, "description")));
    model->setPrice(static_cast<float>(readDouble(member(item, "price"))));
    // The lic value sits in the summary entry of this reply, not beside the other item fields as
    // it does in the purchase list.
    model->setLicenstContents(readInt(member(summaryObject, "lic")));
    model->setSummary(summary);
    model->setDownloadNum(readInt(member(item, "download_num")));
    model->setWishNum(readInt(member(item, "wish_num")));
    model->setReviewNum(readInt(member(item, "review_num")));
    model->setScore(readInt(member(item, "score")));
    model->setAuthorImg(readText(member(item, "author_img")));
    return true;
}

// Read step for comments, built like readItemList. review_id is expected as text while score is a
// whole number; a score of 4.5 would read as 0.
JsonParse::ListReply JsonParse::readCommentList(const QByteArray& body, int maxItems)
{
    ListReply reply;
    int count = 0;
    const QJsonArray data = readListHead(body, maxItems, &reply, &count);
    reply.comments.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QJsonObject item = objectOf(data.at(i));
        CommentItem comment;
        comment.reviewId = readText(member(item, "review_id"));
        comment.title = readText(member(item, "title"));
        comment.detail = readText(member(item, "detail"));
        comment.nickname = readText(member(item, "nickname"));
        comment.createdAt = readText(member(item, "created_at"));
        comment.picturePath = readText(member(item, "pic_path"));
        comment.score = readInt(member(item, "score"));
        reply.comments.append(comment);
    }
    return reply;
}

// Apply step for comments. As with the items, the shared CommentModel is emptied only once the
// reply is accepted, so a failure keeps the comments already held.
bool JsonParse::applyCommentList(const ListReply& reply, int& total)
{
    m_msg = reply.msg;
    if (!reply.accepted)
        return false;
    CommentModel::getInstance()->clear();
    total = reply.total;
    for (const CommentItem& item : reply.comments) {
        // Each comment is filled completely before it is added, so the model does not receive a
        // half-set entry.
        auto* comment = new Comment;
        comment->setReview_id(item.reviewId);
        comment->setTitle(item.title);
        comment->setDetail(item.detail);
        comment->setNickname(item.nickname);
        comment->setCreatedAt(item.createdAt);
        comment->setUserPicturePath(item.picturePath);
        comment->setScore(item.score);
        CommentModel::getInstance()->addComment(comment);
    }
    return true;
}

bool JsonParse::parseCommentList(const QByteArray& body, int& total, int maxItems)
{
    return applyCommentList(readCommentList(body, maxItems), total);
}

// Reports the verdict only. The favourites held by the User are not changed here;
// parseFavoriteList is what refills them.
bool JsonParse::parseAddFavoriteList(const QByteArray& body)
{
    return hasSuccess(body);
}

bool JsonParse::parseDeleFavoriteList(const QByteArray& body)
{
    return hasSuccess(body);
}

bool JsonParse::parseAddComment(const QByteArray& body)
{
    return hasSuccess(body);
}

bool JsonParse::parseUpdateComment(const QByteArray& body)
{
    return hasSuccess(body);
}

// --- Purchases, cart, orders and payment -------------------------------------------------------

bool JsonParse::parseBuyedModelList(const QByteArray& body, int& total)
{
    // Starts at the first entry and takes at most kMaxPageItems of them, whatever total the
    // service reports.
    return applyBuyedModelList(readRecordList(body, 0, kMaxPageItems), total);
}

// Rebuilds the User's purchases from the records cut out by readRecordList. It can be called on
// its own with such a reply, which is why it stores the message itself.
bool JsonParse::applyBuyedModelList(const ListReply& reply, int& total)
{
    m_msg = reply.msg;
    // A failed reply (the time-out body included) is a failure: the library page relies on it.
    if (!reply.accepted)
        return false;
    total = reply.total;
    User* user = User::getInstance();
    // Placed after the accepted test so that a failed reload does not empty the purchases already
    // held.
    user->clearBuyedModel();
    for (const QByteArray& record : reply.records) {
        // The parse needs no error check because readRecordList wrote these bytes from a JSON
        // object itself.
        const QJsonObject item = QJsonDocument::fromJson(record).object();
        const QJsonObject info = objectOf(member(item, "author_infos"));
        const QJsonObject sizeObject = objectOf(member(info, "model_size"));
        // The narrowing to float matters just below a whole number: 29.999999999 becomes 30.0 as a
        // float and yields 30, where cutting the double would yield 29.
        ModelSize size;
        // Single precision first, as the service's sizes are stored, then toward zero.
        size.setHeight(truncateToInt(static_cast<float>(readDouble(member(sizeObject, "height")))));
        size.setLength(truncateToInt(static_cast<float>(readDouble(member(sizeObject, "length")))));
        size.setWidth(truncateToInt(static_cast<float>(readDouble(member(sizeObject, "width")))));
        ModelSummary summary;
        summary.setPrinter_type(readText(member(info, "printer_type")));
        summary.setGlue_information(readText(member(info, "glue_information")));
        // Quantity, print time and slice time must be JSON strings in this reply; a number would
        // leave the text empty.
        summary.setGlue_quantity(readText(member(info, "glue_quantity")));
        summary.setModel_description(readText(member(info, "model_description")));
        summary.setModel_name(readText(member(info, "model_name")));
        summary.setModel_price(readText(member(info, "model_price")));
        summary.setModel_size(size);
        summary.setModel_print_time(readText(member(info, "print_time")));
        summary.setModel_slice_time(readText(member(info, "slice_time")));
        summary.setUser_information(readText(member(info, "author_info")));
        auto* model =
            new BuyedModel(readInt(member(item, "entity_id")), readText(member(item, "name")), QLatin1String(""),
                           readText(member(item, "img")), static_cast<float>(readDouble(member(item, "price"))),
                           readText(member(item, "stl")), readText(member(item, "kstl")),
                           readText(member(item, "purchased_time")), summary);
        // lic is not among the constructor arguments, so it is set separately, before the User
        // receives the model.
        model->setLicenstContents(readInt(member(item, "lic")));
        user->addBuyedModel(model);
    }
    return true;
}

bool JsonParse::parseShopCarList(const QByteArray& body, int& total)
{
    qCDebug(kivoStore) << body;
    return applyShopCarList(readRecordList(body, 0, kMaxPageItems), total);
}

// Replaces the cart's lines with those of the reply. Two conditions come first, an accepted reply
// and an existing session cart, and neither total nor the cart changes unless both hold. If only
// the cart is missing, m_msg still carries the service's own message.
bool JsonParse::applyShopCarList(const ListReply& reply, int& total)
{
    m_msg = reply.msg;
    if (!reply.accepted)
        return false;
    User* user = User::getInstance();
    // Cart replies answer a logged-in user; without the session's cart there is nothing to fill.
    if (!user->pUserCar())
        return false;
    total = reply.total;
    user->clearBuycar();
    for (const QByteArray& record : reply.records) {
        const QJsonObject item = QJsonDocument::fromJson(record).object();
        user->addModelToCar(new CarModel(readInt(member(item, "entity_id")), readText(member(item, "name")),
                                         readText(member(item, "sku")), readText(member(item, "img")),
                                         static_cast<float>(readDouble(member(item, "price"))),
                                         readInt(member(item, "item_id")), readInt(member(item, "product_id")),
                                         readInt(member(item, "qty")), false));
    }
    return true;
}

// Shared by the add and update replies, whose data is a single object instead of an array. The
// line is passed to the User without clearing the cart first, and a session cart must exist, as
// for the full list.
bool JsonParse::parseSingleCartLine(const QByteArray& body)
{
    QJsonObject root;
    if (!checkEnvelope(body, &root))
        return false;
    User* user = User::getInstance();
    if (!user->pUserCar())
        return false;
    const QJsonObject item = objectOf(member(root, "data"));
    // The first and seventh arguments are the entity and product ids in applyShopCarList. They are
    // not taken from this reply, so -1 marks them as unset; item_id is what identifies the line.
    user->addModelToCar(new CarModel(-1, readText(member(item, "name")), readText(member(item, "sku")),
                                     readText(member(item, "img")),
                                     static_cast<float>(readDouble(member(item, "price"))),
                                     readInt(member(item, "item_id")), -1, readInt(member(item, "qty")), false));
    return true;
}

bool JsonParse::parseAddModelToShopCar(const QByteArray& body)
{
    return parseSingleCartLine(body);
}

bool JsonParse::parseUpdateModelToShopCar(const QByteArray& body)
{
    return parseSingleCartLine(body);
}

bool JsonParse::parseDeleModelFromShopCar(const QByteArray& body)
{
    return hasSuccess(body);
}

// An accepted reply without a numeric subtotal sets it to 0, while a refused reply leaves the
// caller's value alone.
bool JsonParse::parseAllShopCarModelPrice(const QByteArray& body, float& subtotal)
{
    QJsonObject root;
    if (!checkEnvelope(body, &root))
        return false;
    subtotal = static_cast<float>(readDouble(member(objectOf(member(root, "data")), "subtotal")));
    return true;
}

bool JsonParse::parseClearShopCar(const QByteArray& body)
{
    return hasSuccess(body);
}

bool JsonParse::parseCommitOrder(const QByteArray& body)
{
    return hasSuccess(body);
}

// The id has to be a JSON string. An accepted reply without one returns true with an empty
// orderId, so the return value speaks only for the envelope.
bool JsonParse::parsePaymentOrder(const QByteArray& body, QString& orderId)
{
    qCDebug(kivoStore) << body;
    QJsonObject root;
    if (!checkEnvelope(body, &root))
        return false;
    orderId = readText(member(objectOf(member(root, "data")), "order_id"));
    return true;
}

// Like the cart subtotal, but kept in double precision. sum is written only when the envelope is
// accepted.
bool JsonParse::paraseBalanceInfo(const QByteArray& body, double& sum)
{
    QJsonObject root;
    if (!checkEnvelope(body, &root))
        return false;
    sum = readDouble(member(objectOf(member(root, "data")), "sum"));
    return true;
}

bool JsonParse::parseCheckPayment(const QByteArray& body)
{
    return hasSuccess(body);
}

// On success the service's msg is replaced with a fixed, translatable text; on failure the
// service's own explanation stays in m_msg.
bool JsonParse::parseFreeModel(const QByteArray& body)
{
    if (!hasSuccess(body))
        return false;
    m_msg = tr("Your purchase was successful.");
    return true;
}

bool JsonParse::paraseBalancePayment(const QByteArray& body)
{
    return hasSuccess(body);
}

bool JsonParse::paraseBalanceWithdraw(const QByteArray& body)
{
    return hasSuccess(body);
}

bool JsonParse::paraseBalanceWithdrawCode(const QByteArray& body, QString& code)
{
    Q_UNUSED(code)
    return hasSuccess(body);
}

bool JsonParse::paraseATransactionDetail(const QByteArray& body)
{
    return hasSuccess(body);
}

bool JsonParse::paraseALLTransactionDetailOrBalanceDetail(const QByteArray& body)
{
    return hasSuccess(body);
}

bool JsonParse::paraseSerchDetail(const QByteArray& body)
{
    return hasSuccess(body);
}

bool JsonParse::paraseServiceTotalQuestion(const QByteArray& body)
{
    return hasSuccess(body);
}

bool JsonParse::paraseServiceCommitAddvice(const QByteArray& body)
{
    return hasSuccess(body);
}

// This reply has no code or msg, so success means valid JSON with a non-empty access_token. The
// token goes through a local first, which keeps the caller's old one intact on failure.
bool JsonParse::parseToken(const QByteArray& body, QString& token)
{
    const QJsonDocument document = QJsonDocument::fromJson(body, &m_lastError);
    const QString accessToken = readText(member(document.object(), "access_token"));
    // An error reply of the payment service is valid JSON without a token: no success either.
    if (m_lastError.error != QJsonParseError::NoError || accessToken.isEmpty()) {
        m_msg = paymentConnectionText();
        return false;
    }
    token = accessToken;
    return true;
}

// Needs the payment id and both links; the three outputs are written together at the end or not at
// all.
bool JsonParse::parsePayment(const QByteArray& body, QString& paymentId, QString& approvalUrl, QString& executeUrl)
{
    const QJsonDocument document = QJsonDocument::fromJson(body, &m_lastError);
    const QJsonObject root = document.object();
    const QJsonArray links = arrayOf(member(root, "links"));
    // Only the number of links is logged, not the links themselves.
    qCDebug(kivoStore) << "links:" << links.size();
    // The service lists the approval link second and the execute link third.
    const QString id = readText(member(root, "id"));
    // Links are picked by position, so a change of order would swap them unnoticed. With just two
    // entries, at(2) is Undefined, execute stays empty and the call fails below.
    const QString approval = readText(member(objectOf(links.at(1)), "href"));
    const QString execute = readText(member(objectOf(links.at(2)), "href"));
    if (m_lastError.error != QJsonParseError::NoError || id.isEmpty() || approval.isEmpty() || execute.isEmpty()) {
        m_msg = paymentConnectionText();
        return false;
    }
    paymentId = id;
    approvalUrl = approval;
    executeUrl = execute;
    return true;
}

// Only the exact, case-sensitive state "approved" counts; any other state is a failure even in
// valid JSON. On success m_msg is not written and keeps the text of an earlier call.
bool JsonParse::parseExecutePayment(const QByteArray& body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body, &m_lastError);
    if (m_lastError.error == QJsonParseError::NoError
        && readText(member(document.object(), "state")) == QLatin1String("approved"))
        return true;
    m_msg = tr("Your payment failed. Please try again.");
    return false;
}

// --- Printer services and uploaded models ------------------------------------------------------

bool JsonParse::parseUpdateVersion(const QByteArray& body, QString& path, QString& version)
{
    // Emptied before the check, so after a failure the caller finds no path from an earlier call.
    // version is not reset and keeps its old value in that case.
    path = QString(QLatin1String(""));
    QJsonObject root;
    if (!checkEnvelope(body, &root))
        return false;
    const QJsonObject data = objectOf(member(root, "data"));
    path = readText(member(data, "path"));
    version = readText(member(data, "fv"));
    return true;
}

bool JsonParse::parseCompareUserPrinter(const QByteArray& body)
{
    return hasSuccess(body);
}

bool JsonParse::parseRegisterPrinterMonitor(const QByteArray& body, QString& deviceSecret, QString& deviceName)
{
    QJsonObject root;
    const bool accepted = checkEnvelope(body, &root);
    // Relies on checkEnvelope having just refreshed m_lastError, so the order of these two steps
    // matters. It separates an unreadable body, which leaves both outputs alone, from a readable
    // refusal, which still fills them.
    if (m_lastError.error != QJsonParseError::NoError)
        return false;
    const QJsonObject data = objectOf(member(root, "data"));
    // Written whatever the code; the secret is handed to the printer and never logged.
    deviceSecret = readText(member(data, "DeviceSecret"));
    deviceName = readText(member(data, "DeviceName"));
    return accepted;
}

bool JsonParse::parseUploadModelIndex(const QByteArray& body, int& total)
{
    qCDebug(kivoStore) << body;
    return applyUploadModelIndex(readRecordList(body, 0, kMaxPageItems), total);
}

// Rebuilds the User's uploaded models, following the same order as the purchases: store the
// message, test acceptance, clear, then fill.
bool JsonParse::applyUploadModelIndex(const ListReply& reply, int& total)
{
    m_msg = reply.msg;
    if (!reply.accepted)
        return false;
    User* user = User::getInstance();
    user->clearUploadModel();
    total = reply.total;
    for (const QByteArray& record : reply.records) {
        const QJsonObject item = QJsonDocument::fromJson(record).object();
        auto* model = new UploadModel;
        model->setId(readInt(member(item, "id")));
        model->setPrinterID(readText(member(item, "printer_id")));
        model->setInitiatived(readInt(member(item, "initiatived")));
        model->setPrinterType(readText(member(item, "printer_type")));
        model->setResinType(readText(member(item, "resin_type")));
        // The list sends consumption, sizes and times as numbers, so they are formatted or cut
        // here. parseUploadModelDetail receives the same keys as text and has to convert them the
        // other way; the two blocks cannot simply be merged.
        model->setResionConsumption(generalText(readDouble(member(item, "resin_consumption"))));
        model->setModelCategory(readText(member(item, "model_category")));
        model->setModelName(readText(member(item, "model_name")));
        model->setModelSku(readText(member(item, "model_sku")));
        model->setModelImgNum(readInt(member(item, "model_img_num")));
        model->setModelPrice(static_cast<float>(readDouble(member(item, "model_price"))));
        ModelSize size;
        // Cut directly from the double, without the detour through float that the purchase list
        // takes.
        size.setHeight(truncateToInt(readDouble(member(item, "model_height"))));
        size.setLength(truncateToInt(readDouble(member(item, "model_length"))));
        size.setWidth(truncateToInt(readDouble(member(item, "model_width"))));
        model->setModelSize(size);
        model->setModelDesc(readText(member(item, "model_description")));
        model->setPrinterTime(QString::number(readInt(member(item, "print_time"))));
        model->setSliceTime(QString::number(readInt(member(item, "slice_time"))));
        model->setAutorName(readText(member(item, "author_name")));
        model->setDownloadPath(readText(member(item, "download_path")));
        model->setKivoPath(readText(member(item, "kivo_path")));
        model->setImgs(readText(member(item, "imgs_path")));
        model->setCreateTime(readText(member(item, "created_at")));
        model->setUpdateTime(readText(member(item, "updated_at")));
        model->setQuestion(readText(member(item, "question")));
        model->setRejectReson(readText(member(item, "reject_reson")));
        model->setStatus(readInt(member(item, "status")));
        model->setRlId(readInt(member(item, "rl_id")));
        model->setLevel(readText(member(item, "level")));
        user->addUploadModel(model);
    }
    return true;
}

// Refreshes one caller-owned upload from its detail reply, where data is a single object. A null
// model is refused only after m_msg and m_lastError have been updated.
bool JsonParse::parseUploadModelDetail(const QByteArray& body, UploadModel* model)
{
    QJsonObject root;
    if (!checkEnvelope(body, &root) || !model)
        return false;
    const QJsonObject data = objectOf(member(root, "data"));
    // Passes a number sent as text through int and back, which normalises it: "0120" becomes
    // "120". Text that is not a whole decimal number, such as "3.5" or an empty one, becomes "0".
    const auto textNumber = [&data](const char* key) {
        return QString::number(readText(member(data, key)).toInt(nullptr, 10));
    };
    model->setId(readInt(member(data, "id")));
    model->setPrinterID(readText(member(data, "printer_id")));
    model->setInitiatived(readInt(member(data, "initiatived")));
    model->setResinType(readText(member(data, "resin_type")));
    model->setResionConsumption(readText(member(data, "resin_consumption")));
    model->setModelCategory(readText(member(data, "model_category")));
    model->setModelName(readText(member(data, "model_name")));
    model->setModelSku(readText(member(data, "model_sku")));
    model->setModelImgNum(readInt(member(data, "model_img_num")));
    model->setModelPrice(static_cast<float>(readDouble(member(data, "model_price"))));
    model->setLicenstContents(readInt(member(data, "lic")));
    ModelSize size;
    // The sizes are text here: "12.9" converts to 12.9 and is cut to 12, and text that is no
    // number gives 0.
    size.setHeight(truncateToInt(readText(member(data, "model_height")).toDouble()));
    size.setLength(truncateToInt(readText(member(data, "model_length")).toDouble()));
    size.setWidth(truncateToInt(readText(member(data, "model_width")).toDouble()));
    model->setModelSize(size);
    model->setModelDesc(readText(member(data, "model_description")));
    model->setPrinterTime(textNumber("print_time"));
    model->setSliceTime(textNumber("slice_time"));
    model->setAutorName(readText(member(data, "author_name")));
    model->setDownloadPath(readText(member(data, "download_path")));
    model->setKivoPath(readText(member(data, "kivo_path")));
    model->setImgs(readText(member(data, "imgs_path")));
    model->setCreateTime(readText(member(data, "created_at")));
    model->setUpdateTime(readText(member(data, "updated_at")));
    model->setQuestion(readText(member(data, "question")));
    model->setRejectReson(readText(member(data, "reject_reson")));
    model->setStatus(readInt(member(data, "status")));
    model->setRlId(readInt(member(data, "rl_id")));
    model->setLevel(readText(member(data, "level")));
    // Has to be set before the picture loop, which compares each picture with the model's cover.
    model->setCoverImg(readText(member(data, "cover_img")));

    // The cover picture leads the list; the others follow in reply order.
    QStringList images;
    // With cover "b" and pictures a, b, c the list becomes b, a, c. If no entry equals the cover,
    // the reply order stays and the cover is not inserted.
    for (const QJsonValue& value : arrayOf(member(data, "imgs_path"))) {
        const QString image = readText(value);
        if (image == model->coverImg())
            images.prepend(image);
        else
            images.append(image);
    }
    // The model may already hold suggestions from an earlier detail reply; without this step the
    // new ones would be added after them.
    model->cleanSuggestions();
    for (const QJsonValue& value : arrayOf(member(data, "suggestion"))) {
        const QJsonObject item = objectOf(value);
        auto* suggestion = new UploadModel::Suggestion;
        suggestion->setContent(readText(member(item, "comment")));
        suggestion->setTime(readText(member(item, "date")));
        model->addSuggestion(suggestion);
    }
    model->setImglist(images);
    return true;
}

bool JsonParse::parseUploadModelUpdate(const QByteArray& body)
{
    return hasSuccess(body);
}

bool JsonParse::parseUploadModelDelete(const QByteArray& body)
{
    return hasSuccess(body);
}

bool JsonParse::parseUploadModelDeletePic(const QByteArray& body)
{
    return hasSuccess(body);
}

// Hands back the stored path of the new picture. It is written only for an accepted reply and
// touches no UploadModel, so the caller has to put it into the model.
bool JsonParse::parseUploadModelUpdatePic(const QByteArray& body, QString& path)
{
    qCDebug(kivoStore) << body;
    QJsonObject root;
    if (!checkEnvelope(body, &root))
        return false;
    path = readText(member(objectOf(member(root, "data")), "path"));
    return true;
}

// Gives the verdict only; a model already loaded keeps its cover and picture order until
// parseUploadModelDetail is run on it again.
bool JsonParse::parseUploadModelSetMainPic(const QByteArray& body)
{
    return hasSuccess(body);
}

} // namespace KivoStore
