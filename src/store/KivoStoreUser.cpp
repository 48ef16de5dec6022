/*
 * Runs the login session: credentials or replies come in, the session's fields change, and
 * listeners are told. Reply bodies go to the shared JsonParse, while receiveUserMsg() reads a JSON
 * message itself and writes the fields directly. A new login is announced from setPUserCar(), so
 * the cart has to be handed over after the other fields; Logout() clears the credentials and then
 * announces the end. Both announcements pass through notify(), which copes with listeners leaving
 * during the call. The model lists own their records and are emptied before the records are
 * deleted.
 */
#include "KivoStoreUser.h"

#include "KivoServiceConfig.h"
#include "KivoSharedConstants.h"
#include "KivoStoreBuyCar.h"
#include "KivoStoreBuyedModel.h"
#include "KivoStoreCarModel.h"
#include "KivoStoreFavoriteModel.h"
#include "KivoStoreImpl.h"
#include "KivoStoreJsonParse.h"
#include "KivoStoreUploadModel.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace KivoStore {

namespace {

constexpr int kAutoLoginTimeoutMs = 7000;
int g_autoLoginTimeoutMs = kAutoLoginTimeoutMs;

// A text of the user message as text: anything but a JSON string reads as empty.
QString messageText(const QJsonObject& object, const char* key)
{
    return JsonParse::readText(object.value(QLatin1String(key)));
}

} // namespace

User* User::getInstance()
{
    static User* const instance = new User();
    return instance;
}

User::User()
{
    // The name matches the type as spelled in the signal, which lets queued connections carry a
    // UserState.
    qRegisterMetaType<KivoStore::User::UserState>("KivoStore::User::UserState");
    HttpOper::getInstance()->registerHttpDelegate(this);
}

User::~User()
{
    HttpOper::getInstance()->unRegisterHttpDelegate(this);
    delete m_pUserCar;
    clearWishlist();
    clearBuyedModel();
    clearUploadModel();
}

void User::initParam()
{
    HttpOper::getInstance()->registerHttpDelegate(this);
}

void User::httpRequireResult(HttpOper::OperType type, const QByteArray& body)
{
    // Only failures are reported from here; a good login is announced through setPUserCar()
    // instead.
    switch (type) {
    case HttpOper::eRequireCreateNewUser:
        if (!JsonParse::getInstance()->parseCreateUser(body))
            emit sig_UserState(RegisterFailed);
        break;
    case HttpOper::eRequireUserLogin:
        if (!JsonParse::getInstance()->parseUserLogin(body))
            emit sig_UserState(LoginFailed);
        break;
    default:
        break;
    }
}

bool User::isLogSuccessful(const QByteArray& reply, QString& msg)
{
    const bool success = JsonParse::getInstance()->parseUserLogin(reply);
    // Fetched before the signal: the parser is shared, so a slot that parses another reply could
    // replace the message.
    msg = JsonParse::getInstance()->getMsg();
    emit sig_logIsSuccess(success);
    return success;
}

int User::autoLoginTimeoutMs()
{
    return g_autoLoginTimeoutMs;
}

void User::setAutoLoginTimeoutMs(int ms)
{
    g_autoLoginTimeoutMs = ms > 0 ? ms : kAutoLoginTimeoutMs;
}

void User::autoLogin(QString email, QString password)
{
    const QUrl url = Impl::parseAddress(KivoSharedConstants::URL_CUSTOMER_LOGIN.toString());
    // Credentials go only over TLS, or in the clear to a stand-in on this machine.
    if (!Impl::isSafeAddress(url))
        return;

    // Base64 only keeps the service's form parser away from the raw characters; it hides nothing,
    // so the body is never logged and the texts are dropped as soon as it is built.
    const QByteArray body =
        Impl::formBody({{QStringLiteral("email"), QString::fromLatin1(email.toLocal8Bit().toBase64())},
                        {QStringLiteral("password"), QString::fromLatin1(password.toLocal8Bit().toBase64())}});

    // A manager of its own, so the answer is not broadcast to the service client's listeners.
    auto manager = std::make_unique<QNetworkAccessManager>();
    const QNetworkRequest request = Impl::makeRequest(url, "application/x-www-form-urlencoded");
    QNetworkReply* reply = manager->post(request, body);
    Impl::boundReply(reply, 0);

    // Other events are still handled while this loop waits, so slots may run and change the
    // session before autoLogin() returns.
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(g_autoLoginTimeoutMs);
    // A reply that is already finished has sent its signal, so waiting would last until the timer
    // fires.
    if (!reply->isFinished())
        loop.exec();

    // An unfinished or failed request says nothing about the account.
    if (reply->isFinished() && reply->error() == QNetworkReply::NoError)
        JsonParse::getInstance()->parseUserLogin(reply->readAll());
    // Deleting the manager aborts a request still running.
    if (!reply->isFinished())
        reply->abort();
    // Deleted while its parent manager still exists, which takes it off the manager's children, so
    // it is not freed again when the manager goes out of scope.
    delete reply;
}

