#pragma once
#include <QString>

// Where remembered account passwords live, keyed by e-mail. The product keeps them in the
// desktop's credential store; tests install an in-memory store. Settings files never hold them.
// GUI thread only.
class KivoCredentialStore
{
public:
    virtual ~KivoCredentialStore() = default;

    // False when no credential store answers; callers then keep no password at all.
    virtual bool isAvailable() const = 0;
    // The empty text when nothing is stored for the e-mail or the store cannot be read.
    virtual QString password(const QString& email) const = 0;
    virtual bool setPassword(const QString& email, const QString& password) = 0;
    virtual void removePassword(const QString& email) = 0;

    // The store in use: the keychain-backed one unless a test installed another.
    static KivoCredentialStore* instance();
    // Installs a store (not owned); nullptr restores the keychain-backed one.
    static void setInstance(KivoCredentialStore* store);
};
