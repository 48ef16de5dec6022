#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVector>

class QNetworkReply;

namespace KivoStore {

class Impl;

// The one client of the online services (store, device registration, payment). Every request is
// posted asynchronously; its answer comes back later on the GUI thread as a body tagged with the
// request's type and is broadcast to every registered listener. A routed request is answered at
// most once, and exactly once when it has a time-out: by the server's body, by the
// connection-failure body (network, TLS or HTTP error) or by the time-out body. Both failure
// bodies are service envelopes with "code" 0. Everything runs on the GUI thread without locks.
class HttpOper : public QObject
{
    Q_OBJECT
public:
    enum OperType {
        eRequireCreateNewUser = 1,
        eRequireUserLogin = 2,
        eRequireWelcomImg = 3,
        eRequireRecommendModelList = 4,
        eRequireAllModelList = 5,
        eRequireModelDetail = 6,
        eRequireFavoriteList = 7,
        eRequireAddFavoriteList = 8,
        eRequireDeleFavoriteList = 9,
        eRequireCommentList = 10,
        eRequireAddComment = 11,
        eRequireUpdateComment = 12,
        eRequireBuyedModelList = 13,
        eRequireShopCarList = 14,
        eRequireAddModelToShopCar = 15,
        eRequireUpdateModelToShopCar = 16,
        eRequireDeleModelFromShopCar = 17,
        eRequireAllShopCarModelPrice = 18,
        eRequireClearShopCar = 19,
        eRequireDiffTypeModel = 20,
        eRequireCommitOrder = 21,
        eRequirePaymentOrder = 22,
        eRequireGetPaypalToken = 23,
        eRequirePayment = 24,
        eRequirePaymentExecutePayment = 25,
        eRequireCheckPayment = 26,
        eRequireBalancePayment = 27,
        eRequireBalanceinfo = 28,
        eRequireBalanceWithdraw = 29,
        eRequireBalanceWithdrawAuthcode = 30,
        eRequireATransactionDetail = 31,
        eRequireALLTransactionDetailOrBalanceDetail = 32,
        eRequireSerchDetail = 33,
        eRequireServiceTotalQuestion = 34,
        eRequireServiceCommitAddvice = 35,
        eRequireBuyFreeModel = 36,
        eRequireModelImage = 37,
        eRequireSearchModel = 38,
        eRequireUpdateVersion = 44,
        eRequireCompareUserPrinter = 45,
        eRequireRegisterPrinterMonitor = 46,
        eRequireUploadModelIndex = 47,
        eRequireUploadModelUpdate = 48,
        eRequireUploadModelDelete = 49,
        eRequireUploadModelDetail = 50,
        eRequireUploadModelDeletePic = 51,
        eRequireUploadModelUpdatePic = 52,
        eRequireUploadModelSetMainPic = 53,
    };
    Q_ENUM(OperType)

    // Code of one printer action reported as a usage event.
    enum OperStatisticsType {
        eStatisticsStart = 2001,
        eStatisticsPause = 2002,
        eStatisticsCancel = 2003,
        eStatisticsResume = 2004,
        eStatisticsFill = 2005,
        eStatisticsRedraw = 2006,
        eStatisticsClean = 2007,
        eStatisticsDetect = 2008,
        eStatisticsAutoPumpOn = 3001,
        eStatisticsAutoPumpOff = 3002,
        eStatisticsUpdateFirmware = 3004,
        eStatisticsRemoteMonitorOn = 3005,
        eStatisticsRemoteMonitorOff = 3008,
        eStatisticsReclockLED = 4001,
        eStatisticsReclockResinPump = 4002,
        eStatisticsReclockWaterPump = 4003,
        eStatisticsReclockAirPump = 4004,
        eStatisticsReclockLCD = 4005,
        eStatisticsResetZ = 5001,
        eStatisticsFineAdjustZ = 5002,
        eStatisticsEthernetAutoIP = 7001,
        eStatisticsEthernetFixedIP = 7002,
        eStatisticsWifiAutoIP = 7003,
        eStatisticsWifiFixedIP = 7004,
    };
    Q_ENUM(OperStatisticsType)

    // Listener of every answer of every routed request. Called on the GUI thread inside the
    // broadcast; it may post requests and register or unregister listeners from there.
    class HttpDelegate
    {
    public:
        virtual void httpRequireResult(HttpOper::OperType type, const QByteArray& body) = 0;
        virtual ~HttpDelegate() = default;
    };

