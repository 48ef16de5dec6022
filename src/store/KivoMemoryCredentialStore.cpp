/*
 * Keeps passwords in a map keyed by e-mail; while the store is unavailable, reads give a null
 * string but old entries stay.
 */
#include "KivoMemoryCredentialStore.h"

QString KivoMemoryCredentialStore::password(const QString& email) const
{
    return m_available ? m_entries.value(email) : QString();
}

bool KivoMemoryCredentialStore::setPassword(const QString& email, const QString& password)
{
    if (!m_available)
        return false;
    m_entries.insert(email, password);
    return true;
}

void KivoMemoryCredentialStore::removePassword(const QString& email)
{
    m_entries.remove(email);
}
