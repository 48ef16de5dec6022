/*
 * A small HTTP server on the local host that answers with canned replies or with the result of
 * handler functions. onReadyRead collects one request per connection, records it, emits
 * requestReceived and passes it to answer, which looks for an exact route, then for the longest
 * matching handler prefix, and falls back to 404. The serve methods only fill these two tables, so
 * they can be called at any time before the request they are meant for. The recorded requests are
 * shared state as well: the approval page reads the payment's return addresses from them.
 */
#include "KivoServiceStandin.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

namespace {

// Only the wording of the status line depends on this; a status not listed still goes out with its
// number and the neutral word.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201:
        return "Created";
    case 400: return "Bad Request";
    case 302:
        return "Found";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    case 413: return "Payload Too Large";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

} // namespace

// These defaults are ordinary routes: a later setReply or setHandler with the same method and path
// replaces them.
KivoServiceStandin::KivoServiceStandin(QObject* parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    // The application's update check: no newer version unless a test says otherwise.
    setReply("POST", "/customer/app_upgrade", Reply{200, "application/json", R"({"code":0,"url":""})", 0, false, {}});
    // The printer services: no newer firmware, the printer may be registered, and a registration
    // hands out a device name and secret.
    setReply("POST", "/statistics/data", Reply{200, "application/json", R"({"code":1,"msg":"","data":{}})", 0, false, {}});
    setReply("POST", "/printer/upgrade",
             Reply{200, "application/json", R"({"code":0,"msg":"No newer firmware.","data":{}})", 0, false, {}});
    setReply("POST", "/printer/beforeIot", Reply{200, "application/json", R"({"code":1,"msg":"","data":{}})", 0, false, {}});
    setReply("POST", "/mqtt/printerRegister.php",
             Reply{200, "application/json",
                   R"({"code":1,"msg":"","data":{"DeviceName":"standin-device","DeviceSecret":"standin-secret"}})", 0,
                   false, {}});
    // The print log: every record is taken, and the history holds no record.
    setReply("POST", "/log/save", Reply{200, "application/json", R"({"code":1,"msg":"","data":{}})", 0, false, {}});
    const QByteArray emptyHistory = R"({"code":1,"msg":"","data":{"sum":{"taskNum":0,"consumptionNum":0,)"
                                    R"("timeNum":0,"sliceionNum":0},"datas":[]}})";
    setReply("POST", "/log/list", Reply{200, "application/json", emptyHistory, 0, false, {}});
    connect(m_server, &QTcpServer::newConnection, this, &KivoServiceStandin::onNewConnection);
}

KivoServiceStandin::~KivoServiceStandin() = default;

bool KivoServiceStandin::listen(quint16 port)
{
    return m_server->listen(QHostAddress::LocalHost, port);
}

// Reads 0 until listen has succeeded, and baseUrl is built from it, so URLs are usable only after
// that.
quint16 KivoServiceStandin::port() const
{
    return m_server->serverPort();
}

QString KivoServiceStandin::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

// The method is upper-cased here and again when a request is parsed, so the two always compare
// equal. The path must match exactly and carries no query, which the parser splits off. A fixed
// reply also hides a handler with the same key, as answer looks at routes first.
void KivoServiceStandin::setReply(const QByteArray& method, const QByteArray& path, const Reply& reply)
{
    m_routes.insert(qMakePair(method.toUpper(), path), reply);
}

void KivoServiceStandin::serveDownload(const QByteArray& path, const QByteArray& bytes)
{
    setReply("GET", path, Reply{200, "application/zip", bytes, 0, false, {}});
}

void KivoServiceStandin::serveRedirect(const QByteArray& path, const QByteArray& target)
{
    const QByteArray location = target.startsWith('/') ? baseUrl().toLatin1() + target : target;
    setReply("GET", path, Reply{302, "text/plain", QByteArray(), 0, false, {{"Location", location}}});
}

