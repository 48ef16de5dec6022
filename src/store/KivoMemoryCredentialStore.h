#pragma once
#include "KivoCredentialStore.h"

#include <QMap>

// A credential store held in memory, for tests and for machines without a secret service.
class KivoMemoryCredentialStore : public KivoCredentialStore
{
public:
    bool isAvailable() const override { return m_available; }
    QString password(const QString& email) const override;
    bool setPassword(const QString& email, const QString& password) override;
    void removePassword(const QString& email) override;

    // An unavailable store refuses to keep anything, like a desktop without a secret service.
    void setAvailable(bool available) { m_available = available; }
    const QMap<QString, QString>& entries() const { return m_entries; }

private:
    QMap<QString, QString> m_entries;
    bool m_available = true;
};
