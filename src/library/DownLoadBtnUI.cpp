#include "DownLoadBtnUI.h"

#include "KivoJobFileIndex.h"
#include "KivoLogCategories.h"
#include "KivoPartialFileWriter.h"
#include "KivoPrompts.h"
#include "KivoPurchasePaths.h"

#include <QDebug>
#include <QFileInfo>
#include <QFont>
#include <QHBoxLayout>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <QThread>
#include <QThreadPool>
#include <QUuid>

#include <climits>
#include <memory>

namespace {

// "bytes <first>-<last>/<total>" or "bytes */<total>": first and last (-1 for "*") and total (-1
// when unknown).
void dlParseContentRange(const QByteArray& header, qint64& first, qint64& last, qint64& total)
{
    first = -1;
    last = -1;
    total = -1;
    QByteArray value = header.trimmed();
    if (!value.startsWith("bytes "))
        return;
    value = value.mid(6).trimmed();
    const int slash = value.indexOf('/');
    if (slash < 0)
        return;
    bool ok = false;
    const qint64 t = value.mid(slash + 1).toLongLong(&ok);
    if (ok)
        total = t;
    const QByteArray span = value.left(slash);
    const int dash = span.indexOf('-');
    if (dash > 0) {
        const qint64 f = span.left(dash).toLongLong(&ok);
        if (ok)
            first = f;
        const qint64 l = span.mid(dash + 1).toLongLong(&ok);
        if (ok)
            last = l;
    }
}

QWidget* dlCentredRow(QWidget* parent, const char* name, std::initializer_list<QWidget*> widgets)
{
    auto* area = new QWidget(parent);
    area->setObjectName(QString::fromLatin1(name));
    auto* row = new QHBoxLayout(area);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    for (QWidget* widget : widgets) {
        widget->setParent(area);
        row->addWidget(widget);
    }
    row->addStretch();
    return area;
}

qint64 s_inlineCheckBytes = 4 * 1024 * 1024;

// Deleting a job of gigabytes takes the file system a good part of a second: the file is first
// renamed aside (at once, so the name is free for the next download) and deleted on a pool
// thread. Anything else at the path (a folder stays, as QFile::remove leaves it) or a file that
// cannot be renamed is left to QFile::remove here.
void removeOffGuiThread(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return;
    const QString aside = QStringLiteral("%1.deleting-%2").arg(path, QUuid::createUuid().toString(QUuid::Id128));
    if (!info.isFile() || info.isSymLink() || !QFile::rename(path, aside)) {
        QFile::remove(path);
        return;
    }
    QThreadPool::globalInstance()->start([aside] {
        if (!QFile::remove(aside))
            qCWarning(kivoLibrary) << "a deleted download could not be removed:" << aside;
    });
}

} // namespace

void DownLoadBtnUI::setInlineCheckBytes(qint64 bytes)
{
    s_inlineCheckBytes = bytes;
}

