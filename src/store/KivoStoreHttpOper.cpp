/*
 * Offers the program one entry point for online requests and spreads their answers to listeners.
 * The request methods hand their arguments to Impl, and those whose answers are broadcast add the
 * OperType that tags the answer. NotifyDelegate then passes type and body to each registered
 * listener, which picks out its own by type and request id. The store filter is shared state:
 * setSortBy writes it, and requireDiffTypeModel and requireSearchModel read it, so it has to be
 * set before they are called.
 */
#include "KivoStoreHttpOper.h"

#include "KivoStoreImpl.h"

namespace KivoStore {

HttpOper* HttpOper::getInstance()
{
    // The static is a plain pointer, so no destructor runs at program exit and an object destroyed
    // late can still unregister itself here.
    static HttpOper* const instance = new HttpOper();
    return instance;
}

// Impl is created while getInstance() is still initialising its static, so Impl's constructor must
// not call getInstance(): re-entering that initialisation is undefined behaviour.
HttpOper::HttpOper()
    : m_pImpl(new Impl())
{
}

HttpOper::~HttpOper()
{
    // Deleting needs the complete type, which is why this destructor stands here with
    // KivoStoreImpl.h included and not in the header, where Impl is only declared.
    delete m_pImpl;
}

void HttpOper::registerHttpDelegate(HttpDelegate* delegate)
{
    // Ids come from a counter that starts at 1 and is not reset, so a listener that unregisters
    // and registers again counts as a new entry with a new id.
    if (delegate)
        m_delegates.append(Listener{delegate, m_nextListenerId++});
}

void HttpOper::unRegisterHttpDelegate(HttpDelegate* delegate)
{
    for (int i = 0; i < m_delegates.size(); ++i) {
        if (m_delegates.at(i).delegate == delegate) {
            // Returning right after the removal keeps the loop off the shifted indexes; a listener
            // registered twice needs two calls to be gone.
            m_delegates.remove(i);
            return;
        }
    }
}

bool HttpOper::isRegistered(quint64 id) const
{
    // Searches the live list, not the copy a broadcast walks; that difference is what makes a
    // removal take effect in the middle of a broadcast.
    for (const Listener& listener : m_delegates) {
        if (listener.id == id)
            return true;
    }
    return false;
}

void HttpOper::NotifyDelegate(HttpOper::OperType type, const QByteArray& body, QNetworkReply* reply)
{
    Q_UNUSED(reply)
    // Walk a copy: listeners may register and unregister (and so destroy each other) from inside
    // their handler. Entries are told apart by registration, not by address, so a listener removed
    // here is skipped even if another one is created at its address meanwhile.
    const QVector<Listener> listeners = m_delegates;
    // Say ids 1, 2 and 3 are registered, and the handler of 1 removes 2 and registers a new
    // listener, which gets id 4. Entry 2 is no longer found and is skipped, 3 is called, and 4 is
    // not in the copy, so it first hears the next broadcast.
    for (const Listener& listener : listeners) {
        if (isRegistered(listener.id))
            listener.delegate->httpRequireResult(type, body);
    }
}

void HttpOper::setSortBy(const QString& modelName, const QString& sortBy, int priceBegin, int priceEnd)
{
    m_modelName = modelName;
    // The texts are compared exactly, case included, so callers must pass these English words and
    // not a translated label. "Newest" clears the condition. With an unknown text the condition
    // stays but name and prices still change: "Price" with 0 to 10, then "Other" with 5 to 20,
    // leaves "price" with 5 to 20.
    if (sortBy == QLatin1String("Newest"))
        m_condition = QString();
    else if (sortBy == QLatin1String("Popular"))
        m_condition = QStringLiteral("purchase");
    else if (sortBy == QLatin1String("Price"))
        m_condition = QStringLiteral("price");
    else if (sortBy == QLatin1String("Best Rated"))
        m_condition = QStringLiteral("score");
    m_priceBegin = priceBegin;
    m_priceEnd = priceEnd;
}

void HttpOper::updateStatistics(const QString& email, const QString& serialNumber, int code, int connection)
{
    m_pImpl->updateStatistics(email, serialNumber, code, connection);
}

void HttpOper::requireUpdateVersion(const QString& serialNumber, const QString& printerCode, const QString& version,
                                    const QString& series, const QString& hardwareVersion)
{
    m_pImpl->requireUpdateVersion(eRequireUpdateVersion, serialNumber, printerCode, version, series, hardwareVersion);
}

quint64 HttpOper::lastRequestId() const
{
    // A list call stopped by its num guard sends nothing, so the id read after it still belongs to
    // an earlier request. Check num before taking this id as your own.
    return m_pImpl->lastSerial();
}

quint64 HttpOper::answeringRequestId() const
{
    return m_pImpl->answering();
}

quint64 HttpOper::lastRequestIdOf(HttpOper::OperType type) const
{
    // If two requests of one type got ids 5 and 8, this returns 8; a listener that sees
    // answeringRequestId() return 5 knows that a newer request has replaced that answer.
    return m_pImpl->lastSerialOf(type);
}

void HttpOper::requireCompareUserPrinter(const QString& serialNumber, const QString& email)
{
    m_pImpl->requireCompareUserPrinter(eRequireCompareUserPrinter, serialNumber, email);
}

void HttpOper::requireRegisterPrinterMonitor(const QString& serialNumber)
{
    m_pImpl->requireRegisterPrinterMonitor(eRequireRegisterPrinterMonitor, serialNumber);
}

void HttpOper::requireModelImage(const QString& address)
{
    m_pImpl->requireModelImage(eRequireModelImage, address);
}

void HttpOper::requireUploadModelIndex(int status, const QString& email, int start, int num, const QString& order)
{
    // num is passed on as it is; the num > 0 guard is used by the catalogue lists, not here.
    m_pImpl->requireUploadModelIndex(eRequireUploadModelIndex, status, email, start, num, order);
}

void HttpOper::requireUploadModelUpdate(int modelId, const QString& newName, double newPrice, const QString& newDesc,
                                        int newLic)
{
    m_pImpl->requireUploadModelUpdate(eRequireUploadModelUpdate, modelId, newName, newPrice, newDesc, newLic);
}

void HttpOper::requireUploadModelDelete(int modelId)
{
    m_pImpl->requireUploadModelDelete(eRequireUploadModelDelete, modelId);
}

void HttpOper::requireUploadModelDetail(int modelId)
{
    m_pImpl->requireUploadModelDetail(eRequireUploadModelDetail, modelId);
}

void HttpOper::requireUploadModelDeletePic(int modelId, const QString& imgPath)
{
    m_pImpl->requireUploadModelDeletePic(eRequireUploadModelDeletePic, modelId, imgPath);
}

QNetworkReply* HttpOper::requireUploadModelUpdatePic(int modelId, const QString& filePath)
{
    // The result reaches the caller through the returned reply, not through httpRequireResult,
    // even though a type is passed along. The caller has to watch the reply for its end and for
    // errors.
    return m_pImpl->requireUploadModelUpdatePic(eRequireUploadModelUpdatePic, modelId, filePath);
}

void HttpOper::requireUploadModelSetMainPic(int modelId, const QString& imgPath)
{
    m_pImpl->requireUploadModelSetMainPic(eRequireUploadModelSetMainPic, modelId, imgPath);
}

QNetworkReply* HttpOper::requireDownloadFile(const QString& address)
{
    // No OperType is passed, as the answer goes to the holder of the reply and not to the
    // listeners.
    return m_pImpl->requireDownloadFile(address);
}

void HttpOper::requireCreateNewUser(const QString& firstName, const QString& lastName, const QString& email,
                                    const QString& password)
{
    m_pImpl->requireCreateNewUser(eRequireCreateNewUser, firstName, lastName, email, password);
}

void HttpOper::requireUserLogin(const QString& email, const QString& password)
{
    m_pImpl->requireUserLogin(eRequireUserLogin, email, password);
}

void HttpOper::requireWelcomImg()
{
    m_pImpl->requireWelcomImg();
}

void HttpOper::requireRecommendModelList(const int& start, const int& num)
{
    // With num at 0 or below there is no request and hence no answer, not even a failure body. A
    // caller that shows a busy state until the answer comes must test num first. The other guarded
    // lists behave the same way.
    if (num > 0)
        m_pImpl->requireRecommendModelList(eRequireRecommendModelList, start, num);
}

void HttpOper::requireAllModelList(const int& start, const int& num)
{
    if (num > 0)
        m_pImpl->requireAllModelList(eRequireAllModelList, start, num);
}

void HttpOper::requireModelDetail(const int& customerId, const int& entityId, const QString& sku)
{
    m_pImpl->requireModelDetail(eRequireModelDetail, customerId, entityId, sku);
}

void HttpOper::requireFavoriteList(const int& start, const int& num, const int& customerId)
{
    if (num > 0)
        m_pImpl->requireFavoriteList(eRequireFavoriteList, start, num, customerId);
}

void HttpOper::requireAddFavoriteList(const int& customerId, const int& entityId, const QString& sku)
{
    m_pImpl->requireAddFavoriteList(eRequireAddFavoriteList, customerId, entityId, sku);
}

void HttpOper::requireDeleFavoriteList(const int& customerId, const int& entityId)
{
    m_pImpl->requireDeleFavoriteList(eRequireDeleFavoriteList, customerId, entityId);
}

void HttpOper::requireCommentList(const int& entityId, const int& start, const int& num, QString sku)
{
    if (num > 0)
        m_pImpl->requireCommentList(eRequireCommentList, entityId, start, num, sku);
}

void HttpOper::requireAddComment(const int& entityId, const int& customerId, const QString& title,
                                 const QString& detail, const int& score)
{
    m_pImpl->requireAddComment(eRequireAddComment, entityId, customerId, title, detail, score);
}

void HttpOper::requireUpdateComment(const int& reviewId, const int& customerId, const QString& title,
                                    const QString& detail)
{
    // The review is addressed by its own id, not by the model's entity id as in requireAddComment,
    // and no score is passed, so this call cannot change one.
    m_pImpl->requireUpdateComment(eRequireUpdateComment, reviewId, customerId, title, detail);
}

void HttpOper::requireBuyedModelList(const int& start, const int& num, const int& customerId)
{
    if (num > 0)
        m_pImpl->requireBuyedModelList(eRequireBuyedModelList, start, num, customerId);
}

void HttpOper::requireDiffTypeModel(const int& start, const int& num, const int& printerType, const int& categoryId)
{
    // Uses the filter as it stands at this call. After setSortBy("cat", "Popular", 0, 50) it
    // passes "cat", "purchase", 0 and 50; before any setSortBy the name and condition are null
    // strings and both prices are 0.
    if (num > 0)
        m_pImpl->requireDiffTypeModel(eRequireDiffTypeModel, start, num, printerType, categoryId, m_modelName,
                                      m_condition, m_priceBegin, m_priceEnd);
}

void HttpOper::requireSearchModel(QString name, int start, int num, int printerType, QString condition, int begin,
                                  int end)
{
    // These four arguments are ignored. With the filter at "cat", "purchase", 0 and 50, a call
    // naming "dog", "price", 5 and 9 still searches for the former. To search for something else,
    // call setSortBy first; start, num and printerType are taken from the call.
    Q_UNUSED(name)
    Q_UNUSED(condition)
    Q_UNUSED(begin)
    Q_UNUSED(end)
    if (num > 0)
        m_pImpl->requireSearchModel(eRequireSearchModel, m_modelName, start, num, printerType, m_condition,
                                    m_priceBegin, m_priceEnd);
}

QNetworkReply* HttpOper::requireImageFromServer(const QString& address)
{
    // Unlike requireModelImage, whose bytes are broadcast to the listeners, this hands the reply
    // itself to the caller.
    return m_pImpl->requireImageFromServer(address);
}

void HttpOper::requireShopCarList(const QString& token)
{
    m_pImpl->requireShopCarList(eRequireShopCarList, token);
}

void HttpOper::requireAddModelToShopCar(const QString& token, const QString& quoteId, const QString& sku,
                                        const int& qty)
{
    // The quote id travels as text here, while BuyCar keeps it as an int, so the caller converts
    // it.
    m_pImpl->requireAddModelToShopCar(eRequireAddModelToShopCar, token, quoteId, sku, qty);
}

void HttpOper::requireUpdateModelToShopCar(const QString& token, const QString& quoteId, const QString& sku,
                                           const int& qty, const int& itemId)
{
    m_pImpl->requireUpdateModelToShopCar(eRequireUpdateModelToShopCar, token, quoteId, sku, qty, itemId);
}

void HttpOper::requireDeleModelFromShopCar(const QString& token, const int& itemId)
{
    // The id is that of the cart line, as in CarModel::itemId(), not the product id. This method
    // does not touch the local BuyCar; the caller updates that with delModel.
    m_pImpl->requireDeleModelFromShopCar(eRequireDeleModelFromShopCar, token, itemId);
}

void HttpOper::requireAllShopCarModelPrice(const QString& token)
{
    m_pImpl->requireAllShopCarModelPrice(eRequireAllShopCarModelPrice, token);
}

void HttpOper::requireClearShopCar(const QString& token)
{
    m_pImpl->requireClearShopCar(eRequireClearShopCar, token);
}

void HttpOper::requireCommitOrder(const QString& customerId, const QString& secondValue)
{
    m_pImpl->requireCommitOrder(eRequireCommitOrder, customerId, secondValue);
}

void HttpOper::requirePaymentOrder(int customerId, const QString& token, QString goodsList, QString itemsList,
                                   QString subtotal)
{
    m_pImpl->requirePaymentOrder(eRequirePaymentOrder, customerId, token, goodsList, itemsList, subtotal);
}

void HttpOper::requireBuyFreeModel(int customerId, QString goodsList, QString itemsList, QString token)
{
    // The token comes last here but second in requirePaymentOrder. Both are strings next to other
    // strings, so a mix-up still compiles.
    m_pImpl->requireBuyFreeModel(eRequireBuyFreeModel, customerId, goodsList, itemsList, token);
}

void HttpOper::requireGetPaypalToken()
{
    m_pImpl->requireGetPaypalToken(eRequireGetPaypalToken);
}

void HttpOper::requirePayment(float amount, QString accessToken)
{
    // The access token is not kept in this class: the caller takes it from an earlier answer and
    // passes it here and to requirePaymentExecutePayment.
    m_pImpl->requirePayment(eRequirePayment, amount, accessToken);
}

void HttpOper::requirePaymentExecutePayment(QString accessToken, QString executeAddress, QString payerId)
{
    m_pImpl->requirePaymentExecutePayment(eRequirePaymentExecutePayment, accessToken, executeAddress, payerId);
}

void HttpOper::requireCheckPayment(QString paymentId, QString orderId)
{
    m_pImpl->requireCheckPayment(eRequireCheckPayment, paymentId, orderId);
}

void HttpOper::requireBalancePayment(const QString& email, const QString& jwt, QString orderId, QString total)
{
    // E-mail comes before jwt here, as in requireBalanceinfo, requireATransactionDetail and
    // requireSerchDetail.
    m_pImpl->requireBalancePayment(eRequireBalancePayment, email, jwt, orderId, total);
}

void HttpOper::requireBalanceinfo(const QString& email, const QString& jwt)
{
    m_pImpl->requireBalanceinfo(eRequireBalanceinfo, email, jwt);
}

void HttpOper::requireBalanceWithdraw(const QString& jwt, const QString& email, QString total, QString paypal,
                                      QString captcha)
{
    // Here jwt comes before the e-mail, the reverse of requireBalancePayment. Both are strings, so
    // the compiler does not notice swapped arguments; check the order at each call.
    m_pImpl->requireBalanceWithdraw(eRequireBalanceWithdraw, jwt, email, total, paypal, captcha);
}

void HttpOper::requireBalanceWithdrawAuthcode(const QString& jwt, const QString& email, QString total, QString paypalId)
{
    m_pImpl->requireBalanceWithdrawAuthcode(eRequireBalanceWithdrawAuthcode, jwt, email, total, paypalId);
}

void HttpOper::requireATransactionDetail(const QString& email, const QString& jwt, QString orderId)
{
    m_pImpl->requireATransactionDetail(eRequireATransactionDetail, email, jwt, orderId);
}

void HttpOper::requireALLTransactionDetailOrBalanceDetail(const QString& jwt, const QString& email, int start, int num,
                                                          QString startLine, int type, int method, int balance)
{
    // The three trailing ints type, method and balance are passed in the order received, and num
    // is not checked against 0.
    m_pImpl->requireALLTransactionDetailOrBalanceDetail(eRequireALLTransactionDetailOrBalanceDetail, jwt, email, start,
                                                        num, startLine, type, method, balance);
}

void HttpOper::requireSerchDetail(const QString& email, const QString& jwt, QString desc, int start, int num,
                                  QString startLine, QString deadline, int transactionType)
{
    m_pImpl->requireSerchDetail(eRequireSerchDetail, email, jwt, desc, start, num, startLine, deadline,
                                transactionType);
}

void HttpOper::requireServiceTotalQuestion(const QString& jwt, int start, int num)
{
    m_pImpl->requireServiceTotalQuestion(eRequireServiceTotalQuestion, jwt, start, num);
}

void HttpOper::requireServiceCommitAddvice(const QString& jwt, QString title, QString body, const QString& email)
{
    m_pImpl->requireServiceCommitAddvice(eRequireServiceCommitAddvice, jwt, title, body, email);
}

void HttpOper::setTimeouts(int standardMs, int paymentMs)
{
    // Both values are set together, so to change one, pass the other's current value too:
    // setTimeouts(100, 40000) shortens the store time-out and leaves the payment default.
    m_pImpl->setTimeouts(standardMs, paymentMs);
}

} // namespace KivoStore
