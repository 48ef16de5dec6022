/*
 * Shows store models as a grid of tiles with a pager, and takes the ticked cart lines through
 * payment. httpRequire turns the current list kind, offset, page size and filters into a service
 * request; the display methods receive the parsed records and pass them to fill, which puts them
 * into the tiles. A size change rebuilds the tiles, and with them the page size, so paging starts
 * again at page one. Login loads the wishlist ids used to mark tiles. Payment starts in
 * slot_Payment, passes through the payment mode selection and ends in a balance request or in
 * startPaypalTransaction.
 */
#include "ModelView.h"

#include "KivoLogCategories.h"
#include "KivoLoginPrompt.h"
#include "KivoPrompts.h"
#include "KivoServiceConfig.h"
#include "KivoSharedConstants.h"
#include "KivoStoreBuyedModel.h"
#include "KivoStoreCarModel.h"
#include "KivoStoreFavoriteModel.h"
#include "KivoStoreHttpOper.h"
#include "KivoStoreImpl.h"
#include "KivoStoreJsonParse.h"
#include "KivoStoreModelController.h"
#include "KivoStoreSearchModel.h"
#include "PageWidget.h"
#include "PaymentModeSelectWidget.h"
#include "ShowModelDetailUI.h"
#include "Util.h"
#include "WaitWidget.h"
#include "WebView.h"

#include <QDebug>
#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QUrl>

#include <memory>

using KivoStore::HttpOper;
using KivoStore::User;

// The cart lines ticked for buying, as bare pointers to the cart's records. The list is static, so
// every ModelView works on the same selection; appendBuyItem edits it and slot_Payment reads it.
QVector<KivoStore::CarModel*> ModelView::v_willBuyModel;
// Grid size and page size are shared by all views. The page size must follow the other two (3 rows
// x 7 columns = 21); after construction rebuildGrid sets the three together.
int ModelView::s_rowCount = 3;
int ModelView::s_columnCount = 7;
int ModelView::s_pageSize = 21;

namespace {

// Longest wait for the wishlist reply in milliseconds; zero or less selects the 7000 ms used in
// slot_requireFavoriteList.
int g_favoriteWaitMs = 0;

// The access token may only go to the configured payment service: same scheme, host and port.
bool paymentExecuteAllowed(const QUrl& url)
{
    const QUrl service(KivoServiceConfig::baseAddress(KivoServiceAddress::Payment));
    // Fills in the port an address leaves out, so an https address without a port equals one that
    // spells out 443. Any scheme other than https counts as port 80.
    const auto defaultPort = [](const QUrl& u) { return u.port(u.scheme() == QLatin1String("https") ? 443 : 80); };
    return url.isValid() && !url.host().isEmpty() && url.scheme() == service.scheme()
        && url.host().compare(service.host(), Qt::CaseInsensitive) == 0 && defaultPort(url) == defaultPort(service);
}

// A tile's side in the grid (its width; the row height of the page-size rule).
constexpr int kTileSide = 340;

// The fraction rounds up only when it is above one half: 510 px give 1 row of 340, 511 give 2.
int cellsFor(int length)
{
    // 510 / 340 is 1.5, and 1.5 + 0.5 is not above 2, so the whole part 1 stands; 511 gives
    // slightly more than 2 and becomes 2. A length of 170 or less yields 0, which rebuildGrid has
    // to cope with.
    const int whole = length / kTileSide;
    return (length / double(kTileSide) + 0.5 > whole + 1) ? whole + 1 : whole;
}

} // namespace

void ModelView::setFavoriteWaitMs(int ms)
{
    g_favoriteWaitMs = ms;
}

// The order matters: initWidget creates the pager and the payment chooser, so it must run before
// the pager is put into its holder and before initConn connects their signals.
ModelView::ModelView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ModelView"));
    auto* outer = new QGridLayout(this);
    outer->setObjectName(QStringLiteral("gridLayout_2"));
    outer->setSpacing(0);
    outer->setContentsMargins(1, 1, 1, 1);
    m_pScrollArea = new QScrollArea(this);
    m_pScrollArea->setObjectName(QStringLiteral("scrollArea"));
    outer->addWidget(m_pScrollArea, 0, 0);
    auto* bottom = new QHBoxLayout;
    auto* pagerHolder = new QWidget(this);
    pagerHolder->setObjectName(QStringLiteral("widget_2"));
    pagerHolder->setMinimumSize(90, 25);
    bottom->addWidget(pagerHolder);
    outer->addLayout(bottom, 1, 0);

    if (KivoShellAccess* shell = KivoShellAccess::get())
        shell->addWindowSizeListener(this);
    initWidget();
    auto* pagerLayout = new QHBoxLayout(pagerHolder);
    pagerLayout->setContentsMargins(0, 0, 0, 0);
    pagerLayout->addWidget(m_pPageWidget);
    initConn();
}