DownLoadBtnUI::DownLoadBtnUI(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("DownLoadBtnUI"));
    resize(281, 209);
    const QFont calibri(QStringLiteral("Calibri"));
    m_pBtnDownLoad = new QPushButton;
    m_pBtnDownLoad->setObjectName(QStringLiteral("m_pBtnDownLoad"));
    m_pBtnDownLoad->setFixedSize(63, 32);
    m_pBtnDownLoad->setFont(calibri);
    m_pBtnDownLoad->setToolTip(tr("Download"));
    m_pProgress = new QProgressBar;
    m_pProgress->setObjectName(QStringLiteral("m_pProgress"));
    m_pProgress->setValue(0);
    m_pProgress->setAlignment(Qt::AlignCenter);
    m_pProgress->setFont(calibri);
    m_pBtnCancelDownload = new QPushButton(QStringLiteral("x"));
    m_pBtnCancelDownload->setObjectName(QStringLiteral("m_pBtnCancelDownload"));
    m_pBtnCancelDownload->setFlat(true);
    m_pBtnCancelDownload->setMaximumSize(25, 25);
    m_pBtnCancelDownload->setToolTip(tr("Cancel"));
    m_pBtnPrint = new QPushButton;
    m_pBtnPrint->setObjectName(QStringLiteral("m_pBtnPrint"));
    m_pBtnPrint->setFixedSize(63, 32);
    m_pBtnPrint->setFont(calibri);
    m_pBtnPrint->setToolTip(tr("Print"));

    auto* column = new QVBoxLayout(this);
    column->setSpacing(0);
    column->addStretch();
    m_UpWidget = dlCentredRow(this, "m_UpWidget", {m_pBtnDownLoad});
    m_MidWidget = dlCentredRow(this, "m_MidWidget", {m_pProgress, m_pBtnCancelDownload});
    m_BottomWidget = dlCentredRow(this, "m_BottomWidget", {m_pBtnPrint});
    column->addWidget(m_UpWidget);
    column->addWidget(m_MidWidget);
    column->addWidget(m_BottomWidget);
    column->addStretch();

    connect(m_pBtnDownLoad, &QPushButton::clicked, this, &DownLoadBtnUI::on_m_pBtnDownLoad_clicked);
    connect(m_pBtnPrint, &QPushButton::clicked, this, &DownLoadBtnUI::on_m_pBtnPrint_clicked);
    connect(m_pBtnCancelDownload, &QPushButton::clicked, this, &DownLoadBtnUI::on_m_pBtnCancelDownload_clicked);

    KivoStore::User::getInstance()->registerDelegate(this);
    m_BottomWidget->hide();
    m_MidWidget->hide();
    m_manager = new QNetworkAccessManager(this);
}

DownLoadBtnUI::~DownLoadBtnUI()
{
    KivoStore::User::getInstance()->unRegisterDelegate(this);
    if (m_reply) {
        // The partial file stays for a later resume.
        disconnect(m_reply, nullptr, this, nullptr);
        m_reply->abort();
        m_reply->deleteLater();
        m_reply = nullptr;
    }
}

void DownLoadBtnUI::userLogout()
{
    if (!m_isDownloading)
        return;
    m_isDownloading = false;
    if (m_endPending)
        endTransfer();
    else if (m_reply)
        m_reply->close();
    if (m_checking)
        dropCheck();
}

void DownLoadBtnUI::dropCheck()
{
    // The check's result comes for a serial that is no longer awaited.
    ++m_checkSerial;
    m_checking = false;
    m_isDownloading = false;
    showIdle();
}

void DownLoadBtnUI::setSaveFilePath(const QString& folder)
{
    m_saveFolder = folder;
}

void DownLoadBtnUI::setKStlFileUrl(const QString& url)
{
    if (url != m_url)
        m_url = url;
}

void DownLoadBtnUI::setDownfileName(const QString& name)
{
    const QStringList fields = m_url.split(QLatin1Char('_'), Qt::KeepEmptyParts, Qt::CaseSensitive);
    const QString suffix = fields.size() >= 2 ? fields.at(1) : QString();
    m_fileName = name + QLatin1Char('_') + suffix;
    computePaths();
    if (!m_targetPath.isEmpty() && QFileInfo::exists(m_targetPath))
        showPresent();
}

void DownLoadBtnUI::computePaths()
{
    const QString target =
        m_saveFolder + QLatin1Char('/') + KivoPurchasePaths::safeName(m_fileName) + QStringLiteral(".kstl");
    // The name comes from the service: it must not lead out of the purchase folder.
    if (KivoPurchasePaths::isUnder(m_saveFolder, target)) {
        m_targetPath = target;
        m_partialPath = target + QStringLiteral("_tmp");
    } else {
        m_targetPath.clear();
        m_partialPath.clear();
    }
}

void DownLoadBtnUI::setProgressValue(int value)
{
    m_pProgress->setValue(value);
}

void DownLoadBtnUI::on_m_pBtnDownLoad_clicked()
{
    m_isAsking = true;
    emit sig_click(m_licenseCode);
}

