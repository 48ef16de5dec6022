/*
 * Builds the full address anew on each call; equality compares host kind and path characters, not
 * pointers.
 */
#include "KivoServiceAddress.h"

#include "KivoServiceConfig.h"

#include <cstring>

QString KivoServiceAddress::toString() const
{
    return KivoServiceConfig::baseAddress(m_host) + path();
}

bool KivoServiceAddress::operator==(const KivoServiceAddress& other) const
{
    return m_host == other.m_host && std::strcmp(m_path, other.m_path) == 0;
}