// Undoes the two registrations made during construction, so that neither the shell nor the user
// object calls back into a destroyed view.
ModelView::~ModelView()
{
    if (KivoShellAccess* shell = KivoShellAccess::get())
        shell->removeWindowSizeListener(this);
    User::getInstance()->unRegisterDelegate(this);
}

void ModelView::initWidget()
{
    User::getInstance()->registerDelegate(this);
    m_pScrollArea->setFrameShape(QFrame::NoFrame);
    m_pScrollArea->setWidgetResizable(true);
    m_pScrollArea->setAlignment(Qt::AlignCenter);
    m_pScrollArea->setFocusPolicy(Qt::WheelFocus);
    m_pScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* contents = new QWidget;
    auto* contentsGrid = new QGridLayout(contents);
    m_pUpWidget = new QWidget(contents);
    m_pUpWidget->setObjectName(QStringLiteral("m_pUpWidget"));
    m_pGridLayout = new QGridLayout(m_pUpWidget);
    m_pGridLayout->setObjectName(QStringLiteral("m_pGridLayout"));
    m_pGridLayout->setSpacing(1);
    m_pGridLayout->setContentsMargins(20, 1, 1, 1);
    contentsGrid->addWidget(m_pUpWidget, 0, 0);
    // The two expanding spacers, together with the 1 to 99 stretch factors, take the spare room
    // below and to the right, which keeps the tiles packed in the top left corner.
    contentsGrid->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 0);
    contentsGrid->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
    contentsGrid->setRowStretch(0, 1);
    contentsGrid->setRowStretch(1, 99);
    contentsGrid->setColumnStretch(0, 1);
    contentsGrid->setColumnStretch(1, 99);
    m_pScrollArea->setWidget(contents);

    // Tiles are appended row by row. tileAt depends on this order, and so do the scans that stop
    // at the first tile without a record.
    for (int r = 0; r < s_rowCount; ++r) {
        for (int c = 0; c < s_columnCount; ++c) {
            auto* tile = new ShowModelDetailUI(this);
            connect(tile, &ShowModelDetailUI::sig_appendBuyItem, this, &ModelView::appendBuyItem);
            // A tile stays hidden until fill gives it a record, so a short page shows no empty
            // frames.
            tile->hide();
            m_pGridLayout->addWidget(tile, r, c);
            m_tiles.append(tile);
        }
    }
    m_pPageWidget = new PageWidget(this);
    m_pPaymentModeSelect = new PaymentModeSelectWidget(this);
    m_pPaymentModeSelect->hide();
}

void ModelView::initConn()
{
    connect(m_pPageWidget, &PageWidget::sig_last, this, &ModelView::lastModelPage_clicked);
    connect(m_pPageWidget, &PageWidget::sig_next, this, &ModelView::nextModelPage_clicked);
    connect(m_pPageWidget, &PageWidget::sig_jumpPage, this, &ModelView::editSetPage_returnPressed);
    // A successful login is what loads the wishlist; the slot returns at once when the signal
    // carries false.
    connect(User::getInstance(), &User::sig_logIsSuccess, this, &ModelView::slot_requireFavoriteList);
    connect(m_pPaymentModeSelect, &PaymentModeSelectWidget::sig_paypalPaymentmodeSelect, this,
            &ModelView::slot_PaypalPayment);
    connect(m_pPaymentModeSelect, &PaymentModeSelectWidget::sig_balancePaymentModeSelect, this,
            &ModelView::slot_BalancePayment);
}

// Converts a grid position to the row-by-row index: with 7 columns, row 1, column 2 is tile 9. A
// row or column past the grid, or an index past the tiles, gives null.
ShowModelDetailUI* ModelView::tileAt(int row, int column) const
{
    const int index = row * s_columnCount + column;
    return (row < s_rowCount && column < s_columnCount && index < m_tiles.size()) ? m_tiles.at(index) : nullptr;
}

