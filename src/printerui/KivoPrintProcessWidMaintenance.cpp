// The control page's maintenance column: the resin pump, tank cleaning, mixing, screen test, Z-axis
// release and zero reset, Z compensation, resin-level calibration and print-log buttons, with the
// questions and dialogs they run first.
#include "KivoPrintProcessWid.h"

#include "KivoAdvanceSettingModel.h"
#include "KivoButton.h"
#include "KivoCircleWid.h"
#include "KivoLogManager.h"
#include "KivoMaintenanceDialogs.h"
#include "KivoPrinterLinkLabel.h"
#include "KivoPrinterSession.h"
#include "KivoPrompts.h"
#include "KivoResetZAxizDlg.h"
#include "KivoResinLevelDialog.h"
#include "KivoSliceSettingManager.h"
#include "PrinterWidgetForm.h"
#include "kivofineadjustzdialog.h"

#include <QPointer>
#include <QPushButton>

// The log window opens only when print logging is enabled in the advanced settings; otherwise the
// user is told where to enable it.
void KivoPrintProcessWid::onPrintLog_clicked()
{
    if (Singleton<KivoSliceSettingManager>::getInstance()->getSliceAdvanceSettingModel()->getPrintLogStatus()) {
        // The serial goes in before the window is shown, so that it opens for the printer this
        // page currently holds.
        m_pLogManager->setPrinterSerial(deviceSerialNumber);
        m_pLogManager->showToUser();
        return;
    }
    KivoPrompts::instance()->warning(this, QPoint(), tr("Warning"),
                                     tr("Please enable logging for print on setting page.."), tr("OK"), this);
}

// Locks start, pause and resume together but leaves cancelling possible, so the user can still
// withdraw a job while the other controls wait.
void KivoPrintProcessWid::onChangeCtlBtnForStartPrint()
{
    circleWid->startButton()->setEnabled(false);
    circleWid->pauseButton()->setEnabled(false);
    circleWid->resumeButton()->setEnabled(false);
    ui->cancel_job->setEnabled(true);
}

// The button is a toggle: checking it sends command 0, unchecking sends 2. The redraw button sends
// the same 2 when it is unchecked, so one stop command serves both directions.
void KivoPrintProcessWid::on_fillbtn_clicked(bool ischecked)
{
    if (!ischecked) {
        emit m_session->sendUserCommand(2);
        return;
    }
    // Fill and redraw exclude each other. setChecked does not emit clicked, so
    // on_redrawbtn_clicked does not run and no stop command 2 goes out ahead of the fill command.
    ui->redrawbtn->setChecked(false);
    emit m_session->sendUserCommand(0);
    m_link->reportUsage(deviceSerialNumber, KivoStore::HttpOper::eStatisticsFill);
}

// Mirror of on_fillbtn_clicked with command 1 for the start. Usage is reported for the start only,
// not for the stop.
void KivoPrintProcessWid::on_redrawbtn_clicked(bool ischecked)
{
    if (!ischecked) {
        emit m_session->sendUserCommand(2);
        return;
    }
    ui->fillbtn->setChecked(false);
    emit m_session->sendUserCommand(1);
    m_link->reportUsage(deviceSerialNumber, KivoStore::HttpOper::eStatisticsRedraw);
}

// One command, 11, covers both directions, with 1 for on and 0 for off. The printer's own reply
// later sets the button again through setAutoPump, so the display ends up following the printer.
void KivoPrintProcessWid::on_autoPumpBtn_clicked(bool ischecked)
{
    emit m_session->sendUserCommand(11, ischecked ? 1 : 0);
    m_link->reportUsage(deviceSerialNumber,
                        ischecked ? KivoStore::HttpOper::eStatisticsAutoPumpOn
                                  : KivoStore::HttpOper::eStatisticsAutoPumpOff);
}

void KivoPrintProcessWid::on_cleanbtn_clicked()
{
    // The page may be destroyed while the question is open. The guarded pointer turns null then,
    // and it has to be tested before any member is used.
    QPointer<KivoPrintProcessWid> self(this);
    const bool yes = KivoMaintenanceDialogs::askYes(
        this, tr("Full Screen Clean"),
        tr("Are you sure to perform full LCD exposure for resin tank cleaning? Please DO NOT remove "
           "the resin tank during cleaning. Please remove the solidified film attached to the "
           "bottom of the resin tank manually after exposure."));
    if (!self || !yes)
        return;
    // Where the maintenance state asks for a time, the user's value travels with command 3;
    // otherwise the command goes out with a fixed 1.
    if (m_maintenance.asksTime()) {
        const int time = KivoMaintenanceDialogs::askTime(this, tr("Full Screen Clean"),
                                                         tr("Please set Exposure Time for Full Screen Clean."),
                                                         tr("Exposure Time cannot be null or empty."));
        // A negative time ends the action here: neither the command nor the usage report is sent.
        if (time < 0)
            return;
        if (KivoMaintenanceState::timeAccepted(time))
            emit m_session->sendUserCommand(3, time);
    } else {
        emit m_session->sendUserCommand(3, 1);
    }
    m_link->reportUsage(deviceSerialNumber, KivoStore::HttpOper::eStatisticsClean);
}

