#include "KivoStoreModelController.h"

#include "KivoStoreBuyCar.h"
#include "KivoStoreCommentModel.h"
#include "KivoStoreDetailModel.h"
#include "KivoStoreModelManager.h"
#include "ModelDetailWidget.h"
#include "ModelView.h"
#include "ShowModelDetailUI.h"
#include "TitleUI.h"
#include "WaitWidget.h"

#include <QThreadPool>

#include <algorithm>
#include <memory>

namespace KivoStore {

ModelController* ModelController::getInstance()
{
    static ModelController* instance = new ModelController;
    return instance;
}

ModelController::ModelController()
    : QObject(nullptr)
{
    HttpOper::getInstance()->registerHttpDelegate(this);
}

ModelController::~ModelController()
{
    HttpOper::getInstance()->unRegisterHttpDelegate(this);
}

void ModelController::initParam()
{
    HttpOper::getInstance()->registerHttpDelegate(this);
}

void ModelController::registerDelegate(ModelControllerDelegate* delegate)
{
    m_delegates.append(delegate);
}

void ModelController::unRegisterDelegate(ModelControllerDelegate* delegate)
{
    m_delegates.removeOne(delegate);
}

void ModelController::notify(HttpOper::OperType type, bool success)
{
    // A tile may rebuild the grid from inside parseDataResult, destroying tiles of the snapshot;
    // those are skipped once they are no longer registered.
    const QList<ModelControllerDelegate*> snapshot = m_delegates;
    for (ModelControllerDelegate* delegate : snapshot) {
        if (!m_delegates.contains(delegate))
            continue;
        delegate->parseDataResult(type, success);
    }
}

void ModelController::parseError(HttpOper::OperType type)
{
    WaitWidget::getInstance()->setVisible(false);
    emit sig_error(JsonParse::getInstance()->getMsg());
    notify(type, false);
}

void ModelController::failPaypalStep()
{
    // A payment-service step failed: the payer learns why, and the half-made payment is dropped.
    m_pModelView->resetPaypalData();
    WaitWidget::getInstance()->setVisible(false);
    emit sig_error(JsonParse::getInstance()->getMsg());
}

void ModelController::showGrid(HttpOper::OperType type)
{
    m_pModelView->setVisible(true);
    m_pModelDetail->setVisible(false);
    m_pTitleUI->updateUI(type);
}

ModelController::Handler ModelController::handlerOf(HttpOper::OperType type)
{
    // The replies this controller acts on at once; listings go through listPlaceOf, and any other
    // kind belongs to another listener and changes nothing here.
    static const struct
    {
        HttpOper::OperType type;
        Handler handler;
    } replies[] = {
        {HttpOper::eRequireModelDetail, &ModelController::onModelDetail},
        {HttpOper::eRequireAddFavoriteList, &ModelController::onFavoriteChange},
        {HttpOper::eRequireDeleFavoriteList, &ModelController::onFavoriteChange},
        {HttpOper::eRequireAddModelToShopCar, &ModelController::onShopCar},
        {HttpOper::eRequireDeleModelFromShopCar, &ModelController::onCartRemoval},
        {HttpOper::eRequirePaymentOrder, &ModelController::onPaymentOrder},
        {HttpOper::eRequireBalanceinfo, &ModelController::onBalanceInfo},
        {HttpOper::eRequireGetPaypalToken, &ModelController::onPaypalToken},
        {HttpOper::eRequirePayment, &ModelController::onPayment},
        {HttpOper::eRequirePaymentExecutePayment, &ModelController::onPaymentExecution},
        {HttpOper::eRequireCheckPayment, &ModelController::onPaymentCheck},
        {HttpOper::eRequireBalancePayment, &ModelController::onPaymentCheck},
        {HttpOper::eRequireBuyFreeModel, &ModelController::onFreeModel},
    };
    for (const auto& reply : replies) {
        if (reply.type == type)
            return reply.handler;
    }
    return nullptr;
}

ModelController::ListPlace ModelController::listPlaceOf(HttpOper::OperType type)
{
    switch (type) {
    case HttpOper::eRequireRecommendModelList:
    case HttpOper::eRequireAllModelList:
    case HttpOper::eRequireSearchModel:
    case HttpOper::eRequireDiffTypeModel:
        return ListPlace::Grid;
    case HttpOper::eRequireFavoriteList:
        return ListPlace::Wishlist;
    case HttpOper::eRequireCommentList:
        return ListPlace::Reviews;
    case HttpOper::eRequireShopCarList:
        return ListPlace::Cart;
    default:
        return ListPlace::None;
    }
}

bool ModelController::answersAnEarlierRequest(HttpOper::OperType type)
{
    if (type != HttpOper::eRequireModelDetail && type != HttpOper::eRequireCommentList)
        return false;
    const HttpOper* client = HttpOper::getInstance();
    const quint64 answering = client->answeringRequestId();
    return answering != 0 && answering != client->lastRequestIdOf(type);
}

void ModelController::httpRequireResult(HttpOper::OperType type, const QByteArray& body)
{
    // Replies that come before the frame has handed over its pages are dropped.
    if (!pagesHandedOver())
        return;
    // Checked before a listing drops an older one: a late review page must not displace the
    // current one being read.
    if (answersAnEarlierRequest(type))
        return;
    const ListPlace place = listPlaceOf(type);
    if (place == ListPlace::None && !handlerOf(type))
        return;
    if (place != ListPlace::None) {
        // The newer listing is what the user asked for last: older ones for the same place are
        // never shown, whether still waiting or still being read.
        m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(),
                                       [place](const PendingReply& p) { return listPlaceOf(p.type) == place; }),
                        m_pending.end());
        if (m_reading && listPlaceOf(m_readingType) == place) {
            m_reading = false;
            ++m_readSerial;
        }
    }
    m_pending.push_back({type, body});
    runPendingReplies();
}

