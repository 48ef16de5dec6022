/*
 * Shows one picture from either of two sources: a service path fetched through the picture loader,
 * or a local file that is previewed while it uploads. Both end in the same label, and the service
 * path is kept for the window to use in its requests. User actions leave as signals: the delete
 * button's click is passed on directly, and the cover choice carries the stored path.
 */
#include "ImgShowUI.h"

#include "KivoStoreHttpOper.h"
#include "KivoStorePictureLoader.h"

#include <QAction>
#include <QCursor>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QNetworkReply>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QSize kImgShowPictureSize(47, 37);

// Fits the picture into 47 x 37 and keeps its proportions: 940 x 400 becomes 47 x 20. Smaller
// pictures are enlarged in the same way. A null image gives a null pixmap, which leaves the label
// empty.
QPixmap imgShowFitted(const QImage& image)
{
    if (image.isNull())
        return QPixmap();
    return QPixmap::fromImage(image.scaled(kImgShowPictureSize, Qt::KeepAspectRatio, Qt::FastTransformation));
}

} // namespace

ImgShowUI::ImgShowUI(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ImgShowUI"));
    // The height is the picture's 37 plus 11 for the progress bar.
    resize(47, 48);
    setMaximumSize(47, 48);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    label = new QLabel(this);
    label->setObjectName(QStringLiteral("label"));
    label->setFixedSize(kImgShowPictureSize);
    label->setAlignment(Qt::AlignCenter);
    m_pProgressBarDownloadPro = new QProgressBar(this);
    m_pProgressBarDownloadPro->setObjectName(QStringLiteral("m_pProgressBarDownloadPro"));
    m_pProgressBarDownloadPro->setMaximumSize(47, 11);
    m_pProgressBarDownloadPro->setValue(0);
    m_pProgressBarDownloadPro->setTextVisible(true);
    layout->addWidget(label);
    layout->addWidget(m_pProgressBarDownloadPro);
    // initWidget creates the delete button that initConn connects, so the order matters.
    initWidget();
    initConn();
}

ImgShowUI::~ImgShowUI() = default;

void ImgShowUI::initWidget()
{
    label->setPixmap(imgShowFitted(QImage(QStringLiteral(":/img/image/logo.png"))));
    // Kept out of the layout and created after the label, so it lies on top of the picture's
    // corner.
    m_pBtnDelete = new QPushButton(this);
    m_pBtnDelete->setObjectName(QStringLiteral("m_pBtnDeletePicture"));
    m_pBtnDelete->setFlat(true);
    m_pBtnDelete->setFixedSize(13, 13);
    m_pBtnDelete->move(0, 0);
    m_pBtnDelete->setStyleSheet(
        QStringLiteral("QPushButton{border-image:url(:/img/image/pic_delete.png);border-radius:6px;}"));
    m_pLabelCover = new QLabel(tr("Cover"), this);
    m_pLabelCover->setObjectName(QStringLiteral("m_pLabelCover"));
    m_pLabelCover->setAlignment(Qt::AlignCenter);
    m_pLabelCover->setStyleSheet(
        QStringLiteral("font-size:9px;color:rgb(255,255,255);background-color:rgb(0, 163, 224);"));
    m_pLabelCover->setGeometry(0, 32, 47, 11);
    m_pLabelCover->hide();
    m_pProgressBarDownloadPro->hide();
    // Right clicks on the children over the picture belong to the tile's menu.
    for (QWidget* child : {static_cast<QWidget*>(label), static_cast<QWidget*>(m_pLabelCover)})
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pBtnDelete->setContextMenuPolicy(Qt::NoContextMenu);
}

void ImgShowUI::initConn()
{
    // A second call of this public method adds no second connection, so one click stays one
    // signal.
    connect(m_pBtnDelete, &QPushButton::clicked, this, &ImgShowUI::sig_deletePicture, Qt::UniqueConnection);
}

void ImgShowUI::setImgUrlPath(const QString& path, bool download)
{
    // Stored even without a download, because the cover signal and getImgFileURL() read it.
    m_urlPath = path;
    if (!download)
        return;
    // Ending the earlier request first keeps its late picture from replacing the one asked for
    // now.
    delete m_download.data();
    // The request is the tile's child: it ends with the tile.
    m_download = KivoStore::PictureLoader::getInstance()->fetch(path, this, kImgShowPictureSize);
    // No fitting here: the target size was handed to the loader with the request.
    connect(m_download, &KivoStore::PictureRequest::delivered, this,
            [this](const QImage& image) { label->setPixmap(QPixmap::fromImage(image)); });
    connect(m_download, &KivoStore::PictureRequest::failed, label, &QLabel::clear);
}

QNetworkReply* ImgShowUI::setImgFilePath(int modelId, const QString& path)
{
    m_localPath = path;
    // An unreadable file only leaves the label empty; the upload is requested all the same.
    label->setPixmap(imgShowFitted(QImage(path)));
    QNetworkReply* reply = KivoStore::HttpOper::getInstance()->requireUploadModelUpdatePic(modelId, path);
    // The tile is only the receiver: if it is deleted the connection ends, but the reply lives on
    // with the caller. A null reply is passed back for the caller to check.
    if (reply)
        connect(reply, &QNetworkReply::uploadProgress, this, &ImgShowUI::onUploadProgress);
    return reply;
}

void ImgShowUI::onUploadProgress(qint64 sent, qint64 total)
{
    m_pProgressBarDownloadPro->show();
    m_pProgressBarDownloadPro->setMaximum(static_cast<int>(total));
    m_pProgressBarDownloadPro->setValue(static_cast<int>(sent));
    // With 300 of 1200 bytes sent the bar stands at a quarter; at 1200 of 1200 it is hidden again
    // in the same call.
    if (sent == total)
        m_pProgressBarDownloadPro->hide();
}

void ImgShowUI::setIsMainPicture(bool isMain)
{
    // Changes this tile alone; a window that moves the cover must clear the old tile's mark
    // itself.
    m_isMain = isMain;
    m_pLabelCover->setVisible(isMain);
}

void ImgShowUI::mousePressEvent(QMouseEvent* event)
{
    // The label lets mouse events through, so the press arrives in the tile's coordinates, the
    // same ones label->geometry() uses.
    if (event->button() == Qt::RightButton && label->geometry().contains(event->localPos().toPoint())) {
        QMenu menu;
        menu.setGeometry(QRect(QCursor::pos(), QSize(50, 20)));
        auto* action = new QAction(tr("Set as Cover"), this);
        // The path is read when the entry is chosen, not when the menu opens.
        connect(action, &QAction::triggered, this, [this] { emit sig_setMainPic(m_urlPath); });
        menu.addAction(action);
        menu.exec(QCursor::pos());
        delete action;
    }
    QWidget::mousePressEvent(event);
}

void ImgShowUI::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
}
