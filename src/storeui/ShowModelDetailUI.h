#pragma once
#include "KivoStoreModelController.h"
#include "KivoStorePictureLoader.h"
#include "ShowModelType.h"

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QSize>
#include <QWidget>

class DownLoadFileUI;
class ModelView;
class QCheckBox;
class QLabel;
class QPushButton;

namespace KivoStore {
class BuyedModel;
class CarModel;
class FavoriteModel;
class KivoModel;
class SearchModel;
} // namespace KivoStore

// One cell of the store grid: picture, name, price and the buttons of the list shown (wishlist
// and add to cart in the catalogue, tick and delete in the cart). It keeps its own copy of the
// record it shows, loads its picture through the store's bounded picture loader (only the newest
// request's picture is shown; a refill cancels the older one), sends its
// wishlist, cart and detail requests, and hears from the dispatcher how a cart removal ended.
class ShowModelDetailUI : public QWidget,
                          public KivoStore::HttpOper::HttpDelegate,
                          public KivoStore::ModelController::ModelControllerDelegate
{
    Q_OBJECT
public:
    enum StarLevel
    {
        eZeroStar,
        eOneStar,
        eTwoStar,
        eThreeStar,
        eFourStar,
        eFiveStar
    };

    explicit ShowModelDetailUI(ModelView* modelView);
    ~ShowModelDetailUI() override;

    void setShowType(const ShowModelType& type) { m_showType = type; }
    ShowModelType ShowType() const { return m_showType; }

    // The caller keeps the record; the tile copies what it shows.
    void displayModel(KivoStore::KivoModel* model);
    void displayModel(KivoStore::CarModel* model);
    void displayModel(KivoStore::FavoriteModel* model);
    void displayModel(KivoStore::BuyedModel* model);
    void displayModel(KivoStore::SearchModel* model);

    void setSelected(bool selected);
    void resetModelImg();
    void setModelImg(const QString& url);
    void setModelImg(QPixmap pixmap);
    void setModelName(QString name);
    void setModelPrice(float price);
    void setFavorite(bool enabled);
    void setModelStarLevel(ShowModelDetailUI::StarLevel) {}
    void setBuyedQty(int) {}

    KivoStore::KivoModel* getPModel() const { return m_pModel; }
    static QSize getSize() { return s_size; }

    // The price text: "Free" for 0, else "$" and the price in 6 significant digits.
    static QString priceText(float price);
    // What the store page says when a cart removal failed without a reason of the service's.
    static QString removalFailedText();

    QPushButton* favoriteButton() const { return m_pBtnFavorite; }
    QPushButton* addCarButton() const { return m_pBtnAddCar; }
    QPushButton* deleteButton() const { return m_pBtnDeleteFromShopingcart; }
    QCheckBox* buyCheckBox() const { return m_pCheckBoxIsbuy; }
    QLabel* imageLabel() const { return m_pLabelShowImg; }
    QLabel* nameLabel() const { return m_pLabelModelName; }
    QLabel* priceLabel() const { return m_pLabelPrice; }
    // The picture request of the record shown (null when none runs).
    KivoStore::PictureRequest* pictureRequest() const { return m_pictureRequest; }

    void httpRequireResult(KivoStore::HttpOper::OperType type, const QByteArray& body) override;
    void parseDataResult(KivoStore::HttpOper::OperType type, bool success) override;

signals:
    void sig_appendBuyItem(bool isBuy, KivoStore::CarModel* line);
    void sig_getModelImg(const QString& path);

public slots:
    void SetshowModelType(ShowModelType type);
    void setModleIsFavorite(bool favorite);
    void on_m_pBtnFavorite_clicked(bool checked);
    void on_m_pBtnAddCar_clicked();
    void on_m_pBtnDeleteFromShopingcart_clicked();
    void on_m_pCheckBoxIsbuy_toggled(bool checked);
    void on_m_pLabelModelName_linkActivated(const QString&) {}
    void on_m_pLabelShowImg_linkActivated(const QString&) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void replaceModel(KivoStore::KivoModel* copy, const QString& picture, const QString& name);
    QWidget* grandParent() const;

    QLabel* m_pLabelShowImg = nullptr;
    QLabel* m_pLabelModelName = nullptr;
    QLabel* m_pLabelPrice = nullptr;
    QPushButton* m_pBtnFavorite = nullptr;
    QPushButton* m_pBtnAddCar = nullptr;
    QCheckBox* m_pCheckBoxIsbuy = nullptr;
    QPushButton* m_pBtnDeleteFromShopingcart = nullptr;
    QWidget* m_pWidgetDeleteFromCar = nullptr;

    // The picture of the record shown; an older one is cancelled when the tile is refilled.
    QPointer<KivoStore::PictureRequest> m_pictureRequest;
    DownLoadFileUI* m_pDownLoadFileUI = nullptr;
    KivoStore::KivoModel* m_pModel = nullptr;
    ShowModelType m_showType = eShowRecommendModel;
    ModelView* m_pModelView = nullptr;

    static QSize s_size;
};
