/*
 * Takes a printer's firmware upgrade from the first check to the closing message. startupCheck()
 * asks the printer for its parameters or fills them in from the page, and takeParameters() passes
 * reported ones on to the service. askUpgrade() puts the question and hands an accepted file to
 * the session; failed() and installEnded() give the page back to the user. The offer object
 * carries the parameters, address and digest between these steps.
 */
#include "KivoFirmwareUpgrade.h"

#include "KivoLogCategories.h"
#include "KivoPrinterReplyBoxes.h"
#include "KivoPrinterReports.h"
#include "KivoPrinterSession.h"
#include "KivoPrinterType.h"
#include "KivoProgressBar.h"
#include "KivoPrompts.h"
#include "KivoSharedConstants.h"
#include "KivoShellAccess.h"
#include "KivoStoreHttpOper.h"
#include "PrinterCommandKinds.h"

#include <QDebug>
#include <QDesktopServices>
#include <QLabel>
#include <QPointer>
#include <QWidget>

namespace {

// The models whose installation takes longer.
bool fwLongInstall(const QString& model)
{
    // The match is exact and case-sensitive; another spelling of a model gets the normal
    // installation time.
    return model == QLatin1String("MORVO 2") || model == KivoPrinterType::MORVO_C_BETA
        || model == QLatin1String("MORVO 2 PRO");
}

} // namespace

KivoFirmwareUpgrade::KivoFirmwareUpgrade(QWidget* page, KivoPrinterSession* session, const KivoPrinterReports* reports,
                                         KivoPrinterReplyBoxes* replies, QLabel* versionLabel)
    : m_page(page)
    , m_session(session)
    , m_reports(reports)
    , m_replies(replies)
    , m_versionLabel(versionLabel)
{
}

void KivoFirmwareUpgrade::setPrinter(const QString& serialNumber, const QString& type)
{
    // Needed before startupCheck(), which may send both values into the offer, and before
    // askUpgrade(), which picks the installation time by type.
    m_serialNumber = serialNumber;
    m_type = type;
}

void KivoFirmwareUpgrade::progressReady()
{
    if (probar_wid)
        probar_wid->setinfo(tr("Ready"), 100);
}

void KivoFirmwareUpgrade::startupCheck()
{
    const float version = m_reports->version().toFloat();
    // The reports must hold the version by now: an empty or non-numeric text such as "3.13.6"
    // reads as 0 and takes the path for older firmware, while "3.14" passes.
    if (version >= 3.136f) {
        m_session->queryUpdateParameters();
        // The printer's own check too: its answer 33 offers to let the printer upgrade itself.
        m_session->queryNewerFirmware();
        // The state query has to go out on the link the printer is using, hence one signal for
        // each kind.
        if (m_reports->ethernetConnected())
            emit m_session->sendEthnetCommand(ETHNET_QUERY, nullptr, 0);
        else
            emit m_session->sendWIFICommand(WIFI_QUERY_STATE, nullptr);
        // Returning here keeps the page's own values from replacing the parameters the printer is
        // about to report.
        return;
    }
    // Older firmware cannot report its parameters: the page knows them.
    m_offer.setParameters({m_serialNumber, m_type, m_versionLabel->text(), QString::number(m_reports->hardware())});
    // The values above are matched to the struct by position, so their order must follow its
    // fields: serial number, code, version, hardware version.
    const KivoFirmwareOffer::Parameters& known = m_offer.parameters();
    qCDebug(kivoPrinterUi) << "update parameters" << known.sn << known.printer_code << known.version
                           << known.hardwareVersion;
}

void KivoFirmwareUpgrade::takeParameters(const QByteArray& text)
{
    m_offer.takeParameters(text);
    const KivoFirmwareOffer::Parameters& reported = m_offer.parameters();
    qCDebug(kivoPrinterUi) << "update parameters" << reported.sn << reported.printer_code << reported.version;
    // The hardware number comes from the reports because the printer's JSON answer does not set it
    // in the offer.
    KivoStore::HttpOper::getInstance()->requireUpdateVersion(reported.sn, reported.printer_code, reported.version,
                                                             m_reports->series(),
                                                             QString::number(m_reports->hardware()));
}

bool KivoFirmwareUpgrade::askUpgrade(QWidget* boxOwner, QPoint position, bool printerInstalls)
{
    // The page can be deleted while the question is open, so this guard is tested before any
    // member is touched again.
    QPointer<QWidget> page(m_page);
    // Only the service names the newer version; the printer's own check tells that one exists.
    const QString text = m_offer.questionText();
    const int result = KivoPrompts::instance()->choise(boxOwner, position, tr("Upgrade Firmware"), text, tr("Upgrade"),
                                                       tr("View Release Notes"), QString(), m_page);
    if (!page)
        return false;
    qCDebug(kivoPrinterUi) << "upgrade firmware answer" << result;
    // 2 is the release notes button and 1 the upgrade button; another result declines. Opening the
    // notes also ends the question without an upgrade.
    if (result == 2) {
        QDesktopServices::openUrl(KivoSharedConstants::HELP_FIRMWARE_RELEASE_NOTES.toUrl());
        return false;
    }
    if (result != 1)
        return false;
    if (printerInstalls) {
        // The result is false although the user agreed: true is kept for a file update begun
        // through the session.
        m_session->upgradeItself();
        return false;
    }
    // The question can be asked without an address, for instance after the printer's own check, so
    // it is tested again here.
    if (!m_offer.hasUsableAddress()) {
        qWarning() << "firmware update: no usable firmware address";
        return false;
    }
    qCDebug(kivoPrinterUi) << m_offer.address();
    m_session->beginFirmwareUpdate(m_offer.address(), m_offer.sha256(), fwLongInstall(m_type));
    return true;
}

void KivoFirmwareUpgrade::showUpdateFailure(const QString& title, const QString& text)
{
    // These texts are translated under the context "PrinterUpdateObject"; tr() would look them up
    // under this class and miss those translations.
    KivoPrompts::instance()->error(KivoShellAccess::dialogParent(), QPoint(0, 0), title, text,
                                   QCoreApplication::translate("PrinterUpdateObject", "OK"));
}

void KivoFirmwareUpgrade::failed(const QString& title, const QString& text)
{
    // The page and its progress bar are restored before the message, so the printer can be used
    // again after a failure.
    m_page->setEnabled(true);
    progressReady();
    m_replies->firmwareFailed(title, text);
}

void KivoFirmwareUpgrade::installEnded(int result)
{
    m_page->setEnabled(true);
    progressReady();
    // The page is already enabled for every result; a number that matches none of the cases shows
    // no message.
    switch (static_cast<KivoPrinterSession::Install>(result)) {
    case KivoPrinterSession::Install::Accepted:
        KivoPrompts::instance()->info(KivoShellAccess::dialogParent(), QPoint(0, 0), tr("Info"),
                                      tr("Upgrade complete. Please restart your printer."), tr("OK"), m_page);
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
                                       tr("OK"), m_page);
        break;
    }
}