// Same course as the tank cleaning, with command 4: confirm, check that the page still exists,
// then send either the entered time or a fixed 1. No usage is reported for mixing.
void KivoPrintProcessWid::on_mixBtn_clicked()
{
    QPointer<KivoPrintProcessWid> self(this);
    const bool yes = KivoMaintenanceDialogs::askYes(
        this, tr("Mixing"),
        tr("Before mixing, make sure that the tray is clean and that there is no solid matter in the resin tank."));
    if (!self || !yes)
        return;
    if (m_maintenance.asksTime()) {
        const int time = KivoMaintenanceDialogs::askTime(this, tr("Mixing"), tr("Please set Mix Time."),
                                                         tr("Mix Time cannot be null or empty."));
        // timeAccepted is the only gate for the entered value; when it refuses, the method simply
        // ends without a command.
        if (KivoMaintenanceState::timeAccepted(time))
            emit m_session->sendUserCommand(4, time);
    } else {
        emit m_session->sendUserCommand(4, 1);
    }
}

// The warning to remove the platform and tank comes first because command 12 starts the test
// without any further question.
void KivoPrintProcessWid::on_detectbtn_clicked()
{
    QPointer<KivoPrintProcessWid> self(this);
    const bool yes = KivoMaintenanceDialogs::askYes(
        this, tr("Screen Test"), tr("Screen test, please remove the Build Platform and Resin Tank to continue."));
    if (!self || !yes)
        return;
    emit m_session->sendUserCommand(12);
    m_link->reportUsage(deviceSerialNumber, KivoStore::HttpOper::eStatisticsDetect);
}

void KivoPrintProcessWid::onResetbtn_clicked()
{
    QPointer<KivoPrintProcessWid> self(this);
    const bool yes = KivoMaintenanceDialogs::askYes(this, tr("Z-Axis Calibration"),
                                                    tr("Are you sure to starting z axis calibration?"));
    if (!self || !yes)
        return;
    emit m_session->sendUserCommand(6);
}

// Runs when the printer reports its Z axis released (FeedbackZReleased). Depending on the
// maintenance state, the user gets either the guided dialog or a plain yes/no question.
void KivoPrintProcessWid::releaseZ()
{
    // A release that beginRelease admits must be matched by endRelease on each path where the page
    // survives; keep the pair intact when adding a return. When it answers false, nothing is
    // shown.
    if (!m_maintenance.beginRelease())
        return;
    QPointer<KivoPrintProcessWid> self(this);
    if (m_maintenance.releaseHasDialog()) {
        QPointer<KivoResetZAxizDlg> dialog = new KivoResetZAxizDlg(this, this);
        // If the page is destroyed during exec, this rejects the dialog and so ends its event
        // loop, letting the method return.
        connect(this, &QObject::destroyed, dialog, &QDialog::reject);
        // When setSN refuses the serial, only the showing is skipped; the dialog is still deleted
        // and the release still ended below.
        if (dialog->setSN(deviceSerialNumber)) {
            KivoMaintenanceDialogs::centreOverWorkArea(dialog);
            dialog->exec();
        }
        // With the page gone, m_maintenance is gone too, so nothing may be touched after this
        // point.
        if (!self)
            return;
        delete dialog;
        m_maintenance.endRelease();
        return;
    }
    const bool yes = KivoMaintenanceDialogs::askYes(
        this, tr("Reset Z-Axis Zero Position"),
        tr("Please push the build platform down manually to touch the LCD screen, then click 'Yes' "
           "button to reset z axis zero' position."));
    if (!self)
        return;
    // Ended before the answer is looked at, so that a "No" closes the release as well. Only a
    // "Yes" goes on to send command 5.
    m_maintenance.endRelease();
    if (!yes)
        return;
    emit m_session->sendUserCommand(5);
    m_link->reportUsage(deviceSerialNumber, KivoStore::HttpOper::eStatisticsResetZ);
}

// The dialog is created with a null first argument and deleted here whether or not the page
// survived. The guarded pointer makes the delete harmless if the dialog has already gone.
void KivoPrintProcessWid::onFineadjustbtn_clicked()
{
    QPointer<KivoPrintProcessWid> self(this);
    QPointer<kivofineadjustzdialog> dialog = new kivofineadjustzdialog(nullptr, m_session);
    connect(this, &QObject::destroyed, dialog, &QDialog::reject);
    // Stays 0 when setSN refuses the serial and the dialog never runs, so nothing is reported
    // below.
    int result = 0;
    if (dialog->setSN(deviceSerialNumber)) {
        KivoMaintenanceDialogs::centreOverWorkArea(dialog);
        result = dialog->exec();
    }
    delete dialog;
    // Only a result of 5 from the dialog counts as a use; any other way of leaving it is not
    // reported.
    if (self && result == 5)
        m_link->reportUsage(deviceSerialNumber, KivoStore::HttpOper::eStatisticsFineAdjustZ);
}

void KivoPrintProcessWid::onResinlevelbtn_clicked()
{
    QPointer<KivoPrintProcessWid> self(this);
    QPointer<KivoResinLevelDialog> dialog = new KivoResinLevelDialog(this, this, m_session);
    connect(this, &QObject::destroyed, dialog, &QDialog::reject);
    if (dialog->setSN(deviceSerialNumber)) {
        // The printer type is given only once the serial is accepted, and before exec, so that the
        // dialog has both when it appears.
        dialog->setPrinterType(m_printerType);
        KivoMaintenanceDialogs::centreOverWorkArea(dialog);
        dialog->exec();
    }
    if (self)
        delete dialog;
}
