#include "KivoStoreImpl.h"

#include "KivoServiceAddress.h"
#include "KivoServiceConfig.h"
#include "KivoSharedConstants.h"
#include "KivoStoreUser.h"

#include <QAuthenticator>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTimer>

namespace KivoStore {

namespace {

const char* const kSerialProperty = "kivoStoreSerial";

const QByteArray kFormContentType = "application/x-www-form-urlencoded";
const QByteArray kJsonContentType = "application/json";

// The serial number as the printer services expect it: its local 8-bit text in standard Base64.
QString base64Serial(const QString& serialNumber)
{
    return QString::fromLatin1(serialNumber.toLocal8Bit().toBase64());
}

bool sameOrigin(const QUrl& a, const QUrl& b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
           && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
           && a.port(a.scheme() == QLatin1String("http") ? 80 : 443) == b.port(b.scheme() == QLatin1String("http") ? 80 : 443);
}

} // namespace

Impl::Impl(QObject* parent)
    : QObject(parent)
    , m_pManager(new QNetworkAccessManager())
{
    connect(m_pManager, &QNetworkAccessManager::authenticationRequired, this, &Impl::onAuthenticationRequired);
}

Impl::~Impl()
{
    // Replies are children of the manager and go with it; their time-outs are our children.
    delete m_pManager;
}

QByteArray Impl::connectionFailureBody()
{
    const QString message =
        tr("Unable to connect to the server . Please check your network connection and try again.");
    // The message goes into the envelope as a JSON string, so a translation holding quotes or
    // backslashes still gives a body the listeners can parse.
    QByteArray quoted = QJsonDocument(QJsonArray{message}).toJson(QJsonDocument::Compact);
    quoted = quoted.mid(1, quoted.size() - 2);
    return R"({"code":0,"msg":)" + quoted + R"(,"data":{}})";
}

QByteArray Impl::timeoutBody()
{
    return R"({"code":0,"msg":"Connection server timed out.","data":{}})";
}

QUrl Impl::parseAddress(const QString& address)
{
    return QUrl(address, QUrl::TolerantMode);
}

QNetworkRequest Impl::makeRequest(const QUrl& url, const QByteArray& contentType)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QString::fromLatin1(contentType));
    return request;
}

QNetworkRequest Impl::makeRequest(const KivoServiceAddress& address, const QByteArray& contentType)
{
    QNetworkRequest request = makeRequest(parseAddress(address.toString()), contentType);
    // The store service checks who asks for customer- or printer-scoped data by the session's
    // token; no other service ever sees it.
    const User* user = User::getInstance();
    if (address.host() == KivoServiceAddress::Service && user->customer_id() != -1 && !user->token().isEmpty())
        request.setRawHeader("Authorization", "Bearer " + user->token().toUtf8());
    return request;
}

QByteArray Impl::formBody(const FormFields& fields)
{
    QByteArray body;
    for (const QPair<QString, QString>& field : fields) {
        if (!body.isEmpty())
            body += '&';
        // Each value is encoded on its own, so a value's text never acts as a separator or a
        // placeholder of the body.
        body += field.first.toUtf8() + '=' + QUrl::toPercentEncoding(field.second);
    }
    return body;
}

int Impl::timeoutFor(HttpOper::OperType type) const
{
    switch (type) {
    case HttpOper::eRequireRegisterPrinterMonitor:
        return 0;
    case HttpOper::eRequireGetPaypalToken:
    case HttpOper::eRequirePayment:
    case HttpOper::eRequirePaymentExecutePayment:
        return m_paymentTimeoutMs;
    default:
        return m_standardTimeoutMs;
    }
}

void Impl::setTimeouts(int standardMs, int paymentMs)
{
    m_standardTimeoutMs = standardMs;
    m_paymentTimeoutMs = paymentMs;
}

int Impl::liveReplyCount() const
{
    return m_pManager->findChildren<QNetworkReply*>(QString(), Qt::FindDirectChildrenOnly).size();
}

void Impl::sendRouted(HttpOper::OperType type, const QNetworkRequest& request, const QByteArray& verb,
                      const QByteArray& body)
{
    QNetworkReply* reply = nullptr;
    if (verb == "GET")
        reply = m_pManager->get(request);
    else if (verb == "POST")
        reply = m_pManager->post(request, body);
    else
        reply = m_pManager->sendCustomRequest(request, verb, body);
    const quint64 serial = m_nextSerial++;
    reply->setProperty(kSerialProperty, serial);

    Pending pending;
    pending.reply = reply;
    pending.type = type;
    const int timeoutMs = timeoutFor(type);
    if (timeoutMs > 0) {
        pending.timer = new QTimer(this);
        pending.timer->setSingleShot(true);
        connect(pending.timer, &QTimer::timeout, this, [this, serial] { onTimeout(serial); });
        pending.timer->start(timeoutMs);
    }
    m_replyMap.insert(serial, pending);

    connect(reply, &QNetworkReply::finished, this, &Impl::onFinished);
    connect(reply, &QNetworkReply::errorOccurred, this, &Impl::onReplyError);
}

