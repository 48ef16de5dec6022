/*
 * Downloads a firmware file and passes it to the printer through the page's command signals. A
 * delay timer leads to sendRequest(), the reply's body goes into a QSaveFile, and httpFinished()
 * follows a redirect or checks and commits the file, then emits UPDATE_START with its size and
 * MD5. The printer's answer makes handleUpdateCommand() start the SendFileThread, and UPDATE_END
 * stops the last wait. m_answerTimer covers the two waits for the printer, and failures end in
 * fail(), which reports only the first one.
 */
#include "PrinterUpdateObject.h"
#include "KivoDefaltProgressHandler.h"
#include "KivoLogCategories.h"
#include "KivoStoreHttpOper.h"
#include "SendFileThread.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTimer>
#include <QtEndian>

#include <cstdlib>
#include <cstring>

namespace {

int s_startDelayMs = 1000;
// Read by the constructor only, so a change reaches objects made afterwards; the start delay above
// is read at each initDownfile(), also the one after a redirect.
int s_answerWaitMs = 15000;

} // namespace

const QString PrinterUpdateObject::kFallbackName = QStringLiteral("firmware.bin");

PrinterUpdateObject::PrinterUpdateObject(QString address, QObject* page, QObject* parent)
    : QObject(parent)
    , m_address(QUrl(address))
    , m_page(page)
    , m_progress(std::make_unique<KivoDefaltProgressHandler>())
{
    qRegisterMetaType<UPDATE_COMMAND>("UPDATE_COMMAND");
    m_startTimer = new QTimer(this);
    m_startTimer->setSingleShot(true);
    connect(m_startTimer, &QTimer::timeout, this, &PrinterUpdateObject::sendRequest);
    m_answerTimer = new QTimer(this);
    m_answerTimer->setSingleShot(true);
    m_answerTimer->setInterval(s_answerWaitMs);
    connect(m_answerTimer, &QTimer::timeout, this,
            [this] { failUpload(QStringLiteral("no answer from the printer")); });
    initDownfile();
    // The page is known only as a QObject, so the connections go by signature text and can fail at
    // run time. That is only logged here; if the replies are missing, the update ends later when
    // m_answerTimer runs out.
    if (page) {
        const bool replies = connect(page, SIGNAL(sig_recevicedCommand(UPDATE_COMMAND, void*, int)), this,
                                     SLOT(handleUpdateCommand(UPDATE_COMMAND, void*, int)));
        const bool commands = connect(this, SIGNAL(sendUpdateCommand(UPDATE_COMMAND, void*, int)), page,
                                      SIGNAL(sendUpdateCommand(UPDATE_COMMAND, void*, int)), Qt::DirectConnection);
        if (!replies || !commands)
            qWarning() << "firmware update: the page lacks the firmware command signals";
    }
}

PrinterUpdateObject::~PrinterUpdateObject()
{
    dropReply();
    if (m_file)
        m_file->cancelWriting();
    if (m_sendThread) {
        m_sendThread->onSetThreadRunning(false);
        // Deleted once its run has ended, never while it still sends.
        if (m_sendThread->isFinished())
            delete m_sendThread;
        else
            connect(m_sendThread, &QThread::finished, m_sendThread, &QObject::deleteLater);
    }
}

void PrinterUpdateObject::setStartDelay(int ms)
{
    s_startDelayMs = ms;
}

void PrinterUpdateObject::setAnswerWait(int ms)
{
    s_answerWaitMs = ms;
}

// The queued call is bound to this object, so it is dropped if the object is destroyed before the
// event loop gets to it.
void PrinterUpdateObject::abortUpload()
{
    // Later, from the event loop: the caller is in the middle of its own handling, and the error
    // box waits modally.
    QMetaObject::invokeMethod(
        this, [this] { failUpload(QStringLiteral("the link to the printer is gone")); }, Qt::QueuedConnection);
}

void PrinterUpdateObject::failUpload(const QString& reason)
{
    m_answerTimer->stop();
    fail(tr("Firmware Upgrade Error"),
         tr("The printer did not answer during the firmware upgrade. Please check the connection and try again."),
         reason);
}