void DownLoadBtnUI::on_stareDownload()
{
    if (!m_isAsking)
        return;
    m_isAsking = false;
    if (m_isDownloading)
        return;
    computePaths();
    if (m_partialPath.isEmpty()) {
        failBox(tr("the file name is not valid"));
        return;
    }
    if (!KivoPurchasePaths::isFetchable(QUrl(m_url, QUrl::TolerantMode))) {
        failBox(tr("the address is not secure"));
        return;
    }
    const QFileInfo partial(m_partialPath);
    m_offset = partial.exists() ? partial.size() : 0;
    m_isDownloading = true;
    m_restarted = false;
    emit sig_downLoad();
    showDownloading();
    startRequest();
}

void DownLoadBtnUI::startRequest()
{
    QNetworkRequest request(QUrl(m_url, QUrl::TolerantMode));
    request.setRawHeader("Range", QStringLiteral("bytes=%1-").arg(m_offset).toLatin1());
    // Offsets and lengths count the file's own bytes, never those of a compressed transfer.
    request.setRawHeader("Accept-Encoding", "identity");
    m_use = BodyUse::Undecided;
    m_416Total = -1;
    m_announcedBody = -1;
    m_announcedTotal = -1;
    m_chunked = false;
    m_written = 0;
    m_failReason.clear();
    m_endPending = false;
    m_reply = m_manager->get(request);
    m_reply->setReadBufferSize(kReadBufferBytes);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &DownLoadBtnUI::decideBodyUse);
    connect(m_reply, &QNetworkReply::finished, this, &DownLoadBtnUI::httpFinished);
    connect(m_reply, &QNetworkReply::errorOccurred, this, &DownLoadBtnUI::onDownError);
    connect(m_reply, &QNetworkReply::readyRead, this, &DownLoadBtnUI::httpReadyRead);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &DownLoadBtnUI::updateDataReadProgress);
}

void DownLoadBtnUI::decideBodyUse()
{
    if (!m_reply || m_use != BodyUse::Undecided)
        return;
    const QVariant statusValue = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!statusValue.isValid())
        return;
    const int status = statusValue.toInt();
    qint64 first = -1;
    qint64 last = -1;
    qint64 total = -1;
    dlParseContentRange(m_reply->rawHeader("Content-Range"), first, last, total);
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    const qint64 announcedLength = length.isValid() ? length.toLongLong() : -1;
    m_chunked = m_reply->rawHeader("Transfer-Encoding").toLower().contains("chunked");
    if (status == 206) {
        if (first != m_offset) {
            m_use = BodyUse::Restart;
            return;
        }
        // A range that contradicts itself or its length says nothing reliable about the file.
        if (last < first || total <= last || (announcedLength >= 0 && announcedLength != last - first + 1)) {
            m_use = BodyUse::Discard;
            return;
        }
        m_announcedBody = last - first + 1;
        m_announcedTotal = total;
        m_use = BodyUse::Write;
        if (!openPartial(false))
            abandon(tr("the file could not be written"));
    } else if (status == 200) {
        // The whole file: what is on disk would only corrupt it.
        m_offset = 0;
        m_announcedBody = announcedLength;
        m_announcedTotal = announcedLength;
        m_use = BodyUse::Write;
        if (!openPartial(true))
            abandon(tr("the file could not be written"));
    } else if (status == 416) {
        m_use = BodyUse::Range416;
        m_416Total = total;
    } else {
        m_use = BodyUse::Discard;
    }
}

void DownLoadBtnUI::httpReadyRead()
{
    if (!m_isDownloading || !m_reply)
        return;
    decideBodyUse();
    if (m_use != BodyUse::Write || !m_failReason.isEmpty()) {
        // Bytes nobody writes are dropped, never left to pile up in the reply.
        if (m_use != BodyUse::Undecided)
            m_reply->readAll();
        return;
    }
    pump();
}

void DownLoadBtnUI::pump()
{
    // What stays in the reply waits there for the writer to catch up.
    while (m_reply && m_failReason.isEmpty() && m_writer->pending() < kMostPendingBytes
           && m_reply->bytesAvailable() > 0)
        writeBody(m_reply->read(kBlockBytes));
    if (m_endPending && m_reply
        && (!m_failReason.isEmpty() || (m_writer->pending() == 0 && m_reply->bytesAvailable() == 0)))
        endTransfer();
}

