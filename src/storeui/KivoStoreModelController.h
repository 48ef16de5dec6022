#pragma once
#include "KivoStoreHttpOper.h"
#include "KivoStoreJsonParse.h"
#include "KivoStoreUser.h"

#include <QList>
#include <QObject>
#include <QString>

#include <deque>

class ModelDetailWidget;
class ModelView;
class TitleUI;

namespace KivoStore {

// Turns the service's replies to store requests into changes of the store pages. It is one of
// the service client's reply listeners for its whole life and holds the three store pages the
// store page frame hands it (not owned). It keeps no store data between replies: failures and
// confirmations leave as sig_error / sig_success for the frame to show, and the model tiles hear
// of outcomes through ModelControllerDelegate. GUI thread only.
//
// Listing replies (catalogue, category, search, wishlist, reviews, the cart) may be as large as
// the reply size limit, so their JSON is read on a worker thread of the global pool and only the
// records of the page shown are built here. Replies still act in the order they came: any reply that comes while a listing
// is read waits behind it, except a newer listing for the same place (the grid, the wishlist, the
// reviews), which drops the older one, read or waiting, unseen.
//
// The detail page shows one model at a time, so a detail or review answer acts only when it
// answers the latest request of its kind: an earlier one is for a model (or a review page) the
// user has left, however late it comes. A reply handed in outside the client's broadcast carries
// no request and is taken as the latest.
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
    // True while a listing is being read or replies wait behind one.
    bool hasPendingReplies() const { return m_reading || !m_pending.empty(); }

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

    using Handler = void (ModelController::*)(KivoStore::HttpOper::OperType, const QByteArray&);
    // Where a listing's records go; a newer listing replaces an older one of the same place.
    enum class ListPlace
    {
        None,
        Grid,
        Wishlist,
        Reviews,
        Cart
    };
    struct PendingReply
    {
        KivoStore::HttpOper::OperType type;
        QByteArray body;
    };
    static Handler handlerOf(KivoStore::HttpOper::OperType type);
    static ListPlace listPlaceOf(KivoStore::HttpOper::OperType type);
    bool pagesHandedOver() const { return m_pModelView && m_pTitleUI && m_pModelDetail; }
    // True for a detail or review answer (or time-out) to an earlier request than the latest
    // of its kind; read during the client's broadcast only.
    static bool answersAnEarlierRequest(KivoStore::HttpOper::OperType type);
    // Acts on the waiting replies in order until one is a listing, which is then read.
    void runPendingReplies();
    void startListRead(const PendingReply& reply);
    void onListRead(quint64 serial, KivoStore::HttpOper::OperType type, const KivoStore::JsonParse::ListReply& reply);

    // One handler per reply kind (or per family of kinds that differ in a step or two), looked up
    // by handlerOf; each runs only once the pages are handed over. The listing handlers take the
    // reply as read off the GUI thread.
    void onModelList(KivoStore::HttpOper::OperType type, const KivoStore::JsonParse::ListReply& reply);
    void onFavoriteList(KivoStore::HttpOper::OperType type, const KivoStore::JsonParse::ListReply& reply);
    void onCommentList(KivoStore::HttpOper::OperType type, const KivoStore::JsonParse::ListReply& reply);
    void onModelDetail(KivoStore::HttpOper::OperType type, const QByteArray& body);
    void onFavoriteChange(KivoStore::HttpOper::OperType type, const QByteArray& body);
    void onShopCar(KivoStore::HttpOper::OperType type, const QByteArray& body);
    void onCartList(KivoStore::HttpOper::OperType type, const KivoStore::JsonParse::ListReply& reply);
    // What both cart replies do once the session's cart lines are replaced (parsed) or not.
    void cartReplied(KivoStore::HttpOper::OperType type, bool parsed);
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
    std::deque<PendingReply> m_pending;
    // A listing is being read; its result counts only while m_readSerial is still its own.
    bool m_reading = false;
    KivoStore::HttpOper::OperType m_readingType = KivoStore::HttpOper::OperType{};
    quint64 m_readSerial = 0;
};

// A reply listener that does nothing; nothing constructs it.
class CommentController : public HttpOper::HttpDelegate
{
public:
    CommentController() = default;
    void httpRequireResult(KivoStore::HttpOper::OperType, const QByteArray&) override {}
};

} // namespace KivoStore
