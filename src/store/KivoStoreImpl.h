#pragma once
#include "KivoStoreHttpOper.h"

#include <QHash>
#include <QNetworkReply>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QUrl>
#include <QVector>

class KivoServiceAddress;
class QAuthenticator;
class QNetworkAccessManager;
class QNetworkRequest;
class QTimer;

namespace KivoStore {

// The request builder of HttpOper: builds and posts every request to the online services and
// hands each answer, failure or time-out of a routed request to HttpOper::NotifyDelegate.
//
// Pending requests are keyed by a serial number given at posting, never by the reply pointer, so
// a time-out acts only on the request that started it even when reply objects are released and
// their memory reused. Every reply the builder owns is released once it has ended; a request that
// timed out is aborted (so a silent server cannot make replies pile up) and gives no second
// answer. Usage events, which nobody waits for, are aborted after the standard time-out too. A
// routed reply may hold at most kMaxReplyBytes: a larger announced length or body ends it as a
// connection failure; the bound counts what is held, as every request asks for the body
// undecoded. Redirects are never followed: a 3xx is an answer like any other (callers of
// the unrouted fetches that want to follow one do so themselves).
class Impl : public QObject
{
    Q_OBJECT
public:
    static constexpr int kStandardTimeoutMs = 7000;
    static constexpr int kPaymentTimeoutMs = 40000;
    static constexpr qint64 kMaxReplyBytes = 8 * 1024 * 1024;

    // Keys and values of a form body, in order; each value is percent-encoded.
    using FormFields = QVector<QPair<QString, QString>>;

    explicit Impl(QObject* parent = nullptr);
    ~Impl() override;

    void initParam() {}

    void updateStatistics(const QString& email, const QString& serialNumber, int code, int connection);
    void requireUpdateVersion(HttpOper::OperType type, const QString& serialNumber, const QString& printerCode,
                              const QString& version, const QString& series, const QString& hardwareVersion);
    void requireCompareUserPrinter(HttpOper::OperType type, const QString& serialNumber, const QString& email);
    void requireRegisterPrinterMonitor(HttpOper::OperType type, const QString& serialNumber);
    void requireModelImage(HttpOper::OperType type, const QString& address);

    // Uploaded models.
    void requireUploadModelIndex(HttpOper::OperType type, int status, const QString& email, int start, int num,
                                 const QString& order);
    void requireUploadModelUpdate(HttpOper::OperType type, int modelId, const QString& newName, double newPrice,
                                  const QString& newDesc, int newLic);
    void requireUploadModelDelete(HttpOper::OperType type, int modelId);
    void requireUploadModelDetail(HttpOper::OperType type, int modelId);
    void requireUploadModelDeletePic(HttpOper::OperType type, int modelId, const QString& imgPath);
    // Multipart upload of one picture file; the reply is the caller's and nothing is broadcast.
    QNetworkReply* requireUploadModelUpdatePic(HttpOper::OperType type, int modelId, const QString& filePath);
    void requireUploadModelSetMainPic(HttpOper::OperType type, int modelId, const QString& imgPath);
    // GET of a whole address; the reply is the caller's, with no time-out.
    QNetworkReply* requireDownloadFile(const QString& address);

    // Account and catalogue.
    void requireCreateNewUser(HttpOper::OperType type, const QString& firstName, const QString& lastName,
                              const QString& email, const QString& password);
    void requireUserLogin(HttpOper::OperType type, const QString& email, const QString& password);
    void requireWelcomImg() {}
    void requireRecommendModelList(HttpOper::OperType type, int start, int num);
    void requireAllModelList(HttpOper::OperType type, int start, int num);
    void requireModelDetail(HttpOper::OperType type, int customerId, int entityId, const QString& sku);
    void requireFavoriteList(HttpOper::OperType type, int start, int num, int customerId);
    void requireAddFavoriteList(HttpOper::OperType type, int customerId, int entityId, const QString& sku);
    void requireDeleFavoriteList(HttpOper::OperType type, int customerId, int entityId);
    void requireCommentList(HttpOper::OperType type, int entityId, int start, int num, const QString& sku);
    void requireAddComment(HttpOper::OperType type, int entityId, int customerId, const QString& title,
                           const QString& detail, int score);
    void requireUpdateComment(HttpOper::OperType type, int reviewId, int customerId, const QString& title,
                              const QString& detail);
    void requireBuyedModelList(HttpOper::OperType type, int start, int num, int customerId);
    void requireDiffTypeModel(HttpOper::OperType type, int start, int num, int printerType, int categoryId,
                              const QString& modelName, const QString& condition, int begin, int end);
    void requireSearchModel(HttpOper::OperType type, const QString& name, int start, int num, int printerType,
                            const QString& condition, int begin, int end);
    // GET of a picture address; the reply is the caller's, with no time-out.
    QNetworkReply* requireImageFromServer(const QString& address);

