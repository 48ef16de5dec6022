/*
 * Builds and feeds one row of the purchased table: its two cell widgets, its texts and its
 * picture. The widgets are made without a parent and held by QPointer, so once a table has deleted
 * them the row sees null; setSaveFilePath(), setFileUrl() and the download queries test for that.
 * The picture travels from m_thread through a queued signal to slot_setPixmap(), which hands it to
 * setImg().
 */
#include "PurchasedItem.h"

#include "CommitDialog.h"
#include "CommitWidget.h"
#include "DownLoadBtnUI.h"
#include "KivoShellAccess.h"
#include "KivoStoreBuyedModel.h"

#include <QDir>
#include <QPixmap>

PurchasedItem::PurchasedItem(KivoStore::BuyedModel* model, QObject* parent)
    : TabelItem(parent)
    , m_model(model)
    , m_time(QStringLiteral("00-00-00 00:00:00"))
    , m_author(QStringLiteral("Unknown"))
{
    m_pBtnDownload = new DownLoadBtnUI(nullptr);
    m_pCommit = new CommitWidget(nullptr);
    initConn();
}

PurchasedItem::~PurchasedItem()
{
    // The thread must have ended before its member object is destroyed: Qt aborts the program when
    // a running QThread is destroyed.
    m_thread.stop();
    m_thread.wait();
    // Placed in the table they belong to it; otherwise they are still the row's.
    if (m_pBtnDownload && !m_pBtnDownload->parent())
        delete m_pBtnDownload.data();
    if (m_pCommit && !m_pCommit->parent())
        delete m_pCommit.data();
}

void PurchasedItem::initConn()
{
    connect(m_pBtnDownload, &DownLoadBtnUI::sig_startPrint, this, &PurchasedItem::sig_startPrint, Qt::UniqueConnection);
    // Queued, so the slot runs in the row's own thread: QPixmap belongs in the GUI thread. The
    // unique flag keeps a repeated initConn() from doubling the calls.
    connect(&m_thread, &DownloadPurchasedImgThread::sig_setPixmap, this, &PurchasedItem::slot_setPixmap,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
    connect(m_pCommit, &CommitWidget::sig_commit, this, &PurchasedItem::onCommit, Qt::UniqueConnection);
}

void PurchasedItem::setSaveFilePath(const QString& path)
{
    m_saveFilePath = path;
    if (!QDir(path).exists())
        QDir().mkdir(path);
    if (m_pBtnDownload)
        m_pBtnDownload->setSaveFilePath(path);
}

void PurchasedItem::setFileUrl(QString url, int code, QString name)
{
    if (!m_pBtnDownload)
        return;
    // The file name is built from the address: the address goes first.
    m_pBtnDownload->setLicenseContents(code);
    m_pBtnDownload->setKStlFileUrl(url);
    m_pBtnDownload->setDownfileName(name);
}

void PurchasedItem::setImgPath(QString url)
{
    // An address given while a fetch still runs is dropped, not queued.
    if (m_thread.isRunning())
        return;
    m_thread.setPath(url);
    m_thread.start(QThread::InheritPriority);
}

void PurchasedItem::setTime(const QString& time)
{
    if (!time.isEmpty())
        m_time = time;
}

void PurchasedItem::setAuthor(const QString& author)
{
    if (!author.isEmpty())
        m_author = author;
}

void PurchasedItem::setPrintType(const QString& type)
{
    if (!type.isEmpty())
        m_printType = type;
}

QWidget* PurchasedItem::pBtnDownload() const
{
    return m_pBtnDownload;
}

QWidget* PurchasedItem::getPWidgetCommit() const
{
    return m_pCommit;
}

QString PurchasedItem::getFilePath() const
{
    return m_pBtnDownload ? m_pBtnDownload->getFilePath() : QString();
}

bool PurchasedItem::isDownloading() const
{
    return m_pBtnDownload && m_pBtnDownload->getIsDownloading();
}

bool PurchasedItem::hasFile(QString path) const
{
    Q_UNUSED(path)
    return true;
}

void PurchasedItem::onCommit()
{
    // exec() returns only when the dialog closes, so the local object lives long enough.
    CommitDialog dialog(m_model, KivoShellAccess::dialogParent());
    dialog.exec();
}

void PurchasedItem::slot_setPixmap(QImage image)
{
    // A null image keeps the picture the row already has.
    if (image.isNull())
        return;
    setImg(QPixmap::fromImage(image));
}

DownLoadBtnUI* PurchasedItem::downloadControl() const
{
    return m_pBtnDownload;
}
