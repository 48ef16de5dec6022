/*
 * Reads each value from QSettings anew on every call, so a changed setting takes effect the next
 * time it is asked for. A value that is absent or unusable falls back to a default.
 */
#include "KivoPrinterNetSettings.h"

#include "KivoUtils.h"

#include <QSettings>
#include <QStringList>

namespace {

// The range is checked before narrowing: 70000 would otherwise wrap to port 4464, but gives the
// fallback. Zero passes as a valid value.
quint16 port(const char* key, quint16 fallback)
{
    QSettings settings;
    bool ok = false;
    const uint value = settings.value(QStringLiteral("Printer/") + QLatin1String(key), fallback).toUInt(&ok);
    return ok && value <= 0xFFFF ? static_cast<quint16>(value) : fallback;
}

} // namespace

quint16 KivoPrinterNetSettings::linkLocalPort()
{
    return port("linkLocalPort", 14800);
}
quint16 KivoPrinterNetSettings::linkPrinterPort()
{
    return port("linkPrinterPort", 12345);
}
quint16 KivoPrinterNetSettings::discoveryLocalPort()
{
    return port("discoveryLocalPort", 12348);
}
quint16 KivoPrinterNetSettings::discoveryPort()
{
    return port("discoveryPort", 3532);
}

int KivoPrinterNetSettings::discoveryWindowMs()
{
    QSettings settings;
    bool ok = false;
    const int value = settings.value(QStringLiteral("Printer/discoveryWindowMs"), 3000).toInt(&ok);
    // Zero and negative times count as unusable, so the window has a positive length.
    return ok && value > 0 ? value : 3000;
}

QHostAddress KivoPrinterNetSettings::discoveryDestination()
{
    QSettings settings;
    // A missing or unparsable text makes a null address, which selects broadcast below.
    const QHostAddress address(settings.value(QStringLiteral("Printer/discoveryDestination")).toString());
    return address.isNull() ? QHostAddress(QHostAddress::Broadcast) : address;
}

QList<QHostAddress> KivoPrinterNetSettings::discoveryAddresses()
{
    QSettings settings;
    const QStringList configured = settings.value(QStringLiteral("Printer/discoveryAddresses")).toStringList();
    QList<QHostAddress> result;
    for (const QString& text : configured) {
        const QHostAddress address(text.trimmed());
        // Bad entries are skipped singly; the computer's own addresses step in only when none is
        // left.
        if (!address.isNull())
            result.append(address);
    }
    return result.isEmpty() ? KivoUtils::getLocalAddresses() : result;
}