// Registers a function for paths that begin with the prefix. Each method and prefix pair occurs
// once in the list, since a second call replaces the first function.
void KivoServiceStandin::setHandler(const QByteArray& method, const QByteArray& pathPrefix, Handler handler)
{
    const auto key = qMakePair(method.toUpper(), pathPrefix);
    // answer prefers fixed routes, so one left under this key would keep the handler from being
    // reached for that exact path.
    m_routes.remove(key);
    for (auto& entry : m_handlers) {
        if (entry.first == key) {
            entry.second = std::move(handler);
            return;
        }
    }
    m_handlers.append(qMakePair(key, std::move(handler)));
}

// Plays three steps of a payment: token, creation and execution. The handlers hold copies of
// config, so the caller's object may go away. Creation and execution have overlapping prefixes,
// told apart by the trailing slash of the longer one.
void KivoServiceStandin::servePayment(const PaymentConfig& config)
{
    const auto json = [](int status, const QJsonObject& object) {
        Reply reply;
        reply.status = status;
        reply.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
        return reply;
    };
    const auto error = [json](int status, const char* name) {
        return json(status, QJsonObject{{"error", QString::fromLatin1(name)}});
    };
    const QByteArray bearer = "Bearer " + config.accessToken;
    // The challenge comes first: a request without the challenge pair is refused with a Basic
    // challenge, which a client answers by repeating the request with those credentials.
    const auto challenged = [config](const Request& request, Reply* reply) {
        if (config.challengeUser.isEmpty())
            return false;
        const QByteArray expected = "Basic " + (config.challengeUser + ':' + config.challengePassword).toBase64();
        if (request.headers.value("authorization") == expected)
            return false;
        reply->status = 401;
        reply->body = R"({"error":"authentication required"})";
        reply->headers.insert("WWW-Authenticate", R"(Basic realm="payment-standin")");
        return true;
    };

    setHandler("POST", "/v1/oauth2/token", [=](const Request& request) {
        Reply reply;
        if (challenged(request, &reply))
            return reply;
        // The pair is joined with a colon and encoded in Base64: client "a" with secret "b" gives
        // "Basic YTpi".
        const QByteArray expected = "Basic " + (config.clientId + ':' + config.clientSecret).toBase64();
        // A request has one Authorization header. With the challenge on it holds the challenge
        // pair, so the client credentials cannot be checked as well; the two payment handlers skip
        // their bearer check for the same reason.
        if (!config.challengeUser.isEmpty()) {
            // Reached only with the challenge pair.
        } else if (request.headers.value("authorization") != expected) {
            return error(401, "invalid_client");
        }
        // The body is compared as a whole, so additional form fields are refused too.
        if (request.body != "grant_type=client_credentials")
            return error(400, "unsupported_grant_type");
        return json(200,
                    QJsonObject{{"access_token", QString::fromLatin1(config.accessToken)},
                                {"token_type", "Bearer"},
                                {"expires_in", 32400}});
    });
    setHandler("POST", "/v1/payments/payment/", [=](const Request& request) {
        Reply reply;
        if (challenged(request, &reply))
            return reply;
        if (config.challengeUser.isEmpty() && request.headers.value("authorization") != bearer)
            return error(401, "invalid_token");
        // The prefix admits whatever follows the slash, so the full path is compared here; another
        // payment id or a missing "/execute" ends in 404.
        if (request.path != "/v1/payments/payment/" + config.paymentId + "/execute")
            return error(404, "not_found");
        // A body that is not a JSON object becomes an empty object, so it fails the payer_id check
        // below and gets 400.
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        if (!body.value("payer_id").isString())
            return error(400, "missing payer_id");
        return json(
            200,
            QJsonObject{{"id", QString::fromLatin1(config.paymentId)},
                        {"state", "approved"},
                        {"payer", QJsonObject{{"payer_info", QJsonObject{{"payer_id", body.value("payer_id")}}}}}});
    });
    // The base URL is asked for when a request comes, not now, so servePayment may be called
    // before listen. The guarded pointer covers a handler that outlives the server object.
    QPointer<KivoServiceStandin> self(this);
    setHandler("POST", "/v1/payments/payment", [=](const Request& request) {
        Reply reply;
        if (challenged(request, &reply))
            return reply;
        if (config.challengeUser.isEmpty() && request.headers.value("authorization") != bearer)
            return error(401, "invalid_token");
        QJsonParseError parseError{};
        const QJsonDocument document = QJsonDocument::fromJson(request.body, &parseError);
        if (parseError.error != QJsonParseError::NoError)
            return error(400, "malformed");
        const QString base = self ? self->baseUrl() : QString();
        const QString paymentUrl = base + "/v1/payments/payment/" + QString::fromLatin1(config.paymentId);
        QJsonArray links;
        links.append(QJsonObject{{"href", paymentUrl}, {"rel", "self"}, {"method", "GET"}});
        // An empty approvalBase points the approval link at this same server; otherwise the page
        // can be served by a second one, which then reads the payment through serveApproval's
        // payments argument.
        const QString approvalBase = config.approvalBase.isEmpty() ? base : config.approvalBase;
        links.append(QJsonObject{
            {"href", approvalBase + "/approve?token=EC-STANDIN"}, {"rel", "approval_url"}, {"method", "REDIRECT"}});
        links.append(QJsonObject{{"href", paymentUrl + "/execute"}, {"rel", "execute"}, {"method", "POST"}});
        return json(201,
                    QJsonObject{{"id", QString::fromLatin1(config.paymentId)},
                                {"intent", "sale"},
                                {"state", "created"},
                                {"transactions", document.object().value("transactions")},
                                {"links", links}});
    });
}

