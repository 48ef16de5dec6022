/*
 * Gathers static helpers that keep no state of their own. The model name and the What's New flag
 * live in QSettings and are read or written on each call, so the organisation and application
 * names must be set first. Setting the model here only stores it: KivoPrinterTypeMgr is not
 * updated and no listener is told.
 */
#include "KivoUtils.h"

#include "KivoPrinterTypeMgr.h"

#include <QCoreApplication>
#include <QFile>
#include <QNetworkInterface>
#include <QSettings>

namespace {

const QString kDeviceGroup = QStringLiteral("Device");
const QString kModelKey = QStringLiteral("Model");

// mid(8) drops exactly the eight characters of "VERSION:", so "VERSION:1.2.3" gives
// "DESKTOP/1.2.3_showHello". The application version must already be set with that prefix, or the
// flag is looked up under another key.
QString showHelloKey()
{
    // The version text without its "VERSION:" prefix, so every version starts with no flag.
    return QStringLiteral("DESKTOP/") + QCoreApplication::applicationVersion().mid(8) + QStringLiteral("_showHello");
}

bool usableIpv4(const QHostAddress& address)
{
    return address.protocol() == QAbstractSocket::IPv4Protocol && !address.isNull() && !address.isLoopback();
}

} // namespace

QString KivoUtils::getPrinterTypeName()
{
    QSettings settings;
    settings.beginGroup(kDeviceGroup);
    QString name = settings.value(kModelKey, QStringLiteral("MORVO")).toString();
    settings.endGroup();
    // Catches a stored empty text, which the default given to value() does not replace.
    if (name.length() <= 1)
        name = QStringLiteral("MORVO");
    return name;
}

QString KivoUtils::getPrinterTypeValue()
{
    // Translates on reading only; the store keeps the legacy text. For a stored "R120-varel",
    // isSeriesOne() is therefore true for this result but false for getPrinterTypeName().
    const QString name = getPrinterTypeName();
    if (name == QLatin1String("R120-varel"))
        return QStringLiteral("MORVO PLUS RVM");
    if (name == QLatin1String("R140-varel"))
        return QStringLiteral("MORVO PRO");
    return name;
}

void KivoUtils::setPrinterTypeName(const QString& name)
{
    QSettings settings;
    settings.beginGroup(kDeviceGroup);
    settings.setValue(kModelKey, name);
    settings.endGroup();
}

bool KivoUtils::isSeriesOne(QString type)
{
    return KivoPrinterTypeMgr::isSeriesOne(type);
}

bool KivoUtils::IsWhite(const unsigned int& pixel)
{
    // The mask ignores alpha, so 0x00FFFFFF is white just as 0xFFFFFFFF is.
    return (pixel & 0x00FFFFFFu) == 0x00FFFFFFu;
}

bool KivoUtils::IsBlack(const unsigned int& pixel)
{
    return (pixel & 0x00FFFFFFu) == 0u;
}

bool KivoUtils::IsBackGround(const unsigned int& pixel)
{
    // 0x00123456 counts as background through its zero alpha and 0x80FFFFFF through its colour;
    // 0x01000000 does not.
    return (pixel & 0xFF000000u) == 0u || IsWhite(pixel);
}

QString KivoUtils::Convert2Hex(int value, int width)
{
    // The width is a minimum: (10, 2) gives "0a" and (4096, 2) gives "1000".
    return QStringLiteral("%1").arg(value, width, 16, QLatin1Char('0'));
}

QHostAddress KivoUtils::getLocalAddress()
{
    const QList<QHostAddress> addresses = getLocalAddresses();
    return addresses.isEmpty() ? QHostAddress() : addresses.first();
}

QList<QHostAddress> KivoUtils::getLocalAddresses()
{
    QList<QHostAddress> result;
    const QList<QHostAddress> all = QNetworkInterface::allAddresses();
    for (const QHostAddress& address : all) {
        if (usableIpv4(address))
            result.append(address);
    }
    return result;
}

QString KivoUtils::loadStyleSheet(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = file.readAll();
    const int nul = bytes.indexOf('\0');
    const QString text = QString::fromUtf8(nul < 0 ? bytes : bytes.left(nul));
    // A readable but empty file is an empty sheet, not a failure.
    return text.isNull() ? QStringLiteral("") : text;
}

bool KivoUtils::getShowHello()
{
    QSettings settings;
    return settings.value(showHelloKey(), true).toBool();
}

void KivoUtils::setShowHello(bool show)
{
    QSettings settings;
    const QString key = showHelloKey();
    // Once false is stored, a later true changes nothing, so the dialog stays off until a
    // different version text yields a new key.
    if (!show)
        settings.setValue(key, false);
    else if (!settings.contains(key))
        settings.setValue(key, true);
}
