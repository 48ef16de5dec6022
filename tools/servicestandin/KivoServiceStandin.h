#pragma once
#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVector>

#include <functional>
#include <memory>

class QTcpServer;
class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 standing in for the maker's online service. Each route
// (method and path) has a canned reply with its own status, optionally delayed or never sent;
// every request is recorded with its headers. One request per connection; the server closes the
// connection after the reply. A second instance serves as the device-registration service (both
// know its route), a third as the payment service (servePayment: token, payment creation and
// execution with their credential checks, and an optional authentication challenge).
class KivoServiceStandin : public QObject
{
    Q_OBJECT
public:
    struct Request
    {
        QByteArray method;
        QByteArray path;  // without the query
        QByteArray query; // after "?", empty when none
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };

    struct Reply
    {
        int status = 200;
        QByteArray contentType = "application/json";
        QByteArray body;
        int delayMs = 0;
        // The request is read and recorded but never answered; the connection stays open.
        bool neverAnswer = false;
        // Further response headers, e.g. "WWW-Authenticate" or a redirect's "Location".
        QMap<QByteArray, QByteArray> headers;
        // The Content-Length sent instead of the body's size when not negative: a larger one
        // makes a cut-off body (the connection closes after the body).
        qint64 announcedLength = -1;
        // The body is sent without a length and never ends: after it comes filler until the
        // client goes away (or kUnboundedCapBytes have gone out).
        bool unbounded = false;
        // The request is read and the connection then reset, with no reply at all.
        bool resetConnection = false;
    };

    // The faults of a real service that the readers must survive (faultReply).
    enum class Fault
    {
        TextCode,       // "code" as the text "1"
        MissingCode,    // no "code"
        BoolCode,       // "code" true
        NullCode,       // "code" null
        FractionCode,   // "code" 1.5
        Unbounded,      // a reply that never ends
        Silent,         // no reply; the connection stays open
        Http500Success, // the success body with the status 500
        Reset,          // the connection reset after the request
        // The success body followed by kGzipBombBytes of spaces, sent gzip-encoded (about 4 MB
        // on the wire) whatever the request's Accept-Encoding: a client that lets its HTTP stack
        // inflate it holds gigabytes, one that asks for "identity" gets bytes that are no JSON.
        GzipBomb,
    };
    static constexpr qint64 kGzipBombBytes = qint64(4) << 30;
    // A gzip member whose content is prefix followed by spaces up to decodedBytes in all. Built
    // from one compressed mebibyte repeated, so it costs milliseconds, not the decoded size.
    static QByteArray gzipBomb(const QByteArray& prefix, qint64 decodedBytes);
    // The reply of a fault made from the route's success body (a JSON object with "code" 1):
    // the code faults answer 200 with that body, its "code" replaced (or removed).
    static Reply faultReply(Fault fault, const QByteArray& successBody);
    // What an unbounded reply sends at most (1 GiB unless changed), so a client that never stops
    // reading ends anyway; and how many body bytes the unbounded replies have sent so far.
    void setUnboundedCap(qint64 bytes) { m_unboundedCap = bytes; }
    qint64 unboundedBytesSent() const { return *m_unboundedSent; }

    // One part of a multipart/form-data body.
    struct Part
    {
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };

    // What the payment instance accepts.
    struct PaymentConfig
    {
        QByteArray clientId;
        QByteArray clientSecret;
        QByteArray accessToken = "standin-access-token";
        QByteArray paymentId = "PAY-STANDIN-1";
        // When set, every request not carrying Basic credentials of this pair is answered 401 with
        // a Basic challenge first.
        QByteArray challengeUser;
        QByteArray challengePassword;
        // The base address of the approval link in the payment creation reply, as a real provider
        // serves its checkout pages apart from its API; empty: this instance.
        QString approvalBase;
    };

    // Answers a request computed from it; matched by method and path prefix when no route of the
    // exact method and path is set.
    using Handler = std::function<Reply(const Request&)>;

    explicit KivoServiceStandin(QObject* parent = nullptr);
    ~KivoServiceStandin() override;

