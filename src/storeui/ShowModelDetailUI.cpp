/*
 * Shows one store record as a tile with picture, name, price and the buttons that suit the list
 * mode. Each display overload makes its own copy of the record, which the tile owns until the next
 * one replaces it, so the tile does not depend on the lifetime of the list it was filled from.
 * User actions read ids and sku from that copy and send requests through HttpOper, while wishlist
 * changes and cart ticks are also passed on to the page. Results come back through the delegate
 * registration made in the constructor and ended in the destructor.
 */
#include "ShowModelDetailUI.h"

#include "DownLoadFileUI.h"
#include "KivoLoginPrompt.h"
#include "KivoShownPrice.h"
#include "KivoStoreBuyCar.h"
#include "KivoStoreBuyedModel.h"
#include "KivoStoreCarModel.h"
#include "KivoStoreFavoriteModel.h"
#include "KivoStoreKivoModel.h"
#include "KivoStorePictureLoader.h"
#include "KivoStoreSearchModel.h"
#include "KivoStoreUser.h"
#include "ModelView.h"
#include "WaitWidget.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

using KivoStore::HttpOper;
using KivoStore::User;

// One size shared by all tiles: invalid until the first tile is built, then the size of whichever
// tile was built or resized last.
QSize ShowModelDetailUI::s_size;

namespace {

// Stands in the picture label until a picture is delivered, and stays there if none arrives.
const char kShowPlaceholder[] = ":/img/image/logo_old.png";

// Puts the widget in a row of its own, centred between stretches.
void addCentred(QVBoxLayout* column, QWidget* widget)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(widget);
    row->addStretch();
    column->addLayout(row);
}

} // namespace