    // Created on the first call (from the GUI thread); never null, never destroyed.
    static HttpOper* getInstance();

    // Appends the listener (not owned); a listener registered twice is called twice per answer.
    void registerHttpDelegate(HttpDelegate* delegate);
    // Removes the first entry of the listener; an unknown listener is ignored. A listener removed
    // during a broadcast is not called after its removal.
    void unRegisterHttpDelegate(HttpDelegate* delegate);

    // Broadcasts one answer to the listeners registered when the broadcast starts, in
    // registration order; the reply is not read. With no listeners the answer is dropped.
    void NotifyDelegate(HttpOper::OperType type, const QByteArray& body, QNetworkReply* reply = nullptr);
    // Identifies routed requests, so a listener acts only on the answer to its own: the id of the
    // routed request sent last (read right after sending it) and the id of the request whose
    // answer (server body, failure or time-out) is being broadcast now (0 for none).
    quint64 lastRequestId() const;
    quint64 answeringRequestId() const;
    // The id of the routed request of this type sent last, whoever sent it (0 for none): an
    // answer of that type is to an earlier one when answeringRequestId() is not this id.
    quint64 lastRequestIdOf(HttpOper::OperType type) const;

    // Stores the store-list filter: the model name, the sort text ("Newest", "Popular", "Price",
    // "Best Rated"; any other text keeps the current condition) and the price range.
    void setSortBy(const QString& modelName, const QString& sortBy, int priceBegin, int priceEnd);
    QString condition() const { return m_condition; }
    QString modelName() const { return m_modelName; }
    int priceBegin() const { return m_priceBegin; }
    int priceEnd() const { return m_priceEnd; }

    // One usage event: a compact JSON object posted to the store service and forgotten. Nothing
    // is broadcast and a failure is lost. connection is 3 for a printer on USB, 4 otherwise.
    void updateStatistics(const QString& email, const QString& serialNumber, int code, int connection);
    // Firmware version check (eRequireUpdateVersion).
    void requireUpdateVersion(const QString& serialNumber, const QString& printerCode, const QString& version,
                              const QString& series, const QString& hardwareVersion);
    // Printer/account pre-check (eRequireCompareUserPrinter); the serial number is sent in Base64.
    void requireCompareUserPrinter(const QString& serialNumber, const QString& email);
    // Remote-monitoring registration with the device-registration service
    // (eRequireRegisterPrinterMonitor); it has no time-out, so a silent service yields no answer.
    void requireRegisterPrinterMonitor(const QString& serialNumber);
    // Routed GET of a picture address from an earlier reply (eRequireModelImage); the listeners
    // receive the picture's bytes whole.
    void requireModelImage(const QString& address);

    // Uploaded models (the library page and its dialogs).
    void requireUploadModelIndex(int status, const QString& email, int start, int num, const QString& order);
    // The price is sent in fixed notation rounded to cents.
    void requireUploadModelUpdate(int modelId, const QString& newName, double newPrice, const QString& newDesc,
                                  int newLic);
    void requireUploadModelDelete(int modelId);
    void requireUploadModelDetail(int modelId);
    void requireUploadModelDeletePic(int modelId, const QString& imgPath);
    // Posts the picture file as a multipart form; the returned reply is the caller's (never
    // broadcast, no time-out). A file that cannot be opened is posted without content.
    QNetworkReply* requireUploadModelUpdatePic(int modelId, const QString& filePath);
    void requireUploadModelSetMainPic(int modelId, const QString& imgPath);
    // GET of a whole address; the returned reply is the caller's, with no time-out.
    QNetworkReply* requireDownloadFile(const QString& address);

