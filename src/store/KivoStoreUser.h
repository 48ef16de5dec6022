#pragma once
#include <QString>
#include <QVector>

namespace KivoStore {

// The process-wide account session of the online service. Until the store client is built this
// holds only what the application frame needs: the logged-in customer and the login listeners.
class User
{
public:
    // Login listener. Called on the GUI thread.
    class UserDelegate
    {
    public:
        virtual void updateFavoriteModel() {}
        // A login reply has set a new cart.
        virtual void userLogin() {}
        virtual void userLogout() {}
        virtual ~UserDelegate() = default;
    };

    // Created on the first call with nobody logged in; never destroyed.
    static User* getInstance();

    // The logged-in customer's id, -1 while nobody is logged in.
    int customer_id() const { return m_customerId; }
    // The store service's credential of the logged-in customer; sent with store requests.
    QString token() const { return m_token; }
    void setToken(const QString& token) { m_token = token; }
    // The account e-mail of the logged-in customer (empty while nobody is logged in).
    QString email() const { return m_email; }
    void setEmail(const QString& email) { m_email = email; }

    // Appends the listener (not owned); the same listener may be added twice.
    void registerDelegate(UserDelegate* delegate);
    // Removes every occurrence of the listener; an unknown one is ignored.
    void unRegisterDelegate(UserDelegate* delegate);

    // Sets the customer id to -1, forgets the token and calls userLogout on every listener.
    void Logout();

    // Records a successful login of the customer and calls userLogin on every listener; the
    // login requests themselves belong to the store client.
    void setLoggedIn(int customerId);

private:
    User() = default;

    int m_customerId = -1;
    QString m_token;
    QString m_email;
    QVector<UserDelegate*> m_delegates;
};

} // namespace KivoStore