// Plays the page where the payer decides: a payer id means approval and leads to return_url, an
// empty one means cancelling and leads to cancel_url. With payments null, the payment is looked up
// among this server's own requests.
void KivoServiceStandin::serveApproval(const QByteArray& payerId, const KivoServiceStandin* payments)
{
    QPointer<const KivoServiceStandin> source(payments ? payments : this);
    setHandler("GET", "/approve", [source, payerId](const Request& request) {
        Reply reply;
        reply.status = 404;
        reply.body = R"({"error":"no payment"})";
        // The other server may be gone by the time the page is opened; that is answered with the
        // same 404 as a missing payment.
        if (!source)
            return reply;
        QJsonObject payment;
        // Each match overwrites the one before, so the latest creation request wins. Requests are
        // recorded before they are answered, so one that was refused counts as well.
        for (const Request& earlier : source->requests())
            if (earlier.method == "POST" && earlier.path == "/v1/payments/payment")
                payment = QJsonDocument::fromJson(earlier.body).object();
        const QJsonObject redirects = payment.value("redirect_urls").toObject();
        if (redirects.isEmpty())
            return reply;
        const QUrlQuery asked(QString::fromLatin1(request.query));
        const QString token = asked.queryItemValue("token");
        QUrl target(redirects.value(payerId.isEmpty() ? "cancel_url" : "return_url").toString());
        QUrlQuery query;
        if (!payerId.isEmpty())
            query.addQueryItem("paymentId", "PAY-STANDIN-1");
        query.addQueryItem("token", token);
        if (!payerId.isEmpty())
            query.addQueryItem("PayerID", QString::fromLatin1(payerId));
        target.setQuery(query);
        reply.status = 302;
        reply.contentType = "text/html";
        reply.body = "<html><body>Redirecting</body></html>";
        reply.headers.insert("Location", target.toEncoded());
        return reply;
    });
}