// The view is remembered separately from parentWidget(), because the parent changes when a layout
// belonging to another widget takes the tile in.
ShowModelDetailUI::ShowModelDetailUI(ModelView* modelView)
    : QWidget(modelView)
    , m_pModelView(modelView)
{
    setObjectName(QStringLiteral("ShowModelDetailUI"));
    resize(340, 372);
    // Minimum and maximum width are both 340, so a layout can vary the tile's height but not its
    // width.
    setMinimumSize(340, 0);
    setMaximumSize(340, 6566665);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);

    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(3);
    outer->setContentsMargins(2, 0, 2, 0);
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* column = new QVBoxLayout;

    m_pLabelShowImg = new QLabel(this);
    m_pLabelShowImg->setObjectName(QStringLiteral("m_pLabelShowImg"));
    m_pLabelShowImg->setFixedSize(300, 300);
    QFont font = m_pLabelShowImg->font();
    font.setFamily(QStringLiteral("Calibri"));
    m_pLabelShowImg->setFont(font);
    m_pLabelShowImg->setFrameShape(QFrame::Panel);
    m_pLabelShowImg->setAlignment(Qt::AlignCenter);
    // Pictures are requested at this label's fixed 300 x 300 with their aspect ratio kept; letting
    // the label scale them would stretch them to the square.
    m_pLabelShowImg->setScaledContents(false);
    m_pLabelShowImg->setWordWrap(false);
    addCentred(column, m_pLabelShowImg);

    // Names come from the service: never interpreted as rich text.
    m_pLabelModelName = new QLabel(this);
    m_pLabelModelName->setObjectName(QStringLiteral("m_pLabelModelName"));
    m_pLabelModelName->setMaximumWidth(300);
    m_pLabelModelName->setAlignment(Qt::AlignCenter);
    m_pLabelModelName->setTextFormat(Qt::PlainText);
    addCentred(column, m_pLabelModelName);

    m_pLabelPrice = new QLabel(this);
    m_pLabelPrice->setObjectName(QStringLiteral("m_pLabelPrice"));
    m_pLabelPrice->setMaximumWidth(300);
    m_pLabelPrice->setAlignment(Qt::AlignCenter);
    addCentred(column, m_pLabelPrice);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_pBtnFavorite = new QPushButton(this);
    m_pBtnFavorite->setObjectName(QStringLiteral("m_pBtnFavorite"));
    m_pBtnFavorite->setFixedSize(30, 29);
    // Being checkable, the button flips before clicked is emitted, so the handler receives the new
    // state and has to undo it if the action is refused.
    m_pBtnFavorite->setCheckable(true);
    m_pBtnFavorite->setToolTip(tr("<html><head/><body><p>Add to Wishlist</p></body></html>"));
    buttons->addWidget(m_pBtnFavorite);
    m_pBtnAddCar = new QPushButton(this);
    m_pBtnAddCar->setObjectName(QStringLiteral("m_pBtnAddCar"));
    m_pBtnAddCar->setFixedSize(30, 29);
    m_pBtnAddCar->setToolTip(tr("<html><head/><body><p>Add to Cart</p></body></html>"));
    buttons->addWidget(m_pBtnAddCar);
    m_pCheckBoxIsbuy = new QCheckBox(this);
    m_pCheckBoxIsbuy->setObjectName(QStringLiteral("m_pCheckBoxIsbuy"));
    buttons->addWidget(m_pCheckBoxIsbuy);
    m_pBtnDeleteFromShopingcart = new QPushButton(this);
    m_pBtnDeleteFromShopingcart->setObjectName(QStringLiteral("m_pBtnDeleteFromShopingcart"));
    m_pBtnDeleteFromShopingcart->setFixedSize(24, 24);
    m_pBtnDeleteFromShopingcart->setToolTip(tr("Delete"));
    buttons->addWidget(m_pBtnDeleteFromShopingcart);
    buttons->addStretch();
    buttons->setSpacing(16);
    column->addLayout(buttons);

    row->addLayout(column);
    m_pWidgetDeleteFromCar = new QWidget(this);
    m_pWidgetDeleteFromCar->setObjectName(QStringLiteral("m_pWidgetDeleteFromCar"));
    new QVBoxLayout(m_pWidgetDeleteFromCar);
    row->addWidget(m_pWidgetDeleteFromCar);
    row->addStretch();
    outer->addLayout(row);

    connect(m_pBtnFavorite, &QPushButton::clicked, this, &ShowModelDetailUI::on_m_pBtnFavorite_clicked);
    connect(m_pBtnAddCar, &QPushButton::clicked, this, [this] { on_m_pBtnAddCar_clicked(); });
    connect(m_pBtnDeleteFromShopingcart, &QPushButton::clicked, this,
            &ShowModelDetailUI::on_m_pBtnDeleteFromShopingcart_clicked);
    // toggled also fires when code changes the box, so setSelected() and the cart overload of
    // displayModel() reach the handler just as a user's click does.
    connect(m_pCheckBoxIsbuy, &QCheckBox::toggled, this, &ShowModelDetailUI::on_m_pCheckBoxIsbuy_toggled);

    m_pLabelShowImg->setPixmap(QPixmap(QString::fromLatin1(kShowPlaceholder)));
    // Labels have no clicked signal; the filter lets eventFilter() treat the picture and the name
    // as links to the details.
    m_pLabelShowImg->installEventFilter(this);
    m_pLabelModelName->installEventFilter(this);
    m_pBtnDeleteFromShopingcart->hide();
    m_pWidgetDeleteFromCar->hide();
    KivoStore::ModelController::getInstance()->registerDelegate(this);
    m_pDownLoadFileUI = new DownLoadFileUI(this);
    m_pDownLoadFileUI->hide();
    // Qt holds back the resize event of a widget not yet shown, so the size is recorded here for
    // readers that come before the first resizeEvent().
    s_size = size();
}

ShowModelDetailUI::~ShowModelDetailUI()
{
    // The registration must end with the tile, or results would be delivered to a destroyed
    // object.
    KivoStore::ModelController::getInstance()->unRegisterDelegate(this);
    delete m_pModel;
}