void ModelController::runPendingReplies()
{
    // A handler may open a box whose event loop brings further replies, which run from there;
    // taking each reply off the queue before acting on it keeps every reply acted on once.
    while (!m_reading && !m_pending.empty()) {
        const PendingReply reply = std::move(m_pending.front());
        m_pending.pop_front();
        if (!pagesHandedOver())
            continue;
        if (listPlaceOf(reply.type) != ListPlace::None)
            startListRead(reply);
        else
            (this->*handlerOf(reply.type))(reply.type, reply.body);
    }
}

void ModelController::startListRead(const PendingReply& reply)
{
    m_reading = true;
    m_readingType = reply.type;
    const quint64 serial = ++m_readSerial;
    const HttpOper::OperType type = reply.type;
    const QByteArray body = reply.body;
    // Every listing asks for one page of the grid (or of the reviews); a reply may not make more
    // records than that. The cart comes whole: the page shown is cut out of it.
    const bool reviews = type == HttpOper::eRequireCommentList;
    const bool cart = type == HttpOper::eRequireShopCarList;
    const int maxItems = reviews ? ModelDetailWidget::kCommentsPerPage : ModelView::s_pageSize;
    const int first = cart ? m_pModelView->getStartNum() : 0;
    const bool logBody = type == HttpOper::eRequireRecommendModelList || type == HttpOper::eRequireAllModelList;
    // The controller lives as long as the process, so the worker may call back into it.
    QThreadPool::globalInstance()->start([this, serial, type, body, maxItems, first, reviews, cart, logBody] {
        const JsonParse::ListReply read = cart ? JsonParse::readRecordList(body, first, maxItems)
            : reviews                          ? JsonParse::readCommentList(body, maxItems)
                                               : JsonParse::readItemList(body, maxItems, logBody);
        QMetaObject::invokeMethod(
            this, [this, serial, type, read] { onListRead(serial, type, read); }, Qt::QueuedConnection);
    });
}

void ModelController::onListRead(quint64 serial, HttpOper::OperType type, const JsonParse::ListReply& reply)
{
    if (!m_reading || serial != m_readSerial)
        return;
    m_reading = false;
    // The replies behind this one run on the next turn of the event loop, so that they also run
    // when this one's handling opens a box and waits in it, as they would have without the read.
    QMetaObject::invokeMethod(this, &ModelController::runPendingReplies, Qt::QueuedConnection);
    if (!pagesHandedOver())
        return;
    switch (listPlaceOf(type)) {
    case ListPlace::Grid:
        onModelList(type, reply);
        break;
    case ListPlace::Wishlist:
        onFavoriteList(type, reply);
        break;
    case ListPlace::Reviews:
        onCommentList(type, reply);
        break;
    case ListPlace::Cart:
        onCartList(type, reply);
        break;
    case ListPlace::None:
        break;
    }
}

