#include "KivoStoreImpl.h"

#include "KivoLogCategories.h"
#include "KivoServiceAddress.h"
#include "KivoServiceConfig.h"
#include "KivoSharedConstants.h"
#include "KivoStoreUser.h"

#include <QAuthenticator>
#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTimer>

#include <cmath>
#include <memory>
#include <utility>

namespace KivoStore {

namespace {

const char* const kSerialProperty = "kivoStoreSerial";
const char* const kGivenUpProperty = "kivoReplyGivenUp";

void giveUp(QNetworkReply* reply, const char* reason)
{
    if (reply->isFinished())
        return;
    qCWarning(kivoStore).noquote() << "Reply from" << reply->url().toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)
                                   << "given up:" << reason;
    reply->setProperty(kGivenUpProperty, true);
    reply->abort();
}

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

// The payment service's fixed paths.
constexpr KivoServiceAddress kPaymentToken{KivoServiceAddress::Payment, "/v1/oauth2/token"};
constexpr KivoServiceAddress kPaymentCreate{KivoServiceAddress::Payment, "/v1/payments/payment"};

// An e-mail as the balance and payment requests carry it: its UTF-8 bytes in standard Base64.
QString base64Email(const QString& email)
{
    return QString::fromLatin1(email.toUtf8().toBase64());
}

QString number(int value)
{
    return QString::number(value);
}

// The store lives as long as the process, but its manager's transfers run on a thread of the
// manager's own whose timers, left running past the application, fired into a torn-down event
// system at exit: every manager ends as the application does.
QList<QPointer<QNetworkAccessManager>>& managersToEnd()
{
    static QList<QPointer<QNetworkAccessManager>> managers;
    return managers;
}

void endManagers()
{
    const QList<QPointer<QNetworkAccessManager>> managers = std::exchange(managersToEnd(), {});
    for (const QPointer<QNetworkAccessManager>& manager : managers)
        delete manager.data();
}

} // namespace

Impl::Impl(QObject* parent)
    : QObject(parent)
    , m_pManager(new QNetworkAccessManager())
{
    connect(m_pManager, &QNetworkAccessManager::authenticationRequired, this, &Impl::onAuthenticationRequired);
    // Said here rather than left to the library's default: the store's credential must never
    // follow a redirect anywhere.
    m_pManager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    if (QCoreApplication::instance()) {
        if (managersToEnd().isEmpty())
            qAddPostRoutine(endManagers);
        managersToEnd().append(m_pManager);
    }
}

Impl::~Impl()
{
    // Replies are children of the manager and go with it; their time-outs are our children.
    delete m_pManager.data();
}

QByteArray Impl::failureBody(const QString& message)
{
    // The message goes into the envelope as a JSON string, so a translation holding quotes or
    // backslashes still gives a body the listeners can parse.
    QByteArray quoted = QJsonDocument(QJsonArray{message}).toJson(QJsonDocument::Compact);
    quoted = quoted.mid(1, quoted.size() - 2);
    return R"({"code":0,"msg":)" + quoted + R"(,"data":{}})";
}

QByteArray Impl::connectionFailureBody()
{
    return failureBody(tr("Unable to connect to the server . Please check your network connection and try again."));
}

QByteArray Impl::serviceErrorBody(int httpStatus)
{
    // The network is fine here: telling the user to check it would send them the wrong way.
    if (httpStatus == 404)
        return failureBody(tr("The service does not offer this (HTTP %1).").arg(httpStatus));
    return failureBody(tr("The service answered with an error (HTTP %1).").arg(httpStatus));
}

QByteArray Impl::timeoutBody()
{
    return R"({"code":0,"msg":"Connection server timed out.","data":{}})";
}

QUrl Impl::parseAddress(const QString& address)
{
    return QUrl(address, QUrl::TolerantMode);
}

bool Impl::isSafeAddress(const QUrl& url)
{
    return KivoServiceConfig::isSafeTransport(url);
}

QNetworkRequest Impl::makeRequest(const QUrl& url, const QByteArray& contentType)
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QString::fromLatin1(contentType));
    askUndecoded(request);
    return request;
}

