#include "KivoKeychainCredentialStore.h"

#include <QEventLoop>
#include <QObject>

#include <qt5keychain/keychain.h>

namespace {

// Runs a keychain job to its end and returns its error.
QKeychain::Error runJob(QKeychain::Job& job)
{
    job.setAutoDelete(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    return job.error();
}

} // namespace

bool KivoKeychainCredentialStore::isAvailable() const
{
    // A read of a key that is not there answers EntryNotFound when a store is reachable.
    QKeychain::ReadPasswordJob job(serviceName());
    job.setKey(QStringLiteral("kivo-availability-probe"));
    const QKeychain::Error error = runJob(job);
    return error == QKeychain::NoError || error == QKeychain::EntryNotFound;
}

QString KivoKeychainCredentialStore::password(const QString& email) const
{
    if (email.isEmpty())
        return QString();
    QKeychain::ReadPasswordJob job(serviceName());
    job.setKey(email);
    return runJob(job) == QKeychain::NoError ? job.textData() : QString();
}

bool KivoKeychainCredentialStore::setPassword(const QString& email, const QString& password)
{
    if (email.isEmpty())
        return false;
    QKeychain::WritePasswordJob job(serviceName());
    // Where no credential store answers, the write fails: never a plain-text file instead.
    job.setInsecureFallback(false);
    job.setKey(email);
    job.setTextData(password);
    return runJob(job) == QKeychain::NoError;
}

void KivoKeychainCredentialStore::removePassword(const QString& email)
{
    if (email.isEmpty())
        return;
    QKeychain::DeletePasswordJob job(serviceName());
    job.setKey(email);
    runJob(job);
}
