/*
 * Hands out the installed override if set, otherwise one shared keychain store.
 */
#include "KivoCredentialStore.h"

#include "KivoKeychainCredentialStore.h"

namespace {
KivoCredentialStore* g_installed = nullptr;
}

KivoCredentialStore* KivoCredentialStore::instance()
{
    if (g_installed)
        return g_installed;
    // Constructed only when a call first finds no override.
    static KivoKeychainCredentialStore keychain;
    return &keychain;
}

void KivoCredentialStore::setInstance(KivoCredentialStore* store)
{
    g_installed = store;
}