    // Account and catalogue. The list requests marked "guarded" send nothing when num <= 0.
    void requireCreateNewUser(const QString& firstName, const QString& lastName, const QString& email,
                              const QString& password);
    void requireUserLogin(const QString& email, const QString& password);
    // Reserved: sends nothing.
    void requireWelcomImg();
    void requireRecommendModelList(const int& start, const int& num); // guarded
    void requireAllModelList(const int& start, const int& num);       // guarded
    void requireModelDetail(const int& customerId, const int& entityId, const QString& sku);
    void requireFavoriteList(const int& start, const int& num, const int& customerId); // guarded
    void requireAddFavoriteList(const int& customerId, const int& entityId, const QString& sku);
    void requireDeleFavoriteList(const int& customerId, const int& entityId);
    void requireCommentList(const int& entityId, const int& start, const int& num, QString sku); // guarded
    void requireAddComment(const int& entityId, const int& customerId, const QString& title, const QString& detail,
                           const int& score);
    void requireUpdateComment(const int& reviewId, const int& customerId, const QString& title, const QString& detail);
    void requireBuyedModelList(const int& start, const int& num, const int& customerId); // guarded
    // Guarded; a negative category sends an empty category_id. The model name, condition and
    // price range sent are the stored filter state.
    void requireDiffTypeModel(const int& start, const int& num, const int& printerType, const int& categoryId);
    // Guarded; name, condition and price range sent are the stored filter state, whatever the
    // caller passes for them.
    void requireSearchModel(QString name, int start, int num, int printerType, QString condition, int begin, int end);
    // GET of a picture address; the returned reply is the caller's, with no time-out.
    QNetworkReply* requireImageFromServer(const QString& address);

    // Cart, orders and free models.
    void requireShopCarList(const QString& token);
    void requireAddModelToShopCar(const QString& token, const QString& quoteId, const QString& sku, const int& qty);
    void requireUpdateModelToShopCar(const QString& token, const QString& quoteId, const QString& sku, const int& qty,
                                     const int& itemId);
    void requireDeleModelFromShopCar(const QString& token, const int& itemId);
    void requireAllShopCarModelPrice(const QString& token);
    void requireClearShopCar(const QString& token);
    void requireCommitOrder(const QString& customerId, const QString& secondValue);
    void requirePaymentOrder(int customerId, const QString& token, QString goodsList, QString itemsList,
                             QString subtotal);
    void requireBuyFreeModel(int customerId, QString goodsList, QString itemsList, QString token);

    // Payment. The first three go to the payment service (40 s time-out); the client id and
    // secret come from the settings and are never logged.
    void requireGetPaypalToken();
    // The amount is sent rounded to cents in fixed notation.
    void requirePayment(float amount, QString accessToken);
    // The token goes only to an execute address of the configured payment service; for any other
    // address nothing is sent and the listeners get the connection-failure body.
    void requirePaymentExecutePayment(QString accessToken, QString executeAddress, QString payerId);
    void requireCheckPayment(QString paymentId, QString orderId);
    void requireBalancePayment(const QString& email, const QString& jwt, QString orderId, QString total);

    // Balance and customer service; the e-mail is sent in Base64.
    void requireBalanceinfo(const QString& email, const QString& jwt);
    void requireBalanceWithdraw(const QString& jwt, const QString& email, QString total, QString paypal,
                                QString captcha);
    void requireBalanceWithdrawAuthcode(const QString& jwt, const QString& email, QString total, QString paypalId);
    void requireATransactionDetail(const QString& email, const QString& jwt, QString orderId);
    void requireALLTransactionDetailOrBalanceDetail(const QString& jwt, const QString& email, int start, int num,
                                                    QString startLine, int type, int method, int balance);
    void requireSerchDetail(const QString& email, const QString& jwt, QString desc, int start, int num,
                            QString startLine, QString deadline, int transactionType);
    void requireServiceTotalQuestion(const QString& jwt, int start, int num);
    void requireServiceCommitAddvice(const QString& jwt, QString title, QString body, const QString& email);

    // The time-outs of the routed requests: standardMs for the store service, paymentMs for the
    // payment service (7000 and 40000 unless changed; tests shorten them).
    void setTimeouts(int standardMs, int paymentMs);

    // The request builder, for the request families and for tests.
    Impl* impl() const { return m_pImpl; }

private:
    HttpOper();
    ~HttpOper() override;

    struct Listener
    {
        HttpDelegate* delegate;
        quint64 id; // unique per registration, so a broadcast can tell a removed entry
    };
    bool isRegistered(quint64 id) const;

    QString m_condition;
    QString m_modelName;
    int m_priceBegin = 0;
    int m_priceEnd = 0;
    Impl* m_pImpl = nullptr;
    QVector<Listener> m_delegates;
    quint64 m_nextListenerId = 1;
};

} // namespace KivoStore