QString ShowModelDetailUI::priceText(float price)
{
    // Only an exact zero reads as free; 2.5 gives a dollar sign followed by the formatted number.
    if (price == 0.0f)
        return tr("Free");
    return tr("$%1").arg(KivoShownPrice::number(static_cast<double>(price)));
}

// The cart swaps the wishlist and add buttons for the tick box, and the other lists swap them
// back, except the purchased list, which changes nothing here. The delete button is not handled
// here: the displayModel() overloads show or hide it.
void ShowModelDetailUI::SetshowModelType(ShowModelType type)
{
    m_showType = type;
    if (type == eShowShopCarModel) {
        m_pWidgetDeleteFromCar->show();
        m_pCheckBoxIsbuy->show();
        m_pBtnFavorite->hide();
        m_pBtnAddCar->hide();
    } else if (type != eShowBuyedModel) {
        m_pBtnFavorite->show();
        m_pBtnAddCar->show();
        m_pWidgetDeleteFromCar->hide();
        m_pCheckBoxIsbuy->hide();
    }
}

// Takes ownership of copy, which must come from new, and deletes the previous record, so pointers
// to the old one must not be kept across this call.
void ShowModelDetailUI::replaceModel(KivoStore::KivoModel* copy, const QString& picture, const QString& name)
{
    delete m_pModel;
    m_pModel = copy;
    setModelImg(picture);
    setModelName(name);
}

// The overload is chosen by the pointer's static type. A cart line passed as a plain KivoModel
// pointer would be copied without its item id, and the delete handler's cast would then fail.
void ShowModelDetailUI::displayModel(KivoStore::KivoModel* model)
{
    replaceModel(new KivoStore::KivoModel(model->entity_id(), model->name(), model->sku(), model->showImg(),
                                          model->price(), 0, 0, 0, 0, QString(), 1),
                 model->showImg(), model->name());
    setModelPrice(model->price());
    // Clears the mark left by the tile's previous record; a wishlisted model needs
    // setModleIsFavorite() after this call.
    m_pBtnFavorite->setChecked(false);
    m_pBtnDeleteFromShopingcart->hide();
}

void ShowModelDetailUI::displayModel(KivoStore::CarModel* model)
{
    replaceModel(new KivoStore::CarModel(model->entity_id(), model->name(), model->sku(), model->showImg(),
                                         model->price(), model->itemId(), model->getProduct_id(), model->ModelNum(),
                                         false),
                 model->showImg(), model->name());
    setModelPrice(model->price());
    m_pBtnFavorite->setChecked(false);
    m_pBtnDeleteFromShopingcart->show();
    // If the box was ticked for the previous record, this fires toggled when m_pModel is already
    // the new one, so the untick goes to the cart lines with the new sku. A tick to be restored
    // must therefore be set with setSelected() after this call.
    m_pCheckBoxIsbuy->setChecked(false);
}

void ShowModelDetailUI::displayModel(KivoStore::FavoriteModel* model)
{
    replaceModel(
        new KivoStore::FavoriteModel(model->entity_id(), model->name(), model->sku(), model->showImg(), model->price()),
        model->showImg(), model->name());
    setModelPrice(model->price());
    // Records of this type come from the wishlist itself, so the mark is set without a lookup.
    m_pBtnFavorite->setChecked(true);
    m_pBtnDeleteFromShopingcart->hide();
}

void ShowModelDetailUI::displayModel(KivoStore::SearchModel* model)
{
    replaceModel(
        new KivoStore::SearchModel(model->entity_id(), model->name(), model->sku(), model->showImg(), model->price()),
        model->showImg(), model->name());
    setModelPrice(model->price());
    m_pBtnFavorite->setChecked(true);
    m_pBtnDeleteFromShopingcart->hide();
}

