/*
 * Keeps the cart's lines and tells registered listeners when one is added or removed. addModel and
 * delModel change the list first and then call notify, so listeners see the new state.
 */
#include "KivoStoreBuyCar.h"

#include "KivoStoreCarModel.h"

#include <algorithm>

namespace KivoStore {

BuyCar::BuyCar(int quoteId)
    : m_quoteId(quoteId)
{
}

BuyCar::BuyCar(BuyCar* other)
    : m_quoteId(other ? other->quote_id() : 0)
{
}

BuyCar::~BuyCar()
{
    // A cart replaced by a new login takes its lines with it; nobody else holds them.
    clearModel();
}

BuyCar& BuyCar::operator=(BuyCar* other)
{
    // A null cart leaves the quote id as it is, whereas construction from a null cart gives 0.
    if (other)
        m_quoteId = other->quote_id();
    return *this;
}

bool BuyCar::addModel(CarModel* line)
{
    m_lines.append(line);
    notify(1);
    return true;
}

bool BuyCar::delModel(const int& itemId)
{
    for (int i = 0; i < m_lines.size(); ++i) {
        if (m_lines.at(i) && m_lines.at(i)->itemId() == itemId) {
            m_lines.removeAt(i);
            notify(3);
            return true;
        }
    }
    return false;
}

void BuyCar::clearModel()
{
    // The member list is emptied before the deletes, so it never holds pointers to deleted lines.
    const QList<CarModel*> lines = m_lines;
    m_lines.clear();
    qDeleteAll(lines);
}

void BuyCar::registerDelegate(IDelegate* delegate)
{
    if (delegate)
        m_delegates.append(Listener{delegate, m_nextListenerId++});
}

void BuyCar::unRegisterDelegate(IDelegate* delegate)
{
    const auto it = std::find_if(m_delegates.begin(), m_delegates.end(),
                                 [delegate](const Listener& listener) { return listener.delegate == delegate; });
    if (it != m_delegates.end())
        m_delegates.erase(it);
}

void BuyCar::notify(int kind)
{
    // Walks a copy, since handlers may change the registrations; the live list is checked by id
    // before each call, because a new listener can reuse an old address.
    const QVector<Listener> listeners = m_delegates;
    for (const Listener& listener : listeners) {
        const bool stillRegistered = std::any_of(m_delegates.cbegin(), m_delegates.cend(),
                                                 [&listener](const Listener& l) { return l.id == listener.id; });
        if (stillRegistered)
            listener.delegate->carChanged(kind, m_lines);
    }
}

} // namespace KivoStore
