#pragma once
#include "KivoStoreHttpOper.h"

#include <QHash>
#include <QNetworkReply>
#include <QObject>
#include <QPair>
#include <QUrl>
#include <QVector>

class KivoServiceAddress;
class QAuthenticator;
class QNetworkAccessManager;
class QNetworkRequest;
class QTimer;

namespace KivoStore {

// The request builder of HttpOper: builds and posts every request to the online services and
// hands each answer, failure or time-out of a routed request to HttpOper::NotifyDelegate.
//
// Pending requests are keyed by a serial number given at posting, never by the reply pointer, so
// a time-out acts only on the request that started it even when reply objects are released and
// their memory reused. Every reply the builder owns is released once it has ended; a request that
// timed out runs on and is released at its end without a second answer.
class Impl : public QObject
{
    Q_OBJECT
public:
    static constexpr int kStandardTimeoutMs = 7000;
    static constexpr int kPaymentTimeoutMs = 40000;

    // Keys and values of a form body, in order; each value is percent-encoded.
    using FormFields = QVector<QPair<QString, QString>>;

    explicit Impl(QObject* parent = nullptr);
    ~Impl() override;

    void initParam() {}

    void updateStatistics(const QString& email, const QString& serialNumber, int code, int connection);
    void requireUpdateVersion(HttpOper::OperType type, const QString& serialNumber, const QString& printerCode,
                              const QString& version, const QString& series, const QString& hardwareVersion);
    void requireCompareUserPrinter(HttpOper::OperType type, const QString& serialNumber, const QString& email);
    void requireRegisterPrinterMonitor(HttpOper::OperType type, const QString& serialNumber);
    void requireModelImage(HttpOper::OperType type, const QString& address);

    // The common steps of a routed request: posts body (or GETs when verb is "GET") with the
    // given request, enters it as pending under a new serial number and starts its time-out.
    void sendRouted(HttpOper::OperType type, const QNetworkRequest& request, const QByteArray& verb,
                    const QByteArray& body = QByteArray());
    // A request for a service address with the given content type; while somebody is logged in,
    // a store-service request also carries the session's token as a bearer credential.
    static QNetworkRequest makeRequest(const KivoServiceAddress& address, const QByteArray& contentType);
    static QNetworkRequest makeRequest(const QUrl& url, const QByteArray& contentType);
    // key=value pairs joined by "&"; every value's UTF-8 bytes percent-encoded except ASCII
    // letters, digits, "-", ".", "_" and "~".
    static QByteArray formBody(const FormFields& fields);
    // An address parsed with the tolerant mode.
    static QUrl parseAddress(const QString& address);

    // The time-out of a request type in milliseconds; 0 for none.
    int timeoutFor(HttpOper::OperType type) const;
    void setTimeouts(int standardMs, int paymentMs);

    // The connection-failure and time-out bodies.
    static QByteArray connectionFailureBody();
    static QByteArray timeoutBody();

    // Requests waiting for their answer, and reply objects not yet released (for tests).
    int pendingCount() const { return m_replyMap.size(); }
    int liveReplyCount() const;

public slots:
    void onFinished();
    void onReplyError(QNetworkReply::NetworkError code);
    void onAuthenticationRequired(QNetworkReply* reply, QAuthenticator* auth);
    void requireFinished(HttpOper::OperType type, QNetworkReply* reply, bool isError);

private:
    struct Pending
    {
        QNetworkReply* reply = nullptr;
        HttpOper::OperType type = HttpOper::eRequireCreateNewUser;
        QTimer* timer = nullptr; // null for a request without time-out
    };

    // Removes a pending request and stops its time-out; false when it was not pending.
    bool takePending(quint64 serial, Pending* pending);
    void onTimeout(quint64 serial);

    QNetworkAccessManager* m_pManager = nullptr;
    QHash<quint64, Pending> m_replyMap;
    quint64 m_nextSerial = 1;
    int m_standardTimeoutMs = kStandardTimeoutMs;
    int m_paymentTimeoutMs = kPaymentTimeoutMs;
};

} // namespace KivoStore
