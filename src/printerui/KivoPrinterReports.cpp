/*
 * Keeps the printer's latest reports, tells the caller which are new, and formats the temperature.
 */
#include "KivoPrinterReports.h"

#include <QChar>

bool KivoPrinterReports::takeEthernetState(int state)
{
    const bool changed = state != m_ethernet;
    m_ethernet = state;
    return changed;
}

bool KivoPrinterReports::takeSeries(const QString& series)
{
    // Tested before the store; an empty series leaves the next one counting as first.
    const bool first = m_series.isEmpty();
    m_series = series;
    return first;
}

void KivoPrinterReports::setFirmware(int major, int minor)
{
    m_version = QStringLiteral("%1.%2").arg(major).arg(minor);
}

QString KivoPrinterReports::temperatureText(int value)
{
    // 37500 becomes 25 here; what is still beyond 150 either way gives no text.
    if (value < -150 || value > 150)
        value /= 1500;
    if (value < -150 || value > 150)
        return QString();
    // The cast drops the fraction: 26 gives 78.8, shown as 78.0.
    const int fahrenheit = static_cast<int>(value * 1.8 + 32);
    return QStringLiteral("%1%2C %3%4F")
        .arg(static_cast<double>(value), 0, 'f', 1)
        .arg(QChar(0x00B0))
        .arg(static_cast<double>(fahrenheit), 0, 'f', 1)
        .arg(QChar(0x00B0));
}