// Each show goes through sizeChanged, because size changes are ignored while the view is hidden.
// Showing the view therefore also rebuilds the tiles and requests page one. The main window's size
// is used when there is one, otherwise that of the view's own window.
void ModelView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    QWidget* mainWindow = KivoShellAccess::dialogParent();
    sizeChanged(mainWindow ? mainWindow->size() : window()->size());
}

// Replaces the tiles instead of moving them, so the new ones are empty and hidden, and the caller
// must request the page again. Pointers to old tiles are invalid afterwards; m_tiles is cleared
// before it is refilled.
void ModelView::rebuildGrid(int rows, int columns)
{
    for (ShowModelDetailUI* tile : qAsConst(m_tiles)) {
        m_pGridLayout->removeWidget(tile);
        delete tile;
    }
    m_tiles.clear();
    s_rowCount = rows;
    s_columnCount = columns;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            auto* tile = new ShowModelDetailUI(this);
            connect(tile, &ShowModelDetailUI::sig_appendBuyItem, this, &ModelView::appendBuyItem);
            tile->hide();
            m_pGridLayout->addWidget(tile, r, c);
            m_tiles.append(tile);
        }
    }
    // With no rows the page size becomes 1 instead of 0, since startPaging divides by it.
    s_pageSize = rows * columns == 0 ? 1 : rows * columns;
}

int ModelView::columnsThatFit() const
{
    // The room a row of tiles has inside the scroll area, with the vertical scroll bar's width
    // kept free: a page of rows may need it, and a row must never need a horizontal one.
    const QWidget* contents = m_pScrollArea->widget();
    const QMargins outer = contents->layout()->contentsMargins();
    const QMargins inner = m_pGridLayout->contentsMargins();
    const int scrollBar = m_pScrollArea->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_pScrollArea);
    const int room = m_pScrollArea->width() - 2 * m_pScrollArea->frameWidth() - scrollBar - outer.left() - outer.right()
        - inner.left() - inner.right();
    // A layout reports a negative spacing when its horizontal and vertical values differ or none
    // is defined; that counts as no gap here.
    const int spacing = qMax(0, m_pGridLayout->horizontalSpacing());
    // n tiles need n widths but only n - 1 gaps, so one gap is added to the room before dividing.
    // With a gap of 1, a room of 1022 gives 1023 / 341 = 3 columns, while 1021 gives 2. At least
    // one column is kept however narrow the area is.
    return qMax(1, (room + spacing) / (kTileSide + spacing));
}

// Rows come from the height passed in, columns from the scroll area's actual width. The page size
// may change with them, so an old offset would no longer fall on a page boundary; paging restarts
// at the first record.
void ModelView::sizeChanged(QSize size)
{
    if (!isVisible())
        return;
    qCDebug(kivoStoreUi) << "sizeChanged" << this->size();
    rebuildGrid(cellsFor(size.height()), columnsThatFit());
    m_startNum = 0;
    m_curPage = 1;
    httpRequire();
}

void ModelView::userLogin()
{
    // The login replaced the session cart: the ticked lines are gone.
    clearWillBuy();
}

void ModelView::showBusy()
{
    WaitWidget::getInstance()->showbysize(parentWidget() ? parentWidget() : this, QString());
}

// Sends the request for whatever m_modelType says, which is why the display methods record the
// kind they show: paging and reloads then ask for the same list. The method does not wait for
// records; they come in later through a display method.
void ModelView::httpRequire()
{
    showBusy();
    HttpOper* http = HttpOper::getInstance();
    User* user = User::getInstance();
    switch (m_modelType) {
    case eShowAllModel:
        http->requireDiffTypeModel(m_startNum, s_pageSize, m_printerType, -1);
        break;
    case eShowRecommendModel:
        // This kind is fetched as a search with an empty text. showModel uses a different request
        // for it.
        http->requireSearchModel(QString(), m_startNum, s_pageSize, m_printerType, QString(), 0, 10);
        break;
    case eShowShopCarModel:
        // The cart is requested by token alone, without offset or page size.
        http->requireShopCarList(user->token());
        break;
    case eShowDiffTypeModel:
        // Category 1 is sent as -1, the same value the eShowAllModel case passes, so it places the
        // same request as that case.
        http->requireDiffTypeModel(m_startNum, s_pageSize, m_printerType, m_modelCategory == 1 ? -1 : m_modelCategory);
        break;
    case eShowFavoriteModel:
        http->requireFavoriteList(m_startNum, s_pageSize, user->customer_id());
        break;
    case eShowBuyedModel:
        http->requireBuyedModelList(m_startNum, s_pageSize, user->customer_id());
        break;
    case eShowSearchModel:
        http->requireSearchModel(m_searchText, m_startNum, s_pageSize, m_printerType, QString(), 0, 10);
        break;
    }
}