// Splits a form upload into its parts. A request of another type or without a boundary gives an
// empty list, and a malformed part ends the scan with the parts found so far.
QVector<KivoServiceStandin::Part> KivoServiceStandin::parseMultipart(const Request& request)
{
    QVector<Part> parts;
    const QByteArray contentType = request.headers.value("content-type");
    const int at = contentType.indexOf("boundary=");
    if (!contentType.startsWith("multipart/form-data") || at < 0)
        return parts;
    // Nine is the length of "boundary=". Further parameters and surrounding quotes are taken off,
    // so boundary="abc"; charset=x leaves abc and the delimiter --abc.
    QByteArray boundary = contentType.mid(at + 9);
    const int end = boundary.indexOf(';');
    if (end >= 0)
        boundary.truncate(end);
    if (boundary.startsWith('"') && boundary.endsWith('"') && boundary.size() >= 2)
        boundary = boundary.mid(1, boundary.size() - 2);
    const QByteArray delimiter = "--" + boundary;
    const QByteArray& body = request.body;
    int pos = body.indexOf(delimiter);
    while (pos >= 0) {
        pos += delimiter.size();
        if (body.mid(pos, 2) == "--")
            break; // closing delimiter
        pos += 2;  // CRLF after the delimiter
        const int headerEnd = body.indexOf("\r\n\r\n", pos);
        // The line break before a delimiter belongs to the delimiter, not to the part, so it is
        // searched for together with it and stays out of the body.
        const int next = body.indexOf("\r\n" + delimiter, pos);
        // Without a closing delimiter the part is incomplete, and a blank line found only beyond
        // the next delimiter belongs to a later part.
        if (headerEnd < 0 || next < 0 || headerEnd > next)
            break;
        Part part;
        // Splitting at the line feed leaves a carriage return on each line, which trimmed removes.
        // Only the first colon separates, so values may contain more.
        for (const QByteArray& line : body.mid(pos, headerEnd - pos).split('\n')) {
            const int colon = line.indexOf(':');
            if (colon > 0)
                part.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
        }
        // With the blank line at 50 and the next delimiter's line break at 60, the body is the 6
        // bytes from 54 on, taken unchanged even when they hold line breaks.
        part.body = body.mid(headerEnd + 4, next - headerEnd - 4);
        parts.append(part);
        // Steps over the line break so that pos stands on the delimiter's dashes, as it did on
        // entering the loop.
        pos = next + 2;
    }
    return parts;
}

void KivoServiceStandin::onNewConnection()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
    }
}