void ShowModelDetailUI::displayModel(KivoStore::BuyedModel* model)
{
    replaceModel(new KivoStore::BuyedModel(model->entity_id(), model->name(), model->sku(), model->showImg(),
                                           model->price(), model->Stl_Path(), model->Kstl_Path(),
                                           model->purchasedTime(), model->summary()),
                 model->showImg(), model->name());
    m_pBtnDeleteFromShopingcart->hide();
}

void ShowModelDetailUI::setSelected(bool selected)
{
    // A real change of state runs the toggled handler and so updates the session's cart lines;
    // setting the state the box already has does nothing.
    m_pCheckBoxIsbuy->setChecked(selected);
}

void ShowModelDetailUI::resetModelImg()
{
    m_pLabelShowImg->setPixmap(QPixmap(QString::fromLatin1(kShowPlaceholder)));
}

void ShowModelDetailUI::setModelImg(const QString& url)
{
    // The placeholder goes in first so that the previous record's picture is not seen beside the
    // new name while loading.
    resetModelImg();
    // The picture of a record no longer shown is not wanted any more.
    delete m_pictureRequest.data();
    // Scaled to the label (keeping its aspect ratio) on the decoding thread.
    m_pictureRequest = KivoStore::PictureLoader::getInstance()->fetch(url, this, m_pLabelShowImg->size());
    // The connection is made after fetch() returns, so it relies on delivered being emitted later
    // and not inside that call. The picture travels as a QImage and becomes a QPixmap here, since
    // pixmaps belong to the GUI thread.
    connect(m_pictureRequest, &KivoStore::PictureRequest::delivered, this,
            [this](const QImage& image) { m_pLabelShowImg->setPixmap(QPixmap::fromImage(image)); });
}

void ShowModelDetailUI::setModelImg(QPixmap pixmap)
{
    m_pLabelShowImg->setPixmap(pixmap);
}

void ShowModelDetailUI::setModelName(QString name)
{
    m_pLabelModelName->setText(name);
}

void ShowModelDetailUI::setModelPrice(float price)
{
    m_pLabelPrice->setText(priceText(price));
}

// Enables or disables the button and leaves the mark alone; setModleIsFavorite() changes the mark.
void ShowModelDetailUI::setFavorite(bool enabled)
{
    m_pBtnFavorite->setEnabled(enabled);
}

void ShowModelDetailUI::setModleIsFavorite(bool favorite)
{
    // setChecked() does not emit clicked, so marking a tile this way sends no wishlist request.
    m_pBtnFavorite->setChecked(favorite);
}

// Gives the widget two levels up, which the handlers pass to the wait display; null when the tile
// or its parent has no parent.
QWidget* ShowModelDetailUI::grandParent() const
{
    return parentWidget() ? parentWidget()->parentWidget() : nullptr;
}

void ShowModelDetailUI::on_m_pBtnFavorite_clicked(bool checked)
{
    if (!m_pModel)
        return;
    if (!KivoLoginPrompt::ensureLoggedIn()) {
        // The click has already flipped the button, so a refused login flips it back; this emits
        // no clicked and does not re-enter the handler.
        m_pBtnFavorite->setChecked(!checked);
        return;
    }
    User* user = User::getInstance();
    if (checked) {
        WaitWidget::getInstance()->show();
        // The page is told at once, without waiting for the server's reply.
        if (m_pModelView)
            m_pModelView->addFavoritModelID(m_pModel->entity_id());
        HttpOper::getInstance()->requireAddFavoriteList(user->customer_id(), m_pModel->entity_id(), m_pModel->sku());
    } else {
        WaitWidget::getInstance()->showbysize(grandParent(), QString());
        HttpOper::getInstance()->requireDeleFavoriteList(user->customer_id(), m_pModel->entity_id());
        // In the wishlist itself an unmarked model no longer belongs on the page, so its tile
        // disappears right away.
        if (m_showType == eShowFavoriteModel)
            hide();
        if (m_pModelView)
            m_pModelView->delFavoritModel(m_pModel->entity_id());
    }
}