// Rounds the page count up: 43 models at 21 per page give 2 full pages and a remainder, so 3. When
// the list has shrunk below the current page, the page number goes back to 1.
void ModelView::startPaging()
{
    const int pages = m_totalModel / s_pageSize + (m_totalModel % s_pageSize ? 1 : 0);
    qCDebug(kivoStoreUi) << "total models" << m_totalModel << "pages" << pages;
    m_pPageWidget->setTotalPage(pages);
    if (pages < m_curPage)
        m_curPage = 1;
}

void ModelView::hideModelWidget()
{
    for (ShowModelDetailUI* tile : qAsConst(m_tiles)) {
        tile->resetModelImg();
        tile->setSelected(false);
        tile->hide();
    }
}

// Shared by all list kinds. Paging is worked out first and the old tiles are cleared and hidden,
// so tiles past the last record stay hidden. Records beyond the grid's capacity are not shown.
// base is the index of the record that goes into the first tile; the callers here pass 0.
template <typename Record>
void ModelView::fill(const QList<Record*>& records, ShowModelType tileMode, bool markFavorite, int base)
{
    startPaging();
    hideModelWidget();
    for (int r = 0; r < s_rowCount; ++r) {
        for (int c = 0; c < s_columnCount; ++c) {
            const int k = r * s_columnCount + c + base;
            // Running out of records ends both loops at once, yet the pager must still get its
            // current page, hence the jump to the label.
            if (k >= records.size())
                goto filled;
            ShowModelDetailUI* tile = tileAt(r, c);
            tile->SetshowModelType(tileMode);
            tile->displayModel(records.at(k));
            if (markFavorite)
                tile->setModleIsFavorite(isFavorite(records.at(k)->entity_id()));
            tile->show();
        }
    }
filled:
    m_pPageWidget->setCurrentPage(m_curPage);
}

// The list is remembered as eShowAllModel while the tiles themselves work in eShowRecommendModel
// mode. The signal goes out after the kind is set and before the tiles are filled.
void ModelView::displayKivoModel(const QList<KivoStore::KivoModel*>& models)
{
    m_modelType = eShowAllModel;
    emit sig_RequireSuccessModelType();
    fill(models, eShowRecommendModel, true, 0);
}

void ModelView::displayDiffModel(const QList<KivoStore::KivoModel*>& models)
{
    m_modelType = eShowDiffTypeModel;
    emit sig_RequireSuccessModelType();
    fill(models, eShowRecommendModel, true, 0);
}

// A newly shown cart starts with nothing ticked: the selection made on an earlier list is dropped.
void ModelView::displayShopCarModel(const QList<KivoStore::CarModel*>& models)
{
    m_modelType = eShowShopCarModel;
    fill(models, eShowShopCarModel, false, 0);
    clearWillBuy();
}

void ModelView::displayFavoriteModel(const QList<KivoStore::FavoriteModel*>& models)
{
    m_modelType = eShowFavoriteModel;
    fill(models, eShowFavoriteModel, false, 0);
}

void ModelView::displayBuyedModel(const QList<KivoStore::BuyedModel*>& models)
{
    fill(models, eShowBuyedModel, false, 0);
}

void ModelView::dispalySearchModel(const QList<KivoStore::SearchModel*>& models)
{
    m_modelType = eShowSearchModel;
    fill(models, eShowSearchModel, true, 0);
}

// Leaves an empty grid with a single page.
void ModelView::parseDataError()
{
    hideModelWidget();
    m_pPageWidget->setTotalPage(1);
}

void ModelView::refreshMainPage()
{
    m_startNum = 0;
    m_curPage = 1;
    httpRequire();
}

