/*
 * Plain storage for an address and a display name: the setters take the text as given, and the
 * getters return references into the object.
 */
#include "EmailAddress.h"

namespace KivoLog {

EmailAddress::EmailAddress(const QString& address, const QString& name)
    : m_address(address)
    , m_name(name)
{
}

void EmailAddress::setName(const QString& name)
{
    m_name = name;
}

void EmailAddress::setAddress(const QString& address)
{
    m_address = address;
}

const QString& EmailAddress::getName() const
{
    return m_name;
}

const QString& EmailAddress::getAddress() const
{
    return m_address;
}

} // namespace KivoLog