// Restarts the timer that also covered the answer to UPDATE_START, now with its full interval for
// UPDATE_END.
void PrinterUpdateObject::onSendingEnded()
{
    // A thread that was not stopped sent the end: the printer checks the archive and answers.
    if (!m_failed && m_sendThread && !m_sendThread->wasStopped())
        m_answerTimer->start();
}

QString PrinterUpdateObject::downloadFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/firmware");
}

QString PrinterUpdateObject::safeFileName(const QUrl& address)
{
    // The name is joined to downloadFolder(), so it must not contain a separator or be a dot
    // entry. A last part "a%5Cb.bin" decodes to "a\b.bin" and becomes "ab.bin"; an address ending
    // in "/" has no name and gets the fallback.
    QString name = address.fileName(QUrl::FullyDecoded);
    name.remove(QLatin1Char('/'));
    name.remove(QLatin1Char('\\'));
    name.remove(QChar(0));
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return kFallbackName;
    return name;
}

QByteArray PrinterUpdateObject::startPayload(quint64 size, const QByteArray& md5Hex)
{
    // Layout: 4 bytes of size in big-endian order, the MD5 as hex text, 4 zero bytes; with 32 hex
    // digits that makes 40 bytes. A size of 1000000 is 0x000F4240 and goes out as 00 0F 42 40. The
    // field carries the low 32 bits of the size.
    QByteArray payload(4, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(size & 0xFFFFFFFFu), payload.data());
    payload += md5Hex;
    payload.append(4, '\0');
    return payload;
}

QString PrinterUpdateObject::filePath() const
{
    return downloadFolder() + QLatin1Char('/') + m_fileName;
}

void PrinterUpdateObject::initConn()
{
    if (!m_reply)
        return;
    connect(m_reply, &QNetworkReply::errorOccurred, this, &PrinterUpdateObject::onDownError);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &PrinterUpdateObject::updateDataReadProgress);
    connect(m_reply, &QIODevice::readyRead, this, &PrinterUpdateObject::httpReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &PrinterUpdateObject::httpFinished);
    connect(m_reply, &QNetworkReply::redirected, this, &PrinterUpdateObject::onRedirected);
}

// Runs once from the constructor and again for a redirect, so the new address gets the same delay
// and a progress display set up afresh.
void PrinterUpdateObject::initDownfile()
{
    m_progress->setPrefix(tr("Updating:"));
    m_progress->setStep(1);
    m_progress->setStepCount(1);
    // A timer rather than a sleep: the GUI thread keeps running meanwhile.
    m_startTimer->start(s_startDelayMs);
}

void PrinterUpdateObject::sendRequest()
{
    m_fileName = safeFileName(m_address);
    if (!QDir().mkpath(downloadFolder())) {
        fail(tr("File Download"), tr("An error has occurred during downloading. please try again."),
             QStringLiteral("cannot create ") + downloadFolder());
        return;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit(), so a broken
    // download leaves an earlier file of that name as it was. It is opened before the request, so
    // m_file exists for as long as m_reply does.
    m_file = std::make_unique<QSaveFile>(filePath());
    if (!m_file->open(QIODevice::WriteOnly)) {
        fail(tr("File Download"), tr("An error has occurred during downloading. please try again."),
             m_file->errorString());
        return;
    }
    m_received = 0;
    m_doubleTotal = 0;
    m_reply = KivoStore::HttpOper::getInstance()->requireDownloadFile(m_address.toString());
    initConn();
    qCDebug(kivoPrinter) << "firmware download: TLS" << QSslSocket::supportsSsl() << QSslSocket::sslLibraryVersionString();
}

void PrinterUpdateObject::httpReadyRead()
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    // Signals from a reply that is no longer the current one are ignored, as is data after fail()
    // has dropped the file.
    if (!reply || reply != m_reply || !m_file)
        return;
    // Only the body of a 200 answer is the firmware; a redirect's or an error page's is not.
    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) {
        reply->readAll();
        return;
    }
    const QByteArray bytes = reply->readAll();
    // A failed write is only logged here because QSaveFile remembers it and refuses the later
    // commit(), which ends the update.
    if (m_file->write(bytes) != bytes.size())
        qWarning() << "firmware download: write failed" << m_file->errorString();
}