void ModelController::onModelList(HttpOper::OperType type, const JsonParse::ListReply& reply)
{
    if (JsonParse::getInstance()->applyItemList(reply, m_pModelView->totalModel(), false)) {
        WaitWidget::getInstance()->setVisible(false);
        showGrid(type);
        // A category listing tells no tile: its grid is rebuilt from the list.
        if (type == HttpOper::eRequireDiffTypeModel) {
            m_pModelView->displayDiffModel(ModelManager::getInstance()->model_list());
            return;
        }
        m_pModelView->displayKivoModel(ModelManager::getInstance()->model_list());
        notify(type, true);
        return;
    }
    if (type == HttpOper::eRequireDiffTypeModel)
        m_pTitleUI->updateUI(type);
    // A failed search leaves the grid as it was.
    if (type != HttpOper::eRequireSearchModel)
        m_pModelView->parseDataError();
    parseError(type);
}

void ModelController::onModelDetail(HttpOper::OperType type, const QByteArray& body)
{
    auto model = std::make_unique<DetailModel>(-1, QString(), QString(), QString(), -1, -1, QString());
    if (!JsonParse::getInstance()->parseModelDetail(body, model.get())) {
        parseError(type);
        return;
    }
    WaitWidget::getInstance()->setVisible(false);
    m_pTitleUI->updateUI(type);
    const bool favorite = m_pModelView->isFavorite(model->entity_id());
    // The detail page takes the record over.
    m_pModelDetail->displayModel(model.release(), favorite);
    m_pModelView->setVisible(false);
    m_pModelDetail->setVisible(true);
}

void ModelController::onFavoriteList(HttpOper::OperType type, const JsonParse::ListReply& reply)
{
    if (!JsonParse::getInstance()->applyItemList(reply, m_pModelView->totalModel(), true)) {
        m_pModelView->parseDataError();
        // With Back shown the user is already leaving the wishlist: no box.
        if (!m_pTitleUI->returnIsVisible())
            parseError(type);
        m_pTitleUI->on_m_pBtnReturnLast_clicked();
        return;
    }
    WaitWidget::getInstance()->setVisible(false);
    if (!m_pModelDetail->isVisible()) {
        m_pModelDetail->setVisible(false);
        m_pModelView->setVisible(true);
        m_pTitleUI->updateUI(type);
    }
    if (m_pModelView->getModelType() == eShowFavoriteModel)
        m_pModelView->hideModelWidget();
    m_pModelView->displayFavoriteModel(User::getInstance()->vFavoriteModelList());
}

void ModelController::onFavoriteChange(HttpOper::OperType type, const QByteArray& body)
{
    WaitWidget::getInstance()->setVisible(false);
    JsonParse* parse = JsonParse::getInstance();
    const bool add = type == HttpOper::eRequireAddFavoriteList;
    if (!(add ? parse->parseAddFavoriteList(body) : parse->parseDeleFavoriteList(body)))
        return;
    if (m_pModelView->getModelType() == eShowFavoriteModel)
        m_pModelView->hideModelWidget();
    if (add)
        emit sig_addFavoriter(true);
    else
        emit sig_delFavoriter(true);
}

void ModelController::onCommentList(HttpOper::OperType, const JsonParse::ListReply& reply)
{
    int count = 0;
    const bool ok = JsonParse::getInstance()->applyCommentList(reply, count);
    WaitWidget::getInstance()->setVisible(false);
    m_pModelDetail->setCommitTotal(ok ? count : 0);
    m_pModelDetail->displayComment(ok ? CommentModel::getInstance()->getComment_list() : QList<Comment*>());
}

void ModelController::onShopCar(HttpOper::OperType type, const QByteArray& body)
{
    WaitWidget::getInstance()->setVisible(false);
    // Both outcomes replace or empty the session cart's lines: the ticked ones are gone.
    ModelView::clearWillBuy();
    cartReplied(type, JsonParse::getInstance()->parseShopCarList(body, m_pModelView->totalModel()));
}

void ModelController::onCartList(HttpOper::OperType type, const JsonParse::ListReply& reply)
{
    WaitWidget::getInstance()->setVisible(false);
    ModelView::clearWillBuy();
    cartReplied(type, JsonParse::getInstance()->applyShopCarList(reply, m_pModelView->totalModel()));
}

