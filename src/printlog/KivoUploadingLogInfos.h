#pragma once
#include <QHash>
#include <QJsonObject>
#include <QNetworkReply>
#include <QObject>

class QNetworkAccessManager;

// The print-log window's HTTP client: posts print records ("/log/save") and history searches
// ("/log/list") to the online service as JSON, each with exactly one outcome: the first of
// time-out, network error and reply. A request that times out is aborted, so a silent server
// cannot make replies pile up. While somebody is logged in, both requests carry the session's
// credential the way every store-service request does; redirects are followed only within the
// same origin (scheme, host and port), so the credential never reaches another host. GUI thread
// only.
class KivoUploadingLogInfos : public QObject
{
    Q_OBJECT
public:
    enum RequestKind
    {
        SaveRequest = 1,
        ListRequest = 3
    };
    // Outcome codes: the first three as sendCommunicateResult reports them; requestOutcome tells
    // a refusal (a save reply that parsed but whose "code", read by JsonParse::readCode, is 0 or
    // unreadable) apart from a failure, and sendCommunicateResult reports it as Failed.
    enum Outcome
    {
        TimedOut = 1,
        Answered = 2,
        Failed = 3,
        Refused = 4
    };

    // The argument is not used as parent: the window owns and deletes the client.
    explicit KivoUploadingLogInfos(QObject* owner = nullptr);
    ~KivoUploadingLogInfos() override;

    // Send a request and return at once; the result is the request's number, which
    // requestOutcome names again (numbers are never reused).
    quint64 postPrintLogInfo(QJsonObject& data);
    quint64 searchLogInfos(QJsonObject& data);

    int timeoutMs() const { return m_timeoutMs; }
    // For tests; applies to requests sent afterwards.
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    int pendingCount() const { return m_pending.size(); }
    // Reply objects not yet released (for tests).
    int liveReplyCount() const;

signals:
    // 1 no outcome in time, 2 a save reply that parsed as JSON with a "code" other than 0,
    // 3 a network error, a reply larger than the reply size limit, a reply that is not JSON, or
    // a save reply whose "code" is 0 or unreadable.
    void sendCommunicateResult(int code);
    // The "data" object of a list reply (empty when missing or not an object).
    void sendSearchResult(QJsonObject& obj);
    // Every outcome (Outcome) with the request it answers; for a list reply that parsed, code 2.
    void requestOutcome(quint64 requestId, int kind, int code);

public slots:
    void onFinished();
    void onReplyError(QNetworkReply::NetworkError error);

private:
    struct Pending
    {
        quint64 id = 0;
        int kind = 0;
    };

    quint64 send(RequestKind kind, const QJsonObject& data);
    // Forgets the reply and reports code for it.
    void finish(QNetworkReply* reply, int code);

    int m_timeoutMs = 3000;
    quint64 m_nextId = 1;
    QNetworkAccessManager* m_pManager = nullptr;
    QHash<QNetworkReply*, Pending> m_pending;
};
