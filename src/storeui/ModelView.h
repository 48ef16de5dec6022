#pragma once
#include "KivoShellAccess.h"
#include "KivoStoreKivoModel.h"
#include "KivoStoreUser.h"
#include "PaypalPaymentInfo.h"
#include "ShowModelType.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QVector>
#include <QWidget>

class PageWidget;
class PaymentModeSelectWidget;
class QGridLayout;
class QScrollArea;
class ShowModelDetailUI;

namespace KivoStore {
class BuyedModel;
class CarModel;
class FavoriteModel;
class SearchModel;
} // namespace KivoStore

// The store's list page: a grid of model tiles, as many rows as the main window's height gives
// and as many columns as fit the page's width, with the pager below.
// It keeps the list mode, the filters the title bar hands it, the paging state and the wishlisted
// entity ids, and requests the page to show; the dispatcher hands the replies back through the
// display operations. GUI thread only; the wishlist-id fetch waits in a nested event loop.
class ModelView : public QWidget, public KivoStore::User::UserDelegate, public KivoShellAccess::WindowSizeListener
{
    Q_OBJECT
public:
    explicit ModelView(QWidget* parent = nullptr);
    ~ModelView() override;

    // Cart lines ticked for payment, in ticking order; lines of the session cart (not owned). It
    // is emptied whenever the session's cart lines are replaced, so it never holds a freed line.
    static QVector<KivoStore::CarModel*> v_willBuyModel;
    static int s_rowCount;
    static int s_columnCount;
    static int s_pageSize;

    void sizeChanged(QSize size) override;
    void userLogin() override;
    void userLogout() override {}

    int& totalModel() { return m_totalModel; }
    void displayKivoModel(const QList<KivoStore::KivoModel*>& models);
    void displayDiffModel(const QList<KivoStore::KivoModel*>& models);
    // The cart's lines of the page shown (the session keeps no others), from the first tile on.
    void displayShopCarModel(const QList<KivoStore::CarModel*>& models);
    void displayFavoriteModel(const QList<KivoStore::FavoriteModel*>& models);
    void displayBuyedModel(const QList<KivoStore::BuyedModel*>& models);
    void dispalySearchModel(const QList<KivoStore::SearchModel*>& models);
    void parseDataError();
    bool isFavorite(int id) const { return m_favoriteIdSet.contains(id); }
    ShowModelType getModelType() const { return m_modelType; }
    void hideModelWidget();
    void refreshMainPage();

    void httpRequire();
    void startPaging();
    void setModelFavorite(int id, bool favorite);
    void showModel();
    void resetShowModelType();
    void setModelType(const ShowModelType& type) { m_modelType = type; }
    int getStartNum() const { return m_startNum; }
    void setStartNum(int start) { m_startNum = start; }
    void setTotalModel(int total) { m_totalModel = total; }

    int curPage() const { return m_curPage; }
    const QVector<int>& favoriteIds() const { return m_favoriteIdList; }
    // Tiles looked at for a wishlist mark since the last wishlist fetch began: the marking makes
    // one pass over the tiles shown, however long the wishlist.
    int wishlistTileChecks() const { return m_wishlistTileChecks; }
    PageWidget* pageWidget() const { return m_pPageWidget; }
    ShowModelDetailUI* tileAt(int row, int column) const;
    // How long the wishlist-id fetch waits; tests shorten it, 0 or less restores 7000 ms.
    static void setFavoriteWaitMs(int ms);

    // Empties v_willBuyModel; called wherever the session cart's lines are replaced or deleted.
    static void clearWillBuy() { v_willBuyModel.clear(); }

    // The payment in progress, filled by the dispatcher as the order, token and payment replies
    // arrive.
    void displaySelectPayMode();
    void startPaypalTransaction();
    void setPaypalOrder(QString order) { m_paymentInfo.orderId = order; }
    void setPaypalToken(QString token) { m_paymentInfo.accessToken = token; }
    void setPaypalPaymentID(QString paymentID) { m_paymentInfo.paymentId = paymentID; }
    void setPaypalredirectURL(QString url) { m_paymentInfo.approvalUrl = url; }
    void setPaypayExecuteURL(QString url);
    void setPaypalPrice(float price) { m_paymentInfo.amount = price; }
    QString getPaymentID() const { return m_paymentInfo.paymentId; }
    QString getOrderID() const { return m_paymentInfo.orderId; }
    float getPaypalPrice() const { return m_paymentInfo.amount; }
    void resetPaypalData() { m_paymentInfo.reset(); }
    const PaypalPaymentInfo& paymentInfo() const { return m_paymentInfo; }
    PaymentModeSelectWidget* paymentModeSelect() const { return m_pPaymentModeSelect; }

signals:
    void sig_ResetModelType();
    void sig_RequireSuccessModelType();

public slots:
    void slot_ModelChanged(KivoStore::KivoModel::ModelType type);
    void slot_PrinterTypeChanged(KivoStore::KivoModel::PrinterType printerType);
    void addFavorite(bool isAdd);
    void delFavorite(bool isDel);
    void addFavoritModelID(int id);
    void delFavoritModel(int id);
    void appendBuyItem(bool isBuy, KivoStore::CarModel* line);
    void lastModelPage_clicked(int current, int total);
    void nextModelPage_clicked(int current, int total);
    void editSetPage_returnPressed(int page, int total);
    void slot_requireFavoriteList(bool isSuccess);
    void slot_MyShopCar();
    void slot_MyWishlist();
    void slot_BuyedModel();
    void slot_SearchModelText(QString modelName);
    void slot_SearchModelDiffType(QString modelName, KivoStore::KivoModel::PrinterType printerType,
                                  KivoStore::KivoModel::ModelType type);
    void slot_Payment();
    void slot_PaypalPayment();
    void slot_BalancePayment();

protected:
    void mouseDoubleClickEvent(QMouseEvent*) override {}
    void showEvent(QShowEvent* event) override;

private:
    void addFavoriteId(int id);
    void initWidget();
    void initConn();
    void rebuildGrid(int rows, int columns);
    // How many tiles a row holds in the grid's current width; at least one.
    int columnsThatFit() const;
    void showBusy();
    // Ends a PayPal payment that may not go on: the record is cleared and the "Error" box tells.
    void failPayment();
    // Fills the tiles with a page of records: r-major, from index base, each tile in the mode.
    template <typename Record>
    void fill(const QList<Record*>& records, ShowModelType tileMode, bool markFavorite, int base);

    QScrollArea* m_pScrollArea = nullptr;
    QWidget* m_pUpWidget = nullptr;
    QGridLayout* m_pGridLayout = nullptr;
    QList<ShowModelDetailUI*> m_tiles; // row-major
    int m_startNum = 0;
    ShowModelType m_modelType = eShowAllModel;
    ShowModelType m_defaultModelType = eShowAllModel;
    int m_modelCategory = 1;
    int m_printerType = 1;
    QString m_searchText;
    // The wishlist's ids in arrival order, and the same ids for lookups.
    QVector<int> m_favoriteIdList;
    QSet<int> m_favoriteIdSet;
    int m_wishlistTileChecks = 0;
    int m_curPage = 1;
    int m_totalModel = 0;
    PageWidget* m_pPageWidget = nullptr;
    PaymentModeSelectWidget* m_pPaymentModeSelect = nullptr;
    PaypalPaymentInfo m_paymentInfo;
};
