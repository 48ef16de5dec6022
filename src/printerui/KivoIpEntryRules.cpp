/*
 * Checks typed IPv4 addresses in two steps, a pattern for the field and a strict parse of the
 * finished text, and compares networks through Qt's subnet parser.
 */
#include "KivoIpEntryRules.h"

#include <QHostAddress>
#include <QLineEdit>
#include <QPair>
#include <QRegExp>
#include <QRegExpValidator>

QString KivoIpEntryRules::pattern()
{
    return QStringLiteral("(([01]\\d{2}|2[0-4]\\d|25[0-5]|\\d{1,2})\\.){3}([01]\\d{2}|2[0-4]\\d|25[0-5]|\\d{1,2})");
}

void KivoIpEntryRules::addValidator(QLineEdit* field)
{
    field->setValidator(new QRegExpValidator(QRegExp(pattern()), field));
}

bool KivoIpEntryRules::isHostAddress(const QString& text)
{
    if (!QRegExp(pattern()).exactMatch(text))
        return false;
    QHostAddress address;
    return address.setAddress(text) && address.protocol() == QAbstractSocket::IPv4Protocol;
}

bool KivoIpEntryRules::inGatewayNetwork(const QString& ip, const QString& gateway, const QString& mask)
{
    const QPair<QHostAddress, int> subnet = QHostAddress::parseSubnet(gateway + QLatin1Char('/') + mask);
    if (subnet.second < 0)
        return false;
    return QHostAddress(ip).isInSubnet(subnet);
}
