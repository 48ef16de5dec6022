// The control page's side of the firmware update: the update parameters, the service check and
// its label, the version gates and the two installation roads (the session's updater, or the
// printer itself on reply 33), and what the session's firmware road says.
#include "KivoPrintProcessWid.h"

#include "KivoLogCategories.h"
#include "KivoPrinterReceiver.h"
#include "KivoPrinterSession.h"
#include "KivoPrinterType.h"
#include "KivoProgressBar.h"
#include "KivoPrompts.h"
#include "KivoServiceConfig.h"
#include "KivoSharedConstants.h"
#include "KivoShellAccess.h"
#include "KivoStoreJsonParse.h"
#include "PrinterFeedbackTypes.h"
#include "PrinterUpdateObject.h"
#include "PrinterWidgetForm.h"
#include "SettingDialog.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QDesktopServices>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QUrl>

#include <cstring>

namespace {

// The firmware address is used only over https, or plain http to the local machine (the same
// rule as for the service addresses).
bool fwUsableAddress(const QString& address)
{
    return KivoServiceConfig::isSafeTransport(QUrl(address));
}

// The models whose installation takes longer.
bool fwLongInstall(const QString& model)
{
    return model == QLatin1String("MORVO 2") || model == KivoPrinterType::MORVO_C_BETA
        || model == QLatin1String("MORVO 2 PRO");
}

void fwProgressReady()
{
    if (probar_wid)
        probar_wid->setinfo(KivoPrintProcessWid::tr("Ready"), 100);
}

} // namespace

bool KivoPrintProcessWid::lowerLevelThan3_12_14(QString printerVersion)
{
    const float version = printerVersion.toFloat();
    return !(version >= 3.14f || qAbs(version - 3.12f) < 1e-6f);
}

bool KivoPrintProcessWid::lowerLevelThan3_16(QString version)
{
    return version.toDouble() < 3.16;
}

void KivoPrintProcessWid::queryPrinterNeedUpdate()
{
    m_session->queryNewerFirmware();
}

void KivoPrintProcessWid::startupCheck()
{
    const float version = getPrinterVersion().toFloat();
    if (version >= 3.136f) {
        m_session->queryUpdateParameters();
        // The printer's own check too: its answer 33 offers to let the printer upgrade itself.
        queryPrinterNeedUpdate();
        if (ethernetConnect != 0)
            emit m_session->sendEthnetCommand(ETHNET_QUERY, nullptr, 0);
        else
            emit m_session->sendWIFICommand(WIFI_QUERY_STATE, nullptr);
        return;
    }
    // Older firmware cannot report its parameters: the page knows them.
    m_UpdateParam.sn = deviceSerialNumber;
    m_UpdateParam.version = ui->printerVersion_lbl->text();
    m_UpdateParam.printer_code = m_printerType;
    m_UpdateParam.hardwareVersion = QString::number(hardware);
    qCDebug(kivoPrinterUi) << "m_UpdateParam.sn------------>" << m_UpdateParam.sn;
    qCDebug(kivoPrinterUi) << "m_UpdateParam.printer_code------->" << m_UpdateParam.printer_code;
    qCDebug(kivoPrinterUi) << "m_UpdateParam.version------->" << m_UpdateParam.version;
    qCDebug(kivoPrinterUi) << "m_UpdateParam.hardwareVersion------->" << m_UpdateParam.hardwareVersion;
}

void KivoPrintProcessWid::onUpdateParameters(const QByteArray& text)
{
    QByteArray bytes = text;
    // Fixed-size answers pad the text with NULs, which no JSON parser accepts.
    const int end = bytes.indexOf('\0');
    if (end >= 0)
        bytes.truncate(end);
    const QString decoded = QString::fromLocal8Bit(bytes);
    QJsonParseError error;
    const QJsonObject object = QJsonDocument::fromJson(decoded.toUtf8(), &error).object();
    qCDebug(kivoPrinterUi) << error.errorString() << "----" << decoded;
    m_UpdateParam.sn = object.value(QStringLiteral("sn")).toString();
    m_UpdateParam.printer_code = object.value(QStringLiteral("printer_code")).toString();
    m_UpdateParam.version = object.value(QStringLiteral("version")).toString();
    qCDebug(kivoPrinterUi) << "m_UpdateParam.sn------------>" << m_UpdateParam.sn;
    qCDebug(kivoPrinterUi) << "m_UpdateParam.printer_code------->" << m_UpdateParam.printer_code;
    qCDebug(kivoPrinterUi) << "m_UpdateParam.version------->" << m_UpdateParam.version;
    KivoStore::HttpOper::getInstance()->requireUpdateVersion(
        m_UpdateParam.sn, m_UpdateParam.printer_code, m_UpdateParam.version, printerSeries, QString::number(hardware));
}

void KivoPrintProcessWid::httpRequireResult(KivoStore::HttpOper::OperType type, const QByteArray& body)
{
    if (!isVisible() || type != KivoStore::HttpOper::eRequireUpdateVersion)
        return;
    qCDebug(kivoPrinterUi) << "eRequireUpdateVersion" << body;
    KivoStore::JsonParse* parser = KivoStore::JsonParse::getInstance();
    bool available = parser->parseUpdateVersion(body, firmwarePath, firmwareVersion);
    const QString message = parser->getMsg();
    const QJsonObject data = QJsonDocument::fromJson(body).object().value(QStringLiteral("data")).toObject();
    firmwareSha256 = data.value(QStringLiteral("sha256")).toString().trimmed().toLower();
    if (available && !fwUsableAddress(firmwarePath)) {
        qWarning() << "firmware check: refusing a firmware address that is neither https nor local";
        firmwarePath.clear();
        available = false;
    }
    setPrinterUpdateState(available);
    qCDebug(kivoPrinterUi) << message;
}