// Tiles are filled from the front, so the first one without a record ends the scan. A match does
// not end it, so a model shown in several tiles is marked in each. The counter records how many
// tiles were looked at.
void ModelView::setModelFavorite(int id, bool favorite)
{
    for (ShowModelDetailUI* tile : qAsConst(m_tiles)) {
        if (!tile->getPModel())
            return;
        ++m_wishlistTileChecks;
        if (tile->getPModel()->entity_id() == id)
            tile->setModleIsFavorite(favorite);
    }
}

// Requests the first page for the recommended and the complete list only; for other kinds it just
// resets the offset.
void ModelView::showModel()
{
    m_startNum = 0;
    if (m_modelType == eShowRecommendModel) {
        showBusy();
        HttpOper::getInstance()->requireRecommendModelList(m_startNum, s_pageSize);
    } else if (m_modelType == eShowAllModel) {
        showBusy();
        HttpOper::getInstance()->requireAllModelList(m_startNum, s_pageSize);
    }
}

void ModelView::resetShowModelType()
{
    emit sig_ResetModelType();
    m_modelType = m_defaultModelType;
}

// Only stores the filter and rewinds the paging; the new category takes effect with the next
// httpRequire.
void ModelView::slot_ModelChanged(KivoStore::KivoModel::ModelType type)
{
    m_curPage = 1;
    m_startNum = 0;
    m_modelCategory = type;
}

void ModelView::slot_PrinterTypeChanged(KivoStore::KivoModel::PrinterType printerType)
{
    m_curPage = 1;
    m_startNum = 0;
    m_printerType = printerType;
}

// Reloads only when the wishlist itself is on screen, as that is the list whose contents have
// changed.
void ModelView::addFavorite(bool isAdd)
{
    if (isVisible() && isAdd && m_modelType == eShowFavoriteModel)
        httpRequire();
}

void ModelView::delFavorite(bool isDel)
{
    if (isVisible() && isDel && m_modelType == eShowFavoriteModel)
        httpRequire();
}

void ModelView::addFavoritModelID(int id)
{
    addFavoriteId(id);
    setModelFavorite(id, true);
}

// The set answers whether an id is known in constant time and the list keeps the order of arrival.
// Both must hold the same ids, so a duplicate is turned away before either changes.
void ModelView::addFavoriteId(int id)
{
    if (m_favoriteIdSet.contains(id))
        return;
    m_favoriteIdSet.insert(id);
    m_favoriteIdList.append(id);
}

// remove reports whether the id was in the set, so the linear search of the list is skipped for
// unknown ids. The tiles are unmarked either way.
void ModelView::delFavoritModel(int id)
{
    if (m_favoriteIdSet.remove(id))
        m_favoriteIdList.removeOne(id);
    setModelFavorite(id, false);
}

void ModelView::appendBuyItem(bool isBuy, KivoStore::CarModel* line)
{
    if (isBuy)
        v_willBuyModel.append(line);
    else
        v_willBuyModel.removeOne(line);
}

// Pages count from 1 and offsets from 0, so the current page number times the page size is where
// the next page begins: from page 2 with 21 per page, the offset is 42 and the page 3.
void ModelView::nextModelPage_clicked(int current, int)
{
    hideModelWidget();
    m_startNum = current * s_pageSize;
    m_curPage = current + 1;
    httpRequire();
}

void ModelView::lastModelPage_clicked(int current, int)
{
    hideModelWidget();
    m_startNum -= s_pageSize;
    m_curPage = current - 1;
    // An offset at or below zero is worked out again from the page number. From page 2 that gives
    // 21 x 0 = 0; if the offset had been reset while page 4 was current, it gives 21 x 2 = 42.
    if (m_startNum <= 0)
        m_startNum = s_pageSize * (current - 2);
    httpRequire();
}

void ModelView::editSetPage_returnPressed(int page, int)
{
    hideModelWidget();
    m_startNum = (page - 1) * s_pageSize;
    m_curPage = page;
    httpRequire();
}

