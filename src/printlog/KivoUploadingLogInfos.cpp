#include "KivoUploadingLogInfos.h"

#include "KivoServiceAddress.h"
#include "KivoStoreImpl.h"
#include "KivoStoreJsonParse.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTimer>

namespace {

const KivoServiceAddress kSaveAddress(KivoServiceAddress::Service, "/log/save");
const KivoServiceAddress kListAddress(KivoServiceAddress::Service, "/log/list");

} // namespace

KivoUploadingLogInfos::KivoUploadingLogInfos(QObject*)
    : m_pManager(new QNetworkAccessManager())
{
    // Said here rather than left to the library's default, since the requests carry the
    // account's credential.
    m_pManager->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

int KivoUploadingLogInfos::liveReplyCount() const
{
    return m_pManager->findChildren<QNetworkReply*>(QString(), Qt::FindDirectChildrenOnly).size();
}

KivoUploadingLogInfos::~KivoUploadingLogInfos()
{
    // Replies are children of the manager and go with it.
    delete m_pManager;
}

quint64 KivoUploadingLogInfos::postPrintLogInfo(QJsonObject& data)
{
    return send(SaveRequest, data);
}

quint64 KivoUploadingLogInfos::searchLogInfos(QJsonObject& data)
{
    return send(ListRequest, data);
}

quint64 KivoUploadingLogInfos::send(RequestKind kind, const QJsonObject& data)
{
    // The store client's request rule: service host, content type, and the session's
    // credential while somebody is logged in.
    const QNetworkRequest request =
        KivoStore::Impl::makeRequest(kind == SaveRequest ? kSaveAddress : kListAddress, "application/json");
    QNetworkReply* reply = m_pManager->post(request, QJsonDocument(data).toJson(QJsonDocument::Compact));
    KivoStore::Impl::boundReply(reply, 0);
    const quint64 id = m_nextId++;
    m_pending.insert(reply, Pending{id, kind});
    connect(reply, SIGNAL(finished()), this, SLOT(onFinished()));
    connect(reply, SIGNAL(error(QNetworkReply::NetworkError)), this, SLOT(onReplyError(QNetworkReply::NetworkError)));

    // The time-out acts on this request only, found by its number: the reply object may be
    // gone and its address reused by then.
    QTimer::singleShot(m_timeoutMs, this, [this, id] {
        for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
            if (it.value().id != id)
                continue;
            // A pending reply has not finished, so it is alive: given up, it ends and is released
            // without an outcome of its own.
            QNetworkReply* timedOut = it.key();
            const int requestKind = it.value().kind;
            m_pending.erase(it);
            timedOut->abort();
            emit sendCommunicateResult(TimedOut);
            emit requestOutcome(id, requestKind, TimedOut);
            return;
        }
    });
    return id;
}

void KivoUploadingLogInfos::finish(QNetworkReply* reply, int code)
{
    const Pending pending = m_pending.take(reply);
    emit sendCommunicateResult(code == Refused ? Failed : code);
    emit requestOutcome(pending.id, pending.kind, code);
}

void KivoUploadingLogInfos::onFinished()
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply)
        return;
    reply->deleteLater();
    const auto it = m_pending.constFind(reply);
    if (it == m_pending.constEnd())
        return;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(reply->readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        finish(reply, Failed);
        return;
    }
    const QJsonObject object = document.object();
    if (it.value().kind == ListRequest) {
        const Pending pending = m_pending.take(reply);
        QJsonObject data = object.value(QStringLiteral("data")).toObject();
        emit sendSearchResult(data);
        emit requestOutcome(pending.id, pending.kind, Answered);
        return;
    }
    // Only a code the envelope takes as success says the record arrived: a refusal (0) or a code
    // that cannot be read (missing, text, any other type) keeps it for another upload.
    int code = 0;
    KivoStore::JsonParse::readCode(object.value(QStringLiteral("code")), &code);
    finish(reply, code != 0 ? Answered : Refused);
}

void KivoUploadingLogInfos::onReplyError(QNetworkReply::NetworkError)
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply || !m_pending.contains(reply))
        return;
    finish(reply, Failed);
}
