#pragma once
#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonParseError>
#include <QObject>
#include <QString>
#include <QVector>

namespace KivoStore {

class DetailModel;
class UploadModel;

// The one parser of the online service's replies into store records and the account session.
// Replies are untrusted: a value of the wrong type or a missing key reads as its default (0, the
// empty text, an empty list), never as a failure of the parser itself. Every parse leaves the
// reply's message (or the parse error) for getMsg(). GUI thread only, but for the static readers
// and conventions.
class JsonParse : public QObject
{
    Q_OBJECT
public:
    // Created on the first call; never null, never destroyed.
    static JsonParse* getInstance();

    // The message of the last parse: the reply's "msg", or the parse error of a body that is not
    // JSON; empty before the first parse.
    QString getMsg() const { return m_msg; }
    void setMsg(const QString& msg) { m_msg = msg; }

    // The envelope check alone: true when "code" reads (readCode) as non-zero.
    bool hasSuccess(const QByteArray& body);

    // A login reply. True when accepted and "email", "firstname" and "lastname" are all
    // non-empty; then, only for a customer other than the session's, writes the session's fields
    // and hands it a new cart (which tells the login listeners). False leaves the session as it
    // was.
    bool parseUserLogin(const QByteArray& body);
    // An account-creation reply: the envelope only.
    bool parseCreateUser(const QByteArray& body);
    // The welcome pictures: "img" of the first three "data" elements (all three overwritten).
    bool parseWelcomImg(const QByteArray& body, QString& first, QString& second, QString& third);

    // Catalogue. The list parsers write "total" and, on an accepted reply only, replace the
    // records of ModelManager (or the session's wishlist, or CommentModel) with the reply's first
    // maxItems elements: the page the request asked for. The rest of a longer reply is dropped
    // without a record built for it, so a service that ignores the page size costs the parse of
    // its body (bounded by the reply size limit), never a record per element.
    // kMaxPageItems is more than any page the client asks for.
    static constexpr int kMaxPageItems = 500;
    bool parseRecommendModelList(const QByteArray& body, int& total, int maxItems = kMaxPageItems);
    bool parseAllModelList(const QByteArray& body, int& total, int maxItems = kMaxPageItems);
    bool parseDiffTypeModel(const QByteArray& body, int& total, int maxItems = kMaxPageItems);
    bool parseSearchModel(const QByteArray& body, int& total, int maxItems = kMaxPageItems);
    bool parseFavoriteList(const QByteArray& body, int& total, int maxItems = kMaxPageItems);
    // Fills the caller's record from the last "data" element; untouched when not accepted.
    bool parseModelDetail(const QByteArray& body, DetailModel* model);
    // Reviews end up last-first in CommentModel.
    bool parseCommentList(const QByteArray& body, int& total, int maxItems = kMaxPageItems);

    // The same listings in two steps, so that the long one (the JSON of a body up to the reply
    // size limit) can run on a worker thread: readItemList / readCommentList touch no parser
    // state, session or record store and may run on any thread; applyItemList / applyCommentList
    // then do on the GUI thread what the one-step parsers do: leave the reply's message for
    // getMsg() and, on an accepted reply only, write total and replace the records (owned by
    // their store as before). parseItemList and parseCommentList are read + apply.
    struct ListItem
    {
        int entityId = 0;
        QString name;
        QString sku;
        QString img;
        float price = 0.0f;
    };
    struct CommentItem
    {
        QString reviewId;
        QString title;
        QString detail;
        QString nickname;
        QString createdAt;
        QString picturePath;
        int score = 0;
    };
    struct ListReply
    {
        bool accepted = false;
        QString msg;
        int total = 0;
        QVector<ListItem> items;
        QVector<CommentItem> comments;
        // readRecordList: the kept elements of "data", each as its own compact JSON text.
        QVector<QByteArray> records;
    };
    static ListReply readItemList(const QByteArray& body, int maxItems, bool logBody);
    static ListReply readCommentList(const QByteArray& body, int maxItems);
    // wishlist: the session's wishlist, else ModelManager's records.
    bool applyItemList(const ListReply& reply, int& total, bool wishlist);
    bool applyCommentList(const ListReply& reply, int& total);
    bool parseAddFavoriteList(const QByteArray& body);
    bool parseDeleFavoriteList(const QByteArray& body);
    bool parseAddComment(const QByteArray& body);
    bool parseUpdateComment(const QByteArray& body);