void Impl::askUndecoded(QNetworkRequest& request)
{
    // Without its own Accept-Encoding a request asks for gzip and the network thread inflates the
    // body before anyone can count it: 4 MB on the wire became gigabytes in memory. A request that
    // names an encoding is never decoded, so what boundReply counts is what is held.
    request.setRawHeader("Accept-Encoding", "identity");
}

bool Impl::isUndecoded(const QNetworkRequest& request)
{
    return request.rawHeader("Accept-Encoding") == "identity";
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
    m_lastSerialOf.insert(type, serial);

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
    boundReply(reply, 0);
}

void Impl::boundReply(QNetworkReply* reply, int timeoutMs, bool afterUpload)
{
    // The body waits in the reply until its end: it is bounded while it arrives. The network
    // thread reads ahead of this one; without a buffer limit it would hold far more than the
    // bound by the time the abort comes (about 100 MB on loopback). That thread only takes a limit
    // once the request has started there: one set before is dropped, so it is set again once the
    // queued start has run, and again with the headers for a request that starts later (an upload
    // buffered first). A full buffer stops the transfer up to one socket read short of the limit,
    // so the limit lies well past the bound: the body always grows past the bound.
    constexpr qint64 kReadLimit = 2 * kMaxReplyBytes;
    if (!isUndecoded(reply->request())) {
        // A reader that did not ask for the body undecoded cannot be bounded: it fails at once,
        // from the event loop so that its own handlers, connected after this call, see the end.
        qCWarning(kivoStore).noquote() << "Reply from"
                                       << reply->url().toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)
                                       << "refused: its request lets the body be decoded";
        QTimer::singleShot(0, reply, [reply] { giveUp(reply, "decoded body cannot be bounded"); });
        return;
    }
    reply->setReadBufferSize(kReadLimit);
    QTimer::singleShot(0, reply, [reply] { reply->setReadBufferSize(kReadLimit); });
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply] {
        reply->setReadBufferSize(kReadLimit);
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > kMaxReplyBytes)
            giveUp(reply, "larger than the reply size limit");
    });
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > kMaxReplyBytes)
            giveUp(reply, "larger than the reply size limit");
    });
    // Progress is reported at most every 100 ms, and a full read buffer stops the transfer: the
    // last of the body may come with no progress report after it.
    connect(reply, &QNetworkReply::readyRead, reply, [reply] {
        if (reply->bytesAvailable() > kMaxReplyBytes)
            giveUp(reply, "larger than the reply size limit");
    });
    if (timeoutMs <= 0)
        return;
    const auto startClock = [reply, timeoutMs] {
        QTimer::singleShot(timeoutMs, reply, [reply] { giveUp(reply, "no answer in time"); });
    };
    if (!afterUpload) {
        startClock();
        return;
    }
    // Once: uploadProgress reports the last byte again with every later call.
    auto started = std::make_shared<bool>(false);
    connect(reply, &QNetworkReply::uploadProgress, reply, [startClock, started](qint64 sent, qint64 total) {
        if (*started || total <= 0 || sent < total)
            return;
        *started = true;
        startClock();
    });
}

bool Impl::givenUp(const QNetworkReply* reply)
{
    return reply && reply->property(kGivenUpProperty).toBool();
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
    qCDebug(kivoStore) << "errorString------->" << QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(code)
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
    // Nothing will read the answer any more: the connection is given up now. Its end finds no
    // entry and only releases the reply.
    pending.reply->abort();
    const quint64 outer = m_answering;
    m_answering = serial;
    HttpOper::getInstance()->NotifyDelegate(pending.type, timeoutBody(), nullptr);
    m_answering = outer;
}

