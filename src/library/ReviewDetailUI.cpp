/*
 * Shows the detail of one uploaded model: texts, licence, pictures and review comments. init()
 * stores the model and must come before the show, because showEvent() requests the detail only
 * when there is one. httpRequireResult() then fills the texts, starts the picture downloads and
 * adds the comments. A delivered or failed download ends in onPictureArrived(), which adds a
 * thumbnail to m_pictures and m_thumbOrder. The timer, the two arrow buttons and a click on a
 * thumbnail choose the big picture from these. The stepping position and interval are file-wide
 * variables and so outlive a dialog.
 */
#include "ReviewDetailUI.h"

#include "KivoStoreJsonParse.h"
#include "KivoStorePictureLoader.h"
#include "KivoStoreUploadModel.h"

#include <QDateTime>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QTextBrowser>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>
#include <QVector>

namespace {

// The position in m_thumbOrder last stepped to, or -1 before the first step. It is kept outside
// the class, so a new dialog goes on from where an earlier one stopped.
int g_reviewDetailIndex = -1;
// Read when a dialog is shown; a timer already running keeps its old interval until then.
int g_reviewDetailIntervalMs = 3000;

// Both the fixed size of the big label and the box that pictures are fitted into.
const QSize kReviewBigSize(300, 300);

QLabel* reviewSection(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QFrame* reviewLine(QWidget* parent, const char* name)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

ReviewDetailUI::ReviewDetailUI(QString title, QWidget* parent)
    : KivoDialog(title, parent)
{
    QWidget* content = contentWidget();
    content->setObjectName(QStringLiteral("ReviewDetailUI"));
    content->setMinimumSize(850, 550);
    auto* outer = new QVBoxLayout(content);
    auto* columns = new QHBoxLayout;
    outer->addLayout(columns);

    auto* left = new QWidget(content);
    left->setObjectName(QStringLiteral("m_pWidgetShowImg"));
    left->setMaximumWidth(450);
    auto* leftLayout = new QVBoxLayout(left);
    auto* bigRow = new QHBoxLayout;
    m_pBtnLastPixmap = new QPushButton(QStringLiteral("<"), left);
    m_pBtnLastPixmap->setObjectName(QStringLiteral("m_pBtnLastPixmap"));
    m_pBtnLastPixmap->setFixedWidth(40);
    m_pLabelBigPixmap = new QLabel(left);
    m_pLabelBigPixmap->setObjectName(QStringLiteral("m_pLabelBigPixmap"));
    m_pLabelBigPixmap->setFixedSize(kReviewBigSize);
    m_pLabelBigPixmap->setAlignment(Qt::AlignCenter);
    // Pictures are fitted with their proportions kept before they are set; scaling by the label
    // would stretch them to the full square.
    m_pLabelBigPixmap->setScaledContents(false);
    m_pBtnNextPixmap = new QPushButton(QStringLiteral(">"), left);
    m_pBtnNextPixmap->setObjectName(QStringLiteral("m_pBtnNextPixmap"));
    m_pBtnNextPixmap->setFixedWidth(40);
    bigRow->addWidget(m_pBtnLastPixmap);
    bigRow->addWidget(m_pLabelBigPixmap);
    bigRow->addWidget(m_pBtnNextPixmap);
    leftLayout->addLayout(bigRow);
    auto* strip = new QWidget(left);
    strip->setObjectName(QStringLiteral("m_pWidgetSmallPixmap"));
    strip->setFixedHeight(80);
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    auto* stripScroll = new QScrollArea(strip);
    stripScroll->setObjectName(QStringLiteral("m_pScrollAreaSmallPixmap"));
    stripScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the content widget follow its layout, so it grows as thumbnails are added later.
    stripScroll->setWidgetResizable(true);
    // Made without a parent because setWidget() makes the scroll area its owner.
    m_pscrollAreaWidgetContentsSmallPixmap = new QWidget;
    m_pscrollAreaWidgetContentsSmallPixmap->setObjectName(QStringLiteral("m_pscrollAreaWidgetContentsSmallPixmap"));
    stripScroll->setWidget(m_pscrollAreaWidgetContentsSmallPixmap);
    stripLayout->addWidget(stripScroll);
    leftLayout->addWidget(strip);
    columns->addWidget(left);

    auto* right = new QWidget(content);
    right->setObjectName(QStringLiteral("m_pWidgetPrinterInformation"));
    right->setMaximumWidth(450);
    auto* rightLayout = new QVBoxLayout(right);
    auto* head = new QHBoxLayout;
    auto* nameColumn = new QVBoxLayout;
    m_pLabelModelName = new QLabel(QStringLiteral("TextLabel"), right);
    m_pLabelModelName->setObjectName(QStringLiteral("m_pLabelModelName"));
    m_pLabelUploadDate = new QLabel(QStringLiteral("TextLabel"), right);
    m_pLabelUploadDate->setObjectName(QStringLiteral("m_pLabelUploadDate"));
    nameColumn->addWidget(m_pLabelModelName);
    nameColumn->addWidget(m_pLabelUploadDate);
    head->addLayout(nameColumn);
    m_pLabelModelPrice = new QLabel(tr("Price"), right);
    m_pLabelModelPrice->setObjectName(QStringLiteral("m_pLabelModelPrice"));
    m_pLabelModelPrice->setMinimumWidth(50);
    m_pLabelModelPrice->setMaximumWidth(150);
    m_pLabelModelPrice->setFixedHeight(25);
    m_pLabelModelPrice->setAlignment(Qt::AlignCenter);
    m_pLabelModelPrice->setWordWrap(true);
    head->addWidget(m_pLabelModelPrice);
    rightLayout->addLayout(head);
    rightLayout->addWidget(reviewLine(right, "m_pLine1ModelDetailWidget"));
    rightLayout->addWidget(reviewSection(tr("Summary"), right));
    m_pplainTextEditSummaryContent = new QPlainTextEdit(right);
    m_pplainTextEditSummaryContent->setObjectName(QStringLiteral("m_pplainTextEditSummaryContent"));
    m_pplainTextEditSummaryContent->setReadOnly(true);
    m_pplainTextEditSummaryContent->setMaximumHeight(75);
    rightLayout->addWidget(m_pplainTextEditSummaryContent);
    rightLayout->addWidget(reviewSection(tr("Print Information"), right));
    auto* grid = new QGridLayout;
    // Each row holds the address of a label member, so the loop can create the value label and
    // store it where displayModel() will find it. The captions are only marked for translation
    // here; tr() translates them in the loop.
    const struct
    {
        const char* text;
        QLabel** value;
        const char* name;
    } rows[] = {
        {QT_TR_NOOP("Printer Type:"), &m_pLabelPrinterTypeValue, "m_pLabelPrinterTypeValue"},
        {QT_TR_NOOP("Resin Type:"), &m_pLabelResinTypeValue, "m_pLabelResinTypeValue"},
        {QT_TR_NOOP("Resin Consumption:"), &m_pLabelResinConsumptionValue, "m_pLabelResinConsumptionValue"},
        {QT_TR_NOOP("Dimension(W*D*H):"), &m_pLabelDimensionValue, "m_pLabelDimensionValue"},
        {QT_TR_NOOP("Print Time:"), &m_pLabelPrintTimeValue, "m_pLabelPrintTimeValue"},
    };
    int r = 0;
    for (const auto& row : rows) {
        grid->addWidget(new QLabel(tr(row.text), right), r, 0);
        *row.value = new QLabel(QStringLiteral("TextLabel"), right);
        (*row.value)->setObjectName(QString::fromLatin1(row.name));
        grid->addWidget(*row.value, r, 1);
        ++r;
    }
    rightLayout->addLayout(grid);
    rightLayout->addWidget(reviewSection(tr("License"), right));
    auto* icons = new QHBoxLayout;
    for (int i = 0; i < 6; ++i) {
        pushButton_icon[i] = new QPushButton(right);
        pushButton_icon[i]->setObjectName(QStringLiteral("pushButton_icon%1").arg(i + 1));
        pushButton_icon[i]->setFixedSize(30, 30);
        pushButton_icon[i]->setStyleSheet(
            QStringLiteral("border-image:url(:/img/image/licenseicons/license%1.png);").arg(i + 1));
        icons->addWidget(pushButton_icon[i]);
    }
    icons->addStretch();
    rightLayout->addLayout(icons);
    textBrowser_License = new QTextBrowser(right);
    textBrowser_License->setObjectName(QStringLiteral("textBrowser_License"));
    textBrowser_License->setMaximumHeight(60);
    textBrowser_License->setOpenExternalLinks(true);
    rightLayout->addWidget(textBrowser_License);
    columns->addWidget(right);

    outer->addWidget(reviewSection(tr("Comments"), content));
    auto* reviews = new QScrollArea(content);
    reviews->setObjectName(QStringLiteral("m_pScrollAreaReviewOpinion"));
    reviews->setWidgetResizable(true);
    m_pScrollAreaWidgetReview = new QWidget;
    m_pScrollAreaWidgetReview->setObjectName(QStringLiteral("m_pScrollAreaWidgetReview"));
    reviews->setWidget(m_pScrollAreaWidgetReview);
    outer->addWidget(reviews);

    // These come last because they use widgets made above: initWidget() gives the two scroll
    // contents their layouts and hides the icons, initConn() connects the arrows.
    initWidget();
    initConn();
}

ReviewDetailUI::~ReviewDetailUI()
{
    // Unregistered first, so that no store reply is handed to a dialog that is being taken down.
    KivoStore::HttpOper::getInstance()->unRegisterHttpDelegate(this);
    cleanImg();
    cleanOpinions();
}

void ReviewDetailUI::initWidget()
{
    KivoStore::HttpOper::getInstance()->registerHttpDelegate(this);
    // onPictureArrived() and httpRequireResult() reach these two layouts through layout(), so they
    // must exist before the first reply.
    auto* stripLayout = new QHBoxLayout(m_pscrollAreaWidgetContentsSmallPixmap);
    stripLayout->setAlignment(Qt::AlignLeft);
    auto* reviewLayout = new QVBoxLayout(m_pScrollAreaWidgetReview);
    reviewLayout->setAlignment(Qt::AlignTop);
    for (QPushButton* icon : pushButton_icon)
        icon->hide();
}

void ReviewDetailUI::initConn()
{
    // Unique connections keep a repeated call from making one click step twice.
    connect(m_pBtnNextPixmap, &QPushButton::clicked, this, &ReviewDetailUI::on_m_pBtnNextPixmap_clicked,
            Qt::UniqueConnection);
    connect(m_pBtnLastPixmap, &QPushButton::clicked, this, &ReviewDetailUI::on_m_pBtnLastPixmap_clicked,
            Qt::UniqueConnection);
}

// Only the pointer is kept, and a later reply is parsed into the same object, so the model must
// stay alive while the dialog uses it.
void ReviewDetailUI::init(KivoStore::UploadModel* model)
{
    m_model = model;
}

void ReviewDetailUI::setStepIntervalMs(int ms)
{
    g_reviewDetailIntervalMs = ms;
}

int ReviewDetailUI::currentIndex()
{
    return g_reviewDetailIndex;
}

// After this the next forward step shows the first picture.
void ReviewDetailUI::resetCurrentIndex()
{
    g_reviewDetailIndex = -1;
}

void ReviewDetailUI::showEvent(QShowEvent* event)
{
    // The logo fills the big label until a step or a click puts a picture there.
    m_pLabelBigPixmap->setPixmap(QPixmap(QStringLiteral(":/img/image/logo_old.png")));
    if (m_model)
        KivoStore::HttpOper::getInstance()->requireUploadModelDetail(m_model->id());
    // Made on the first show and reused after that, so a repeated show does not add a second
    // timer. start() on a running timer restarts it with the current interval.
    if (!m_timer) {
        m_timer = new QTimer(this);
        connect(m_timer, &QTimer::timeout, this, [this] { onChangeImg(); });
    }
    m_timer->start(g_reviewDetailIntervalMs);
    KivoDialog::showEvent(event);
}

void ReviewDetailUI::httpRequireResult(KivoStore::HttpOper::OperType type, const QByteArray& body)
{
    // Replies of other types are passed over, and a detail reply that fails to parse leaves the
    // dialog as it stands.
    if (type != KivoStore::HttpOper::eRequireUploadModelDetail || !m_model)
        return;
    if (!KivoStore::JsonParse::getInstance()->parseUploadModelDetail(body, m_model))
        return;
    displayModel(m_model);
    // At most kMaxPictures downloads are started; mid() returns a shorter list whole.
    for (const QString& address : m_model->imglist().mid(0, kMaxPictures))
        addSmallImg(address);
    for (KivoStore::UploadModel::Suggestion* suggestion : m_model->suggestions()) {
        auto* text = new QLabel(suggestion->getContent(), m_pScrollAreaWidgetReview);
        text->setObjectName(QStringLiteral("m_pLabelResinConsumption"));
        text->setWordWrap(true);
        QFrame* line = reviewLine(m_pScrollAreaWidgetReview, "m_pLine2ModelDetailWidget");
        m_pScrollAreaWidgetReview->layout()->addWidget(text);
        m_pScrollAreaWidgetReview->layout()->addWidget(line);
        m_opinions.insert(text, line);
    }
}

void ReviewDetailUI::addSmallImg(const QString& address)
{
    // The request is the dialog's child: closing the dialog cancels it.
    QPointer<KivoStore::PictureRequest> request = KivoStore::PictureLoader::getInstance()->fetch(address, this);
    // Held as QPointer, so an entry turns null by itself when its request is deleted.
    m_downloads.append(request);
    connect(request, &KivoStore::PictureRequest::delivered, this, &ReviewDetailUI::onPictureArrived);
    // A refused or failed download counts as a picture that is none: an empty thumbnail.
    connect(request, &KivoStore::PictureRequest::failed, this, [this] { onPictureArrived(QImage()); });
    // This drops the entries whose requests are already gone. The request that is just finishing
    // may still be alive; its entry then stays until a later call.
    connect(request, &KivoStore::PictureRequest::finished, this, [this] { m_downloads.removeAll(nullptr); });
}

// Entries whose request is gone count as done, and so do finished requests that are still in the
// list.
int ReviewDetailUI::pendingDownloads() const
{
    int pending = 0;
    for (const QPointer<KivoStore::PictureRequest>& request : m_downloads)
        pending += request && !request->isFinished() ? 1 : 0;
    return pending;
}

// Thumbnails stand in order of arrival, which can differ from the order of the model's list. A
// null image takes a place too, so stepping can land on it; showFitted() then leaves the big label
// alone.
void ReviewDetailUI::onPictureArrived(const QImage& image)
{
    auto* label = new QLabel(m_pscrollAreaWidgetContentsSmallPixmap);
    label->setMaximumSize(70, 70);
    // QLabel has no signal for hovering or a plain click, so eventFilter() picks these up.
    label->installEventFilter(this);
    // The full-size picture is kept because the big view is scaled from it, not from the small
    // thumbnail.
    auto* picture = new QPixmap(QPixmap::fromImage(image));
    m_pictures.insert(label, picture);
    m_thumbOrder.append(label);
    // The proportions are kept: a picture of 300 by 150 becomes 70 by 35.
    if (!picture->isNull())
        label->setPixmap(picture->scaled(70, 70, Qt::KeepAspectRatio, Qt::FastTransformation));
    m_pscrollAreaWidgetContentsSmallPixmap->layout()->addWidget(label);
}

void ReviewDetailUI::displayModel(KivoStore::UploadModel* model)
{
    m_pLabelModelName->setText(model->modelName());
    m_pLabelUploadDate->setText(model->createTime());
    // Up to six significant digits without trailing zeros: 12.50 shows as $12.5.
    m_pLabelModelPrice->setText(QStringLiteral("$%1").arg(QString::number(model->modelPrice(), 'g', 6)));
    m_pplainTextEditSummaryContent->appendPlainText(model->modelDesc());
    m_pLabelResinTypeValue->setText(model->resinType());
    m_pLabelPrinterTypeValue->setText(model->printerType());
    // Two decimals in each case: 12.3 gives 12.30mL, and a value that does not convert gives
    // 0.00mL.
    m_pLabelResinConsumptionValue->setText(
        QStringLiteral("%1mL").arg(QString::number(model->resionConsumption().toDouble(), 'f', 2)));
    // The length goes in the middle, the place that the caption calls D.
    const KivoStore::ModelSize size = model->modelSize();
    m_pLabelDimensionValue->setText(
        QStringLiteral("%1*%2*%3mm").arg(size.getWidth()).arg(size.getLength()).arg(size.getHeight()));
    // The seconds are added to midnight and printed as a clock time: 3725 gives 01:02:05.
    m_pLabelPrintTimeValue->setText(
        QTime(0, 0, 0).addSecs(model->printerTime().toInt()).toString(QStringLiteral("hh:mm:ss")));
    displayLicenseInfo(model);
}

QString ReviewDetailUI::deedAddress(int code)
{
    // The null entry keeps the index equal to the licence code; the range check below makes sure
    // it is not read.
    static const char* const kPaths[] = {
        nullptr,
        "/licenses/by/4.0/",
        "/licenses/by-sa/4.0/",
        "/licenses/by-nd/4.0/",
        "/licenses/by-nc/4.0/",
        "/licenses/by-nc-sa/4.0/",
        "/licenses/by-nc-nd/4.0/",
        "/publicdomain/zero/1.0/deed.en",
    };
    if (code < 1 || code > 7)
        return QString();
    QString host = QSettings()
                       .value(QStringLiteral("Services/LicenseDeedHost"), QStringLiteral("https://creativecommons.org"))
                       .toString();
    // The paths begin with a slash, so slashes at the end of the configured host are cut to avoid
    // doubling them.
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    return host + QLatin1String(kPaths[code]);
}

void ReviewDetailUI::displayLicenseInfo(KivoStore::UploadModel* model)
{
    for (QPushButton* icon : pushButton_icon)
        icon->hide();
    const int code = model->getLicenseContents();
    const QString bodyStyle = QStringLiteral(
        "<html><body style=\"background-color:rgb(249, 249, 249);font-size:12px;color:rgb(137,137,137);\">"
        "%1</body></html>");
    // The browser and the icons may still show an earlier licence, so both are emptied before the
    // code is looked at. Code 0 stops after the plain word, with no icon and no link.
    textBrowser_License->clear();
    if (code == 0) {
        textBrowser_License->setHtml(bodyStyle.arg(tr("Unknown")));
        return;
    }
    // Icons: 1 CC, 2 BY, 3 NC, 4 SA, 5 zero, 6 ND.
    static const struct
    {
        const char* name;
        QVector<int> icons;
    } kLicences[] = {
        {QT_TR_NOOP("Creative Commons - Attribution"), {1, 2}},
        {QT_TR_NOOP("Creative Commons - Attribution - Share Alike"), {1, 2, 4}},
        {QT_TR_NOOP("Creative Commons - Attribution - No Derivatives"), {1, 2, 6}},
        {QT_TR_NOOP("Creative Commons - Attribution - Non-commercial"), {1, 2, 3}},
        {QT_TR_NOOP("Creative Commons - Attribution - Non-commercial - share Alike"), {1, 2, 3, 4}},
        {QT_TR_NOOP("Creative Commons - Attribution - Non-commercial - No Derivatives"), {1, 2, 3, 6}},
        {QT_TR_NOOP("Creative Commons - Public Domain Dedication"), {1, 5}},
    };
    QString name;
    // Codes and icon numbers start at 1, the arrays at 0. Code 4 reads entry 3, whose icons 1, 2
    // and 3 show buttons 0, 1 and 2.
    if (code >= 1 && code <= 7) {
        name = tr(kLicences[code - 1].name);
        for (int icon : kLicences[code - 1].icons)
            pushButton_icon[icon - 1]->show();
    }
    // The host comes from the settings, and a quote in it would end the href early, hence the
    // escaping. arg() with two values fills both places in one pass, so a percent sign in the
    // address is not taken for a place marker.
    const QString sentence = tr("This production is licensed under the ")
        + QStringLiteral("<a href=\"%1\">%2</a>").arg(deedAddress(code).toHtmlEscaped(), name.toHtmlEscaped())
        + QLatin1Char(' ') + tr("license");
    textBrowser_License->setHtml(bodyStyle.arg(sentence));
}

void ReviewDetailUI::cleanImg()
{
    // The pixmaps are plain heap objects without a parent, so they have to be deleted by hand.
    // Deleting a label takes it out of its parent, so Qt does not delete it a second time.
    for (auto it = m_pictures.begin(); it != m_pictures.end(); ++it) {
        delete it.value();
        delete it.key();
    }
    m_pictures.clear();
    // The list holds the same label pointers as the map, so the two are emptied together;
    // otherwise a step would read deleted labels.
    m_thumbOrder.clear();
}

void ReviewDetailUI::cleanOpinions()
{
    // Each comment text is the key and the line below it the value, so one pass removes both.
    for (auto it = m_opinions.begin(); it != m_opinions.end(); ++it) {
        delete it.value();
        delete it.key();
    }
    m_opinions.clear();
}

bool ReviewDetailUI::eventFilter(QObject* watched, QEvent* event)
{
    auto* label = qobject_cast<QLabel*>(watched);
    // The map lookup limits this to thumbnails. A click shows its picture without moving
    // g_reviewDetailIndex, so the next step goes on from the last position stepped to, not from
    // the clicked one.
    if (label && m_pictures.contains(label)) {
        if (event->type() == QEvent::Enter)
            label->setStyleSheet(QStringLiteral("border:2px solid rgb(40,176,228);border-radius:3px;"));
        else if (event->type() == QEvent::Leave)
            label->setStyleSheet(QStringLiteral("border-width:0px;border-radius:0px;"));
        else if (event->type() == QEvent::MouseButtonPress)
            m_pLabelBigPixmap->setPixmap(
                m_pictures.value(label)->scaled(kReviewBigSize, Qt::KeepAspectRatio, Qt::FastTransformation));
    }
    return KivoDialog::eventFilter(watched, event);
}

void ReviewDetailUI::showFitted(const QPixmap& picture)
{
    // A failed download has left a null picture here; the big label then keeps what it shows.
    if (picture.isNull())
        return;
    const QPixmap scaled = picture.scaled(kReviewBigSize, Qt::KeepAspectRatio, Qt::FastTransformation);
    if (!scaled.isNull())
        m_pLabelBigPixmap->setPixmap(scaled);
}

void ReviewDetailUI::onChangeImg(bool isNext)
{
    // Counts only pictures that have arrived, so the cycle grows while downloads are still
    // running.
    const int count = m_thumbOrder.size();
    if (count == 0)
        return;
    // The index is shared with earlier dialogs that may have had more pictures: bring it into
    // range first, so every step lands on a picture that has arrived.
    int index = g_reviewDetailIndex;
    // With three pictures and a stored 7 the index becomes 1; a forward step then gives 2 and a
    // backward step 0.
    if (index >= count)
        index %= count;
    // The starting value -1 steps to 0, and from 2, the last of three, the 3 wraps to 0.
    if (isNext) {
        index = index + 1;
        if (index >= count)
            index = 0;
    } else {
        // The stored value is tested here, not the reduced one: -1 and 0 both go to the last
        // picture. A stored 6 with three pictures was reduced to 0 above, so the subtraction gives
        // -1 and the next check turns it into 2.
        index = g_reviewDetailIndex <= 0 ? count - 1 : index - 1;
        if (index < 0)
            index = count - 1;
    }
    g_reviewDetailIndex = index;
    // onPictureArrived() puts a label into both containers together, so the lookup finds a
    // picture. A label present only in the list would give a null pointer here.
    showFitted(*m_pictures.value(m_thumbOrder.at(index)));
}

void ReviewDetailUI::on_m_pBtnNextPixmap_clicked()
{
    onChangeImg(true);
}

void ReviewDetailUI::on_m_pBtnLastPixmap_clicked()
{
    onChangeImg(false);
}
