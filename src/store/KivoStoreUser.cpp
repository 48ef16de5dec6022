#include "KivoStoreUser.h"

namespace KivoStore {

User* User::getInstance()
{
    static User* const instance = new User();
    return instance;
}

void User::registerDelegate(UserDelegate* delegate)
{
    if (delegate)
        m_delegates.append(delegate);
}

void User::unRegisterDelegate(UserDelegate* delegate)
{
    m_delegates.removeAll(delegate);
}

void User::Logout()
{
    m_customerId = -1;
    m_token.clear();
    m_email.clear();
    // A listener may unregister while being told; walk a copy.
    const QVector<UserDelegate*> delegates = m_delegates;
    for (UserDelegate* delegate : delegates)
        delegate->userLogout();
}

void User::setLoggedIn(int customerId)
{
    m_customerId = customerId;
    const QVector<UserDelegate*> delegates = m_delegates;
    for (UserDelegate* delegate : delegates)
        delegate->userLogin();
}

} // namespace KivoStore
