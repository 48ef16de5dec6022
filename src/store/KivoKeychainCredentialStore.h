#pragma once
#include "KivoCredentialStore.h"

// The desktop's credential store through QtKeychain (the secret service on Linux). Each call
// waits for its job in a nested event loop.
class KivoKeychainCredentialStore : public KivoCredentialStore
{
public:
    static QString serviceName() { return QStringLiteral("Kivo account"); }

    bool isAvailable() const override;
    QString password(const QString& email) const override;
    bool setPassword(const QString& email, const QString& password) override;
    void removePassword(const QString& email) override;
};