void Impl::onAuthenticationRequired(QNetworkReply* reply, QAuthenticator* auth)
{
    qCDebug(kivoStore) << "onAuthenticationRequired";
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
        // A server's own error page or JSON is not passed on, only its status. A reply given up
        // for its size counts as a broken connection whatever status it announced.
        const QVariant status = reply ? reply->attribute(QNetworkRequest::HttpStatusCodeAttribute) : QVariant();
        if (status.isValid() && status.toInt() >= 400 && reply->error() != QNetworkReply::OperationCanceledError)
            body = serviceErrorBody(status.toInt());
        else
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
    // Listeners may run nested event loops that broadcast other answers meanwhile.
    const quint64 outer = m_answering;
    m_answering = reply ? reply->property(kSerialProperty).toULongLong() : 0;
    HttpOper::getInstance()->NotifyDelegate(type, body, reply);
    m_answering = outer;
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
    // Fire and forget: no answer is routed, but the reply is released at its end, which comes
    // after the standard time-out at the latest.
    connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    boundReply(reply, m_standardTimeoutMs);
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

void Impl::postForm(HttpOper::OperType type, const KivoServiceAddress& address, const FormFields& fields)
{
    sendRouted(type, makeRequest(address, kFormContentType), "POST", formBody(fields));
}

QString Impl::formatAmount(double amount)
{
    if (!std::isfinite(amount))
        return QStringLiteral("0");
    // Whole cents first, so binary fractions (19.99f is 19.9899997...) never show and large
    // amounts keep their cents instead of turning into exponent form.
    const long long cents = std::llround(amount * 100.0);
    const unsigned long long magnitude =
        cents < 0 ? 0ULL - static_cast<unsigned long long>(cents) : static_cast<unsigned long long>(cents);
    QString text = QString::number(magnitude / 100);
    const unsigned long long fraction = magnitude % 100;
    if (fraction != 0) {
        text += QLatin1Char('.') + QStringLiteral("%1").arg(fraction, 2, 10, QLatin1Char('0'));
        if (text.endsWith(QLatin1Char('0')))
            text.chop(1);
    }
    if (cents < 0)
        text.prepend(QLatin1Char('-'));
    return text;
}

QByteArray Impl::paymentDocument(const QString& total, const QString& returnHost)
{
    // Written from a fixed text so the members keep their order; the values are JSON-escaped.
    const auto quoted = [](const QString& text) {
        QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
        return json.mid(1, json.size() - 2);
    };
    return R"({"intent":"sale","redirect_urls":{"return_url":)"
        + quoted("https://" + returnHost + "/your_redirect_url.html") + R"(,"cancel_url":)"
        + quoted("https://" + returnHost + "/your_cancel_url.html")
        + R"(},"payer":{"payment_method":"paypal"},"transactions":[{"amount":{"total":)" + quoted(total)
        + R"(,"currency":"USD"}}]})";
}

QString Impl::multipartFileName(const QString& path)
{
    QString name = QFileInfo(path).fileName();
    // The name goes between double quotes of a header: a quote or line break would end it.
    name.replace(QLatin1Char('"'), QLatin1String("%22"));
    name.replace(QLatin1Char('\r'), QLatin1String("%0D"));
    name.replace(QLatin1Char('\n'), QLatin1String("%0A"));
    return name;
}

QNetworkRequest Impl::paymentRequest(const QUrl& url, const QByteArray& contentType,
                                     const QByteArray& authorization) const
{
    QNetworkRequest request = makeRequest(url, contentType);
    request.setRawHeader("Authorization", authorization);
    return request;
}

// --- Uploaded models ---------------------------------------------------------------------------

void Impl::requireUploadModelIndex(HttpOper::OperType type, int status, const QString& email, int start, int num,
                                   const QString& order)
{
    postForm(type, KivoSharedConstants::URL_OPERATE_INDEX,
             {{"status", number(status)},
              {"email", email},
              {"start", number(start)},
              {"num", number(num)},
              {"order", order}});
}

void Impl::requireUploadModelUpdate(HttpOper::OperType type, int modelId, const QString& newName, double newPrice,
                                    const QString& newDesc, int newLic)
{
    postForm(type, KivoSharedConstants::URL_OPERATE_UPDATE,
             {{"modelId", number(modelId)},
              {"newName", newName},
              {"newPrice", formatAmount(newPrice)},
              {"newDesc", newDesc},
              {"newLic", number(newLic)}});
}

void Impl::requireUploadModelDelete(HttpOper::OperType type, int modelId)
{
    postForm(type, KivoSharedConstants::URL_OPERATE_DELETE, {{"modelId", number(modelId)}});
}

void Impl::requireUploadModelDetail(HttpOper::OperType type, int modelId)
{
    postForm(type, KivoSharedConstants::URL_OPERATE_DETAIL, {{"modelId", number(modelId)}});
}

void Impl::requireUploadModelDeletePic(HttpOper::OperType type, int modelId, const QString& imgPath)
{
    postForm(type, KivoSharedConstants::URL_OPERATE_DELETE_IMG, {{"modelId", number(modelId)}, {"imgPath", imgPath}});
}

QNetworkReply* Impl::requireUploadModelUpdatePic(HttpOper::OperType type, int modelId, const QString& filePath)
{
    Q_UNUSED(type)
    auto* multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);

    QHttpPart idPart;
    idPart.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"modelId\""));
    idPart.setBody(QByteArray::number(modelId));
    qCDebug(kivoStore) << "id---->" << modelId;

    const QString fileName = multipartFileName(filePath);
    QHttpPart imagePart;
    imagePart.setHeader(QNetworkRequest::ContentDispositionHeader,
                        QStringLiteral("form-data; name=\"newImg\";filename=\"%1\"").arg(fileName));
    imagePart.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("image/jpeg"));
    auto* file = new QFile(filePath, multiPart);
    const bool opened = file->open(QIODevice::ReadOnly);
    if (opened)
        imagePart.setBodyDevice(file);
    else
        imagePart.setBody(QByteArray()); // posted all the same; the service's answer tells the caller
    qCDebug(kivoStore) << "filename--->" << fileName;
    qCDebug(kivoStore) << "open result--->" << (opened ? "true" : "false");

    multiPart->append(idPart);
    multiPart->append(imagePart);
    // The account's credential by the same rule as every store request; the multipart supplies
    // its own content type with the boundary.
    QNetworkRequest request = makeRequest(KivoSharedConstants::URL_OPERATE_UPLOAD_IMG, QByteArray());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QVariant());
    QNetworkReply* reply = m_pManager->post(request, multiPart);
    multiPart->setParent(reply);
    // The caller reads this reply itself: bounded here like every routed one, its clock started
    // once the picture is sent.
    boundReply(reply, m_standardTimeoutMs, true);
    return reply;
}