// Takes one request per connection. The bytes so far and the answered mark are properties of the
// socket, so they vanish with it, and the header is parsed afresh on each arrival until the
// request is complete.
void KivoServiceStandin::onReadyRead(QTcpSocket* socket)
{
    if (socket->property("answered").toBool()) {
        socket->readAll();
        return;
    }
    QByteArray buffer = socket->property("buffer").toByteArray() + socket->readAll();
    // The limit covers header and body together and is tested before parsing. A request refused
    // here, or for its length below, is neither recorded nor signalled.
    if (buffer.size() > m_maxRequestBytes) {
        socket->setProperty("answered", true);
        socket->write("HTTP/1.1 413 Payload Too Large\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        return;
    }
    socket->setProperty("buffer", buffer);
    const int headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;

    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    // value() gives an empty item where the request line is too short, so a garbled line ends in
    // an unmatched path rather than an index out of range.
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    Request request;
    request.method = requestLine.value(0).toUpper();
    const QByteArray target = requestLine.value(1);
    // "/approve?token=A" is split into path "/approve" and query "token=A"; neither is
    // percent-decoded.
    const int queryStart = target.indexOf('?');
    request.path = queryStart < 0 ? target : target.left(queryStart);
    request.query = queryStart < 0 ? QByteArray() : target.mid(queryStart + 1);
    for (int i = 1; i < lines.size(); ++i) {
        const int colon = lines.at(i).indexOf(':');
        if (colon > 0)
            request.headers.insert(lines.at(i).left(colon).trimmed().toLower(), lines.at(i).mid(colon + 1).trimmed());
    }
    bool ok = true;
    // A missing Content-Length means no body. Text that is not a number, or a negative one, is
    // refused with 400.
    const int length = request.headers.value("content-length", "0").toInt(&ok);
    if (!ok || length < 0) {
        socket->setProperty("answered", true);
        socket->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        return;
    }
    // With the blank line at 120 and a length of 30, the request is complete at 154 bytes. Bytes
    // beyond that are not looked at.
    if (buffer.size() < headerEnd + 4 + length)
        return;
    request.body = buffer.mid(headerEnd + 4, length);
    // Marked before the signal and the answer, so bytes that arrive while a delayed reply is
    // pending are drained and not parsed as a second request.
    socket->setProperty("answered", true);
    socket->setProperty("buffer", QByteArray());

    m_requests.append(request);
    emit requestReceived(request);
    answer(socket, request);
}

// Picks the reply and sends it. The special outcomes are tested in a fixed order, neverAnswer
// before resetConnection before unbounded, and delayMs applies only to an ordinary reply.
void KivoServiceStandin::answer(QTcpSocket* socket, const Request& request)
{
    Reply reply{404, "application/json", R"({"code":404})", 0, false, {}};
    const auto route = m_routes.constFind(qMakePair(request.method, request.path));
    if (route != m_routes.constEnd()) {
        reply = *route;
    } else {
        // The longest matching prefix wins, so "/a/" is told from "/a".
        int best = -1;
        for (int i = 0; i < m_handlers.size(); ++i) {
            const auto& key = m_handlers.at(i).first;
            // "/v1/payments/payment/X/execute" begins with both payment prefixes, and the one of
            // 21 characters beats the one of 20. Two different prefixes of equal length cannot
            // both match a path, so the order of registration does not matter.
            if (key.first == request.method && request.path.startsWith(key.second)
                && (best < 0 || key.second.size() > m_handlers.at(best).first.second.size()))
                best = i;
        }
        if (best >= 0)
            reply = m_handlers.at(best).second(request);
    }
    // The connection stays open without a byte sent, so the client runs into its own timeout.
    if (reply.neverAnswer)
        return;
    if (reply.resetConnection) {
        socket->abort();
        return;
    }
    if (reply.unbounded) {
        streamUnbounded(socket, reply);
        return;
    }
    // send may run later from a timer, when the client has left or the server object is gone. It
    // therefore owns copies of the reply and the request and checks both pointers before using
    // them.
    QPointer<QTcpSocket> guarded(socket);
    QPointer<KivoServiceStandin> self(this);
    const auto send = [guarded, self, reply, request] {
        if (!guarded || guarded->state() != QAbstractSocket::ConnectedState)
            return;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
        head += "Content-Type: " + reply.contentType + "\r\n";
        for (auto it = reply.headers.constBegin(); it != reply.headers.constEnd(); ++it)
            head += it.key() + ": " + it.value() + "\r\n";
        head += "Content-Length: "
            + QByteArray::number(reply.announcedLength >= 0 ? reply.announcedLength : reply.body.size()) + "\r\n";
        head += "Connection: close\r\n\r\n";
        guarded->write(head + reply.body);
        // Queued bytes are still sent before the connection closes. replySent thus says that the
        // reply was handed to the socket, not that the client has it.
        guarded->disconnectFromHost();
        if (self)
            emit self->replySent(request);
    };
    // The socket is the timer's context, so deleting it cancels a reply still waiting.
    if (reply.delayMs > 0)
        QTimer::singleShot(reply.delayMs, socket, send);
    else
        send();
}

namespace {

// The HTTP status and the code inside the JSON are separate; the refusals below pass 0 as the
// code.
KivoServiceStandin::Reply standinEnvelope(int status, int code, const char* msg)
{
    KivoServiceStandin::Reply reply;
    reply.status = status;
    reply.body = QJsonDocument(QJsonObject{{"code", code}, {"msg", QString::fromLatin1(msg)}, {"data", QJsonObject()}})
                     .toJson(QJsonDocument::Compact);
    return reply;
}

// With an empty credential the header only has to be present and not blank; otherwise it must
// equal the credential exactly, scheme word included.
bool standinAuthorised(const KivoServiceStandin::Request& request, const QByteArray& credential)
{
    const QByteArray given = request.headers.value("authorization");
    return credential.isEmpty() ? !given.isEmpty() : given == credential;
}

// form-data; name="modelId" gives modelId. Six is the length of the searched text with its opening
// quote; a missing name or closing quote gives an empty result.
QByteArray standinPartName(const KivoServiceStandin::Part& part)
{
    const QByteArray disposition = part.headers.value("content-disposition");
    const int at = disposition.indexOf("name=\"");
    if (at < 0)
        return QByteArray();
    const int end = disposition.indexOf('"', at + 6);
    return end < 0 ? QByteArray() : disposition.mid(at + 6, end - at - 6);
}

} // namespace

// Answers the model calls with the bodies given per path, or with a plain success where the map
// has none. The bodies are copied now, so later changes to the map have no effect.
void KivoServiceStandin::serveUploadedModels(const QMap<QByteArray, QByteArray>& bodies, const QByteArray& credential)
{
    static const char* const kFormPaths[] = {"/operate/index",  "/operate/update",    "/operate/delete",
                                             "/operate/detail", "/operate/deleteImg", "/operate/setCover"};
    const QByteArray fallback = R"({"code":1,"msg":"","data":{}})";
    for (const char* path : kFormPaths) {
        const QByteArray body = bodies.value(path, fallback);
        // "/operate/delete" is also a prefix of "/operate/deleteImg"; the longest-prefix rule in
        // answer keeps the two apart.
        setHandler("POST", path, [body, credential](const Request& request) {
            if (!standinAuthorised(request, credential))
                return standinEnvelope(401, 0, "unauthorised");
            Reply reply;
            reply.body = body;
            return reply;
        });
    }
    const QByteArray uploadBody = bodies.value("/operate/uploadImg", fallback);
    setHandler("POST", "/operate/uploadImg", [uploadBody, credential](const Request& request) {
        if (!standinAuthorised(request, credential))
            return standinEnvelope(401, 0, "unauthorised");
        QSet<QByteArray> names;
        for (const Part& part : parseMultipart(request))
            names.insert(standinPartName(part));
        // Only the presence of the two parts is checked, not their content, and only after the
        // authorisation has passed.
        if (!names.contains("modelId") || !names.contains("newImg"))
            return standinEnvelope(400, 0, "missing part");
        Reply reply;
        reply.body = uploadBody;
        return reply;
    });
}

void KivoServiceStandin::servePicture(const QByteArray& path, const QByteArray& bytes, const QByteArray& contentType)
{
    setReply("GET", path, Reply{200, contentType, bytes, 0, false, {}});
}

// Accepts an upload only when it is authorised, has all four parts and carries a matching
// checksum, tested in that order; the first failure decides the reply.
void KivoServiceStandin::serveFileUpload(const QByteArray& replyBody, const QByteArray& credential)
{
    setHandler("POST", "/file/upload", [replyBody, credential](const Request& request) {
        if (!standinAuthorised(request, credential))
            return standinEnvelope(401, 0, "unauthorised");
        QMap<QByteArray, QByteArray> parts;
        // When a name comes twice, the last part replaces the earlier one.
        for (const Part& part : parseMultipart(request))
            parts.insert(standinPartName(part), part.body);
        for (const char* name : {"file_md5", "filename", "model_info", "init"}) {
            if (!parts.contains(name))
                return standinEnvelope(400, 0, "missing part");
        }
        // The part called filename holds the bytes that are hashed. toHex writes lower-case digits
        // and the comparison is exact, so a digest sent in upper case is refused.
        const QByteArray md5 = QCryptographicHash::hash(parts.value("filename"), QCryptographicHash::Md5).toHex();
        if (md5 != parts.value("file_md5"))
            return standinEnvelope(400, 0, "md5 mismatch");
        Reply reply;
        reply.body = replyBody;
        return reply;
    });
}