void KivoPrintProcessWid::setPrinterUpdateState(bool available)
{
    QLabel* label = ui->m_pLabelUpdateFlag;
    label->setVisible(available);
    if (available) {
        const QPixmap picture(QStringLiteral(":/image/exclamation_mark.png"));
        label->setPixmap(picture.scaled(label->size(), Qt::KeepAspectRatio, Qt::FastTransformation));
        label->setToolTip(tr("Double click to update."));
    } else {
        label->setToolTip(tr("Up To Date"));
    }
}

void KivoPrintProcessWid::askUpgrade(QWidget* boxOwner, QPoint position, bool printerInstalls)
{
    QPointer<KivoPrintProcessWid> self(this);
    // Only the service names the newer version; the printer's own check tells that one exists.
    const QString version = firmwareVersion.trimmed();
    const QString text = version.isEmpty()
        ? tr("A new firmware is available. We strongly recommend that you upgrade the device.")
        : tr("A new firmware v") + version + tr(" is available. We strongly recommend that you upgrade the device.");
    const int result = KivoPrompts::instance()->choise(boxOwner, position, tr("Upgrade Firmware"), text, tr("Upgrade"),
                                                       tr("View Release Notes"), QString(), this);
    if (!self)
        return;
    qCDebug(kivoPrinterUi) << "upgrade firmware answer" << result;
    if (result == 2) {
        QDesktopServices::openUrl(KivoSharedConstants::HELP_FIRMWARE_RELEASE_NOTES.toUrl());
        return;
    }
    if (result != 1)
        return;
    if (printerInstalls) {
        m_session->upgradeItself();
        return;
    }
    if (!fwUsableAddress(firmwarePath)) {
        qWarning() << "firmware update: no usable firmware address";
        return;
    }
    qCDebug(kivoPrinterUi) << firmwarePath;
    m_session->beginFirmwareUpdate(firmwarePath, firmwareSha256, fwLongInstall(m_printerType));
    reportStatistic(KivoStore::HttpOper::eStatisticsUpdateFirmware);
}

void KivoPrintProcessWid::onUpdatePrinterVersion()
{
    qCDebug(kivoPrinterUi) << "on_m_pBtnUpdate_clicked";
    const QString version = ui->printerVersion_lbl->text();
    if (version.isEmpty())
        return;
    if (lowerLevelThan3_12_14(version)) {
        KivoPrompts::instance()->info(
            KivoShellAccess::dialogParent(), QPoint(0, 0), tr("Upgrade Firmware"),
            tr("Your Printer's firmware version is lower than 3.14, please update firmware to the "
               "latest version in Printer Web Interface."),
            tr("OK"), this);
        return;
    }
    askUpgrade(KivoShellAccess::dialogParent(), QPoint(0, 0), false);
}

void KivoPrintProcessWid::updateFirmware()
{
    if (getPrinterStatus() != FeedbackStateIdle)
        return;
    if (lowerLevelThan3_12_14(ui->printerVersion_lbl->text())) {
        KivoPrompts::instance()->info(
            boxParent(), boxPosition(), tr("Upgrade Firmware"),
            tr("Your Printer's firmware version is lower than 3.14, please update firmware to the "
               "latest version in Printer Web Interface."),
            tr("OK"), this);
        return;
    }
    // One question at a time, however often the printer says so.
    showReplyBox(ReplyBox::NewerFirmware, "newer firmware", [this] { askUpgrade(boxParent(), boxPosition(), true); });
}

void KivoPrintProcessWid::downloadFileError()
{
    fwProgressReady();
}

void KivoPrintProcessWid::showUpdateFailure(const QString& title, const QString& text)
{
    KivoPrompts::instance()->error(KivoShellAccess::dialogParent(), QPoint(0, 0), title, text,
                                   QCoreApplication::translate("PrinterUpdateObject", "OK"));
}

void KivoPrintProcessWid::onFirmwareFailed(const QString& title, const QString& text)
{
    setEnabled(true);
    fwProgressReady();
    showReplyBox(ReplyBox::FirmwareFailure, "firmware update failure", [this, title, text] {
        KivoPrompts::instance()->error(KivoShellAccess::dialogParent(), QPoint(0, 0), title, text, tr("OK"), this);
    });
}

void KivoPrintProcessWid::onInstallEnded(int result)
{
    setEnabled(true);
    fwProgressReady();
    switch (static_cast<KivoPrinterSession::Install>(result)) {
    case KivoPrinterSession::Install::Accepted:
        KivoPrompts::instance()->info(KivoShellAccess::dialogParent(), QPoint(0, 0), tr("Info"),
                                      tr("Upgrade complete. Please restart your printer."), tr("OK"), this);
        break;
    case KivoPrinterSession::Install::Unanswered:
        showUpdateFailure(QCoreApplication::translate("PrinterUpdateObject", "Firmware Upgrade Error"),
                          QCoreApplication::translate("PrinterUpdateObject",
                                                      "The printer did not answer during the firmware upgrade. "
                                                      "Please check the connection and try again."));
        break;
    case KivoPrinterSession::Install::Refused:
        KivoPrompts::instance()->error(KivoShellAccess::dialogParent(), QPoint(0, 0), tr("Firmware Upgrade Error"),
                                       tr("Firmware upgrade unsuccessfully. It may result from incorrect image or "
                                          "error transmission. Please check the firmware version and try again."),
                                       tr("OK"), this);
        break;
    }
}

void KivoPrintProcessWid::onReceiveMessage(UPDATE_COMMAND commtype, void* data, int dataSize)
{
    // The firmware road is the session's; the settings popup still hears every reply.
    emit sig_recevicedCommand(commtype, data, dataSize);
}
