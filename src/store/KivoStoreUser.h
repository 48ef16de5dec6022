#pragma once
#include "KivoStoreHttpOper.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVector>

namespace KivoStore {

class BuyCar;
class BuyedModel;
class CarModel;
class FavoriteModel;
class UploadModel;

// The process-wide account session of the online service: who is logged in, the credentials
// later requests carry (token and jwt), the balance, the cart and the account's model lists. A
// customer id of -1 means nobody is logged in.
//
// The session is filled from outside: the login parser writes the fields and hands it a new cart
// (which tells the login listeners), the list parsers refill its lists. It owns the cart and every
// record in its lists; a clear operation deletes, a single removal only unlinks. GUI thread only;
// autoLogin() runs a nested event loop.
class User : public QObject, public HttpOper::HttpDelegate
{
    Q_OBJECT
public:
    enum UserState
    {
        LoginFailed = 1,
        RegisterFailed = 3,
    };
    Q_ENUM(UserState)

    // Login listener, told on the GUI thread.
    class UserDelegate
    {
    public:
        virtual void updateFavoriteModel() {}
        // A login has replaced the session's cart; the session holds the new customer already.
        virtual void userLogin() {}
        // The session has been logged out (customer id -1).
        virtual void userLogout() {}
        virtual ~UserDelegate() = default;
    };

    // Created on the first call (from the GUI thread) with nobody logged in, registered as a
    // listener of the service client; never destroyed.
    static User* getInstance();

    // Registers the session with the service client once more (it would then hear every reply
    // twice); kept for callers of the older interface.
    void initParam();

    // HttpOper::HttpDelegate: account-creation and login replies go to the parser; a failure
    // emits sig_UserState(RegisterFailed) or sig_UserState(LoginFailed).
    void httpRequireResult(HttpOper::OperType type, const QByteArray& body) override;

    // Parses the body of a login request made elsewhere, copies the parser's message into msg,
    // emits sig_logIsSuccess with the result and returns it.
    bool isLogSuccessful(const QByteArray& reply, QString& msg);

    // Logs in with stored credentials and waits for the answer in a nested event loop of at most
    // autoLoginTimeoutMs(). The password is sent once, only to a secure (or loopback) address, and
    // neither kept nor logged. Nothing is reported: a success shows as a changed session and a
    // userLogin() call, a failure or time-out leaves the session as it was.
    void autoLogin(QString email, QString password);
    static int autoLoginTimeoutMs();
    // Tests shorten the wait; a value of 0 or less restores 7000 ms.
    static void setAutoLoginTimeoutMs(int ms);

    // Ends the login: emits the logout message, sets the customer id to -1, forgets the token
    // and jwt, then tells the listeners. E-mail, names, cart and lists stay.
    void Logout();

    int customer_id() const { return m_customerId; }
    void setCustomer_id(int customerId) { m_customerId = customerId; }
    QString email() const { return m_email; }
    void setEmail(const QString& email) { m_email = email; }
    // Nothing in the application keeps a password here; autoLogin() does not use it.
    QString password() const { return m_password; }
    void setPassword(const QString& password) { m_password = password; }
    QString firstname() const { return m_firstname; }
    void setFirstname(const QString& firstname) { m_firstname = firstname; }
    QString lastname() const { return m_lastname; }
    void setLastname(const QString& lastname) { m_lastname = lastname; }
    // The store credential sent by the cart and order requests. Never log it.
    QString token() const { return m_token; }
    void setToken(const QString& token) { m_token = token; }
    QString getUserPicture() const { return m_picture; }
    void setUserPicture(const QString& picture) { m_picture = picture; }
    // The second credential, sent by the balance requests. Never log it.
    QString jwt() const { return m_jwt; }
    void setjwt(const QString& jwt) { m_jwt = jwt; }
    // 0 until a balance reply sets it.
    double balance() const { return m_balance; }
    void setBalanceNum(double balance) { m_balance = balance; }

    // The cart, null before the first login.
    BuyCar* pUserCar() const { return m_pUserCar; }
    // Takes the cart, deletes the previous one (with its lines) and tells every listener
    // userLogin().
    void setPUserCar(BuyCar* cart);
    // Forwarded to the cart; without a cart (before the first login) they do nothing, and
    // addModelToCar deletes the line it cannot hand on.
    void clearBuycar();
    void addModelToCar(CarModel* line);
    void delModeFromCar(const int& itemId);

    QList<FavoriteModel*> vFavoriteModelList() const { return m_favorites; }
    void addModelToFavorite(FavoriteModel* model);
    // Unlinks the first record with the entity id (not deleted); an unknown id changes nothing.
    void delModeFromFavorite(const int& entityId);
    void clearWishlist();

    QList<BuyedModel*> vBuyedModel() const { return m_buyedModels; }
    // Replaces the list; the old records are not deleted.
    void setVBuyedModel(const QList<BuyedModel*>& models) { m_buyedModels = models; }
    void addBuyedModel(BuyedModel* model);
    void clearBuyedModel();

    QList<UploadModel*> getPUploadModlesList() const { return m_uploadModels; }
    void addUploadModel(UploadModel* model);
    void clearUploadModel();

    // Appends the listener (not owned); a listener registered twice is told twice.
    void registerDelegate(UserDelegate* delegate);
    // Removes the first entry of the listener; an unknown one is ignored. A listener removed
    // during a notification is not told after its removal.
    void unRegisterDelegate(UserDelegate* delegate);

public slots:
    // Applies a user message {"state":"1","user_msg":{...}} even for the customer logged in
    // already; anything else is ignored.
    void receiveUserMsg(const QString& text);

signals:
    void sig_UserState(KivoStore::User::UserState state);
    void sig_logIsSuccess(bool success);
    void sendUserMsg(const QString& text);

private:
    User();
    ~User() override;

    struct Listener
    {
        UserDelegate* delegate;
        quint64 id;
    };
    void notify(void (UserDelegate::*operation)());

    int m_customerId = -1;
    QString m_email;
    QString m_password;
    QString m_firstname;
    QString m_lastname;
    QString m_token;
    QString m_picture;
    BuyCar* m_pUserCar = nullptr;
    QList<FavoriteModel*> m_favorites;
    QList<BuyedModel*> m_buyedModels;
    QVector<Listener> m_delegates;
    QList<UploadModel*> m_uploadModels;
    double m_balance = 0.0;
    QString m_jwt;
    quint64 m_nextListenerId = 1;
};

} // namespace KivoStore