void Impl::requireUploadModelSetMainPic(HttpOper::OperType type, int modelId, const QString& imgPath)
{
    postForm(type, KivoSharedConstants::URL_OPERATE_SET_COVER, {{"modelId", number(modelId)}, {"imgPath", imgPath}});
}

QNetworkReply* Impl::requireDownloadFile(const QString& address)
{
    return m_pManager->get(makeRequest(parseAddress(address), "application/zip"));
}

// --- Account and catalogue ---------------------------------------------------------------------

void Impl::requireCreateNewUser(HttpOper::OperType type, const QString& firstName, const QString& lastName,
                                const QString& email, const QString& password)
{
    postForm(type, KivoSharedConstants::URL_CUSTOMER_CREATE,
             {{"firstname", firstName}, {"lastname", lastName}, {"email", email}, {"password", password}});
}

void Impl::requireUserLogin(HttpOper::OperType type, const QString& email, const QString& password)
{
    postForm(type, KivoSharedConstants::URL_CUSTOMER_LOGIN, {{"email", email}, {"password", password}});
}

void Impl::requireRecommendModelList(HttpOper::OperType type, int start, int num)
{
    postForm(type, KivoSharedConstants::URL_PRODUCT_RECOMMENDED, {{"start", number(start)}, {"num", number(num)}});
}

void Impl::requireAllModelList(HttpOper::OperType type, int start, int num)
{
    postForm(type, KivoSharedConstants::URL_PRODUCT_TOTAL, {{"start", number(start)}, {"num", number(num)}});
}

void Impl::requireModelDetail(HttpOper::OperType type, int customerId, int entityId, const QString& sku)
{
    postForm(type, KivoSharedConstants::URL_PRODUCT_DETAIL,
             {{"customer_id", number(customerId)}, {"entity_id", number(entityId)}, {"sku", sku}});
}