void ModelController::cartReplied(HttpOper::OperType type, bool parsed)
{
    JsonParse* parse = JsonParse::getInstance();
    User* user = User::getInstance();
    if (parsed) {
        if (type == HttpOper::eRequireShopCarList) {
            showGrid(type);
            if (user->pUserCar())
                m_pModelView->displayShopCarModel(user->pUserCar()->getV_CarModelList());
        } else {
            emit sig_success(parse->getMsg());
        }
        return;
    }
    if (user->pUserCar())
        user->pUserCar()->clearModel();
    if (type == HttpOper::eRequireShopCarList && m_pModelView->getModelType() == eShowShopCarModel)
        m_pTitleUI->on_m_pBtnReturnLast_clicked();
    else
        emit sig_error(parse->getMsg());
    notify(type, false);
}

void ModelController::onCartRemoval(HttpOper::OperType type, const QByteArray& body)
{
    JsonParse* parse = JsonParse::getInstance();
    WaitWidget::getInstance()->setVisible(false);
    if (!parse->parseDeleModelFromShopCar(body)) {
        // One message for the failure, however many tiles the cart shows.
        const QString reason = parse->getMsg();
        emit sig_error(reason.isEmpty() ? ShowModelDetailUI::removalFailedText() : reason);
        notify(type, false);
        return;
    }
    notify(type, true);
    m_pTitleUI->on_m_pBtnMycar_clicked();
}

void ModelController::onPaymentOrder(HttpOper::OperType type, const QByteArray& body)
{
    QString orderId;
    if (!JsonParse::getInstance()->parsePaymentOrder(body, orderId)) {
        parseError(type);
        return;
    }
    m_pModelView->setPaypalOrder(orderId);
    User* user = User::getInstance();
    HttpOper::getInstance()->requireBalanceinfo(user->email(), user->jwt());
}

void ModelController::onBalanceInfo(HttpOper::OperType type, const QByteArray& body)
{
    double sum = 0.0;
    if (!JsonParse::getInstance()->paraseBalanceInfo(body, sum)) {
        parseError(type);
        return;
    }
    WaitWidget::getInstance()->setVisible(false);
    User::getInstance()->setBalanceNum(sum);
    m_pModelView->displaySelectPayMode();
}

void ModelController::onPaypalToken(HttpOper::OperType, const QByteArray& body)
{
    QString token;
    if (!JsonParse::getInstance()->parseToken(body, token)) {
        failPaypalStep();
        return;
    }
    m_pModelView->setPaypalToken(token);
    HttpOper::getInstance()->requirePayment(m_pModelView->getPaypalPrice(), token);
}

void ModelController::onPayment(HttpOper::OperType, const QByteArray& body)
{
    QString paymentId;
    QString approvalUrl;
    QString executeUrl;
    if (!JsonParse::getInstance()->parsePayment(body, paymentId, approvalUrl, executeUrl)) {
        failPaypalStep();
        return;
    }
    m_pModelView->setPaypalPaymentID(paymentId);
    m_pModelView->setPaypalredirectURL(approvalUrl);
    m_pModelView->setPaypayExecuteURL(executeUrl);
    m_pModelView->startPaypalTransaction();
}

void ModelController::onPaymentExecution(HttpOper::OperType, const QByteArray& body)
{
    if (!JsonParse::getInstance()->parseExecutePayment(body)) {
        failPaypalStep();
        return;
    }
    HttpOper::getInstance()->requireCheckPayment(m_pModelView->getPaymentID(), m_pModelView->getOrderID());
}

void ModelController::onPaymentCheck(HttpOper::OperType type, const QByteArray& body)
{
    JsonParse* parse = JsonParse::getInstance();
    WaitWidget::getInstance()->setVisible(false);
    if (parse->parseCheckPayment(body))
        emit sig_success(parse->getMsg());
    else
        parseError(type);
    // A balance payment changes what the list shows, whatever its outcome.
    if (type == HttpOper::eRequireBalancePayment)
        m_pModelView->refreshMainPage();
}

void ModelController::onFreeModel(HttpOper::OperType type, const QByteArray& body)
{
    JsonParse* parse = JsonParse::getInstance();
    if (!parse->parseFreeModel(body)) {
        parseError(type);
        return;
    }
    WaitWidget::getInstance()->setVisible(false);
    m_pModelView->hideModelWidget();
    emit sig_success(parse->getMsg());
    m_pTitleUI->on_m_pBtnMycar_clicked();
}

} // namespace KivoStore
