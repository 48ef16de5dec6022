#include "KivoStoreModelController.h"

#include "KivoStoreBuyCar.h"
#include "KivoStoreCommentModel.h"
#include "KivoStoreDetailModel.h"
#include "KivoStoreJsonParse.h"
#include "KivoStoreModelManager.h"
#include "ModelDetailWidget.h"
#include "ModelView.h"
#include "ShowModelDetailUI.h"
#include "TitleUI.h"
#include "WaitWidget.h"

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

void ModelController::httpRequireResult(HttpOper::OperType type, const QByteArray& body)
{
    JsonParse* parse = JsonParse::getInstance();
    WaitWidget* overlay = WaitWidget::getInstance();
    switch (type) {
    case HttpOper::eRequireRecommendModelList:
    case HttpOper::eRequireAllModelList:
    case HttpOper::eRequireSearchModel:
    case HttpOper::eRequireDiffTypeModel: {
        // Only the recommended list checks that the pages were handed over.
        if (!m_pModelView || !m_pTitleUI || !m_pModelDetail)
            return;
        bool ok = false;
        if (type == HttpOper::eRequireRecommendModelList)
            ok = parse->parseRecommendModelList(body, m_pModelView->totalModel());
        else if (type == HttpOper::eRequireAllModelList)
            ok = parse->parseAllModelList(body, m_pModelView->totalModel());
        else if (type == HttpOper::eRequireSearchModel)
            ok = parse->parseSearchModel(body, m_pModelView->totalModel());
        else
            ok = parse->parseDiffTypeModel(body, m_pModelView->totalModel());
        if (ok) {
            overlay->setVisible(false);
            showGrid(type);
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
        if (type != HttpOper::eRequireSearchModel)
            m_pModelView->parseDataError();
        parseError(type);
        return;
    }
    default:
        break;
    }
    if (!m_pModelView || !m_pTitleUI || !m_pModelDetail)
        return;
    User* user = User::getInstance();
    switch (type) {
    case HttpOper::eRequireModelDetail: {
        auto* model = new DetailModel(-1, QString(), QString(), QString(), -1, -1, QString());
        if (!parse->parseModelDetail(body, model)) {
            delete model;
            parseError(type);
            return;
        }
        overlay->setVisible(false);
        m_pTitleUI->updateUI(type);
        m_pModelDetail->displayModel(model, m_pModelView->isFavorite(model->entity_id()));
        m_pModelView->setVisible(false);
        m_pModelDetail->setVisible(true);
        return;
    }
    case HttpOper::eRequireFavoriteList: {
        if (!parse->parseFavoriteList(body, m_pModelView->totalModel())) {
            m_pModelView->parseDataError();
            if (!m_pTitleUI->returnIsVisible())
                parseError(type);
            m_pTitleUI->on_m_pBtnReturnLast_clicked();
            return;
        }
        overlay->setVisible(false);
        if (!m_pModelDetail->isVisible()) {
            m_pModelDetail->setVisible(false);
            m_pModelView->setVisible(true);
            m_pTitleUI->updateUI(type);
        }
        if (m_pModelView->getModelType() == eShowFavoriteModel)
            m_pModelView->hideModelWidget();
        m_pModelView->displayFavoriteModel(user->vFavoriteModelList());
        return;
    }
    case HttpOper::eRequireAddFavoriteList:
    case HttpOper::eRequireDeleFavoriteList: {
        overlay->setVisible(false);
        const bool add = type == HttpOper::eRequireAddFavoriteList;
        if (!(add ? parse->parseAddFavoriteList(body) : parse->parseDeleFavoriteList(body)))
            return;
        if (m_pModelView->getModelType() == eShowFavoriteModel)
            m_pModelView->hideModelWidget();
        if (add)
            emit sig_addFavoriter(true);
        else
            emit sig_delFavoriter(true);
        return;
    }
    case HttpOper::eRequireCommentList: {
        int count = 0;
        const bool ok = parse->parseCommentList(body, count);
        overlay->setVisible(false);
        m_pModelDetail->setCommitTotal(ok ? count : 0);
        m_pModelDetail->displayComment(ok ? CommentModel::getInstance()->getComment_list() : QList<Comment*>());
        return;
    }
    case HttpOper::eRequireShopCarList:
    case HttpOper::eRequireAddModelToShopCar: {
        overlay->setVisible(false);
        // Both branches replace or empty the session cart's lines: the ticked ones are gone.
        ModelView::clearWillBuy();
        const bool ok = parse->parseShopCarList(body, m_pModelView->totalModel());
        if (ok) {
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
        return;
    }
    case HttpOper::eRequireDeleModelFromShopCar:
        if (!parse->parseDeleModelFromShopCar(body)) {
            // One message for the failure, however many tiles the cart shows.
            overlay->setVisible(false);
            const QString reason = parse->getMsg();
            emit sig_error(reason.isEmpty() ? ShowModelDetailUI::removalFailedText() : reason);
            notify(type, false);
            return;
        }
        overlay->setVisible(false);
        notify(type, true);
        m_pTitleUI->on_m_pBtnMycar_clicked();
        return;
    case HttpOper::eRequirePaymentOrder: {
        QString orderId;
        if (!parse->parsePaymentOrder(body, orderId)) {
            parseError(type);
            return;
        }
        m_pModelView->setPaypalOrder(orderId);
        HttpOper::getInstance()->requireBalanceinfo(user->email(), user->jwt());
        return;
    }
    case HttpOper::eRequireBalanceinfo: {
        double sum = 0.0;
        if (!parse->paraseBalanceInfo(body, sum)) {
            parseError(type);
            return;
        }
        overlay->setVisible(false);
        user->setBalanceNum(sum);
        m_pModelView->displaySelectPayMode();
        return;
    }
    case HttpOper::eRequireGetPaypalToken: {
        QString token;
        if (!parse->parseToken(body, token)) {
            failPaypalStep();
            return;
        }
        m_pModelView->setPaypalToken(token);
        HttpOper::getInstance()->requirePayment(m_pModelView->getPaypalPrice(), token);
        return;
    }
    case HttpOper::eRequirePayment: {
        QString paymentId;
        QString approvalUrl;
        QString executeUrl;
        if (!parse->parsePayment(body, paymentId, approvalUrl, executeUrl)) {
            failPaypalStep();
            return;
        }
        m_pModelView->setPaypalPaymentID(paymentId);
        m_pModelView->setPaypalredirectURL(approvalUrl);
        m_pModelView->setPaypayExecuteURL(executeUrl);
        m_pModelView->startPaypalTransaction();
        return;
    }
    case HttpOper::eRequirePaymentExecutePayment:
        if (!parse->parseExecutePayment(body)) {
            failPaypalStep();
            return;
        }
        HttpOper::getInstance()->requireCheckPayment(m_pModelView->getPaymentID(), m_pModelView->getOrderID());
        return;
    case HttpOper::eRequireCheckPayment:
        overlay->setVisible(false);
        if (parse->parseCheckPayment(body))
            emit sig_success(parse->getMsg());
        else
            parseError(type);
        return;
    case HttpOper::eRequireBalancePayment:
        overlay->setVisible(false);
        if (parse->parseCheckPayment(body))
            emit sig_success(parse->getMsg());
        else
            parseError(type);
        m_pModelView->refreshMainPage();
        return;
    case HttpOper::eRequireBuyFreeModel:
        if (!parse->parseFreeModel(body)) {
            parseError(type);
            return;
        }
        overlay->setVisible(false);
        m_pModelView->hideModelWidget();
        emit sig_success(parse->getMsg());
        m_pTitleUI->on_m_pBtnMycar_clicked();
        return;
    default:
        return;
    }
}

} // namespace KivoStore