void PrinterUpdateObject::updateDataReadProgress(qint64 received, qint64 total)
{
    if (total == 0)
        return;
    if (total < 0) {
        // No size from the server: show what arrived, without a fraction.
        emit m_progress->percentUpdate(tr("Updating:") + QStringLiteral(" %1 KB").arg(received / 1024), 0);
        m_received = received;
        return;
    }
    m_received = received;
    // The download fills the first half of the bar and the upload the second, hence the doubled
    // total: 4 MB of 10 MB gives 4 / 20 = 0.2, and a complete download 0.5.
    m_doubleTotal = 2 * total;
    m_progress->update(static_cast<float>(static_cast<double>(received) / static_cast<double>(m_doubleTotal)));
}

// Logs only; the redirect handled by this class is the 302 answer in httpFinished().
void PrinterUpdateObject::onRedirected(const QUrl& url)
{
    qCDebug(kivoPrinter) << "firmware download: redirected to" << url.toString();
}

void PrinterUpdateObject::dropReply()
{
    if (m_reply) {
        // Disconnected first because abort() emits the error and finished signals at once, which
        // would lead back into onDownError() and httpFinished(). deleteLater() is used since this
        // may run inside one of the reply's own signals.
        m_reply->disconnect(this);
        // A reply that reported its error is ending by itself; aborting it again only complains.
        if (m_reply->error() == QNetworkReply::NoError)
            m_reply->abort();
        m_reply->deleteLater();
        m_reply = nullptr;
    }
}

// Cleaning up happens on each call, reporting only on the first. m_failed is set before the
// signals so that a failure arriving while the error box is open returns early. sig_failed comes
// last: the sending has been told to stop before a box can block.
void PrinterUpdateObject::fail(const QString& title, const QString& text, const QString& reason)
{
    qWarning() << "firmware download failed:" << reason;
    dropReply();
    if (m_file) {
        m_file->cancelWriting();
        m_file.reset();
    }
    if (m_failed)
        return;
    m_failed = true;
    emit sig_hasError();
    emit sig_setThreadRunning(false);
    emit sig_failed(title, text);
}

// The error signal comes before finished(), and fail() disconnects the reply, so httpFinished()
// does not handle the same error again.
void PrinterUpdateObject::onDownError(QNetworkReply::NetworkError code)
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (reply && reply != m_reply)
        return;
    fail(tr("Firmware Download"),
         tr("An error  has occurred during downloading. Please check your network connection and try again."),
         QStringLiteral("network error %1 %2").arg(int(code)).arg(reply ? reply->errorString() : QString()));
}

void PrinterUpdateObject::httpFinished()
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply || reply != m_reply)
        return;
    // Cleared first so that a fail() below does not treat the ended reply as a running one. The
    // reply is still read further down, so its deletion waits for the event loop.
    m_reply = nullptr;
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    qCDebug(kivoPrinter) << "firmware download finished:" << status << reply->header(QNetworkRequest::ContentTypeHeader)
             << reply->header(QNetworkRequest::ContentLengthHeader) << reply->errorString();
    const QString downloadTitle = tr("File Download");
    const QString downloadText = tr("An error has occurred during downloading. please try again.");
    if (reply->error() != QNetworkReply::NoError) {
        fail(tr("Firmware Download"),
             tr("An error  has occurred during downloading. Please check your network connection and try again."),
             reply->errorString());
        return;
    }
    // Of the redirect codes only 302 is followed here; one such as 301 that arrives here fails at
    // the status check below. A relative target is resolved against the current address.
    if (status == 302) {
        const QUrl target = m_address.resolved(reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl());
        if (!target.isValid() || target.isEmpty())
            return fail(downloadTitle, downloadText, QStringLiteral("redirect without a target"));
        // Counted over the whole update, since m_redirects is not reset per request: exactly
        // kMaxRedirects hops are followed and the next one fails.
        if (++m_redirects > kMaxRedirects)
            return fail(downloadTitle, downloadText, QStringLiteral("too many redirects"));
        // A download that began encrypted must stay so; going from http to https is allowed.
        if (m_address.scheme() == QLatin1String("https") && target.scheme() != QLatin1String("https"))
            return fail(downloadTitle, downloadText, QStringLiteral("redirect from https to ") + target.scheme());
        // The new address may give another file name, so the file opened for the old one is
        // discarded and sendRequest() opens its own.
        m_file->cancelWriting();
        m_file.reset();
        m_address = target;
        initDownfile();
        return;
    }
    if (status != 200)
        return fail(downloadTitle, downloadText, QStringLiteral("HTTP status %1").arg(status));
    // Catches a body cut short. A server that announces no length skips this check.
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    if (announced.isValid() && announced.toLongLong() != m_file->size())
        return fail(downloadTitle, downloadText,
                    QStringLiteral("%1 of %2 bytes arrived").arg(m_file->size()).arg(announced.toLongLong()));
    if (!m_file->commit()) {
        // Copied before the reset, which destroys the object that holds the message.
        const QString reason = m_file->errorString();
        m_file.reset();
        return fail(downloadTitle, downloadText, reason);
    }
    m_file.reset();

    m_md5 = getFileMD5(filePath());
    const qint64 size = QFileInfo(filePath()).size();
    // Set from the file on disk, since a server without a length never gave a total. The upload
    // then starts at size / (2 * size), half of the bar.
    m_doubleTotal = 2 * size;
    m_received = size;
    const QByteArray payload = startPayload(static_cast<quint64>(size), m_md5.toLatin1());
    // The signal carries a bare pointer, and payload ends with this method, so the bytes go into a
    // block of their own that outlasts it.
    void* block = std::malloc(static_cast<size_t>(payload.size()));
    std::memcpy(block, payload.constData(), static_cast<size_t>(payload.size()));
    // Started before the emit: the connection to the page is direct, so an answer could arrive
    // within it, and a later start would begin a wait that the answer had already ended.
    m_answerTimer->start();
    emit sendUpdateCommand(UPDATE_START, block, payload.size());
}

