#pragma once
// Blocking HTTP calls: each helper sends one request and returns once the whole reply is in,
// running a local event loop meanwhile (so the calling thread's timers, signals and input are
// handled during the call, and the caller must allow being entered again). Nothing reports a
// failure separately: an unreachable host, an HTTP error or a transfer that stays silent for the
// transfer time-out gives whatever bytes arrived, usually none; a reply past the size bound of
// service replies gives none.
//
// The transfer time-out is the setting "Network/TransferTimeoutMs" (milliseconds, default
// 30000).
#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QVariantMap>

class KivoSeverCommunication : public QObject
{
    Q_OBJECT
public:
    explicit KivoSeverCommunication(QObject* parent = nullptr);

    static constexpr int kDefaultTransferTimeoutMs = 30000;
    static int transferTimeoutMs();

    // GET; the reply as an image in any format Qt reads, null when it is none.
    static QPixmap GetPixmap(QString url);
    // GET; the reply bytes.
    static QByteArray GetDataArray(QString url);
    // POST of the object as compact JSON under "application/json"; the reply bytes.
    static QByteArray PostDataArray(QString url, QJsonObject object);
    // GET; the reply as a JSON object, empty for anything else (an array, no JSON).
    static QVariantMap GetDataMap(QString url);
    // JSON POST; the reply as a JSON object, empty for anything else.
    static QVariantMap PostDataMap(QString url, QJsonObject object);

private:
    static QByteArray transfer(const QString& url, const QByteArray* jsonBody);
    static QVariantMap toMap(const QByteArray& bytes);
};
