// The control page's reply display: the dispatch of the decoder's signals to the state handlers
// and the displays, the status values of the task grid, the result boxes and reminders, the resin
// level pictures, the firmware version and the task identifiers of the start and cancel reports.
#include "KivoPrintProcessWid.h"

#include "KivoLogCategories.h"
#include "KivoLogManager.h"
#include "KivoPlainTip.h"
#include "KivoPrintJobState.h"
#include "KivoPrintStatusRows.h"
#include "KivoPrinterSession.h"
#include "KivoPrinterType.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoPrompts.h"
#include "KivoReplyBoxGate.h"
#include "KivoShellAccess.h"
#include "PrinterFeedbackTypes.h"
#include "PrinterWidgetForm.h"
#include "SettingDialog.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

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
            destroySettingDialog();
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

void KivoPrintProcessWid::onReceiveMessage(int type, int first, int second)
{
    if (type == FeedbackResinLevels)
        setResinLevel(first, second);
    else if (type == FeedbackFirmwareVersion)
        setFirmWareVersion(first, second);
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

void KivoPrintProcessWid::onReceiveMessage(WIFI_COMMAND commType, void* data, int dataSize)
{
    emit sig_recevicedCommand(commType, data, dataSize);
}

void KivoPrintProcessWid::onReceiveMessage(ETHNET_COMMAND commType, void* data, int dataSize)
{
    emit sig_recevicedCommand(commType, data, dataSize);
}

QString KivoPrintProcessWid::timeText(int secs)
{
    const auto two = [](int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    return two(secs / 3600) + QLatin1Char(':') + two((secs % 3600) / 60) + QLatin1Char(':') + two(secs % 60);
}

void KivoPrintProcessWid::setmodelname(QString name, bool force)
{
    m_statusRows->setModelName(name, force);
}

void KivoPrintProcessWid::setprintname(QString name)
{
    if (ui->printerAlias_edit->isReadOnly()) {
        ui->printerAlias_edit->setText(name);
        ui->printerAlias_edit->setCursorPosition(0);
    }
    if (m_pPrinterButtons) {
        if (QPushButton* button = m_pPrinterButtons->value(deviceSerialNumber, nullptr)) {
            button->setToolTip(kivoPlainTip(name));
            button->update();
        }
    }
}

bool KivoPrintProcessWid::showReplyBox(ReplyBox kind, const char* what, const std::function<void()>& showBox)
{
    if (!m_replyBoxes)
        m_replyBoxes = new KivoReplyBoxGate(this);
    return m_replyBoxes->show(static_cast<int>(kind), what, showBox);
}

void KivoPrintProcessWid::setprintname(int result)
{
    if (result != 0)
        return;
    showReplyBox(ReplyBox::Rename, "rename refusal", [this] {
        KivoPrompts::instance()->error(boxParent(), QPoint(0, 0), tr("Error"), tr("Failed to rename this printer."),
                                       tr("OK"), this);
    });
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
    showReplyBox(ReplyBox::FineAdjust, "Z compensation", [this, ok] {
        if (ok)
            KivoPrompts::instance()->message(boxParent(), boxPosition(), tr("Success"),
                                             tr("Set Z-axis compensation successfully."), tr("OK"), this);
        else
            KivoPrompts::instance()->error(
                boxParent(), boxPosition(), tr("Error"),
                tr("Failed to set Z-axis compensation . Please restart the printer and try again."), tr("OK"), this);
    });
}

void KivoPrintProcessWid::setTopicRLT(int ok)
{
    const bool shown = showReplyBox(ReplyBox::Token, "registration", [this, ok] {
        if (ok)
            KivoPrompts::instance()->message(boxParent(), boxPosition(), tr("Remote Monitoring"),
                                             tr("Registration successful."), tr("OK"), this);
        else
            KivoPrompts::instance()->error(
                boxParent(), boxPosition(), tr("Remote Monitoring"),
                tr("Failed to register the printer in IoT. Please check network connection or "
                   "restart your printer and try again."),
                tr("OK"), this);
    });
    // The monitoring state is asked once per registration the user saw, not per repeated answer.
    if (shown && ok)
        emit m_session->sendUserCommand(10, 1);
}

void KivoPrintProcessWid::setRMRLT(int state)
{
    m_reports.setRemoteMonitor(state);
    if (m_pSettingDialog && m_pSettingDialog->isVisible())
        m_pSettingDialog->setReturnMonitored(state);
}

void KivoPrintProcessWid::setRMOpenOrOffRLT(int ok)
{
    if (ok != 0)
        return;
    showReplyBox(ReplyBox::RemoteMonitor, "remote monitoring switch refusal", [this] {
        KivoPrompts::instance()->error(
            boxParent(), boxPosition(), tr("Error"),
            tr("Failed to  turn on/off remote monitoring.Please reset printer and try again later."), tr("OK"), this);
    });
}

void KivoPrintProcessWid::resetUSB()
{
    showReplyBox(ReplyBox::Unsupported, "unknown group", [this] {
        KivoPrompts::instance()->error(
            boxParent(), QPoint(0, 0), tr("Error"),
            tr("Unfortunately the current version of Printer doesn't support this function."), tr("OK"), this);
    });
}

void KivoPrintProcessWid::setResinPumpOverTime(int minutes)
{
    const bool hasTube = m_printerType != KivoPrinterType::MORVO_C && m_printerType != KivoPrinterType::MORVO_C_BETA;
    if (!m_maintenance.takeResinPumpMinutes(minutes, hasTube))
        return;
    KivoPrompts::instance()->info(
        KivoShellAccess::dialogParent(), QPoint(0, 0), tr("Warning"),
        tr("The resin pump tube has been used for %1 hours. It is recommended to replace a new one "
           "and retime it on printer control panel.")
            .arg(minutes / 60.0, 0, 'f', 1),
        tr("OK"), this);
}

void KivoPrintProcessWid::setAirPumpOverTime(int minutes)
{
    if (!m_maintenance.takeAirPumpMinutes(minutes, KivoPrinterTypeMgr::isSeriesOne(m_printerType)))
        return;
    KivoPrompts::instance()->info(
        KivoShellAccess::dialogParent(), QPoint(0, 0), tr("Warning"),
        tr("The air pump has been used for %1 hours. It is recommended to replace a new one and "
           "retime it on printer control panel.")
            .arg(minutes / 60.0, 0, 'f', 1),
        tr("OK"), this);
}

void KivoPrintProcessWid::setAutoPump(bool on)
{
    if (!m_hasResinPump)
        return;
    m_maintenance.setAutoPump(on);
    ui->autoPumpBtn->setToolTip(on ? QCoreApplication::translate("PrinterWidget", "Disable Auto Pump")
                                   : QCoreApplication::translate("PrinterWidget", "Enable Auto Pump"));
    ui->autoPumpBtn->setChecked(on);
}

void KivoPrintProcessWid::setResinLevel(int bottle, int tank)
{
    const QString type = m_printerType;
    if (type == KivoPrinterType::T1 || type == KivoPrinterType::MORVO_C || type == KivoPrinterType::MORVO_C_BETA)
        return;
    QString tankPicture;
    QString bottlePicture;
    bool low = false;
    if (type == QLatin1String("MORVO 2") || type == QLatin1String("MORVO 2 PRO")) {
        if (tank == 178)
            tankPicture = QStringLiteral(":/image/tank_g.png");
        else if (tank == 177)
            tankPicture = QStringLiteral(":/image/tank_y.png");
        else if (tank == 176)
            tankPicture = QStringLiteral(":/image/tank_r.png");
        if (bottle == 0) {
            bottlePicture = QStringLiteral(":/image/bottle_r.png");
        } else {
            for (int bit = 5; bit >= 0; --bit) {
                if (!(bottle & (1 << bit)))
                    continue;
                if (bit >= 4) {
                    bottlePicture = QStringLiteral(":/image/bottle_g.png");
                    break;
                }
                if (bit >= 2) {
                    bottlePicture = QStringLiteral(":/image/bottle_y.png");
                    break;
                }
                bottlePicture = QStringLiteral(":/image/bottle_r.png");
                low = true;
            }
        }
    } else {
        tankPicture = tank >= 10000 ? QStringLiteral(":/image/tank_g.png")
            : tank >= 5000          ? QStringLiteral(":/image/tank_y.png")
                                    : QStringLiteral(":/image/tank_r.png");
        bottlePicture = bottle >= 480 ? QStringLiteral(":/image/bottle_g.png")
            : bottle >= 160           ? QStringLiteral(":/image/bottle_y.png")
                                      : QStringLiteral(":/image/bottle_r.png");
        low = bottle <= 159;
    }
    if (!tankPicture.isEmpty()) {
        ui->resin_pool_value->setPixmap(QPixmap(tankPicture));
        ui->resin_pool_value->setProperty("picture", tankPicture);
    }
    if (!bottlePicture.isEmpty()) {
        ui->resin_bottle_value->setPixmap(QPixmap(bottlePicture));
        ui->resin_bottle_value->setProperty("picture", bottlePicture);
    }
    if (low)
        lowResinWarning();
}

void KivoPrintProcessWid::lowResinWarning()
{
    if (!m_reminderStatus)
        return;
    m_reminderStatus = false;
    KivoPrompts::instance()->keyedInfo(QStringLiteral("KivoPrintProcessWid::onReceiveMessage"), boxParent(),
                                       boxPosition(), tr("No Resin Warning"),
                                       tr("Not enough resin in bottle. Please replace the bottle."), tr("OK"), this);
}

void KivoPrintProcessWid::setFirmWareVersion(int major, int minor)
{
    m_maintenance.setFirmware(major, minor);
    m_reports.setFirmware(major, minor);
    ui->printerVersion_lbl->setText(m_reports.version());
    if (major < 6)
        ui->mixBtn->hide();
    QString minorDigits = QString::number(minor);
    const int leadingDigit = minorDigits.isEmpty() ? 0 : minorDigits.at(0).digitValue();
    const bool supported = major >= 6 || (major == 5 && leadingDigit >= 4);
    m_pLogManager->setSupportPrinLogFunctionFlag(supported);
    ui->printLog->setVisible(supported);
}
