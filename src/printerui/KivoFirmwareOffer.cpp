/*
 * Keeps what is known of one printer's newer firmware and judges it. Two JSON answers feed this
 * state: the printer's fills the parameters, the service's fills the offer. An offer counts only
 * when its address passes the transport check, which askUpgrade() repeats before it starts a file
 * update.
 */
#include "KivoFirmwareOffer.h"

#include "KivoLogCategories.h"
#include "KivoServiceConfig.h"
#include "KivoStoreJsonParse.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QtGlobal>

bool KivoFirmwareOffer::lowerLevelThan3_12_14(const QString& printerVersion)
{
    // Text that is not one plain number reads as 0 and counts as lower: "3.12.5" gives true, as
    // does "3.13", while "3.12" and "3.14" give false.
    const float version = printerVersion.toFloat();
    return !(version >= 3.14f || qAbs(version - 3.12f) < 1e-6f);
}

void KivoFirmwareOffer::takeParameters(const QByteArray& text)
{
    QByteArray bytes = text;
    // Fixed-size answers pad the text with NULs, which no JSON parser accepts.
    const int end = bytes.indexOf('\0');
    if (end >= 0)
        bytes.truncate(end);
    const QString decoded = QString::fromLocal8Bit(bytes);
    QJsonParseError error;
    // Text that is no JSON object gives an empty object, so the three fields below become empty
    // rather than keep their old values.
    const QJsonObject object = QJsonDocument::fromJson(decoded.toUtf8(), &error).object();
    qCDebug(kivoPrinterUi) << error.errorString() << "----" << decoded;
    m_parameters.sn = object.value(QStringLiteral("sn")).toString();
    m_parameters.printer_code = object.value(QStringLiteral("printer_code")).toString();
    m_parameters.version = object.value(QStringLiteral("version")).toString();
}

bool KivoFirmwareOffer::takeServiceAnswer(const QByteArray& body)
{
    KivoStore::JsonParse* parser = KivoStore::JsonParse::getInstance();
    bool available = parser->parseUpdateVersion(body, m_address, m_version);
    qCDebug(kivoPrinterUi) << parser->getMsg();
    const QJsonObject data = QJsonDocument::fromJson(body).object().value(QStringLiteral("data")).toObject();
    // A missing digest leaves an empty string; trimming and lower case let equal digests compare
    // equal as text.
    m_sha256 = data.value(QStringLiteral("sha256")).toString().trimmed().toLower();
    if (available && !hasUsableAddress()) {
        qWarning() << "firmware check: refusing a firmware address that is neither https nor local";
        m_address.clear();
        available = false;
    }
    return available;
}

bool KivoFirmwareOffer::hasUsableAddress() const
{
    return KivoServiceConfig::isSafeTransport(QUrl(m_address));
}

QString KivoFirmwareOffer::questionText() const
{
    // The question keeps the page's translations.
    const QString version = m_version.trimmed();
    if (version.isEmpty())
        return QCoreApplication::translate(
            "KivoPrintProcessWid", "A new firmware is available. We strongly recommend that you upgrade the device.");
    return QCoreApplication::translate("KivoPrintProcessWid", "A new firmware v") + version
        + QCoreApplication::translate("KivoPrintProcessWid",
                                      " is available. We strongly recommend that you upgrade the device.");
}