// Fetches the wishlist and waits for it in a local event loop, so other events are handled before
// this returns. The old ids are then replaced, the tiles marked, and the current list reloaded if
// the view is visible.
void ModelView::slot_requireFavoriteList(bool isSuccess)
{
    if (!isSuccess)
        return;
    m_wishlistTileChecks = 0;
    QNetworkAccessManager manager;
    const QNetworkRequest request = KivoStore::Impl::makeRequest(KivoSharedConstants::URL_WISHLIST_INDEX.toUrl(),
                                                                 "application/x-www-form-urlencoded");
    // The session token goes along for services that check it; others ignore the field.
    const QByteArray body = QStringLiteral("start=0&num=40&customer_id=%1&token=%2")
                                .arg(User::getInstance()->customer_id())
                                .arg(QString::fromLatin1(QUrl::toPercentEncoding(User::getInstance()->token())))
                                .toUtf8();
    // The reply is declared after the manager and so destroyed before it. In the opposite order
    // the manager would delete its child reply first and the unique_ptr would delete it again.
    std::unique_ptr<QNetworkReply> reply(manager.post(request, body));
    KivoStore::Impl::boundReply(reply.get(), 0);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(g_favoriteWaitMs > 0 ? g_favoriteWaitMs : 7000);
    // A reply that has already finished will not emit finished again, so entering the loop would
    // only wait for the timer.
    if (!reply->isFinished())
        loop.exec();
    // The ids are cleared before the reply is judged: after a timeout, a network error or a
    // refused request the wishlist counts as empty.
    m_favoriteIdList.clear();
    m_favoriteIdSet.clear();
    // A reply still unfinished here means the timer ended the loop; it is aborted rather than left
    // running.
    if (!reply->isFinished() || reply->error() != QNetworkReply::NoError) {
        reply->abort();
        return;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(reply->readAll());
    int code = 0;
    if (!doc.isObject() || !KivoStore::JsonParse::readCode(doc.object().value(QStringLiteral("code")), &code)
        || code == 0)
        return;
    const QJsonArray data = doc.object().value(QStringLiteral("data")).toArray();
    // A wishlist may hold many thousands of entries: each is taken in constant time, then the
    // tiles shown are marked in one pass.
    m_favoriteIdSet.reserve(data.size());
    for (const QJsonValue& entry : data)
        addFavoriteId(entry.toObject().value(QStringLiteral("entity_id")).toInt());
    for (ShowModelDetailUI* tile : qAsConst(m_tiles)) {
        if (!tile->getPModel())
            break;
        ++m_wishlistTileChecks;
        if (m_favoriteIdSet.contains(tile->getPModel()->entity_id()))
            tile->setModleIsFavorite(true);
    }
    if (isVisible())
        httpRequire();
}

// m_modelType is left alone here and changes when displayShopCarModel receives the cart.
void ModelView::slot_MyShopCar()
{
    showBusy();
    m_curPage = 1;
    m_startNum = 0;
    HttpOper::getInstance()->requireShopCarList(User::getInstance()->token());
}

void ModelView::slot_MyWishlist()
{
    // The wishlist belongs to a customer, so nothing is requested or reset unless the login check
    // succeeds.
    if (!KivoLoginPrompt::ensureLoggedIn())
        return;
    showBusy();
    m_curPage = 1;
    m_startNum = 0;
    HttpOper::getInstance()->requireFavoriteList(m_startNum, s_pageSize, User::getInstance()->customer_id());
}

void ModelView::slot_BuyedModel()
{
    showBusy();
    m_startNum = 0;
    HttpOper::getInstance()->requireBuyedModelList(m_startNum, s_pageSize, User::getInstance()->customer_id());
}

// The request carries m_searchText, so that must hold the wanted text before this slot runs.
void ModelView::slot_SearchModelText(QString)
{
    m_curPage = 1;
    m_startNum = 0;
    m_modelType = eShowSearchModel;
    httpRequire();
}

// Sets both filters but keeps the list kind, so the reload applies them to the list currently
// selected.
void ModelView::slot_SearchModelDiffType(QString, KivoStore::KivoModel::PrinterType printerType,
                                         KivoStore::KivoModel::ModelType type)
{
    m_printerType = printerType;
    m_modelCategory = type;
    m_curPage = 1;
    m_startNum = 0;
    httpRequire();
}

// --- Payment ------------------------------------------------------------------------------------

void ModelView::slot_Payment()
{
    WaitWidget* overlay = WaitWidget::getInstance();
    overlay->showbysize(parentWidget() ? parentWidget() : this, QString());
    if (v_willBuyModel.isEmpty()) {
        overlay->setVisible(false);
        KivoPrompts::instance()->warning(this, QPoint(0, 0), tr("Warning"), tr("Please select at least one item. "),
                                         tr("OK"));
        return;
    }
    // Product ids and cart item ids are built as two space-separated lists in the same order, such
    // as "12 15" and "7 9", so the entries at one position belong to the same line.
    QString goods;
    QString items;
    float total = 0.0f;
    for (int i = 0; i < v_willBuyModel.size(); ++i) {
        const KivoStore::CarModel* line = v_willBuyModel.at(i);
        goods += QString::number(line->getProduct_id());
        items += QString::number(line->itemId());
        total += line->price();
        if (i + 1 < v_willBuyModel.size()) {
            goods += QLatin1Char(' ');
            items += QLatin1Char(' ');
        }
    }
    User* user = User::getInstance();
    // An order that costs nothing skips the payment choice and goes out as a free purchase.
    if (UTIL::Util().isZero(total)) {
        HttpOper::getInstance()->requireBuyFreeModel(user->customer_id(), goods, items, user->token());
        return;
    }
    const QString subtotal = QString::number(total, 'f', 2);
    // The amount is read back from the two-decimal text, so the figure used in the later payment
    // steps is the one the order was placed with. It must be set before displaySelectPayMode and
    // slot_BalancePayment use it.
    m_paymentInfo.amount = subtotal.toFloat();
    HttpOper::getInstance()->requirePaymentOrder(user->customer_id(), user->token(), goods, items, subtotal);
}

void ModelView::displaySelectPayMode()
{
    m_pPaymentModeSelect->setUserBalanceAndConsume(User::getInstance()->balance(), m_paymentInfo.amount);
}

void ModelView::slot_PaypalPayment()
{
    WaitWidget::getInstance()->setVisible(true);
    HttpOper::getInstance()->requireGetPaypalToken();
}

void ModelView::slot_BalancePayment()
{
    WaitWidget::getInstance()->setVisible(true);
    User* user = User::getInstance();
    HttpOper::getInstance()->requireBalancePayment(user->email(), user->jwt(), m_paymentInfo.orderId,
                                                   QString::number(m_paymentInfo.amount, 'f', 2));
}

// Must be called before startPaypalTransaction, which checks this address before the login page is
// opened.
void ModelView::setPaypayExecuteURL(QString url)
{
    m_paymentInfo.executeUrl = url;
    qCDebug(kivoStoreUi) << "payment execute address" << url;
}

// Takes the overlay down and resets the payment data before reporting, so a new attempt does not
// start with values of the failed one.
void ModelView::failPayment()
{
    WaitWidget::getInstance()->setVisible(false);
    resetPaypalData();
    emit KivoStore::ModelController::getInstance()->sig_error(tr("Your payment failed. Please try again."));
}

void ModelView::startPaypalTransaction()
{
    WaitWidget* overlay = WaitWidget::getInstance();
    overlay->setVisible(false);
    // The payer's login page and the token's destination come from the service's reply: neither
    // is followed unless it is where it must be.
    if (!WebView::isApprovalAddress(QUrl(m_paymentInfo.approvalUrl))
        || !paymentExecuteAllowed(QUrl(m_paymentInfo.executeUrl))) {
        failPayment();
        return;
    }
    // The page runs its own event loop: the grid page may go meanwhile (and the page with it).
    QPointer<ModelView> self(this);
    QPointer<WebView> page = new WebView(this);
    page->setUrl(m_paymentInfo.approvalUrl);
    page->exec();
    // No member may be touched between exec and this test. If the view is gone, its child page is
    // gone too, and there is nothing left to delete.
    if (!self || !page)
        return;
    const QString payerId = page->getPayerID();
    delete page;
    // A payer id means the login page was completed: the overlay comes back and the payment is
    // executed with the stored token and address. An empty one leads to the warning and a reload
    // of page one.
    if (!payerId.isEmpty()) {
        overlay->setVisible(true);
        HttpOper::getInstance()->requirePaymentExecutePayment(m_paymentInfo.accessToken, m_paymentInfo.executeUrl,
                                                              payerId);
        return;
    }
    KivoPrompts::instance()->warning(
        KivoShellAccess::dialogParent(), KivoShellAccess::dialogPosition(), tr("Warning"),
        tr("Cannot Connect to Paypal. Please check your network connection and try again."), tr("OK"));
    m_startNum = 0;
    m_curPage = 1;
    httpRequire();
}