void Impl::requireFavoriteList(HttpOper::OperType type, int start, int num, int customerId)
{
    postForm(type, KivoSharedConstants::URL_WISHLIST_INDEX,
             {{"start", number(start)}, {"num", number(num)}, {"customer_id", number(customerId)}});
}

void Impl::requireAddFavoriteList(HttpOper::OperType type, int customerId, int entityId, const QString& sku)
{
    postForm(type, KivoSharedConstants::URL_WISHLIST_ADD,
             {{"customer_id", number(customerId)}, {"entity_id", number(entityId)}, {"sku", sku}});
}

void Impl::requireDeleFavoriteList(HttpOper::OperType type, int customerId, int entityId)
{
    postForm(type, KivoSharedConstants::URL_WISHLIST_DELETE,
             {{"customer_id", number(customerId)}, {"entity_id", number(entityId)}});
}

void Impl::requireCommentList(HttpOper::OperType type, int entityId, int start, int num, const QString& sku)
{
    postForm(type, KivoSharedConstants::URL_REVIEW_INDEX,
             {{"entity_id", number(entityId)}, {"start", number(start)}, {"num", number(num)}, {"sku", sku}});
}

void Impl::requireAddComment(HttpOper::OperType type, int entityId, int customerId, const QString& title,
                             const QString& detail, int score)
{
    postForm(type, KivoSharedConstants::URL_REVIEW_ADD,
             {{"entity_id", number(entityId)},
              {"customer_id", number(customerId)},
              {"title", title},
              {"detail", detail},
              {"score", number(score)}});
}

void Impl::requireUpdateComment(HttpOper::OperType type, int reviewId, int customerId, const QString& title,
                                const QString& detail)
{
    postForm(
        type, KivoSharedConstants::URL_REVIEW_UPDATE,
        {{"review_id", number(reviewId)}, {"customer_id", number(customerId)}, {"title", title}, {"detail", detail}});
}

void Impl::requireBuyedModelList(HttpOper::OperType type, int start, int num, int customerId)
{
    postForm(type, KivoSharedConstants::URL_PRODUCT_PURCHASED,
             {{"start", number(start)}, {"num", number(num)}, {"customer_id", number(customerId)}});
}

void Impl::requireDiffTypeModel(HttpOper::OperType type, int start, int num, int printerType, int categoryId,
                                const QString& modelName, const QString& condition, int begin, int end)
{
    postForm(type, KivoSharedConstants::URL_PRODUCT_CATEGORY,
             {{"start", number(start)},
              {"num", number(num)},
              {"category_id", categoryId < 0 ? QString() : number(categoryId)},
              {"model_name", modelName},
              {"condition", condition},
              {"begin", number(begin)},
              {"end", number(end)},
              {"printer_type", number(printerType)}});
}

void Impl::requireSearchModel(HttpOper::OperType type, const QString& name, int start, int num, int printerType,
                              const QString& condition, int begin, int end)
{
    postForm(type, KivoSharedConstants::URL_PRODUCT_SEARCH,
             {{"name", name},
              {"start", number(start)},
              {"num", number(num)},
              {"condition", condition},
              {"begin", number(begin)},
              {"end", number(end)},
              {"printer_type", number(printerType)}});
}

QNetworkReply* Impl::requireImageFromServer(const QString& address)
{
    return m_pManager->get(makeRequest(parseAddress(address), kFormContentType));
}

// --- Cart, orders and free models --------------------------------------------------------------

void Impl::requireShopCarList(HttpOper::OperType type, const QString& token)
{
    postForm(type, KivoSharedConstants::URL_CART_INDEX, {{"token", token}});
}

void Impl::requireAddModelToShopCar(HttpOper::OperType type, const QString& token, const QString& quoteId,
                                    const QString& sku, int qty)
{
    postForm(type, KivoSharedConstants::URL_CART_ADD,
             {{"token", token}, {"quote_id", quoteId}, {"qty", number(qty)}, {"sku", sku}});
}

void Impl::requireUpdateModelToShopCar(HttpOper::OperType type, const QString& token, const QString& quoteId,
                                       const QString& sku, int qty, int itemId)
{
    postForm(
        type, KivoSharedConstants::URL_CART_UPDATE,
        {{"token", token}, {"quote_id", quoteId}, {"sku", sku}, {"qty", number(qty)}, {"item_id", number(itemId)}});
}