    // Purchases, cart, orders and payment. The cart parsers need the session's cart: without one
    // they apply nothing and return false.
    // The purchased, cart and uploaded lists keep at most kMaxPageItems records in one step; the
    // pages read them in two (readRecordList, then the apply functions below).
    bool parseBuyedModelList(const QByteArray& body, int& total);
    bool parseShopCarList(const QByteArray& body, int& total);
    bool parseAddModelToShopCar(const QByteArray& body);
    bool parseUpdateModelToShopCar(const QByteArray& body);
    bool parseDeleModelFromShopCar(const QByteArray& body);
    bool parseAllShopCarModelPrice(const QByteArray& body, float& subtotal);
    bool parseClearShopCar(const QByteArray& body);
    bool parseCommitOrder(const QByteArray& body);
    bool parsePaymentOrder(const QByteArray& body, QString& orderId);
    bool paraseBalanceInfo(const QByteArray& body, double& sum);
    bool parseCheckPayment(const QByteArray& body);
    bool parseFreeModel(const QByteArray& body);
    bool paraseBalancePayment(const QByteArray& body);
    bool paraseBalanceWithdraw(const QByteArray& body);
    bool paraseBalanceWithdrawCode(const QByteArray& body, QString& code);
    bool paraseATransactionDetail(const QByteArray& body);
    bool paraseALLTransactionDetailOrBalanceDetail(const QByteArray& body);
    bool paraseSerchDetail(const QByteArray& body);
    bool paraseServiceTotalQuestion(const QByteArray& body);
    bool paraseServiceCommitAddvice(const QByteArray& body);
    // Payment-service replies (no envelope). A reply without a token, or without the payment id,
    // approval or execute address, is a failure with the connection text.
    bool parseToken(const QByteArray& body, QString& token);
    bool parsePayment(const QByteArray& body, QString& paymentId, QString& approvalUrl, QString& executeUrl);
    bool parseExecutePayment(const QByteArray& body);
    bool parsePaypalToken(const QByteArray&) { return true; }
    bool parsePaymentID(const QByteArray&) { return true; }

    // Printer services and uploaded models.
    // Empties path first; on an accepted reply path and version from "data".
    bool parseUpdateVersion(const QByteArray& body, QString& path, QString& version);
    bool parseCompareUserPrinter(const QByteArray& body);
    // Writes both texts whenever the body is JSON, also for "code" 0.
    bool parseRegisterPrinterMonitor(const QByteArray& body, QString& deviceSecret, QString& deviceName);
    bool parseUploadModelIndex(const QByteArray& body, int& total);

    // The purchased, cart and uploaded lists in two steps, like the catalogue's: readRecordList
    // keeps of "data" only the elements from first on, at most count of them (the page asked
    // for), each copied out as its own small JSON text so that the reply's document goes with
    // the read; it touches no parser state, session or record store and may run on any thread.
    // The apply functions then do on the GUI thread what the one-step parsers do with those
    // elements: leave the message for getMsg() and, on an accepted reply, write total and
    // replace the session's records.
    static ListReply readRecordList(const QByteArray& body, int first, int count);
    bool applyBuyedModelList(const ListReply& reply, int& total);
    bool applyShopCarList(const ListReply& reply, int& total);
    bool applyUploadModelIndex(const ListReply& reply, int& total);
    bool parseUploadModelDetail(const QByteArray& body, UploadModel* model);
    bool parseUploadModelUpdate(const QByteArray& body);
    bool parseUploadModelDelete(const QByteArray& body);
    bool parseUploadModelDeletePic(const QByteArray& body);
    bool parseUploadModelUpdatePic(const QByteArray& body, QString& path);
    bool parseUploadModelSetMainPic(const QByteArray& body);

    // Reading conventions shared by every parser: a whole JSON number in the 32-bit range, else 0;
    // a JSON string, else the empty text.
    static int readInt(const QJsonValue& value);
    static QString readText(const QJsonValue& value);
    // A JSON number, else 0.0.
    static double readDouble(const QJsonValue& value);
    // A finite value as an int: truncated toward zero, or rounded half up, clamped to the int
    // range; 0 for a value that is not finite.
    static int truncateToInt(double value);
    static int roundHalfUpToInt(double value);
    // A number in the general format with six significant digits (12.5, 1.23457e+06).
    static QString generalText(double value);
    // The "code" of every service reply, whoever reads it: a whole JSON number in the 32-bit
    // range; false, with code untouched, for anything else (a text, even "1", a boolean, null, a
    // fraction, a missing key). One rule, so that the same reply never reads as delivered to one
    // caller and refused to another. A reader that cannot read the code never takes the reply
    // as a success: the envelope counts it as 0, readers whose success is the code 1 as not 1.
    static bool readCode(const QJsonValue& value, int* code);

protected:
    // Reads the envelope: the root object (empty for anything but an object), the last message
    // and whether "code" reads as non-zero. False for a body that is not JSON.
    bool checkEnvelope(const QByteArray& body, QJsonObject* root);
    // The envelope read without the parser's state: thread-safe.
    static bool readEnvelope(const QByteArray& body, QJsonObject* root, QString* msg, QJsonParseError* error);
    // What every listing reader shares: the envelope and total into reply, the "data" array, and
    // in count how many of its elements to keep (none for a refused reply).
    static QJsonArray readListHead(const QByteArray& body, int maxItems, ListReply* reply, int* count);
    bool parseItemList(const QByteArray& body, int& total, bool logBody, bool wishlist, int maxItems);
    bool parseSingleCartLine(const QByteArray& body);

private:
    JsonParse() = default;

    QJsonParseError m_lastError{};
    QString m_msg;
};

} // namespace KivoStore
