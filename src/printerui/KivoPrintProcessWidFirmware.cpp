// The control page's side of the firmware update: the update parameters, the service check and
// its label, the version gates and the two installation roads (the session's updater, or the
// printer itself on reply 33), and what the session's firmware road says.
#include "KivoPrintProcessWid.h"

#include "KivoFirmwareOffer.h"
#include "KivoLogCategories.h"
#include "KivoPrinterReceiver.h"
#include "KivoPrinterSession.h"
#include "KivoPrinterType.h"
#include "KivoProgressBar.h"
#include "KivoPrompts.h"
#include "KivoSharedConstants.h"
#include "KivoShellAccess.h"
#include "PrinterFeedbackTypes.h"
#include "PrinterUpdateObject.h"
#include "PrinterWidgetForm.h"
#include "SettingDialog.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QPixmap>
#include <QPointer>

#include <cstring>

namespace {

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
    return KivoFirmwareOffer::lowerLevelThan3_12_14(printerVersion);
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
        if (m_reports.ethernetConnected())
            emit m_session->sendEthnetCommand(ETHNET_QUERY, nullptr, 0);
        else
            emit m_session->sendWIFICommand(WIFI_QUERY_STATE, nullptr);
        return;
    }
    // Older firmware cannot report its parameters: the page knows them.
    m_firmwareOffer.setParameters(
        {deviceSerialNumber, m_printerType, ui->printerVersion_lbl->text(), QString::number(m_reports.hardware())});
    const UpdateParam& known = m_firmwareOffer.parameters();
    qCDebug(kivoPrinterUi) << "update parameters" << known.sn << known.printer_code << known.version
                           << known.hardwareVersion;
}

void KivoPrintProcessWid::onUpdateParameters(const QByteArray& text)
{
    m_firmwareOffer.takeParameters(text);
    const UpdateParam& reported = m_firmwareOffer.parameters();
    qCDebug(kivoPrinterUi) << "update parameters" << reported.sn << reported.printer_code << reported.version;
    KivoStore::HttpOper::getInstance()->requireUpdateVersion(reported.sn, reported.printer_code, reported.version,
                                                             m_reports.series(), QString::number(m_reports.hardware()));
}

void KivoPrintProcessWid::httpRequireResult(KivoStore::HttpOper::OperType type, const QByteArray& body)
{
    if (!isVisible() || type != KivoStore::HttpOper::eRequireUpdateVersion)
        return;
    qCDebug(kivoPrinterUi) << "eRequireUpdateVersion" << body;
    setPrinterUpdateState(m_firmwareOffer.takeServiceAnswer(body));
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
    const QString text = m_firmwareOffer.questionText();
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
    if (!m_firmwareOffer.hasUsableAddress()) {
        qWarning() << "firmware update: no usable firmware address";
        return;
    }
    qCDebug(kivoPrinterUi) << m_firmwareOffer.address();
    m_session->beginFirmwareUpdate(m_firmwareOffer.address(), m_firmwareOffer.sha256(), fwLongInstall(m_printerType));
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
