/*
 * Shows one store model at a time: its pictures, author, price, print data, licence and a page of
 * reviews. displayModel takes over a model, clears what the last one left, asks for the first
 * review page and fills each block; the reviews come back later through displayComment and
 * setCommitTotal. Pictures load in the background through startDownload, and onSetLabelImg lets a
 * picture in only if its label still waits for that download. Thumbnail labels and review entries
 * are pooled, hidden and reused, so m_curThumbnails, not the pool, tells which pictures belong to
 * the model. Wish list changes are asked for by the button and settled by the reply.
 */
#include "ModelDetailWidget.h"

#include "CommentWidget.h"
#include "DownloadImg.h"
#include "KivoLogCategories.h"
#include "KivoLoginPrompt.h"
#include "KivoShownPrice.h"
#include "KivoStoreBuyCar.h"
#include "KivoStoreDetailModel.h"
#include "KivoStoreJsonParse.h"
#include "KivoStoreUser.h"
#include "PageWidget.h"
#include "WaitWidget.h"

#include <QBitmap>
#include <QDebug>
#include <QEvent>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSettings>
#include <QTextBrowser>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

using KivoStore::HttpOper;
using KivoStore::User;

namespace {

// Stands in every thumbnail until its download arrives, and in the big picture from the moment the
// page is shown until the first picture is chosen.
const char kPlaceholder[] = ":/img/image/logo_old.png";
const char kDetailDefaultHead[] = ":/img/image/defaultHeadImg.png";
const char kFavorite[] = ":/img/image/favorite.png";
// Marks a model that is on the wish list. Despite its name it is set by the wish list state and
// not by the mouse.
const char kFavoriteHover[] = ":/img/image/favorite_hover.png";

QLabel* label(QWidget* parent, const char* name, const QString& text = QString())
{
    // The parent owns the label. The object name matters beyond styling: valueLabel finds labels
    // by it.
    auto* made = new QLabel(text, parent);
    made->setObjectName(QLatin1String(name));
    return made;
}

// A caption above its value in the print information block.
QLabel* addCaptionAndValue(QWidget* parent, QVBoxLayout* column, const char* caption, const QString& text,
                           const char* value)
{
    column->addWidget(label(parent, caption, text));
    // The text is a dummy until displayPrinterInfo fills the label. Plain text format makes values
    // from a reply appear literally, so markup in them is not rendered.
    QLabel* shown = label(parent, value, QStringLiteral("TextLabel"));
    shown->setTextFormat(Qt::PlainText);
    column->addWidget(shown);
    return shown;
}

// One row of the licence table. The text is the untranslated source string, the path is appended
// to licenseDeedBase and so starts with a slash, and the symbols are positions in m_licenseIcons,
// which has six entries, so they must stay within 0 to 5.
struct Licence
{
    const char* text;
    const char* path;
    QVector<int> symbols; // 0 CC, 1 BY, 2 NC, 3 SA, 4 CC0, 5 ND
};

// Finds the row for a licence code. Code 1 is the first row, so code 5 gives index 4, the
// non-commercial share-alike row with symbols 0, 1, 2 and 3. Code 0 and codes above 7 give null,
// which the caller has to check. The row is static and must not be deleted.
const Licence* licenceFor(int code)
{
    // The order of the rows is the meaning of the codes: a new licence goes at the end, and the
    // upper bound in the return below must grow with it. The marked texts carry the
    // ModelDetailWidget context because displayLicenseInfo looks them up with this class's tr.
    static const Licence licences[] = {
        {QT_TRANSLATE_NOOP("ModelDetailWidget", "Creative Commons - Attribution"), "/licenses/by/4.0/", {0, 1}},
        {QT_TRANSLATE_NOOP("ModelDetailWidget", "Creative Commons - Attribution - Share Alike"),
         "/licenses/by-sa/4.0/",
         {0, 1, 3}},
        {QT_TRANSLATE_NOOP("ModelDetailWidget", "Creative Commons - Attribution - No Derivatives"),
         "/licenses/by-nd/4.0/",
         {0, 1, 5}},
        {QT_TRANSLATE_NOOP("ModelDetailWidget", "Creative Commons - Attribution - Non-commercial"),
         "/licenses/by-nc/4.0/",
         {0, 1, 2}},
        {QT_TRANSLATE_NOOP("ModelDetailWidget", "Creative Commons - Attribution - Non-commercial - share Alike"),
         "/licenses/by-nc-sa/4.0/",
         {0, 1, 2, 3}},
        {QT_TRANSLATE_NOOP("ModelDetailWidget", "Creative Commons - Attribution - Non-commercial - No Derivatives"),
         "/licenses/by-nc-nd/4.0/",
         {0, 1, 2, 5}},
        {QT_TRANSLATE_NOOP("ModelDetailWidget", "Creative Commons - Public Domain Dedication"),
         "/publicdomain/zero/1.0/deed.en",
         {0, 4}},
    };
    return (code >= 1 && code <= 7) ? &licences[code - 1] : nullptr;
}

} // namespace

