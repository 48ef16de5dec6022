#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QJsonParseError>
#include <QObject>
#include <QString>

namespace KivoStore {

// The one parser of the online service's replies into store records and the account session.
// Replies are untrusted: a value of the wrong type or a missing key reads as its default (0, the
// empty text, an empty list), never as a failure of the parser itself. Every parse leaves the
// reply's message (or the parse error) for getMsg(). GUI thread only.
class JsonParse : public QObject
{
    Q_OBJECT
public:
    // Created on the first call; never null, never destroyed.
    static JsonParse* getInstance();

    // The message of the last parse: the reply's "msg", or the parse error of a body that is not
    // JSON; empty before the first parse.
    QString getMsg() const { return m_msg; }
    void setMsg(const QString& msg) { m_msg = msg; }

    // The envelope check alone: true when "code" is a non-zero whole number.
    bool hasSuccess(const QByteArray& body);

    // A login reply. True when accepted and "email", "firstname" and "lastname" are all
    // non-empty; then, only for a customer other than the session's, writes the session's fields
    // and hands it a new cart (which tells the login listeners). False leaves the session as it
    // was.
    bool parseUserLogin(const QByteArray& body);
    // An account-creation reply: the envelope only.
    bool parseCreateUser(const QByteArray& body);

    // Reading conventions shared by every parser: a whole JSON number in the 32-bit range, else 0;
    // a JSON string, else the empty text.
    static int readInt(const QJsonValue& value);
    static QString readText(const QJsonValue& value);

protected:
    // Reads the envelope: the root object (empty for anything but an object), the last message
    // and whether "code" is a non-zero whole number. False for a body that is not JSON.
    bool checkEnvelope(const QByteArray& body, QJsonObject* root);

private:
    JsonParse() = default;

    QJsonParseError m_lastError{};
    QString m_msg;
};

} // namespace KivoStore
