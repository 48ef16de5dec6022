/*
 * Finds the base address of a service host: the environment variable comes first, then the
 * settings store, then the built-in default. A configured value is reduced to scheme, host and
 * port or rejected, and a rejected one leads straight to the default, not to the next source.
 * Payment values come from the settings alone, empty when absent. Nothing is cached here, so each
 * call looks the value up again.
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

// The enum's numeric value selects the row, so a new Host needs its entry at the matching position
// in kHosts.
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

// Returns an empty string for a value that is refused. A bare "localhost:8080/x" gets https in
// front and comes back with the port kept and the path dropped.
QString KivoServiceConfig::normalisedBase(const QString& value)
{
    QString text = value.trimmed();
    if (text.isEmpty())
        return QString();
    if (!text.contains(QStringLiteral("://")))
        text.prepend(QStringLiteral("https://"));

    const QUrl url(text, QUrl::StrictMode);
    const QString host = url.host();
    if (!url.isValid() || host.isEmpty())
        return QString();

    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http")) {
        // Only a literal IP address parses here; a host name gives a null address and is not
        // looked up. Plain http therefore works for "localhost" and loopback addresses alone.
        const QHostAddress address(host);
        const bool loopback = host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
                              || (!address.isNull() && address.isLoopback());
        if (!loopback)
            return QString();
    } else if (scheme != QLatin1String("https")) {
        return QString();
    }

    // Only scheme, host and port: user information and paths never come from configuration.
    QUrl base;
    base.setScheme(scheme);
    base.setHost(host);
    // port() is -1 when the value names none, and setPort(-1) leaves the port out.
    base.setPort(url.port());
    return base.toString(QUrl::FullyEncoded);
}

QString KivoServiceConfig::baseAddress(KivoServiceAddress::Host host)
{
    QString configured = qEnvironmentVariable(entry(host).environmentVariable);
    // A variable holding only spaces counts as unset, so the settings are still consulted.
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
