#include "KivoStoreJsonParse.h"

#include "KivoStoreBuyCar.h"
#include "KivoStoreUser.h"

#include <QJsonDocument>
#include <QJsonValue>

#include <cmath>
#include <limits>

namespace KivoStore {

JsonParse* JsonParse::getInstance()
{
    static JsonParse* const instance = new JsonParse();
    return instance;
}

int JsonParse::readInt(const QJsonValue& value)
{
    if (!value.isDouble())
        return 0;
    const double number = value.toDouble();
    if (!std::isfinite(number) || number != std::floor(number) || number < std::numeric_limits<int>::min()
        || number > std::numeric_limits<int>::max())
        return 0;
    return static_cast<int>(number);
}

QString JsonParse::readText(const QJsonValue& value)
{
    return value.isString() ? value.toString() : QString(QLatin1String(""));
}

bool JsonParse::checkEnvelope(const QByteArray& body, QJsonObject* root)
{
    const QJsonDocument document = QJsonDocument::fromJson(body, &m_lastError);
    *root = document.isObject() ? document.object() : QJsonObject();
    m_msg = QString(QLatin1String(""));
    if (m_lastError.error != QJsonParseError::NoError) {
        m_msg = QObject::tr("Unable to parse the response: %1").arg(m_lastError.errorString());
        return false;
    }
    m_msg = readText(root->value(QLatin1String("msg")));
    return readInt(root->value(QLatin1String("code"))) != 0;
}

bool JsonParse::hasSuccess(const QByteArray& body)
{
    QJsonObject root;
    return checkEnvelope(body, &root);
}

bool JsonParse::parseUserLogin(const QByteArray& body)
{
    QJsonObject root;
    if (!checkEnvelope(body, &root))
        return false;
    const QJsonValue dataValue = root.value(QLatin1String("data"));
    const QJsonObject data = dataValue.isObject() ? dataValue.toObject() : QJsonObject();
    const int customerId = readInt(data.value(QLatin1String("customer_id")));
    const QString email = readText(data.value(QLatin1String("email")));
    const QString firstname = readText(data.value(QLatin1String("firstname")));
    const QString lastname = readText(data.value(QLatin1String("lastname")));
    const QString token = readText(data.value(QLatin1String("token")));
    const QString jwt = readText(data.value(QLatin1String("jwt")));
    const int quoteId = readInt(data.value(QLatin1String("quote_id")));
    const QString picture = readText(data.value(QLatin1String("pic_path")));
    if (email.isEmpty() || firstname.isEmpty() || lastname.isEmpty())
        return false;

    User* user = User::getInstance();
    // The same customer again: the session keeps everything it has, and nobody is told.
    if (customerId == user->customer_id())
        return true;
    user->setCustomer_id(customerId);
    user->setEmail(email);
    user->setFirstname(firstname);
    user->setLastname(lastname);
    user->setToken(token);
    user->setjwt(jwt);
    user->setUserPicture(picture);
    // Last, so the login listeners see every field of the new customer.
    user->setPUserCar(new BuyCar(quoteId));
    return true;
}

bool JsonParse::parseCreateUser(const QByteArray& body)
{
    QJsonObject root;
    return checkEnvelope(body, &root);
}

} // namespace KivoStore