void DownLoadBtnUI::writeBody(const QByteArray& bytes)
{
    if (!bytes.isEmpty())
        m_writer->write(bytes);
}

void DownLoadBtnUI::onBodyWritten(qint64 bytes, bool ok)
{
    m_written += bytes;
    if (!ok)
        abandon(tr("the file could not be written"));
    pump();
}

bool DownLoadBtnUI::openPartial(bool truncate)
{
    if (!m_writer) {
        m_writer = new KivoPartialFileWriter(this);
        connect(m_writer, &KivoPartialFileWriter::written, this, &DownLoadBtnUI::onBodyWritten);
    }
    return m_writer->open(m_partialPath, truncate);
}

void DownLoadBtnUI::closePartial()
{
    if (m_writer)
        m_writer->close();
}

void DownLoadBtnUI::abandon(const QString& reason)
{
    if (!m_failReason.isEmpty())
        return;
    m_failReason = reason;
    closePartial();
    // Aborting from inside one of the reply's own signals could run its end under its feet.
    QPointer<QNetworkReply> reply(m_reply);
    QMetaObject::invokeMethod(
        this,
        [this, reply] {
            if (reply && reply == m_reply)
                reply->abort();
        },
        Qt::QueuedConnection);
}

bool DownLoadBtnUI::bodyComplete() const
{
    if (m_announcedBody >= 0 && m_written != m_announcedBody)
        return false;
    if (m_announcedTotal >= 0)
        return QFileInfo(m_partialPath).size() == m_announcedTotal;
    // Neither length nor range: chunked framing shows a body that was cut. Without it the close
    // ended the body (HTTP/1.0 style) and a reset looks the same as a clean close from here: the
    // job check then tells a whole file from a cut one (checkPartialFile).
    return true;
}

bool DownLoadBtnUI::lengthKnown() const
{
    return m_announcedTotal >= 0 || m_chunked;
}

void DownLoadBtnUI::updateDataReadProgress(qint64 bytesRead, qint64 totalBytes)
{
    if (m_use == BodyUse::Discard || m_use == BodyUse::Range416 || m_use == BodyUse::Restart)
        return;
    qint64 maximum = m_offset + qMax<qint64>(totalBytes, 0);
    qint64 value = m_offset + bytesRead;
    // The bar counts in int: large files are shown in coarser steps.
    while (maximum > INT_MAX) {
        maximum >>= 1;
        value >>= 1;
    }
    m_pProgress->setMaximum(int(maximum));
    m_pProgress->setValue(int(qMin(value, maximum)));
}

void DownLoadBtnUI::onDownError(QNetworkReply::NetworkError error)
{
    Q_UNUSED(error)
    if (m_reply)
        qCDebug(kivoLibrary) << "error------------------>" << m_reply->errorString();
}

void DownLoadBtnUI::httpFinished()
{
    QNetworkReply* reply = m_reply;
    if (!reply || m_endPending)
        return;
    // Bytes that came before the end, a cut-off one too, are kept: the end waits for them.
    if (m_use == BodyUse::Write && m_isDownloading && m_failReason.isEmpty()
        && reply->error() != QNetworkReply::OperationCanceledError) {
        m_endPending = true;
        pump();
        return;
    }
    endTransfer();
}

