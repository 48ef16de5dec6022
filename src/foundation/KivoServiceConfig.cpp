/*
 * Resolves where each service lives and reads the payment settings. A base address is taken from
 * the environment variable, then from the settings, then from the built-in table, and configured
 * text passes through normalisedBase(), which relies on isSafeTransport(). Nothing is kept between
 * calls, so a changed setting takes effect at the next use. The QSettings objects are
 * default-constructed, so the application's organisation and application names must be set before
 * the first call that reads the settings.
 */
#include "KivoServiceConfig.h"

#include <QDebug>
#include <QHostAddress>
#include <QSettings>

namespace {

struct HostEntry
{
    const char* settingsKey;
    const char* environmentVariable;
    const char* defaultBase;
};

// Indexed by KivoServiceAddress::Host.
constexpr HostEntry kHosts[] = {
    {"WebSite", "KIVO_WEBSITE_URL", "https://www.kivo.example"},
    {"Service", "KIVO_SERVICE_URL", "https://api.kivo.example"},
    {"DeviceRegistration", "KIVO_REGISTRATION_URL", "https://iot.kivo.example"},
    {"Payment", "KIVO_PAYMENT_URL", "https://api-m.sandbox.paypal.com"},
};

// The enumerator's value is the row number, so a new Host needs its row at the same position in
// kHosts.
const HostEntry& entry(KivoServiceAddress::Host host)
{
    return kHosts[static_cast<int>(host)];
}

} // namespace

QString KivoServiceConfig::settingsKey(KivoServiceAddress::Host host)
{
    return QString::fromLatin1(entry(host).settingsKey);
}

QString KivoServiceConfig::environmentVariable(KivoServiceAddress::Host host)
{
    return QString::fromLatin1(entry(host).environmentVariable);
}

QString KivoServiceConfig::defaultBaseAddress(KivoServiceAddress::Host host)
{
    return QString::fromLatin1(entry(host).defaultBase);
}

bool KivoServiceConfig::isSafeTransport(const QUrl& url)
{
    // A relative text can be a valid QUrl and still have no host, so both conditions are tested.
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    if (url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(url.host());
    return !address.isNull() && address.isLoopback();
}

QString KivoServiceConfig::normalisedBase(const QString& value)
{
    QString text = value.trimmed();
    if (text.isEmpty())
        return QString();
    if (!text.contains(QStringLiteral("://")))
        text.prepend(QStringLiteral("https://"));

    // Strict mode makes malformed text an invalid URL instead of repairing it, so the check below
    // refuses it.
    const QUrl url(text, QUrl::StrictMode);
    if (!isSafeTransport(url))
        return QString();
    const QString scheme = url.scheme().toLower();
    const QString host = url.host();

    // Only scheme, host and port: user information and paths never come from configuration.
    QUrl base;
    base.setScheme(scheme);
    base.setHost(host);
    base.setPort(url.port());
    return base.toString(QUrl::FullyEncoded);
}

QString KivoServiceConfig::baseAddress(KivoServiceAddress::Host host)
{
    // A blank variable counts as unset and lets the settings decide. A variable that is filled but
    // unusable does not: it leads straight to the built-in default, without a look at the stored
    // value.
    QString configured = qEnvironmentVariable(entry(host).environmentVariable);
    if (configured.trimmed().isEmpty()) {
        QSettings settings;
        settings.beginGroup(settingsGroup());
        configured = settings.value(settingsKey(host)).toString();
        settings.endGroup();
    }
    if (configured.trimmed().isEmpty())
        return defaultBaseAddress(host);

    const QString base = normalisedBase(configured);
    if (base.isEmpty()) {
        qWarning() << "Ignoring the configured address of" << settingsKey(host)
                   << "(https is required except on the local machine); using the default";
        return defaultBaseAddress(host);
    }
    return base;
}

QString KivoServiceConfig::paymentClientId()
{
    QSettings settings;
    return settings.value(settingsGroup() + QStringLiteral("/PaymentClientId")).toString();
}

QString KivoServiceConfig::paymentClientSecret()
{
    QSettings settings;
    return settings.value(settingsGroup() + QStringLiteral("/PaymentClientSecret")).toString();
}

QString KivoServiceConfig::paymentChallengeClientId()
{
    QSettings settings;
    return settings.value(settingsGroup() + QStringLiteral("/PaymentChallengeClientId")).toString();
}

QString KivoServiceConfig::paymentChallengeClientSecret()
{
    QSettings settings;
    return settings.value(settingsGroup() + QStringLiteral("/PaymentChallengeClientSecret")).toString();
}

QString KivoServiceConfig::paymentReturnHost()
{
    QSettings settings;
    return settings.value(settingsGroup() + QStringLiteral("/PaymentReturnHost")).toString();
}

QStringList KivoServiceConfig::defaultPaymentApprovalOrigins()
{
    return {QStringLiteral("https://www.sandbox.paypal.com"), QStringLiteral("https://www.paypal.com")};
}

QStringList KivoServiceConfig::paymentApprovalOrigins()
{
    QStringList configured = qEnvironmentVariable("KIVO_PAYMENT_APPROVAL_URLS").split(QLatin1Char(','));
    // Joining the pieces shows whether there was anything besides commas and blanks: "," splits
    // into two empty texts, joins to an empty one, and the settings are read instead.
    if (configured.join(QString()).trimmed().isEmpty()) {
        QSettings settings;
        // A list written by QSettings, or one text of comma-separated entries.
        configured.clear();
        for (const QString& stored :
             settings.value(settingsGroup() + QStringLiteral("/PaymentApprovalHosts")).toStringList())
            configured += stored.split(QLatin1Char(','));
    }
    QStringList origins;
    for (const QString& value : qAsConst(configured)) {
        if (value.trimmed().isEmpty())
            continue;
        const QString base = normalisedBase(value);
        if (base.isEmpty())
            qWarning() << "Ignoring a configured payment approval host (https is required except on the local machine)";
        else if (!origins.contains(base))
            origins.append(base);
    }
    return origins.isEmpty() ? defaultPaymentApprovalOrigins() : origins;
}
