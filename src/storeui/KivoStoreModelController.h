#pragma once
#include "KivoStoreHttpOper.h"
#include "KivoStoreUser.h"

#include <QList>
#include <QObject>
#include <QString>

class ModelDetailWidget;
class ModelView;
class TitleUI;

namespace KivoStore {

// Turns the service's replies to store requests into changes of the store pages. It is one of
// the service client's reply listeners for its whole life and holds the three store pages the
// store page frame hands it (not owned). It keeps no store data between replies: failures and
// confirmations leave as sig_error / sig_success for the frame to show, and the model tiles hear
// of outcomes through ModelControllerDelegate. GUI thread only.
class ModelController : public QObject, public User::UserDelegate, public HttpOper::HttpDelegate
{
    Q_OBJECT
public:
    // The tile listener.
    class ModelControllerDelegate
    {
    public:
        virtual ~ModelControllerDelegate() = default;
        virtual void parseDataResult(KivoStore::HttpOper::OperType type, bool success) = 0;
    };

    // Created on the first call, never destroyed.
    static ModelController* getInstance();
    ~ModelController() override;

    void setPTitleUI(TitleUI* titleUi) { m_pTitleUI = titleUi; }
    void setPModelView(ModelView* modelView) { m_pModelView = modelView; }
    void setPModelDetail(ModelDetailWidget* detail) { m_pModelDetail = detail; }
    TitleUI* getPTitleUI() const { return m_pTitleUI; }
    ModelView* pModelView() const { return m_pModelView; }
    ModelDetailWidget* pModelDetail() const { return m_pModelDetail; }

    // A listener registered twice is notified twice; unregistering removes the first entry.
    void registerDelegate(ModelControllerDelegate* delegate);
    void unRegisterDelegate(ModelControllerDelegate* delegate);

    void initParam();
    void initConn() {}
    void updateFavoriteModel() override {}

    void httpRequireResult(KivoStore::HttpOper::OperType type, const QByteArray& body) override;

    // Tells every tile listener registered when the call starts, in order; a tile that
    // unregisters (or is destroyed) meanwhile is skipped from then on.
    void notify(KivoStore::HttpOper::OperType type, bool success);
    // The common failure step: hides the busy overlay, emits sig_error with the parser's last
    // message (even when empty) and notifies every tile with false.
    void parseError(KivoStore::HttpOper::OperType type);

signals:
    void sig_error(QString errorMsg);
    void sig_success(QString successMsg);
    void sig_addFavoriter(bool);
    void sig_delFavoriter(bool);

private:
    ModelController();
    // Grid visible, detail page hidden, title bar set for the reply's page kind.
    void showGrid(KivoStore::HttpOper::OperType type);
    // Ends the PayPal chain after a failed token, payment or execution reply.
    void failPaypalStep();

    // One handler per reply kind (or per family of kinds that differ in a step or two), looked up
    // by httpRequireResult; each runs only once the pages are handed over.
    void onModelList(KivoStore::HttpOper::OperType type, const QByteArray& body);
    void onModelDetail(KivoStore::HttpOper::OperType type, const QByteArray& body);
    void onFavoriteList(KivoStore::HttpOper::OperType type, const QByteArray& body);
    void onFavoriteChange(KivoStore::HttpOper::OperType type, const QByteArray& body);
    void onCommentList(KivoStore::HttpOper::OperType type, const QByteArray& body);
    void onShopCar(KivoStore::HttpOper::OperType type, const QByteArray& body);
    void onCartRemoval(KivoStore::HttpOper::OperType type, const QByteArray& body);
    void onPaymentOrder(KivoStore::HttpOper::OperType type, const QByteArray& body);
    void onBalanceInfo(KivoStore::HttpOper::OperType type, const QByteArray& body);
    void onPaypalToken(KivoStore::HttpOper::OperType type, const QByteArray& body);
    void onPayment(KivoStore::HttpOper::OperType type, const QByteArray& body);
    void onPaymentExecution(KivoStore::HttpOper::OperType type, const QByteArray& body);
    void onPaymentCheck(KivoStore::HttpOper::OperType type, const QByteArray& body);
    void onFreeModel(KivoStore::HttpOper::OperType type, const QByteArray& body);

    TitleUI* m_pTitleUI = nullptr;
    ModelView* m_pModelView = nullptr;
    ModelDetailWidget* m_pModelDetail = nullptr;
    QList<ModelControllerDelegate*> m_delegates;
};

// A reply listener that does nothing; nothing constructs it.
class CommentController : public HttpOper::HttpDelegate
{
public:
    CommentController() = default;
    void httpRequireResult(KivoStore::HttpOper::OperType, const QByteArray&) override {}
};

} // namespace KivoStore