    // Listens on the loopback interface; port 0 picks a free one. False when it cannot listen.
    bool listen(quint16 port = 0);
    quint16 port() const;
    // "http://127.0.0.1:<port>", the value for the service host setting.
    QString baseUrl() const;

    // Replaces the reply of a route. Unknown routes answer 404.
    void setReply(const QByteArray& method, const QByteArray& path, const Reply& reply);
    // Firmware downloads: GET path answers 200 with the bytes as "application/zip".
    void serveDownload(const QByteArray& path, const QByteArray& bytes);
    // GET path answers 302 with Location target (a path of this server or a whole address).
    void serveRedirect(const QByteArray& path, const QByteArray& target);
    // Sets (or replaces) the handler of a method and path prefix; the longest prefix wins. A route
    // set earlier for exactly this method and path (the defaults among them) is dropped, so the
    // handler answers it.
    void setHandler(const QByteArray& method, const QByteArray& pathPrefix, Handler handler);
    // Serves as the payment service: POST /v1/oauth2/token (Basic credentials of the pair),
    // POST /v1/payments/payment (Bearer token; the reply's execute link points back here) and
    // POST /v1/payments/payment/<id>/execute (Bearer token, JSON payer id).
    void servePayment(const PaymentConfig& config);
    // The payer's approval page of the payment instance (GET /approve, the approval link of the
    // payment creation reply): it sends the browser on (302) to the return URL of the latest
    // payment creation request with "paymentId", "token" and "PayerID" in the query, or, when the
    // payer id is empty, to its cancel URL (the payer cancelled). 404 before any payment. Served
    // by another instance than the payment service's (its own origin), it finds the payment
    // creation request among the requests of payments.
    void serveApproval(const QByteArray& payerId, const KivoServiceStandin* payments = nullptr);

    // The uploaded-model routes: the form posts "/operate/index", "/operate/update",
    // "/operate/delete", "/operate/detail", "/operate/deleteImg", "/operate/setCover" and the
    // multipart "/operate/uploadImg" (parts "modelId" and "newImg"). Each answers the body given
    // for its path, or {"code":1,"msg":"","data":{}} when none is given. A request without an
    // "Authorization" header (with credential set: without exactly that value) is refused with
    // 401 and a code-0 envelope; a picture upload without both parts with 400.
    void serveUploadedModels(const QMap<QByteArray, QByteArray>& bodies, const QByteArray& credential = QByteArray());
    // GET path answers the picture's bytes with the given content type.
    void servePicture(const QByteArray& path, const QByteArray& bytes, const QByteArray& contentType = "image/png");
    // POST "/file/upload": the publishing window's multipart post (parts "file_md5", "filename",
    // "model_info", "init"). Answers replyBody, or 401 as above without the credential, or 400
    // with a code-0 envelope when a part is missing or the MD5 does not match the file.
    void serveFileUpload(const QByteArray& replyBody, const QByteArray& credential = QByteArray());
    // The largest request body taken (64 MiB unless changed).
    void setMaxRequestBytes(qint64 bytes) { m_maxRequestBytes = bytes; }

    // The parts of a multipart/form-data request in order; empty when it is none.
    static QVector<Part> parseMultipart(const Request& request);

    // Every request received so far, in arrival order.
    const QVector<Request>& requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }

signals:
    void requestReceived(const KivoServiceStandin::Request& request);
    // The reply of a request has been written (after its delay).
    void replySent(const KivoServiceStandin::Request& request);

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const Request& request);
    // Sends the head and body of reply without a length, then filler until the client leaves.
    void streamUnbounded(QTcpSocket* socket, const Reply& reply);

    QTcpServer* m_server = nullptr;
    QMap<QPair<QByteArray, QByteArray>, Reply> m_routes;
    QVector<QPair<QPair<QByteArray, QByteArray>, Handler>> m_handlers;
    QVector<Request> m_requests;
    qint64 m_maxRequestBytes = 64 * 1024 * 1024;
    qint64 m_unboundedCap = qint64(1) << 30;
    // Shared with the sockets' writers, which may outlive the stand-in.
    std::shared_ptr<qint64> m_unboundedSent = std::make_shared<qint64>(0);
};
