// The control page's reply display: the dispatch of the decoder's signals to the state handlers
// and the displays (the status rows, the reply boxes), the printer's name and version, and the
// firmware version's gates.
#include "KivoPrintProcessWid.h"

#include "KivoLogCategories.h"
#include "KivoLogManager.h"
#include "KivoPlainTip.h"
#include "KivoPrintControls.h"
#include "KivoPrintJobState.h"
#include "KivoPrintStatusRows.h"
#include "KivoPrinterAliasEdit.h"
#include "KivoPrinterSession.h"
#include "KivoPrinterSettingPopup.h"
#include "KivoPrinterType.h"
#include "KivoPrinterTypeMgr.h"
#include "PrinterFeedbackTypes.h"
#include "PrinterWidgetForm.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Replies without a value. The onReceiveMessage overloads split the decoder's signals by their
// arguments, so the same type constant can mean different things in different overloads. Types not
// listed are ignored.
void KivoPrintProcessWid::onReceiveMessage(int type)
{
    // The session has taken the job's answers and the states already: what they show follows.
    // The answers to an announcement come from the session, which drops those of no job of ours.
    switch (type) {
    case FeedbackStateWaiting:
        waitPrint();
        break;
    case FeedbackStatePaused:
        pauseFinished();
        break;
    // This 12 is a reply type. It is unrelated to the command 12 that on_detectbtn_clicked sends,
    // as replies and commands are numbered separately.
    case 12:
        resumeFinished();
        break;
    case FeedbackFilling:
        fillStarted();
        break;
    case FeedbackRedrawing:
        redrawStarted();
        break;
    case FeedbackPumpStopped:
        pumpStoped();
        break;
    case FeedbackAutoPumpOn:
        setAutoPump(true);
        break;
    case FeedbackAutoPumpOff:
        setAutoPump(false);
        break;
    case FeedbackStatePrinting:
        printing();
        break;
    // Each idle reply that arrives here runs printFinished, so that method has to cope with being
    // called repeatedly.
    case FeedbackStateIdle:
        printFinished();
        break;
    case FeedbackUnknownGroup:
        resetUSB();
        break;
    case FeedbackZReleased:
        releaseZ();
        break;
    default:
        break;
    }
}

// Replies with one number. Some are readings to display, such as the lid or the temperature;
// others are results of an earlier request, such as the rename or the monitoring switch, where 0
// means refused.
void KivoPrintProcessWid::onReceiveMessage(int type, int value)
{
    switch (type) {
    case FeedbackFineAdjustmentStored:
        setFineTuneZRLT(value);
        break;
    case FeedbackPrintTime:
        m_statusRows->setEstimatedTime(value, false);
        break;
    case FeedbackResinVolume: {
        // The reply counts in thousandths of the displayed unit, shown with two decimals: 12500
        // becomes "12.50".
        const double volume = value * 0.001;
        m_statusRows->setVolume(QString::number(volume, 'f', 2), false);
        break;
    }
    case FeedbackLayerCount:
        // The session keeps the job's layer count for its task's record.
        break;
    case FeedbackLid:
        m_statusRows->setLidStatus(value);
        break;
    case FeedbackLedTemperature:
        m_statusRows->setTemperature(value);
        break;
    // With a number, this reply is the outcome of a rename. The name itself arrives under the same
    // type in the text overload.
    case FeedbackPrinterName:
        setprintname(value);
        break;
    case FeedbackRemoteMonitorState:
        setRMRLT(value);
        break;
    case FeedbackTokenStored:
        setTopicRLT(value);
        break;
    case FeedbackRemoteMonitorSwitched:
        setRMOpenOrOffRLT(value);
        break;
    case FeedbackEthernetState:
        if (m_reports.takeEthernetState(value)) {
            qCDebug(kivoPrinterUi) << "ethernet state ------> " << value;
            // The popup shows either the Wi-Fi or the fixed-address row: a change makes it stale.
            m_settingPopup->destroy();
        }
        break;
    case FeedbackHardwareVersion:
        m_reports.setHardware(value);
        break;
    case FeedbackLedHours:
        setLedOverTime(value);
        break;
    case FeedbackLcdHours:
        setLcdOverTime(value);
        break;
    case FeedbackResinPumpHours:
        setResinPumpOverTime(value);
        break;
    case FeedbackWaterPumpHours:
        setWaterPumpOverTime(value);
        break;
    case FeedbackAirPumpHours:
        setAirPumpOverTime(value);
        break;
    default:
        break;
    }
}

// Replies with two numbers: the resin levels and the firmware's major and minor version.
void KivoPrintProcessWid::onReceiveMessage(int type, int first, int second)
{
    if (type == FeedbackResinLevels) {
        // The row judges the pair of levels for this printer type and returns true when the user
        // should be warned about low resin.
        if (m_statusRows->setResinLevel(m_printerType, first, second))
            m_replies.lowResin();
    } else if (type == FeedbackFirmwareVersion) {
        setFirmWareVersion(first, second);
    }
}

void KivoPrintProcessWid::onReceiveMessage(int type, QString text)
{
    switch (type) {
    case FeedbackModelName:
        setmodelname(text, false);
        break;
    case FeedbackPrinterName:
        setprintname(text);
        break;
    case FeedbackSeries: {
        // Every series reply is logged, but the update parameters are requested only when
        // takeSeries returns true, so repeated replies need not trigger new requests.
        const bool first = m_reports.takeSeries(text);
        qCDebug(kivoPrinterUi) << "printer series" << text;
        if (first)
            m_session->queryUpdateParameters();
        break;
    }
    default:
        break;
    }
}