void Impl::requireDeleModelFromShopCar(HttpOper::OperType type, const QString& token, int itemId)
{
    postForm(type, KivoSharedConstants::URL_CART_DELETE, {{"token", token}, {"item_id", number(itemId)}});
}

void Impl::requireAllShopCarModelPrice(HttpOper::OperType type, const QString& token)
{
    postForm(type, KivoSharedConstants::URL_CART_TOTAL, {{"token", token}});
}

void Impl::requireClearShopCar(HttpOper::OperType type, const QString& token)
{
    postForm(type, KivoSharedConstants::URL_CART_CLEAR, {{"token", token}});
}

void Impl::requireCommitOrder(HttpOper::OperType type, const QString& customerId, const QString& secondValue)
{
    // "***" is the service's own key, sent as it stands.
    postForm(type, KivoSharedConstants::URL_ORDER_PLACE, {{"customer_id", customerId}, {"***", secondValue}});
}

void Impl::requirePaymentOrder(HttpOper::OperType type, int customerId, const QString& token, const QString& goodsList,
                               const QString& itemsList, const QString& subtotal)
{
    postForm(type, KivoSharedConstants::URL_PRODUCT_ORDERED,
             {{"customer_id", number(customerId)},
              {"goods_list", goodsList},
              {"items_list", itemsList},
              {"token", token},
              {"subtotal", subtotal}});
}

void Impl::requireBuyFreeModel(HttpOper::OperType type, int customerId, const QString& goodsList,
                               const QString& itemsList, const QString& token)
{
    postForm(
        type, KivoSharedConstants::URL_PRODUCT_FREE,
        {{"customer_id", number(customerId)}, {"goods_list", goodsList}, {"items_list", itemsList}, {"token", token}});
}

// --- Payment -----------------------------------------------------------------------------------

void Impl::requireGetPaypalToken(HttpOper::OperType type)
{
    // Built here and handed straight to the request: the header is never logged.
    const QByteArray credentials =
        (KivoServiceConfig::paymentClientId() + QLatin1Char(':') + KivoServiceConfig::paymentClientSecret())
            .toUtf8()
            .toBase64();
    sendRouted(type, paymentRequest(parseAddress(kPaymentToken.toString()), kFormContentType, "Basic " + credentials),
               "POST", "grant_type=client_credentials");
}

void Impl::requirePayment(HttpOper::OperType type, float amount, const QString& accessToken)
{
    const QByteArray document = paymentDocument(formatAmount(amount), KivoServiceConfig::paymentReturnHost());
    sendRouted(
        type,
        paymentRequest(parseAddress(kPaymentCreate.toString()), kJsonContentType, "Bearer " + accessToken.toUtf8()),
        "POST", document);
}

void Impl::requirePaymentExecutePayment(HttpOper::OperType type, const QString& accessToken,
                                        const QString& executeAddress, const QString& payerId)
{
    const QUrl url = parseAddress(executeAddress);
    const QUrl payment = parseAddress(KivoServiceConfig::baseAddress(KivoServiceAddress::Payment));
    if (!url.isValid() || !sameOrigin(url, payment)) {
        // The address comes from a reply; the token must not follow it anywhere else.
        qCDebug(kivoStore) << "payment execution refused: the execute address is not the payment service's";
        QTimer::singleShot(0, this,
                           [type] { HttpOper::getInstance()->NotifyDelegate(type, connectionFailureBody(), nullptr); });
        return;
    }
    QJsonObject payer;
    payer.insert(QStringLiteral("payer_id"), payerId);
    const QByteArray body = QJsonDocument(payer).toJson(QJsonDocument::Compact);
    qCDebug(kivoStore) << body;
    sendRouted(type, paymentRequest(url, kJsonContentType, "Bearer " + accessToken.toUtf8()), "POST", body);
}

void Impl::requireCheckPayment(HttpOper::OperType type, const QString& paymentId, const QString& orderId)
{
    postForm(type, KivoSharedConstants::URL_PRODUCT_PAYPAL, {{"payment_id", paymentId}, {"order_id", orderId}});
}