    // Cart, orders and free models.
    void requireShopCarList(HttpOper::OperType type, const QString& token);
    void requireAddModelToShopCar(HttpOper::OperType type, const QString& token, const QString& quoteId,
                                  const QString& sku, int qty);
    void requireUpdateModelToShopCar(HttpOper::OperType type, const QString& token, const QString& quoteId,
                                     const QString& sku, int qty, int itemId);
    void requireDeleModelFromShopCar(HttpOper::OperType type, const QString& token, int itemId);
    void requireAllShopCarModelPrice(HttpOper::OperType type, const QString& token);
    void requireClearShopCar(HttpOper::OperType type, const QString& token);
    void requireCommitOrder(HttpOper::OperType type, const QString& customerId, const QString& secondValue);
    void requirePaymentOrder(HttpOper::OperType type, int customerId, const QString& token, const QString& goodsList,
                             const QString& itemsList, const QString& subtotal);
    void requireBuyFreeModel(HttpOper::OperType type, int customerId, const QString& goodsList,
                             const QString& itemsList, const QString& token);

    // Payment.
    void requireGetPaypalToken(HttpOper::OperType type);
    void requirePayment(HttpOper::OperType type, float amount, const QString& accessToken);
    // The token goes only to an execute address of the configured payment service; any other
    // address gets nothing and the listeners the connection-failure body.
    void requirePaymentExecutePayment(HttpOper::OperType type, const QString& accessToken,
                                      const QString& executeAddress, const QString& payerId);
    void requireCheckPayment(HttpOper::OperType type, const QString& paymentId, const QString& orderId);
    void requireBalancePayment(HttpOper::OperType type, const QString& email, const QString& jwt,
                               const QString& orderId, const QString& total);

    // Balance and customer service.
    void requireBalanceinfo(HttpOper::OperType type, const QString& email, const QString& jwt);
    void requireBalanceWithdraw(HttpOper::OperType type, const QString& jwt, const QString& email, const QString& total,
                                const QString& paypal, const QString& captcha);
    void requireBalanceWithdrawAuthcode(HttpOper::OperType type, const QString& jwt, const QString& email,
                                        const QString& total, const QString& paypalId);
    void requireATransactionDetail(HttpOper::OperType type, const QString& email, const QString& jwt,
                                   const QString& orderId);
    void requireALLTransactionDetailOrBalanceDetail(HttpOper::OperType type, const QString& jwt, const QString& email,
                                                    int start, int num, const QString& startLine, int transactionType,
                                                    int method, int balance);
    void requireSerchDetail(HttpOper::OperType type, const QString& email, const QString& jwt, const QString& desc,
                            int start, int num, const QString& startLine, const QString& deadline, int transactionType);
    void requireServiceTotalQuestion(HttpOper::OperType type, const QString& jwt, int start, int num);
    void requireServiceCommitAddvice(HttpOper::OperType type, const QString& jwt, const QString& title,
                                     const QString& body, const QString& email);

    // An amount in fixed notation rounded to cents, trailing zeros after the point dropped
    // (7, 12.5, 19.99, 1500000); never exponent form.
    static QString formatAmount(double amount);
    // The payment document of a sale of the amount in US dollars.
    static QByteArray paymentDocument(const QString& total, const QString& returnHost);
    // The multipart file name of a path: its last element with '"', CR and LF escaped.
    static QString multipartFileName(const QString& path);

