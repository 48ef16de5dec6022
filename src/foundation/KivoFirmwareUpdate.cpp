/*
 * Runs one firmware-version query on its own thread: it posts the JSON body, waits for the reply
 * and compares the version found there with the stored one. The setters belong before start(),
 * because run() reads the same fields from the new thread without a lock.
 */
#include "KivoFirmwareUpdate.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

KivoFirmwareUpdate::KivoFirmwareUpdate(QObject* parent)
    : QThread(parent)
{
}

void KivoFirmwareUpdate::setDeviceId(QString id)
{
    m_body.insert(QStringLiteral("pid"), id);
}

void KivoFirmwareUpdate::run()
{
    if (m_firmwareVersion.isEmpty())
        return;
    // Created inside run() so that it belongs to this thread, whose local loop delivers its
    // events; it also owns the reply and deletes it on return.
    QNetworkAccessManager manager;
    QEventLoop loop;
    QNetworkRequest request{QUrl()};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply* reply = manager.post(request, QJsonDocument(m_body).toJson(QJsonDocument::Compact));
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished will not emit the signal again, so entering the loop would
    // wait forever.
    if (!reply->isFinished())
        loop.exec();
    const QJsonDocument document = QJsonDocument::fromJson(reply->readAll());
    if (!document.isObject())
        return;
    const bool newer = document.object().value(QStringLiteral("fmVersion")).toString() != m_firmwareVersion;
    Q_UNUSED(newer);
}