void User::Logout()
{
    QJsonObject message;
    // The state is text, not a number. receiveUserMsg() acts only on 1, so this message fed back
    // to it changes nothing.
    message.insert(QStringLiteral("state"), QStringLiteral("0"));
    message.insert(QStringLiteral("user_msg"), QJsonObject());
    // Sent before the fields change: a directly connected slot still reads the old customer id and
    // credentials, while userLogout() listeners find them cleared.
    emit sendUserMsg(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));

    m_customerId = -1;
    // No credential outlives the login; the names stay for display.
    m_token.clear();
    m_jwt.clear();
    notify(&UserDelegate::userLogout);
}

void User::receiveUserMsg(const QString& text)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toLocal8Bit(), &error);
    if (error.error != QJsonParseError::NoError)
        return;
    const QJsonObject root = document.object();
    // The text "1" converts to 1 and passes; a JSON number 1 reads as empty text, converts to 0
    // and is ignored, as is a root that is an array.
    if (messageText(root, "state").toInt() != 1)
        return;
    const QJsonValue userValue = root.value(QLatin1String("user_msg"));
    const QJsonObject user = userValue.isObject() ? userValue.toObject() : QJsonObject();
    setCustomer_id(messageText(user, "customer_Id").toInt());
    setEmail(messageText(user, "email"));
    setFirstname(messageText(user, "firstName"));
    setLastname(messageText(user, "lastName"));
    setToken(messageText(user, "token"));
    setUserPicture(messageText(user, "userIcon"));
    setjwt(messageText(user, "jwt"));
    // Last of the setters because it calls userLogin(): listeners must find the new customer,
    // names and tokens in place.
    setPUserCar(new BuyCar(messageText(user, "buyCar_Id").toInt()));
    emit sig_logIsSuccess(true);
}

void User::setPUserCar(BuyCar* cart)
{
    // Handing in the current cart again must not free it; userLogin() is still sent.
    if (m_pUserCar != cart)
        delete m_pUserCar;
    m_pUserCar = cart;
    notify(&UserDelegate::userLogin);
}

void User::clearBuycar()
{
    if (m_pUserCar)
        m_pUserCar->clearModel();
}

void User::addModelToCar(CarModel* line)
{
    if (m_pUserCar)
        m_pUserCar->addModel(line);
    else
        delete line;
}

void User::delModeFromCar(const int& itemId)
{
    if (m_pUserCar)
        m_pUserCar->delModel(itemId);
}

void User::addModelToFavorite(FavoriteModel* model)
{
    // Ownership passes to the list with no check for duplicates, so a record may be added only
    // once: clearWishlist() deletes every entry.
    m_favorites.append(model);
}

void User::delModeFromFavorite(const int& entityId)
{
    for (int i = 0; i < m_favorites.size(); ++i) {
        if (m_favorites.at(i) && m_favorites.at(i)->entity_id() == entityId) {
            // From here on the list no longer frees the record, so whoever still holds the pointer
            // has to.
            m_favorites.removeAt(i);
            return;
        }
    }
}

void User::clearWishlist()
{
    // The deletes run on a copy, so vFavoriteModelList() is already empty, with no freed pointers
    // in it, while the records are destroyed.
    const QList<FavoriteModel*> records = m_favorites;
    m_favorites.clear();
    qDeleteAll(records);
}

void User::addBuyedModel(BuyedModel* model)
{
    m_buyedModels.append(model);
}

void User::clearBuyedModel()
{
    const QList<BuyedModel*> records = m_buyedModels;
    m_buyedModels.clear();
    qDeleteAll(records);
}

void User::addUploadModel(UploadModel* model)
{
    m_uploadModels.append(model);
}

void User::clearUploadModel()
{
    const QList<UploadModel*> records = m_uploadModels;
    m_uploadModels.clear();
    qDeleteAll(records);
}

void User::registerDelegate(UserDelegate* delegate)
{
    if (delegate)
        m_delegates.append(Listener{delegate, m_nextListenerId++});
}

void User::unRegisterDelegate(UserDelegate* delegate)
{
    const auto it = std::find_if(m_delegates.begin(), m_delegates.end(),
                                 [delegate](const Listener& listener) { return listener.delegate == delegate; });
    if (it != m_delegates.end())
        m_delegates.erase(it);
}

void User::notify(void (UserDelegate::*operation)())
{
    // Listeners may unregister (and so destroy) each other from their handler: walk a copy and
    // skip entries removed meanwhile, told apart by registration rather than by address.
    const QVector<Listener> listeners = m_delegates;
    // With listeners 1 and 2, suppose 1 removes 2 and registers another object at the same address
    // as 3: the search for id 2 fails, so the old entry is skipped. Number 3 is not in the copy
    // and waits for the next notification.
    for (const Listener& listener : listeners) {
        const bool stillRegistered = std::any_of(m_delegates.cbegin(), m_delegates.cend(),
                                                 [&listener](const Listener& l) { return l.id == listener.id; });
        if (stillRegistered)
            (listener.delegate->*operation)();
    }
}

} // namespace KivoStore