void DownLoadBtnUI::endTransfer()
{
    QNetworkReply* reply = m_reply;
    if (!reply)
        return;
    m_endPending = false;
    m_pProgress->setValue(0);
    m_reply = nullptr;
    closePartial();
    const QNetworkReply::NetworkError error = reply->error();
    const QString errorText = reply->errorString();
    const BodyUse use = m_use;
    reply->deleteLater();

    if (!m_failReason.isEmpty() && m_isDownloading) {
        m_isDownloading = false;
        showIdle();
        failBox(m_failReason);
        return;
    }
    const bool cancelled = error == QNetworkReply::OperationCanceledError || !m_isDownloading;
    if (!cancelled && use == BodyUse::Range416) {
        const QFileInfo partial(m_partialPath);
        if (m_416Total >= 0 && partial.exists() && partial.size() == m_416Total) {
            checkPartialFile(true);
            return;
        }
    }
    if (!cancelled && !m_restarted && (use == BodyUse::Range416 || use == BodyUse::Restart)) {
        // What the server holds does not continue our bytes: start again from the beginning.
        m_restarted = true;
        removeOffGuiThread(m_partialPath);
        m_offset = 0;
        startRequest();
        return;
    }
    if (cancelled || error != QNetworkReply::NoError || use != BodyUse::Write) {
        m_isDownloading = false;
        showIdle();
        if (!cancelled)
            failBox(error != QNetworkReply::NoError ? errorText : tr("unexpected answer"));
        return;
    }
    if (!bodyComplete()) {
        // The bytes that came are good: they wait for the next try.
        m_isDownloading = false;
        showIdle();
        failBox(tr("the download ended before the whole file arrived"));
        return;
    }
    checkPartialFile(lengthKnown());
}

void DownLoadBtnUI::checkPartialFile(bool whole)
{
    const QString path = m_partialPath;
    const quint64 serial = ++m_checkSerial;
    if (QFileInfo(path).size() <= s_inlineCheckBytes) {
        finishPartialFile(serial, whole, KivoJobFileIndex::isWholeLayerFile(path));
        return;
    }
    // A large job is walked off the GUI thread; the row shows its progress face meanwhile, and
    // Cancel or a logout drop the result. The worker owns copies only, so the control may go.
    m_checking = true;
    auto isJob = std::make_shared<bool>(false);
    QThread* worker = QThread::create([path, isJob] { *isJob = KivoJobFileIndex::isWholeLayerFile(path); });
    worker->setObjectName(QStringLiteral("job-check"));
    connect(worker, &QThread::finished, this,
            [this, serial, whole, isJob] { finishPartialFile(serial, whole, *isJob); });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

void DownLoadBtnUI::finishPartialFile(quint64 serial, bool whole, bool isJob)
{
    if (serial != m_checkSerial || !m_isDownloading)
        return;
    m_checking = false;
    if (!isJob) {
        m_isDownloading = false;
        showIdle();
        if (!whole) {
            // Ended by the close with no length: it may be the first part of the job.
            failBox(tr("the download ended before the whole file arrived"));
            return;
        }
        // The whole body came and is not a job: nothing to resume from, nothing to print.
        removeOffGuiThread(m_partialPath);
        failBox(tr("the file is not a print job"));
        return;
    }
    // An older file at the target is replaced.
    removeOffGuiThread(m_targetPath);
    const bool moved = QFile::rename(m_partialPath, m_targetPath);
    qCDebug(kivoLibrary) << "rename" << (moved ? "true" : "false");
    m_isDownloading = false;
    if (!moved) {
        showIdle();
        failBox(tr("the file could not be moved into place"));
        return;
    }
    showPresent();
}

void DownLoadBtnUI::failBox(const QString& reason)
{
    KivoPrompts::instance()->platformMessage(this, KivoPrompts::Tone::Information, tr("HTTP"),
                                             tr("Failed to download slice file:") + QStringLiteral(" %1.").arg(reason));
}

void DownLoadBtnUI::on_m_pBtnCancelDownload_clicked()
{
    if (m_endPending) {
        m_isDownloading = false;
        endTransfer();
    } else if (m_reply) {
        m_reply->close();
    }
    if (m_checking)
        dropCheck();
    closePartial();
    if (!m_partialPath.isEmpty())
        removeOffGuiThread(m_partialPath);
}

void DownLoadBtnUI::on_m_pBtnPrint_clicked()
{
    emit sig_startPrint(0);
}

void DownLoadBtnUI::showIdle()
{
    m_UpWidget->show();
    m_MidWidget->hide();
    m_BottomWidget->hide();
}

void DownLoadBtnUI::showDownloading()
{
    m_UpWidget->hide();
    m_MidWidget->show();
    m_BottomWidget->hide();
}

void DownLoadBtnUI::showPresent()
{
    m_UpWidget->hide();
    m_MidWidget->hide();
    m_BottomWidget->show();
}