// Gives the start of the licence links, taken from the settings with a built-in default.
QString ModelDetailWidget::licenseDeedBase()
{
    QString base = QSettings()
                       .value(QStringLiteral("Services/LicenseDeedBase"), QStringLiteral("https://creativecommons.org"))
                       .toString();
    // The table's paths bring their own leading slash, so the base must end without one. A base
    // ending in two slashes loses both; the loop also ends on a base made of slashes alone, since
    // an empty string ends with nothing.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

// Puts a picture cut to a round shape into the label. The picture is scaled to a square of 2r by
// 2r and then masked. Callers pass the label's height as r, so the 50 pixel portrait gets a 100
// pixel picture, which the label's scaled contents shrink again when painted.
void ModelDetailWidget::roundPixmap(QLabel* label, QPixmap pixmap, int r)
{
    if (!label)
        return;
    const QSize size(2 * r, 2 * r);
    QBitmap mask(size);
    QPainter painter(&mask);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // In a bitmap mask white pixels become transparent and black ones stay visible. The fill is
    // needed because a new bitmap starts with undefined content.
    painter.fillRect(0, 0, size.width(), size.height(), Qt::white);
    painter.setBrush(QColor(0, 0, 0));
    // The radius of 99 is limited to half the side, so on the 100 pixel mask used here the rounded
    // rectangle becomes a full circle.
    painter.drawRoundedRect(0, 0, size.width(), size.height(), 99, 99);
    // Painting has to be finished before the bitmap is used as a mask.
    painter.end();
    QPixmap scaled = pixmap.scaled(size, Qt::KeepAspectRatio, Qt::FastTransformation);
    scaled.setMask(mask);
    label->setPixmap(scaled);
}

// The three build steps depend on each other: initWidget fills the containers buildForm creates,
// and initConn connects the pager initWidget creates.
ModelDetailWidget::ModelDetailWidget(QWidget* parent)
    : QWidget(parent)
{
    // Made without a parent; the review scroll area becomes its owner when initWidget hands it
    // over.
    m_pScrollAreaWidgetComment = new QWidget;
    m_pScrollAreaWidgetComment->setObjectName(QStringLiteral("m_pScrollAreaWidgetComment"));
    QFile sheet(QStringLiteral(":/qss/qss/store.qss"));
    if (sheet.open(QIODevice::ReadOnly))
        setStyleSheet(QString::fromUtf8(sheet.readAll()));
    buildForm();
    initWidget();
    initConn();
}

// Leaves the client's listener list first, so that no reply reaches a half destroyed page.
// Downloads are then stopped and waited for while the labels they were started for still exist,
// since child widgets go only after this body. The model is owned by the page and goes last.
ModelDetailWidget::~ModelDetailWidget()
{
    HttpOper::getInstance()->unRegisterHttpDelegate(this);
    // Entries are guarded pointers because a finished download deletes itself; those already gone
    // read as null.
    for (const QPointer<DownloadImg>& download : qAsConst(m_running))
        if (download)
            download->stopAndWait();
    delete m_pModel;
}

// Creates the widgets and layouts in code and keeps pointers to the ones that change later.
// Widgets without a member pointer are reached by object name or not at all, so the names are part
// of the contract with valueLabel.
void ModelDetailWidget::buildForm()
{
    setObjectName(QStringLiteral("ModelDetailWidget"));
    resize(843, 607);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_pScrollAreaModelDetail = new QScrollArea(this);
    m_pScrollAreaModelDetail->setObjectName(QStringLiteral("m_pScrollAreaModelDetail"));
    m_pScrollAreaModelDetail->setFrameShape(QFrame::NoFrame);
    m_pScrollAreaModelDetail->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pScrollAreaModelDetail->setAlignment(Qt::AlignCenter);
    outer->addWidget(m_pScrollAreaModelDetail);

    // Has no parent yet; initWidget gives it to the outer scroll area, which then owns it.
    m_pWidgetModelDetailContents = new QWidget;
    m_pWidgetModelDetailContents->setObjectName(QStringLiteral("m_pWidgetModelDetailContents"));
    auto* bodyRow = new QHBoxLayout(m_pWidgetModelDetailContents);
    bodyRow->addSpacerItem(new QSpacerItem(85, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* centre = new QVBoxLayout;
    centre->setContentsMargins(0, 10, 0, 3);
    centre->setSpacing(6);
    bodyRow->addLayout(centre);
    bodyRow->addSpacerItem(new QSpacerItem(73, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    bodyRow->setSizeConstraint(QLayout::SetMinimumSize);
    QWidget* body = m_pWidgetModelDetailContents;

    auto* upper = new QHBoxLayout;
    upper->setSpacing(75);
    centre->addLayout(upper);

    // Pictures: big picture between its buttons, the thumbnail strip below.
    auto* showImg = new QWidget(body);
    showImg->setObjectName(QStringLiteral("m_pWidgetShowImg"));
    showImg->setMaximumWidth(450);
    auto* showColumn = new QVBoxLayout(showImg);
    auto* bigRow = new QHBoxLayout;
    auto* last = new QPushButton(tr("<"), showImg);
    last->setObjectName(QStringLiteral("m_pBtnLastPixmap"));
    last->setFlat(true);
    last->setFixedWidth(40);
    bigRow->addWidget(last);
    m_pLabelBigPixmap = label(showImg, "m_pLabelBigPixmap");
    m_pLabelBigPixmap->setFixedSize(300, 300);
    m_pLabelBigPixmap->setAlignment(Qt::AlignCenter);
    // The picture is fitted by showInBigPicture with its proportions kept. Scaled contents would
    // stretch it to the full square instead.
    m_pLabelBigPixmap->setScaledContents(false);
    bigRow->addWidget(m_pLabelBigPixmap);
    auto* next = new QPushButton(tr(">"), showImg);
    next->setObjectName(QStringLiteral("m_pBtnNextPixmap"));
    next->setFlat(true);
    next->setFixedWidth(40);
    bigRow->addWidget(next);
    showColumn->addLayout(bigRow);
    auto* strip = new QWidget(showImg);
    strip->setObjectName(QStringLiteral("m_pWidgetSmallPixmap"));
    strip->setFixedHeight(80);
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    m_pScrollAreaSmallPixmap = new QScrollArea(strip);
    m_pScrollAreaSmallPixmap->setObjectName(QStringLiteral("m_pScrollAreaSmallPixmap"));
    m_pScrollAreaSmallPixmap->setFrameShape(QFrame::NoFrame);
    m_pScrollAreaSmallPixmap->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pScrollAreaSmallPixmap->setWidgetResizable(true);
    stripLayout->addWidget(m_pScrollAreaSmallPixmap);
    showColumn->addWidget(strip);
    upper->addWidget(showImg);
    connect(last, &QPushButton::clicked, this, &ModelDetailWidget::on_m_pBtnLastPixmap_clicked);
    connect(next, &QPushButton::clicked, this, &ModelDetailWidget::on_m_pBtnNextPixmap_clicked);

    // Author, rating, downloads, price; then the information blocks and the buttons.
    auto* info = new QWidget(body);
    info->setObjectName(QStringLiteral("m_pWidgetPrinterInformation"));
    info->setMaximumWidth(450);
    auto* infoColumn = new QVBoxLayout(info);
    auto* authorWidget = new QWidget(info);
    authorWidget->setObjectName(QStringLiteral("m_pWidgetAuthorAndScore"));
    auto* authorGrid = new QGridLayout(authorWidget);
    authorGrid->setHorizontalSpacing(15);
    authorGrid->setVerticalSpacing(0);
    authorGrid->setContentsMargins(0, 0, 15, 0);
    m_pLabelAuthorImg = label(authorWidget, "m_pLabelAuthorImg");
    m_pLabelAuthorImg->setFixedSize(50, 50);
    // The portrait arrives at twice the label's size from roundPixmap, so the label has to scale
    // it down.
    m_pLabelAuthorImg->setScaledContents(true);
    m_pLabelAuthorImg->setAlignment(Qt::AlignCenter);
    authorGrid->addWidget(m_pLabelAuthorImg, 0, 0);
    auto* nameColumn = new QVBoxLayout;
    m_pLabelAuthorName = label(authorWidget, "m_pLabelAuthorName", QStringLiteral("TextLabel"));
    m_pLabelAuthorName->setWordWrap(true);
    // The name comes from the store's reply and is shown literally, never as rich text.
    m_pLabelAuthorName->setTextFormat(Qt::PlainText);
    nameColumn->addWidget(m_pLabelAuthorName);
    m_pLabelUploadDate = label(authorWidget, "m_pLabelUploadDate", QStringLiteral("TextLabel"));
    m_pLabelUploadDate->setTextFormat(Qt::PlainText);
    nameColumn->addWidget(m_pLabelUploadDate);
    auto* starRow = new QHBoxLayout;
    starRow->setSpacing(1);
    for (int i = 1; i <= 5; ++i) {
        auto* star = new QPushButton(authorWidget);
        star->setObjectName(QStringLiteral("m_pBtnStar%1").arg(i));
        star->setFlat(true);
        // The checked state is how a star is lit. initWidget disables the buttons, so only
        // displayModelScore changes them.
        star->setCheckable(true);
        star->setMaximumSize(16, 16);
        starRow->addWidget(star);
        // Kept from left to right, because displayModelScore lights the first entries of the list.
        m_stars.append(star);
    }
    m_pLabelDownloadNum = label(authorWidget, "m_pLabelDownloadNum");
    m_pLabelDownloadNum->setMinimumWidth(10);
    starRow->addWidget(m_pLabelDownloadNum);
    starRow->addStretch();
    nameColumn->addLayout(starRow);
    authorGrid->addLayout(nameColumn, 0, 1);
    authorGrid->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);
    m_pLabelModelPrice = label(authorWidget, "m_pLabelModelPrice", tr("Price"));
    m_pLabelModelPrice->setFixedSize(50, 25);
    m_pLabelModelPrice->setAlignment(Qt::AlignCenter);
    authorGrid->addWidget(m_pLabelModelPrice, 0, 3);
    infoColumn->addWidget(authorWidget);
    auto* line = new QFrame(info);
    line->setObjectName(QStringLiteral("m_pLine2ModelDetailWidget"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    infoColumn->addWidget(line);

    auto* blocks = new QWidget(info);
    blocks->setObjectName(QStringLiteral("m_pWidgetPrinterInfor"));
    auto* blockColumn = new QVBoxLayout(blocks);
    blockColumn->setSpacing(15);
    // Adds an icon with a heading beside it to the information column. It captures locals by
    // reference and may therefore be used only within this method.
    const auto titleRow = [&](const char* iconName, const char* titleName, const QString& title) {
        auto* row = new QHBoxLayout;
        QLabel* icon = label(blocks, iconName);
        icon->setFixedSize(20, 20);
        row->addWidget(icon);
        QLabel* shown = label(blocks, titleName, title);
        row->addWidget(shown);
        row->addStretch();
        blockColumn->addLayout(row);
        return shown;
    };
    titleRow("m_pLabelSummaryTitleImg", "m_pLabelSummaryTitle", tr("Summary"));
    m_pLabelSummaryContent = label(blocks, "m_pLabelSummaryContent");
    m_pLabelSummaryContent->setWordWrap(true);
    m_pLabelSummaryContent->setTextFormat(Qt::PlainText);
    blockColumn->addWidget(m_pLabelSummaryContent);
    titleRow("m_pLabelPrinterInfoTitleImg", "m_pLabelPrinterInfoTitle", tr("Print Information"));
    auto* printInfo = new QVBoxLayout;
    printInfo->setSpacing(2);
    // The value names in this group are repeated as strings in displayPrinterInfo, which uses the
    // label it finds without a null check. Renaming one here alone would crash the page when a
    // model is displayed.
    addCaptionAndValue(blocks, printInfo, "m_pLabelPrinterType", tr("Printer Type:"), "m_pLabelPrinterTypeValue");
    addCaptionAndValue(blocks, printInfo, "m_pLabelResinType", tr("Resin Type:"), "m_pLabelResinTypeValue");
    addCaptionAndValue(blocks, printInfo, "m_pLabelResinConsumption", tr("Resin Consumption:"),
                       "m_pLabelResinConsumptionValue");
    addCaptionAndValue(blocks, printInfo, "m_pLabelDimension", tr("Dimension(W*D*H):"), "m_pLabelDimensionValue");
    addCaptionAndValue(blocks, printInfo, "m_pLabelPrinterTime", tr("Print Time:"), "m_pLabelPrinterTimeValue");
    blockColumn->addLayout(printInfo);
    titleRow("m_pLabelModelLicenseImg", "m_pLabelModelLicense", tr("License"));
    auto* iconRow = new QHBoxLayout;
    // The icons are stored by position, one below the number in their name: symbol 0 of the
    // licence table is pushButton_icon1 and symbol 5 is pushButton_icon6. Adding or reordering
    // icons means changing the table too.
    for (int i = 1; i <= 6; ++i) {
        auto* icon = new QPushButton(blocks);
        icon->setObjectName(QStringLiteral("pushButton_icon%1").arg(i));
        // The icons are pictures only; disabling them keeps them from reacting to clicks.
        icon->setEnabled(false);
        icon->setFlat(true);
        icon->setFixedSize(30, 30);
        icon->setStyleSheet(QStringLiteral("border-image: url(:/img/image/licenseicons/license%1.png);").arg(i));
        iconRow->addWidget(icon);
        m_licenseIcons.append(icon);
    }
    iconRow->addStretch();
    blockColumn->addLayout(iconRow);
    m_pTextBrowserLicense = new QTextBrowser(blocks);
    m_pTextBrowserLicense->setObjectName(QStringLiteral("textBrowser_License"));
    m_pTextBrowserLicense->setFrameShape(QFrame::NoFrame);
    m_pTextBrowserLicense->setMaximumHeight(90);
    // Opens the licence link in the system's browser. Without it the text browser would try to
    // load the address into itself and lose the sentence.
    m_pTextBrowserLicense->setOpenExternalLinks(true);
    blockColumn->addWidget(m_pTextBrowserLicense);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(3);
    m_pBtnAddFavorite = new QPushButton(blocks);
    m_pBtnAddFavorite->setObjectName(QStringLiteral("m_pBtnAddFavorite"));
    m_pBtnAddFavorite->setFixedSize(120, 28);
    m_pBtnAddFavorite->setFlat(true);
    buttonRow->addWidget(m_pBtnAddFavorite);
    m_pBtnAddModelToShopCar = new QPushButton(tr("Add"), blocks);
    m_pBtnAddModelToShopCar->setObjectName(QStringLiteral("m_pBtnAddModelToShopCar"));
    m_pBtnAddModelToShopCar->setFixedSize(120, 28);
    m_pBtnAddModelToShopCar->setFlat(true);
    buttonRow->addWidget(m_pBtnAddModelToShopCar);
    buttonRow->addStretch();
    blockColumn->addLayout(buttonRow);
    infoColumn->addWidget(blocks);
    upper->addWidget(info);
    connect(m_pBtnAddFavorite, &QPushButton::clicked, this, &ModelDetailWidget::on_m_pBtnAddFavorite_clicked);
    connect(m_pBtnAddModelToShopCar, &QPushButton::clicked, this,
            &ModelDetailWidget::on_m_pBtnAddModelToShopCar_clicked);

    // Reviews.
    auto* commentRow = new QHBoxLayout;
    QLabel* commentIcon = label(body, "m_pLabelCommentTitleImg");
    commentIcon->setFixedSize(20, 20);
    commentRow->addWidget(commentIcon);
    m_pLabelCommentTitle = label(body, "m_pLabelCommentTitle", tr("No Comments"));
    commentRow->addWidget(m_pLabelCommentTitle);
    commentRow->addStretch();
    centre->addLayout(commentRow);
    m_pScrollAreaComment = new QScrollArea(body);
    m_pScrollAreaComment->setObjectName(QStringLiteral("m_pScrollAreaComment"));
    m_pScrollAreaComment->setFrameShape(QFrame::NoFrame);
    m_pScrollAreaComment->setWidgetResizable(true);
    centre->addWidget(m_pScrollAreaComment);
    m_pWidgetPage = new QWidget(body);
    m_pWidgetPage->setObjectName(QStringLiteral("m_pWidgetPage"));
    m_pWidgetPage->setMinimumSize(13, 13);
    centre->addWidget(m_pWidgetPage);
}

// Joins the built parts together and puts the page in its empty state: no pager, no licence icons,
// the default portrait and a wish list button that is not marked.
void ModelDetailWidget::initWidget()
{
    HttpOper::getInstance()->registerHttpDelegate(this);
    for (QPushButton* star : qAsConst(m_stars))
        star->setEnabled(false);
    // Has no parent here; adding it to the layout makes m_pWidgetPage its owner, so hiding that
    // container hides the pager too.
    m_pPageWidget = new PageWidget;
    auto* pagerLayout = new QHBoxLayout(m_pWidgetPage);
    pagerLayout->addWidget(m_pPageWidget);
    m_pThumbnailLayout = new QHBoxLayout(m_pScrollAreaSmallPixmap);
    m_pCommentLayout = new QVBoxLayout(m_pScrollAreaWidgetComment);
    m_pCommentLayout->setSpacing(2);
    // Takes the spare height so that reviews stay at the top. It must remain the last item of the
    // layout: displayComment takes the last item out in the belief that it is this spacer.
    m_pCommentLayout->addSpacerItem(new QSpacerItem(0, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_pWidgetPage->hide();
    roundPixmap(m_pLabelAuthorImg, QPixmap(QString::fromLatin1(kDetailDefaultHead)), m_pLabelAuthorImg->height());
    m_pBtnAddModelToShopCar->setIcon(QIcon(QStringLiteral(":/img/image/whiteshopcar.png")));
    m_pBtnAddFavorite->setIcon(QIcon(QString::fromLatin1(kFavorite)));
    m_pScrollAreaModelDetail->setWidget(m_pWidgetModelDetailContents);
    m_pScrollAreaModelDetail->setWidgetResizable(true);
    m_pScrollAreaModelDetail->resize(size());
    qCDebug(kivoStoreUi) << "this->size()-->" << size();
    m_pScrollAreaWidgetComment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The layout was set on the widget above, before this call, as a scroll area requires; a
    // layout added afterwards would leave the content invisible.
    m_pScrollAreaComment->setWidget(m_pScrollAreaWidgetComment);
    adjustSize();
    for (QPushButton* icon : qAsConst(m_licenseIcons))
        icon->hide();
}

// The pager only reports what the user wants. Each of its signals ends in requireCommentPage, and
// the page number shown changes when the total is set again after a reply.
void ModelDetailWidget::initConn()
{
    connect(m_pPageWidget, &PageWidget::sig_last, this, &ModelDetailWidget::onLastComment);
    connect(m_pPageWidget, &PageWidget::sig_next, this, &ModelDetailWidget::onNextComment);
    connect(m_pPageWidget, &PageWidget::sig_jumpPage, this, &ModelDetailWidget::onJumpPage);
}

// Gives the downloads that still exist. Finished ones drop out by themselves because their guarded
// pointers turn null.
QList<DownloadImg*> ModelDetailWidget::runningDownloads() const
{
    QList<DownloadImg*> running;
    for (const QPointer<DownloadImg>& download : m_running)
        if (download)
            running.append(download);
    return running;
}

// Searches all descendants and gives null when no label has the name.
QLabel* ModelDetailWidget::valueLabel(const char* objectName) const
{
    return findChild<QLabel*>(QLatin1String(objectName));
}

// Hides and empties the review entries but keeps them for reuse; the entries shown next are made
// visible again by displayComment.
void ModelDetailWidget::cleanCommentWidget()
{
    for (CommentWidget* entry : qAsConst(m_commentWidgets)) {
        entry->hide();
        entry->cleanInfo();
    }
}

// Takes ownership of the model, which must not be null: the display steps below use it unchecked.
// The traces of the previous model are removed first, then the new one is stored, because the
// review request and every display step read m_pModel.
void ModelDetailWidget::displayModel(KivoStore::DetailModel* model, bool isFavorite)
{
    m_pLabelCommentTitle->setText(tr("No Comments"));
    m_pWidgetPage->hide();
    cleanCommentWidget();
    for (QLabel* thumbnail : qAsConst(m_thumbnailPool))
        thumbnail->hide();
    m_curThumbnails.clear();
    m_imgIndex = 0;
    m_pLabelBigPixmap->clear();
    // The same model may be displayed again, for example to refresh the page; deleting it then
    // would leave m_pModel pointing at freed memory.
    if (m_pModel != model)
        delete m_pModel;
    m_pModel = model;
    requireCommentPage(1);
    displayAuthorInfo();
    displayPrinterInfo(isFavorite);
    displayImg();
    displayLicenseInfo();
    if (parentWidget())
        resize(parentWidget()->size());
}

// Starts loading a picture for a label and makes this download the only one whose result the label
// accepts. If a label first waits for picture A and is then reused for picture B, a late A is
// dropped by onSetLabelImg.
void ModelDetailWidget::startDownload(QLabel* label, const QString& url)
{
    auto* download = new DownloadImg(label, url);
    m_downloads[label] = download;
    // The connections are made before the start so that a quick download cannot finish unheard.
    connect(download, &DownloadImg::sig_downloadedPixmap, this, &ModelDetailWidget::onSetLabelImg);
    connect(download, &DownloadImg::finished, download, &QObject::deleteLater);
    // Drops the entries of deleted downloads, so the list does not grow with every picture ever
    // shown.
    m_running.removeAll(nullptr);
    m_running.append(download);
    download->start();
}

void ModelDetailWidget::displayAuthorInfo()
{
    const KivoStore::ModelSummary summary = m_pModel->getSummary();
    m_pLabelAuthorName->setText(summary.user_information());
    m_pLabelUploadDate->setText(summary.publish_time());
    m_pLabelDownloadNum->setText(tr("(%1)").arg(m_pModel->getDownloadNum()));
    displayModelScore(m_pModel->getScore());
    const float price = m_pModel->price();
    // The small threshold treats a zero price with float rounding noise as free; a negative price
    // also ends here.
    if (price <= 0.000001f)
        m_pLabelModelPrice->setText(tr("FREE"));
    else
        m_pLabelModelPrice->setText(tr("$%1").arg(KivoShownPrice::number(static_cast<double>(price))));
    startDownload(m_pLabelAuthorImg, m_pModel->getAuthorImg());
}

// Turns the print data, which arrives as text, into shown values and sets the wish list button to
// the given state.
void ModelDetailWidget::displayPrinterInfo(bool isFavorite)
{
    const KivoStore::ModelSummary summary = m_pModel->getSummary();
    m_pLabelSummaryContent->clear();
    m_pLabelSummaryContent->setText(m_pModel->description());
    valueLabel("m_pLabelPrinterTypeValue")->setText(summary.printer_type());
    valueLabel("m_pLabelResinTypeValue")->setText(tr("%1").arg(summary.glue_information()));
    // Rounds to two decimals: 12.3456 is shown as 12.35mL. Text that is not a number counts as 0
    // and gives 0.00mL.
    valueLabel("m_pLabelResinConsumptionValue")
        ->setText(tr("%1mL").arg(QString::number(summary.glue_quantity().toDouble(), 'f', 2)));
    const KivoStore::ModelSize dimensions = summary.model_size();
    // The length takes the place the caption calls D, so the order is width, length, height.
    valueLabel("m_pLabelDimensionValue")
        ->setText(tr("%1*%2*%3mm").arg(dimensions.getWidth()).arg(dimensions.getLength()).arg(dimensions.getHeight()));
    // The value is read as seconds and added to midnight: 3725 is shown as 01:02:05. Text that is
    // not a whole number gives 00:00:00.
    const int seconds = summary.model_print_time().toInt();
    valueLabel("m_pLabelPrinterTimeValue")
        ->setText(QTime(0, 0, 0).addSecs(seconds).toString(QStringLiteral("hh:mm:ss")));
    m_pBtnAddFavorite->setIcon(QIcon(QString::fromLatin1(isFavorite ? kFavoriteHover : kFavorite)));
    m_isFavorite = isFavorite;
    // The button's text is also the store for the count, which favoriteCount reads back. It must
    // stay a bare number, in translations as well, or the next change would count from 0.
    m_pBtnAddFavorite->setText(tr("%1").arg(m_pModel->getWishNum()));
}

// Fills the strip, reusing labels from earlier models before making new ones. If three labels
// exist and five pictures are to be shown, three are reused and two are added. Surplus labels stay
// hidden, as displayModel left them.
void ModelDetailWidget::displayImg()
{
    // A reply may name any number of pictures; the page shows a carousel's worth of them.
    const QStringList urls = m_pModel->imgList().mid(0, kMaxPictures);
    for (int i = 0; i < urls.size(); ++i) {
        QLabel* thumbnail = nullptr;
        if (i < m_thumbnailPool.size()) {
            thumbnail = m_thumbnailPool.at(i);
        } else {
            thumbnail = new QLabel(m_pScrollAreaSmallPixmap);
            thumbnail->setMaximumSize(70, 70);
            thumbnail->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
            thumbnail->setScaledContents(true);
            // Installed once, when the label is made. Repeating it on reuse is not needed, as the
            // label keeps its filter.
            thumbnail->installEventFilter(this);
            m_thumbnailPool.append(thumbnail);
            m_pThumbnailLayout->addWidget(thumbnail);
        }
        thumbnail->show();
        m_curThumbnails.append(thumbnail);
        // Replaces the picture of the previous model at once, since a reused label still holds it.
        // A download that brings nothing leaves the placeholder standing.
        thumbnail->setPixmap(QPixmap(QString::fromLatin1(kPlaceholder)));
        startDownload(thumbnail, urls.at(i));
    }
}

// Code 0 shows a plain word. Codes 1 to 7 show a sentence with a link, along with the matching
// icons: code 3 leads to symbols 0, 1 and 5, so the first, second and sixth icons appear.
void ModelDetailWidget::displayLicenseInfo()
{
    for (QPushButton* icon : qAsConst(m_licenseIcons))
        icon->hide();
    const int code = m_pModel->getLicenseContents();
    QString sentence;
    if (code == 0) {
        sentence = tr("Unknown");
    } else {
        const Licence* licence = licenceFor(code);
        const QString address = licence ? licenseDeedBase() + QLatin1String(licence->path) : QString();
        const QString text = licence ? tr(licence->text) : QString();
        // The address is partly a setting, so both parts are escaped before they go into the
        // markup. Passing them in one arg call also keeps a percent sign in the address from being
        // taken as a place marker.
        sentence = tr("This production is licensed under the ")
            + QStringLiteral("<a href= \"%1\">%2</a>").arg(address.toHtmlEscaped(), text.toHtmlEscaped())
            + QStringLiteral(" ") + tr("license");
        if (licence)
            for (int symbol : licence->symbols)
                m_licenseIcons.at(symbol)->show();
    }
    m_pTextBrowserLicense->clear();
    m_pTextBrowserLicense->setHtml(QStringLiteral("<html><body style=\"background-color: rgb(255, 255, 255); "
                                                  "font-size:12px; color :rgb(137,137,137);\">%1</body></html>")
                                       .arg(sentence));
}

// A score of 4 lights the first four stars. A score outside 1 to 5 lights none, which also keeps
// the loop within the list.
void ModelDetailWidget::displayModelScore(int score)
{
    for (QPushButton* star : qAsConst(m_stars))
        star->setChecked(false);
    if (score >= 1 && score <= 5)
        for (int i = 0; i < score; ++i)
            m_stars.at(i)->setChecked(true);
}

// Starts the picture change each time the page is shown; onBackward stops it. The timer is created
// on the first show only, so the connection is made once and a tick does not advance twice.
void ModelDetailWidget::showEvent(QShowEvent* event)
{
    m_pLabelBigPixmap->setPixmap(QPixmap(QString::fromLatin1(kPlaceholder)));
    if (!m_pTimer) {
        m_pTimer = new QTimer(this);
        connect(m_pTimer, &QTimer::timeout, this, &ModelDetailWidget::onChangeImg);
    }
    m_pTimer->start(3000);
    // Both minimum sizes follow the page's current size, so the content is at least as large as
    // the visible area.
    m_pScrollAreaModelDetail->setMinimumSize(size());
    m_pWidgetModelDetailContents->setMinimumSize(size());
    QWidget::showEvent(event);
}

void ModelDetailWidget::showInBigPicture(QLabel* thumbnail)
{
    // The label scales its pixmap only while painting, so this is the picture as downloaded and
    // not its 70 pixel view.
    const QPixmap shown = thumbnail->pixmap(Qt::ReturnByValue);
    m_pLabelBigPixmap->setPixmap(shown.scaled(m_pLabelBigPixmap->size(), Qt::KeepAspectRatio, Qt::FastTransformation));
}

// Shows the picture at m_imgIndex, for the timer as well as for both buttons. The index wraps at
// either end: with four pictures, 4 becomes 0 and -1 becomes 3.
void ModelDetailWidget::onChangeImg()
{
    if (m_curThumbnails.isEmpty())
        return;
    // Only a timer tick moves the index here. The button slots have moved it already, and in a
    // call from them the sender is the button.
    if (m_pTimer && sender() == m_pTimer)
        ++m_imgIndex;
    if (m_imgIndex >= m_curThumbnails.size())
        m_imgIndex = 0;
    else if (m_imgIndex < 0)
        m_imgIndex = m_curThumbnails.size() - 1;
    QLabel* thumbnail = m_curThumbnails.at(m_imgIndex);
    // A hidden thumbnail is not copied; the big picture then stays as it is.
    if (thumbnail->isVisible())
        showInBigPicture(thumbnail);
}

void ModelDetailWidget::on_m_pBtnNextPixmap_clicked()
{
    ++m_imgIndex;
    onChangeImg();
}

// May take the index to -1; onChangeImg turns that into the last picture.
void ModelDetailWidget::on_m_pBtnLastPixmap_clicked()
{
    --m_imgIndex;
    onChangeImg();
}

// Gives the thumbnails their hover frame and their click. Pool labels not used by the current
// model are ignored, and every event is still passed on to the base class.
bool ModelDetailWidget::eventFilter(QObject* watched, QEvent* event)
{
    auto* thumbnail = qobject_cast<QLabel*>(watched);
    if (thumbnail && m_curThumbnails.contains(thumbnail)) {
        if (event->type() == QEvent::Enter) {
            thumbnail->setStyleSheet(QStringLiteral("border-width:2px;border-style:solid;border-radius:3px;"
                                                    "border-color:rgb(40,176,228);"));
        } else if (event->type() == QEvent::Leave) {
            thumbnail->setStyleSheet(QStringLiteral("border-width:0px;border-style:solid;border-radius:0px;"));
        } else if (event->type() == QEvent::MouseButtonPress) {
            // The click does not move m_imgIndex, so the timer goes on from the picture it had
            // reached.
            showInBigPicture(thumbnail);
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Review entries are fitted again before the widget that holds them, whose size depends on theirs.
void ModelDetailWidget::resizeEvent(QResizeEvent* event)
{
    for (CommentWidget* entry : qAsConst(m_commentWidgets))
        entry->adjustSize();
    m_pScrollAreaWidgetComment->adjustSize();
    QWidget::resizeEvent(event);
}

// Shows one page of reviews in pooled entries. All entries are hidden first, so after a page of
// ten a page of three leaves seven hidden. The reviews are only read here and are not deleted.
void ModelDetailWidget::displayComment(QList<KivoStore::Comment*> comments)
{
    cleanCommentWidget();
    // A page holds ten reviews whatever the reply sends, and so ten head pictures at most.
    comments = comments.mid(0, kCommentsPerPage);
    const bool none = comments.isEmpty();
    m_pLabelCommentTitle->setText(none ? tr("No Comments") : tr("Comments"));
    m_pWidgetPage->setVisible(!none);
    // Taken out so that the entries can be appended in order, and put back behind them at the end.
    QLayoutItem* spacer = m_pCommentLayout->takeAt(m_pCommentLayout->count() - 1);
    for (int i = 0; i < comments.size(); ++i) {
        CommentWidget* entry = nullptr;
        if (i < m_commentWidgets.size()) {
            entry = m_commentWidgets.at(i);
            // Undoes the hiding done by cleanCommentWidget at the top.
            entry->show();
        } else {
            entry = new CommentWidget(m_pScrollAreaWidgetComment);
            m_commentWidgets.append(entry);
        }
        // An entry already in the layout is moved to the end rather than added twice, so the order
        // on screen follows the order of the reviews.
        m_pCommentLayout->addWidget(entry);
        const KivoStore::Comment* comment = comments.at(i);
        entry->addAuthor(comment->nickname());
        entry->addTime(comment->createdAt());
        entry->addContents(comment->detail());
        entry->addHeadImg(comment->userPicturePath());
        entry->adjustSize();
    }
    if (spacer)
        m_pCommentLayout->addItem(spacer);
    m_pScrollAreaWidgetComment->adjustSize();
    adjustSize();
}

// Asks for a page of reviews, counted from 1. The start position is counted from 1 too: with ten
// to a page, page 1 starts at 1 and page 3 at 21. Nothing is asked for before a model is set.
void ModelDetailWidget::requireCommentPage(int page)
{
    if (!m_pModel)
        return;
    // Remembered for setCommitTotal, which shows it as the current page once the total is known.
    m_requestedCommentPage = page;
    HttpOper::getInstance()->requireCommentList(m_pModel->entity_id(), (page - 1) * kCommentsPerPage + 1,
                                                kCommentsPerPage, m_pModel->sku());
}

void ModelDetailWidget::setCommitTotal(int total)
{
    m_commitTotal = total;
    // Rounds up, so that a part page counts: with ten to a page, 23 reviews make 3 pages, 20 make
    // 2 and none make 0.
    m_pPageWidget->setTotalPage(total / kCommentsPerPage + (total % kCommentsPerPage ? 1 : 0));
    m_pPageWidget->setCurrentPage(m_requestedCommentPage);
}

void ModelDetailWidget::onLastComment(int current, int)
{
    // On the first page this asks for page 1 again, as there is no page 0.
    requireCommentPage(current - 1 < 1 ? 1 : current - 1);
}

void ModelDetailWidget::onNextComment(int current, int)
{
    requireCommentPage(current + 1);
}

void ModelDetailWidget::onJumpPage(int page, int)
{
    requireCommentPage(page);
}

void ModelDetailWidget::onSetLabelImg(QLabel* label, QImage image)
{
    // Only the download most recently started for the label may set it; a label of this page is
    // alive while the page is (pool labels are never deleted before the page).
    auto* download = qobject_cast<DownloadImg*>(sender());
    // A label for which no download was ever started is refused. A call that does not come from a
    // download has no sender to compare, so it passes for any label known here.
    if (!label || !m_downloads.contains(label) || (download && m_downloads.value(label) != download))
        return;
    const QPixmap pixmap = QPixmap::fromImage(image);
    // Only the portrait is cut round; thumbnails keep the picture as it came.
    if (label == m_pLabelAuthorImg)
        roundPixmap(label, pixmap, label->height());
    else
        label->setPixmap(pixmap);
}

// Reads the count back from the button, where displayPrinterInfo put it. Text that is not a number
// counts as 0.
int ModelDetailWidget::favoriteCount() const
{
    return m_pBtnAddFavorite->text().toInt();
}

// Shows a successful add: marks the button, raises the count by one and reports the model. The
// count for an add is raised only here; httpRequireResult sets the flag and the icon but leaves
// the number alone, so that one add is not counted twice.
void ModelDetailWidget::addFavorite(bool isTrue)
{
    if (!isVisible() || !isTrue || !m_pModel)
        return;
    m_pBtnAddFavorite->setIcon(QIcon(QString::fromLatin1(kFavoriteHover)));
    m_pBtnAddFavorite->setText(tr("%1").arg(favoriteCount() + 1));
    emit sig_addFavorite(m_pModel->entity_id());
}

// Handles the two wish list replies and ignores the rest. A removal is settled completely here,
// count included, and only if the reply is good, the page is visible and a model is set.
void ModelDetailWidget::httpRequireResult(HttpOper::OperType type, const QByteArray& body)
{
    if (type == HttpOper::eRequireAddFavoriteList) {
        // A refused add leaves the flag and the icon as they were.
        if (!KivoStore::JsonParse::getInstance()->parseAddFavoriteList(body))
            return;
        m_isFavorite = true;
        m_pBtnAddFavorite->setIcon(QIcon(QString::fromLatin1(kFavoriteHover)));
    } else if (type == HttpOper::eRequireDeleFavoriteList) {
        if (!KivoStore::JsonParse::getInstance()->parseDeleFavoriteList(body) || !isVisible() || !m_pModel)
            return;
        emit sig_delFavorite(m_pModel->entity_id());
        m_isFavorite = false;
        m_pBtnAddFavorite->setText(tr("%1").arg(favoriteCount() - 1));
        m_pBtnAddFavorite->setIcon(QIcon(QString::fromLatin1(kFavorite)));
    }
}

// Asks for the opposite of the current state. Neither the flag nor the button changes here, so a
// refused request has nothing to undo.
void ModelDetailWidget::on_m_pBtnAddFavorite_clicked()
{
    // The model is checked first, so the login step is not reached when there is nothing to add.
    if (!m_pModel || !KivoLoginPrompt::ensureLoggedIn())
        return;
    WaitWidget::getInstance()->showbysize(parentWidget() ? parentWidget() : this, QString());
    User* user = User::getInstance();
    if (m_isFavorite)
        HttpOper::getInstance()->requireDeleFavoriteList(user->customer_id(), m_pModel->entity_id());
    else
        HttpOper::getInstance()->requireAddFavoriteList(user->customer_id(), m_pModel->entity_id(), m_pModel->sku());
}

void ModelDetailWidget::on_m_pBtnAddModelToShopCar_clicked()
{
    if (!m_pModel || !KivoLoginPrompt::ensureLoggedIn())
        return;
    User* user = User::getInstance();
    // Checked before the busy overlay appears; otherwise the overlay would be up with no request
    // whose reply could end it.
    if (!user->pUserCar())
        return;
    WaitWidget::getInstance()->showbysize(parentWidget() ? parentWidget() : this, QString());
    // Adds one piece of the model to the cart, which the request names by its quote id.
    HttpOper::getInstance()->requireAddModelToShopCar(user->token(), tr("%1").arg(user->pUserCar()->quote_id()),
                                                      m_pModel->sku(), 1);
}

// Empties the page when the user leaves it and stops the picture change, which the next showEvent
// starts again. The model itself is kept until displayModel replaces it or the page is destroyed.
void ModelDetailWidget::onBackward()
{
    m_pLabelCommentTitle->setText(tr("No Comments"));
    m_pWidgetPage->hide();
    cleanCommentWidget();
    for (QLabel* thumbnail : qAsConst(m_thumbnailPool))
        thumbnail->hide();
    // The pool keeps the labels. Clearing only this list makes onChangeImg and eventFilter treat
    // them as unused.
    m_curThumbnails.clear();
    if (m_pTimer)
        m_pTimer->stop();
    m_imgIndex = 0;
    m_pLabelBigPixmap->clear();
}