// Wi-Fi and Ethernet replies leave through the same signal; the command's enum type is what keeps
// them apart. The data is passed on uninterpreted, together with its size.
void KivoPrintProcessWid::onReceiveMessage(WIFI_COMMAND commType, void* data, int dataSize)
{
    emit sig_recevicedCommand(commType, data, dataSize);
}

void KivoPrintProcessWid::onReceiveMessage(ETHNET_COMMAND commType, void* data, int dataSize)
{
    emit sig_recevicedCommand(commType, data, dataSize);
}

void KivoPrintProcessWid::setmodelname(QString name, bool force)
{
    m_statusRows->setModelName(name, force);
}

void KivoPrintProcessWid::setprintname(QString name)
{
    m_alias->showName(name);
}

// Result of a rename: only a refusal, 0, is shown to the user. Any other value passes silently.
void KivoPrintProcessWid::setprintname(int result)
{
    if (result == 0)
        m_replies.renameRefused();
}

void KivoPrintProcessWid::setprintsn(QString sn)
{
    ui->printerSN_value->setText(sn);
    ui->printerSN_value->setToolTip(kivoPlainTip(sn));
}

void KivoPrintProcessWid::setprintversion(QString text)
{
    ui->printerVersion_lbl->setText(text);
}

void KivoPrintProcessWid::setFineTuneZRLT(int ok)
{
    m_replies.fineAdjustAnswered(ok);
}

void KivoPrintProcessWid::setTopicRLT(int ok)
{
    // Tells whether this answer was actually shown to the user. A failed registration can be shown
    // too, but it does not lead to the state query below.
    const bool shown = m_replies.tokenAnswered(ok);
    // The monitoring state is asked once per registration the user saw, not per repeated answer.
    if (shown && ok)
        emit m_session->sendUserCommand(10, 1);
}

// The state is kept in two places: in the reports for the page, and in the popup for its display.
// Both must be updated together.
void KivoPrintProcessWid::setRMRLT(int state)
{
    m_reports.setRemoteMonitor(state);
    m_settingPopup->setReturnMonitored(state);
}

void KivoPrintProcessWid::setRMOpenOrOffRLT(int ok)
{
    if (ok == 0)
        m_replies.remoteMonitorSwitchRefused();
}

void KivoPrintProcessWid::resetUSB()
{
    m_replies.unsupportedGroup();
}

// The minutes are handed over on every reply; the user is warned only when the maintenance state
// returns true for them. MORVO_C and MORVO_C_BETA count as printers without a tube, which is
// passed along for that decision.
void KivoPrintProcessWid::setResinPumpOverTime(int minutes)
{
    const bool hasTube = m_printerType != KivoPrinterType::MORVO_C && m_printerType != KivoPrinterType::MORVO_C_BETA;
    if (m_maintenance.takeResinPumpMinutes(minutes, hasTube))
        m_replies.resinPumpWorn(minutes);
}

// Same pattern as for the resin pump, except that here the deciding trait is whether the printer
// belongs to series one.
void KivoPrintProcessWid::setAirPumpOverTime(int minutes)
{
    if (m_maintenance.takeAirPumpMinutes(minutes, KivoPrinterTypeMgr::isSeriesOne(m_printerType)))
        m_replies.airPumpWorn(minutes);
}

void KivoPrintProcessWid::setAutoPump(bool on)
{
    // On a printer without a resin pump the reply is ignored, leaving the state, tooltip and
    // button as they were.
    if (!m_controls->hasResinPump())
        return;
    m_maintenance.setAutoPump(on);
    // These texts are looked up in the "PrinterWidget" translation context. Plain tr() would
    // search under this class instead and could miss the existing translations.
    ui->autoPumpBtn->setToolTip(on ? QCoreApplication::translate("PrinterWidget", "Disable Auto Pump")
                                   : QCoreApplication::translate("PrinterWidget", "Enable Auto Pump"));
    // setChecked does not emit clicked, so showing the printer's state does not send command 11
    // back to it.
    ui->autoPumpBtn->setChecked(on);
}

// Spreads the version to everything that depends on it: the maintenance state, the reports, the
// version label, and the mixing and print-log buttons.
void KivoPrintProcessWid::setFirmWareVersion(int major, int minor)
{
    m_maintenance.setFirmware(major, minor);
    m_reports.setFirmware(major, minor);
    // The label takes its text from m_reports, so setFirmware has to run first. The upgrade checks
    // read the version back from this label.
    ui->printerVersion_lbl->setText(m_reports.version());
    if (major < 6)
        ui->mixBtn->hide();
    QString minorDigits = QString::number(minor);
    // Within major version 5 only the first digit of the minor number counts. Minor 4 and minor 40
    // both give 4 and are supported; minor 12 gives 1 and is not, although 12 is greater than 4.
    // From major 6 on, any minor will do.
    const int leadingDigit = minorDigits.isEmpty() ? 0 : minorDigits.at(0).digitValue();
    const bool supported = major >= 6 || (major == 5 && leadingDigit >= 4);
    // The log manager's flag and the button's visibility come from the same value, so the button
    // is not offered where the manager considers logging unsupported.
    m_pLogManager->setSupportPrinLogFunctionFlag(supported);
    ui->printLog->setVisible(supported);
}
