/*
 * Posts the request body to the upgrade address on a thread of its own, waits a bounded time in a
 * local event loop, and emits the download address if the answer offers one. Callers fill the body
 * and the timeout before they start the thread, since run() reads both without a lock. A check
 * that fails at whatever step ends without a signal.
 */
#include "KivoSoftUpdate.h"

#include "KivoLogCategories.h"
#include "KivoServiceConfig.h"
#include "KivoSharedConstants.h"
#include "KivoStoreImpl.h"
#include "KivoStoreJsonParse.h"

#include <QDebug>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

KivoSoftUpdate::KivoSoftUpdate(QObject* parent)
    : QThread(parent)
{
}

void KivoSoftUpdate::setUpdateInfo(QString version, QString type, QString region)
{
    m_body.insert(QStringLiteral("v_id"), version);
    m_body.insert(QStringLiteral("type"), type);
    // An empty region leaves one set by an earlier call in the body.
    if (!region.isEmpty())
        m_body.insert(QStringLiteral("region"), region);
}

bool KivoSoftUpdate::isOfferableAddress(const QUrl& url)
{
    return KivoServiceConfig::isSafeTransport(url);
}

void KivoSoftUpdate::run()
{
    // Both belong to this thread; the reply is left to the manager, which ends with the thread.
    QNetworkAccessManager manager;
    QEventLoop loop;

    const QNetworkRequest request =
        KivoStore::Impl::makeRequest(KivoSharedConstants::URL_APP_UPGRADE.toUrl(), "application/json");
    QNetworkReply* reply = manager.post(request, QJsonDocument(m_body).toJson(QJsonDocument::Compact));
    KivoStore::Impl::boundReply(reply, 0);
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Whichever comes first, the answer or the timeout, ends the loop; isFinished() below tells
    // the two apart.
    QTimer::singleShot(m_timeout, &loop, &QEventLoop::quit);
    loop.exec();

    if (!reply->isFinished()) {
        // A late answer must not arrive into a finished check.
        reply->abort();
        return;
    }
    if (reply->error() != QNetworkReply::NoError)
        return;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(reply->readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        return;
    qCDebug(kivoShell) << (document.isObject() ? "true" : "false");
    if (!document.isObject())
        return;
    const QJsonObject answer = document.object();
    int code = 0;
    // Only code 1 goes on; a code that cannot be read counts as no update.
    if (!KivoStore::JsonParse::readCode(answer.value(QStringLiteral("code")), &code) || code != 1)
        return;
    const QString address = answer.value(QStringLiteral("url")).toString();
    // Strict mode makes a malformed address invalid instead of quietly correcting it.
    const QUrl url(address, QUrl::StrictMode);
    if (address.isEmpty() || !url.isValid())
        return;
    if (!isOfferableAddress(url)) {
        qWarning() << "update check: refusing a download address that is not https";
        return;
    }
    emit updateApp(address);
}