bool Impl::takePending(quint64 serial, Pending* pending)
{
    const auto it = m_replyMap.find(serial);
    if (it == m_replyMap.end())
        return false;
    *pending = it.value();
    m_replyMap.erase(it);
    if (pending->timer) {
        pending->timer->stop();
        pending->timer->deleteLater();
    }
    return true;
}

void Impl::onFinished()
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply)
        return;
    Pending pending;
    // The entry goes before the broadcast: a listener running a nested event loop must not see
    // this request answered a second time by its time-out.
    if (takePending(reply->property(kSerialProperty).toULongLong(), &pending))
        requireFinished(pending.type, reply, false);
    reply->deleteLater();
}

void Impl::onReplyError(QNetworkReply::NetworkError code)
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply)
        return;
    qDebug() << "errorString------->" << QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(code)
             << "-------->" << reply->errorString();
    Pending pending;
    if (takePending(reply->property(kSerialProperty).toULongLong(), &pending))
        requireFinished(pending.type, reply, true);
    // finished() follows and releases the reply.
}

void Impl::onTimeout(quint64 serial)
{
    Pending pending;
    if (!takePending(serial, &pending))
        return;
    // The request runs on untouched; its end finds no entry and only releases the reply.
    HttpOper::getInstance()->NotifyDelegate(pending.type, timeoutBody(), nullptr);
}

void Impl::onAuthenticationRequired(QNetworkReply* reply, QAuthenticator* auth)
{
    qDebug() << "onAuthenticationRequired";
    if (!reply || !auth)
        return;
    const QUrl payment = parseAddress(KivoServiceConfig::baseAddress(KivoServiceAddress::Payment));
    if (!sameOrigin(reply->url(), payment))
        return;
    auth->setUser(KivoServiceConfig::paymentChallengeClientId());
    auth->setPassword(KivoServiceConfig::paymentChallengeClientSecret());
}

void Impl::requireFinished(HttpOper::OperType type, QNetworkReply* reply, bool isError)
{
    QByteArray body;
    if (isError) {
        // A server's own error page or JSON is not passed on.
        body = connectionFailureBody();
    } else if (reply) {
        body = reply->readAll();
        // Service replies are JSON text; a picture's bytes are passed whole.
        if (type != HttpOper::eRequireModelImage) {
            const int zero = body.indexOf('\0');
            if (zero >= 0)
                body.truncate(zero);
        }
    }
    HttpOper::getInstance()->NotifyDelegate(type, body, reply);
}

void Impl::updateStatistics(const QString& email, const QString& serialNumber, int code, int connection)
{
    // Nobody logged in: the event is anonymous whatever address the caller holds.
    const QString user = User::getInstance()->customer_id() == -1 ? QString() : email;
    QJsonObject event;
    event.insert(QStringLiteral("cli"), connection);
    event.insert(QStringLiteral("ope"), code);
    event.insert(QStringLiteral("printerSn"), serialNumber);
    event.insert(QStringLiteral("user"), user);
    // QJsonObject writes its keys sorted, which is the order cli, ope, printerSn, user.
    const QByteArray body = QJsonDocument(event).toJson(QJsonDocument::Compact);
    QNetworkReply* reply = m_pManager->post(makeRequest(KivoSharedConstants::URL_STATISTICS_DATA, kJsonContentType), body);
    // Fire and forget: no answer is routed, but the reply is still released at its end.
    connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
}

void Impl::requireUpdateVersion(HttpOper::OperType type, const QString& serialNumber, const QString& printerCode,
                                const QString& version, const QString& series, const QString& hardwareVersion)
{
    const QByteArray body = formBody({{QStringLiteral("sn"), serialNumber},
                                      {QStringLiteral("version"), version},
                                      {QStringLiteral("printer_code"), printerCode},
                                      {QStringLiteral("hardware_version"), hardwareVersion},
                                      {QStringLiteral("series"), series}});
    sendRouted(type, makeRequest(KivoSharedConstants::URL_PRINTER_UPGRADE, kFormContentType), "POST", body);
}

void Impl::requireCompareUserPrinter(HttpOper::OperType type, const QString& serialNumber, const QString& email)
{
    const QByteArray body =
        formBody({{QStringLiteral("sn"), base64Serial(serialNumber)}, {QStringLiteral("email"), email}});
    sendRouted(type, makeRequest(KivoSharedConstants::URL_PRINTER_BEFORE_IOT, kFormContentType), "POST", body);
}

void Impl::requireRegisterPrinterMonitor(HttpOper::OperType type, const QString& serialNumber)
{
    const QByteArray body = formBody({{QStringLiteral("sn"), base64Serial(serialNumber)}});
    sendRouted(type, makeRequest(KivoSharedConstants::URL_PRINTER_REGISTER, kFormContentType), "POST", body);
}

void Impl::requireModelImage(HttpOper::OperType type, const QString& address)
{
    sendRouted(type, makeRequest(parseAddress(address), kFormContentType), "GET");
}

} // namespace KivoStore