    // The common steps of a routed request: posts body (or GETs when verb is "GET") with the
    // given request, enters it as pending under a new serial number and starts its time-out.
    void sendRouted(HttpOper::OperType type, const QNetworkRequest& request, const QByteArray& verb,
                    const QByteArray& body = QByteArray());
    // A request for a service address with the given content type; while somebody is logged in,
    // a store-service request also carries the session's token as a bearer credential.
    static QNetworkRequest makeRequest(const KivoServiceAddress& address, const QByteArray& contentType);
    static QNetworkRequest makeRequest(const QUrl& url, const QByteArray& contentType);
    // key=value pairs joined by "&"; every value's UTF-8 bytes percent-encoded except ASCII
    // letters, digits, "-", ".", "_" and "~".
    static QByteArray formBody(const FormFields& fields);
    // The bound every reader of a service reply puts on it, whoever made the request: a reply
    // that announces or delivers more than kMaxReplyBytes is aborted, and so is one still running
    // timeoutMs after this call (or, with afterUpload, after its request body has gone out, so a
    // slow upload is not cut); 0 sets no time-out. The reply then ends with
    // OperationCanceledError and givenUp() tells that apart from a cancel by the user. Either
    // abort is logged with one message, whichever reader it was.
    // The bound counts the bytes that arrive, so it holds only for a request that asked for the
    // body undecoded (askUndecoded, which makeRequest does): any other reply is given up at once.
    static void boundReply(QNetworkReply* reply, int timeoutMs, bool afterUpload = false);
    // Asks for the body as it is stored ("Accept-Encoding: identity"): the network stack then
    // never inflates a compressed body, whatever the server sends. Every request of a reader
    // that boundReply guards must carry it.
    static void askUndecoded(QNetworkRequest& request);
    static bool isUndecoded(const QNetworkRequest& request);
    static bool givenUp(const QNetworkReply* reply);

    // An address parsed with the tolerant mode.
    static QUrl parseAddress(const QString& address);
    // Whether an address from outside may be contacted: https, or plain http only to this machine
    // ("localhost", 127.0.0.0/8, ::1), where the stand-ins run.
    static bool isSafeAddress(const QUrl& url);

    // The time-out of a request type in milliseconds; 0 for none.
    int timeoutFor(HttpOper::OperType type) const;
    void setTimeouts(int standardMs, int paymentMs);

    // The bodies the listeners get for failures the client sees itself, all in the service's
    // failure envelope (code 0): no answer at all (refused, unreachable, unknown host, cut off),
    // an HTTP error status from a service that did answer (its body dropped, its status named),
    // and the time-out.
    static QByteArray connectionFailureBody();
    static QByteArray serviceErrorBody(int httpStatus);
    static QByteArray timeoutBody();

    // Requests waiting for their answer, and reply objects not yet released (for tests).
    int pendingCount() const { return m_replyMap.size(); }
    int liveReplyCount() const;

public slots:
    void onFinished();
    void onReplyError(QNetworkReply::NetworkError code);
    void onAuthenticationRequired(QNetworkReply* reply, QAuthenticator* auth);
    void requireFinished(HttpOper::OperType type, QNetworkReply* reply, bool isError);

private:
    struct Pending
    {
        QNetworkReply* reply = nullptr;
        HttpOper::OperType type = HttpOper::eRequireCreateNewUser;
        QTimer* timer = nullptr; // null for a request without time-out
    };

    // Removes a pending request and stops its time-out; false when it was not pending.
    bool takePending(quint64 serial, Pending* pending);
    // A routed form POST of the fields to a service address.
    void postForm(HttpOper::OperType type, const KivoServiceAddress& address, const FormFields& fields);
    // A request to the payment service with its authorization header.
    QNetworkRequest paymentRequest(const QUrl& url, const QByteArray& contentType,
                                   const QByteArray& authorization) const;
    void onTimeout(quint64 serial);
    static QByteArray failureBody(const QString& message);

    // Ended with the application (see the constructor), so it may be gone before this is.
    QPointer<QNetworkAccessManager> m_pManager;
    QHash<quint64, Pending> m_replyMap;
    quint64 m_nextSerial = 1;
    QHash<int, quint64> m_lastSerialOf; // by request type
    // The routed request whose answer is being broadcast; 0 outside a broadcast.
    quint64 m_answering = 0;

public:
    quint64 lastSerial() const { return m_nextSerial - 1; }
    quint64 lastSerialOf(HttpOper::OperType type) const { return m_lastSerialOf.value(type); }
    quint64 answering() const { return m_answering; }
    int m_standardTimeoutMs = kStandardTimeoutMs;
    int m_paymentTimeoutMs = kPaymentTimeoutMs;
};

} // namespace KivoStore