void Impl::requireBalancePayment(HttpOper::OperType type, const QString& email, const QString& jwt,
                                 const QString& orderId, const QString& total)
{
    postForm(type, KivoSharedConstants::URL_PRODUCT_BALANCE,
             {{"email", base64Email(email)}, {"jwt", jwt}, {"order_id", orderId}, {"total", total}});
}

// --- Balance and customer service --------------------------------------------------------------

void Impl::requireBalanceinfo(HttpOper::OperType type, const QString& email, const QString& jwt)
{
    postForm(type, KivoSharedConstants::URL_BALANCE_INDEX, {{"jwt", jwt}, {"email", base64Email(email)}});
}

void Impl::requireBalanceWithdraw(HttpOper::OperType type, const QString& jwt, const QString& email,
                                  const QString& total, const QString& paypal, const QString& captcha)
{
    postForm(type, KivoSharedConstants::URL_BALANCE_WITHDRAW_REQUEST,
             {{"jwt", jwt}, {"email", base64Email(email)}, {"total", total}, {"paypal", paypal}, {"captcha", captcha}});
}

void Impl::requireBalanceWithdrawAuthcode(HttpOper::OperType type, const QString& jwt, const QString& email,
                                          const QString& total, const QString& paypalId)
{
    postForm(type, KivoSharedConstants::URL_BALANCE_CAPTCHA,
             {{"jwt", jwt}, {"email", base64Email(email)}, {"paypalId", paypalId}, {"total", total}});
}

void Impl::requireATransactionDetail(HttpOper::OperType type, const QString& email, const QString& jwt,
                                     const QString& orderId)
{
    postForm(type, KivoSharedConstants::URL_BALANCE_DETAIL,
             {{"jwt", jwt}, {"order_id", orderId}, {"email", base64Email(email)}});
}

void Impl::requireALLTransactionDetailOrBalanceDetail(HttpOper::OperType type, const QString& jwt, const QString& email,
                                                      int start, int num, const QString& startLine, int transactionType,
                                                      int method, int balance)
{
    FormFields fields{{"jwt", jwt},
                      {"email", base64Email(email)},
                      {"start", number(start)},
                      {"num", number(num)},
                      {"startLine", startLine}};
    if (balance != 0) {
        fields.append({"balance", number(balance)});
    } else {
        fields.append({"type", number(transactionType)});
        fields.append({"method", number(method)});
        fields.append({"balance", QStringLiteral("0")});
    }
    postForm(type, KivoSharedConstants::URL_BALANCE_LIST_TRANSACTION, fields);
}

void Impl::requireSerchDetail(HttpOper::OperType type, const QString& email, const QString& jwt, const QString& desc,
                              int start, int num, const QString& startLine, const QString& deadline,
                              int transactionType)
{
    FormFields fields;
    if (desc == QLatin1String("time")) {
        fields = {{"jwt", jwt},         {"email", base64Email(email)}, {"desc", desc},        {"start", number(start)},
                  {"num", number(num)}, {"startline", startLine},      {"deadline", deadline}};
    } else if (desc == QLatin1String("transaction")) {
        fields = {{"jwt", jwt},         {"email", base64Email(email)},
                  {"desc", desc},       {"start", number(start)},
                  {"num", number(num)}, {"transacte_type", number(transactionType)}};
    }
    // Any other kind of search is posted with an empty body.
    postForm(type, KivoSharedConstants::URL_BALANCE_SEARCH, fields);
}

void Impl::requireServiceTotalQuestion(HttpOper::OperType type, const QString& jwt, int start, int num)
{
    postForm(type, KivoSharedConstants::URL_BALANCE_LIST_SERVICE,
             {{"jwt", jwt}, {"start", number(start)}, {"num", number(num)}});
}

void Impl::requireServiceCommitAddvice(HttpOper::OperType type, const QString& jwt, const QString& title,
                                       const QString& body, const QString& email)
{
    postForm(type, KivoSharedConstants::URL_BALANCE_ADD_ADVICE,
             {{"jwt", jwt}, {"title", title}, {"body", body}, {"user_email", base64Email(email)}});
}

} // namespace KivoStore
