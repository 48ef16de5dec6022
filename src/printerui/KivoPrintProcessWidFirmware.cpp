// The control page's side of the firmware update: the service check's label, the version gates
// and where the upgrade question is asked (KivoFirmwareUpgrade holds the road itself).
#include "KivoPrintProcessWid.h"

#include "KivoFirmwareUpgrade.h"
#include "KivoLogCategories.h"
#include "KivoMaintenanceDialogs.h"
#include "KivoPrinterLinkLabel.h"
#include "KivoPrinterSession.h"
#include "KivoPrompts.h"
#include "KivoShellAccess.h"
#include "PrinterFeedbackTypes.h"
#include "PrinterWidgetForm.h"

#include <QDebug>
#include <QLabel>
#include <QPixmap>

bool KivoPrintProcessWid::lowerLevelThan3_12_14(QString printerVersion)
{
    return KivoFirmwareOffer::lowerLevelThan3_12_14(printerVersion);
}

// The text is compared as one decimal number. Text that is no plain number converts to 0, so an
// empty version counts as lower than 3.16.
bool KivoPrintProcessWid::lowerLevelThan3_16(QString version)
{
    return version.toDouble() < 3.16;
}

void KivoPrintProcessWid::queryPrinterNeedUpdate()
{
    m_session->queryNewerFirmware();
}

// Takes the service's answers, but acts on the update check alone and only while the page is
// visible. An answer that arrives with the page hidden is dropped, and the label keeps its last
// state.
void KivoPrintProcessWid::httpRequireResult(KivoStore::HttpOper::OperType type, const QByteArray& body)
{
    if (!isVisible() || type != KivoStore::HttpOper::eRequireUpdateVersion)
        return;
    qCDebug(kivoPrinterUi) << "eRequireUpdateVersion" << body;
    // The firmware object judges the answer; its yes or no only decides whether the label shows.
    setPrinterUpdateState(m_firmware->takeServiceAnswer(body));
}

void KivoPrintProcessWid::setPrinterUpdateState(bool available)
{
    QLabel* label = ui->m_pLabelUpdateFlag;
    label->setVisible(available);
    if (available) {
        const QPixmap picture(QStringLiteral(":/image/exclamation_mark.png"));
        // The picture is fitted to the label's present size without distortion, so it is scaled
        // again each time an update is announced.
        label->setPixmap(picture.scaled(label->size(), Qt::KeepAspectRatio, Qt::FastTransformation));
        label->setToolTip(tr("Double click to update."));
    } else {
        label->setToolTip(tr("Up To Date"));
    }
}

// Reached by a double click on the update label, through eventFilter. The version is read back
// from the label that setprintversion and setFirmWareVersion write; while that is empty nothing is
// asked.
void KivoPrintProcessWid::onUpdatePrinterVersion()
{
    qCDebug(kivoPrinterUi) << "on_m_pBtnUpdate_clicked";
    const QString version = ui->printerVersion_lbl->text();
    if (version.isEmpty())
        return;
    // Firmware this old is sent to the printer's web interface: the return keeps it from ever
    // reaching the upgrade question below.
    if (lowerLevelThan3_12_14(version)) {
        KivoPrompts::instance()->info(
            KivoShellAccess::dialogParent(), QPoint(0, 0), tr("Upgrade Firmware"),
            tr("Your Printer's firmware version is lower than 3.14, please update firmware to the "
               "latest version in Printer Web Interface."),
            tr("OK"), this);
        return;
    }
    // Usage is counted only when askUpgrade returns true, so a question that ends otherwise leaves
    // no record.
    if (m_firmware->askUpgrade(KivoShellAccess::dialogParent(), QPoint(0, 0), false))
        m_link->reportUsage(deviceSerialNumber, KivoStore::HttpOper::eStatisticsUpdateFirmware);
}

void KivoPrintProcessWid::updateFirmware()
{
    // The question is raised only on an idle printer; in any other state the call ends silently
    // and nothing is kept for later.
    if (getPrinterStatus() != FeedbackStateIdle)
        return;
    if (lowerLevelThan3_12_14(ui->printerVersion_lbl->text())) {
        KivoPrompts::instance()->info(
            KivoMaintenanceDialogs::boxParent(), KivoMaintenanceDialogs::boxPosition(), tr("Upgrade Firmware"),
            tr("Your Printer's firmware version is lower than 3.14, please update firmware to the "
               "latest version in Printer Web Interface."),
            tr("OK"), this);
        return;
    }
    // One question at a time, however often the printer says so.
    m_replies.show(KivoPrinterReplyBoxes::Kind::NewerFirmware, "newer firmware", [this] {
        // The last argument is true on this road and false for the double click on the label. The
        // result is not used here, so no usage is reported.
        m_firmware->askUpgrade(KivoMaintenanceDialogs::boxParent(), KivoMaintenanceDialogs::boxPosition(), true);
    });
}

void KivoPrintProcessWid::downloadFileError()
{
    KivoFirmwareUpgrade::progressReady();
}

void KivoPrintProcessWid::onReceiveMessage(UPDATE_COMMAND commtype, void* data, int dataSize)
{
    // The firmware road is the session's; the settings popup still hears every reply.
    emit sig_recevicedCommand(commtype, data, dataSize);
}