void ShowModelDetailUI::on_m_pBtnAddCar_clicked()
{
    // The record is tested first, so an empty tile never brings up the login prompt.
    if (!m_pModel || !KivoLoginPrompt::ensureLoggedIn())
        return;
    User* user = User::getInstance();
    // The request needs the cart's quote id, so nothing is sent while the session has no cart.
    if (!user->pUserCar())
        return;
    WaitWidget::getInstance()->showbysize(grandParent(), QString());
    HttpOper::getInstance()->requireAddModelToShopCar(user->token(), QString::number(user->pUserCar()->quote_id()),
                                                      m_pModel->sku(), 1);
}

void ShowModelDetailUI::on_m_pBtnDeleteFromShopingcart_clicked()
{
    // Only a copy made from a cart line has an item id to delete by; the cast gives null for other
    // records and for an empty tile. The tile stays visible until parseDataResult() reports
    // success.
    auto* line = dynamic_cast<KivoStore::CarModel*>(m_pModel);
    if (!line)
        return;
    WaitWidget::getInstance()->showbysize(grandParent(), QString());
    HttpOper::getInstance()->requireDeleModelFromShopCar(User::getInstance()->token(), line->itemId());
}

void ShowModelDetailUI::on_m_pCheckBoxIsbuy_toggled(bool checked)
{
    KivoStore::BuyCar* cart = User::getInstance()->pUserCar();
    if (!cart || !m_pModel)
        return;
    // The tile holds a copy, so the session's own lines are looked up by sku and those are
    // signalled, as the page keeps pointers to them. There is no early exit: with skus A, B, A in
    // the cart, ticking tile A marks and signals two lines.
    const QList<KivoStore::CarModel*> lines = cart->getV_CarModelList();
    for (KivoStore::CarModel* line : lines) {
        if (line->sku() != m_pModel->sku())
            continue;
        line->setB_isBuy(checked);
        emit sig_appendBuyItem(checked, line);
    }
}

void ShowModelDetailUI::parseDataResult(HttpOper::OperType type, bool success)
{
    if (type != HttpOper::eRequireDeleModelFromShopCar)
        return;
    // A failure is told once, by the store page (ModelController); every tile hears of it.
    if (success)
        hide();
}

QString ShowModelDetailUI::removalFailedText()
{
    return tr("Failed to remove items from shopping cart.Please check your network connection.");
}

void ShowModelDetailUI::httpRequireResult(HttpOper::OperType type, const QByteArray& body)
{
    // The body is used as the name of an image file to load, not as image data; a name that cannot
    // be loaded leaves the label without a picture.
    if (type == HttpOper::eRequireModelImage)
        m_pLabelShowImg->setPixmap(QPixmap(QString::fromUtf8(body)));
}

bool ShowModelDetailUI::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pLabelShowImg || watched == m_pLabelModelName) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            // The details are requested on press, not release, and only once the tile holds a
            // record to take the ids from.
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && m_pModel) {
                WaitWidget::getInstance()->show();
                HttpOper::getInstance()->requireModelDetail(User::getInstance()->customer_id(), m_pModel->entity_id(),
                                                            m_pModel->sku());
            }
            break;
        case QEvent::MouseButtonRelease:
            break;
        case QEvent::Enter:
            setCursor(Qt::PointingHandCursor);
            break;
        default:
            setCursor(Qt::ArrowCursor);
            break;
        }
    }
    // The base filter returns false, so the labels still receive the events looked at here.
    return QWidget::eventFilter(watched, event);
}

void ShowModelDetailUI::enterEvent(QEvent* event)
{
    // In the cart the wishlist button has to stay hidden as SetshowModelType() left it, so
    // hovering brings it up in the other modes only.
    if (m_showType != eShowShopCarModel)
        m_pBtnFavorite->show();
    QWidget::enterEvent(event);
}

void ShowModelDetailUI::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
}

void ShowModelDetailUI::resizeEvent(QResizeEvent* event)
{
    s_size = event->size();
    QWidget::resizeEvent(event);
}