// Gives 32 lower-case hex digits, or an empty string when the file cannot be opened.
QString PrinterUpdateObject::getFileMD5(const QString& filename)
{
    QFile file(filename);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Md5);
    hash.addData(&file);
    return QString::fromLatin1(hash.result().toHex());
}

void PrinterUpdateObject::handleUpdateCommand(UPDATE_COMMAND commtype, void* data, int dataSize)
{
    if (m_failed)
        return;
    if (commtype == UPDATE_END) {
        m_answerTimer->stop();
        return;
    }
    if (commtype != UPDATE_START)
        return;
    // The printer may answer the start twice; one file goes out once.
    if (m_sendThread)
        return;
    // Tested after the thread check, so a second, empty answer cannot fail an upload that is
    // already running. The payload only has to be present; its bytes are not read here.
    if (!data || dataSize <= 0) {
        // Nothing would ever move the update on: it ends here, with a message.
        failUpload(QStringLiteral("start answered without payload"));
        return;
    }
    // No wait runs while the file is being sent, however long that takes; onSendingEnded() starts
    // the next one.
    m_answerTimer->stop();
    m_sendThread = new SendFileThread(filePath(), m_page);
    connect(m_sendThread, &SendFileThread::sig_readfileprogress, this, &PrinterUpdateObject::sendfileprogress);
    // Direct, so a stop reaches onSetThreadRunning() inside the emit without waiting for an event
    // loop.
    connect(this, &PrinterUpdateObject::sig_setThreadRunning, m_sendThread, &SendFileThread::onSetThreadRunning,
            Qt::DirectConnection);
    connect(m_sendThread, &QThread::finished, this, &PrinterUpdateObject::onSendingEnded);
    m_sendThread->start(QThread::InheritPriority);
}

// read is the size of the latest piece, not a running total. For 1000 bytes m_received starts at
// 1000 and m_doubleTotal is 2000: after 500 more the bar gets 1500 / 2001, about 0.75, and at the
// end 2000 / 2001. The added 1 keeps it just below full and avoids dividing by zero for an empty
// file.
void PrinterUpdateObject::sendfileprogress(qint64 read)
{
    m_received += read;
    m_progress->update(static_cast<float>(static_cast<double>(m_received) / static_cast<double>(m_doubleTotal + 1)));
}

// Reaches the send thread through the connection made in handleUpdateCommand(). m_failed stays as
// it is, so a cancel does not raise the error message.
void PrinterUpdateObject::on_m_pBtnCancelUpdate_clicked()
{
    emit sig_setThreadRunning(false);
}
