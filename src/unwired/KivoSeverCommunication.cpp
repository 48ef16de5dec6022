/*
 * Turns Qt's asynchronous network requests into calls that return the finished reply. The public
 * helpers build a JSON body if they post, go through transfer, and convert the bytes to a pixmap
 * or a map where asked. Each call makes its own access manager, so cookies and connections held by
 * it end with the call.
 */
#include "KivoSeverCommunication.h"
#include "KivoLogCategories.h"
#include "KivoStoreImpl.h"

#include <QDebug>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>
#include <QUrl>

#include <memory>

KivoSeverCommunication::KivoSeverCommunication(QObject* parent)
    : QObject(parent)
{
}

int KivoSeverCommunication::transferTimeoutMs()
{
    const int value = QSettings().value(QStringLiteral("Network/TransferTimeoutMs"), kDefaultTransferTimeoutMs).toInt();
    // Text that is no number reads as 0, and zero or less falls back to the default, since 0 would
    // switch Qt's time-out off.
    return value > 0 ? value : kDefaultTransferTimeoutMs;
}

QByteArray KivoSeverCommunication::transfer(const QString& url, const QByteArray* jsonBody)
{
    // Declared before the reply, so that the reply is destroyed first, while its manager still
    // exists.
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(url, QUrl::TolerantMode));
    // Without a limit a peer that accepts the request and never answers would hold the caller
    // forever.
    request.setTransferTimeout(transferTimeoutMs());
    KivoStore::Impl::askUndecoded(request);
    std::unique_ptr<QNetworkReply> reply;
    if (jsonBody) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        reply.reset(manager.post(request, *jsonBody));
    } else {
        reply.reset(manager.get(request));
    }
    // The same size bound as every service reply: a peer that never ends its body gets nothing.
    KivoStore::Impl::boundReply(reply.get(), 0);
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished sends no further signal, and the loop would then never
    // end.
    if (!reply->isFinished())
        loop.exec();
    if (KivoStore::Impl::givenUp(reply.get()))
        return QByteArray();
    return reply->readAll();
}

QVariantMap KivoSeverCommunication::toMap(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // Empty input is a parse error as well, so a transfer that gave no bytes ends here as an empty
    // map.
    if (error.error != QJsonParseError::NoError)
        return QVariantMap();
    qCDebug(kivoUnwired) << document.isObject();
    return document.isObject() ? document.toVariant().toMap() : QVariantMap();
}

QPixmap KivoSeverCommunication::GetPixmap(QString url)
{
    QPixmap pixmap;
    pixmap.loadFromData(transfer(url, nullptr));
    return pixmap;
}

QByteArray KivoSeverCommunication::GetDataArray(QString url)
{
    return transfer(url, nullptr);
}

QByteArray KivoSeverCommunication::PostDataArray(QString url, QJsonObject object)
{
    // Passing a pointer to this local is enough, because transfer returns only after the exchange
    // is over.
    const QByteArray body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return transfer(url, &body);
}

QVariantMap KivoSeverCommunication::GetDataMap(QString url)
{
    return toMap(transfer(url, nullptr));
}

QVariantMap KivoSeverCommunication::PostDataMap(QString url, QJsonObject object)
{
    const QByteArray body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    const QByteArray reply = transfer(url, &body);
    // Replies can carry account tokens: the log gets the size, not the text.
    qCDebug(kivoUnwired) << "download" << reply.size() << "bytes";
    return toMap(reply);
}
