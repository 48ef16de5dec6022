/*
 * Turns the states of a printer's page into sets of enabled, disabled and hidden widgets.
 * applyPrinterType records what the model lacks in two flags, and the button setters consult them,
 * so a look can ask for the pump or settings buttons without knowing the model. The looks are
 * built from these setters and from showFace. Where a look depends on the printer's status or on a
 * running pump, it reads the job state passed in and keeps no copy.
 */
#include "KivoPrintControls.h"

#include "KivoButton.h"
#include "KivoCircleWid.h"
#include "KivoPrintJobState.h"
#include "KivoPrinterSettingPopup.h"
#include "KivoPrinterType.h"
#include "PrinterFeedbackTypes.h"
#include "PrinterWidgetForm.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

KivoPrintControls::KivoPrintControls(PrinterWidgetForm* form, KivoCircleWid* circle, KivoPrinterSettingPopup* popup)
    : m_form(form)
    , m_circle(circle)
    , m_popup(popup)
{
}

void KivoPrintControls::applyPrinterType(const QString& type)
{
    const auto hideResinWidgets = [this] {
        m_hasResinPump = false;
        // The widgets are of different classes, so the list needs them cast to one common pointer
        // type.
        for (QWidget* widget :
             {static_cast<QWidget*>(m_form->fillbtn), static_cast<QWidget*>(m_form->redrawbtn),
              static_cast<QWidget*>(m_form->autoPumpBtn), static_cast<QWidget*>(m_form->ResinLevelbtn),
              static_cast<QWidget*>(m_form->resin_bottle_value), static_cast<QWidget*>(m_form->resin_pool_value),
              static_cast<QWidget*>(m_form->resin_lbl), m_form->m_pWidgetResinLevel})
            widget->hide();
    };
    // A type not named here keeps all its controls; T1 and the two MORVO_C types lose the resin
    // widgets but keep the settings button.
    if (type == KivoPrinterType::T1) {
        hideResinWidgets();
    } else if (type == KivoPrinterType::KRUVA_13_FF || type == KivoPrinterType::KRUVA_15
               || type == KivoPrinterType::KRUVA_23 || type == KivoPrinterType::OKAP) {
        hideResinWidgets();
        // The later looks test this flag before they touch the settings button, so disabling it
        // once here is enough.
        m_noPrinterSettings = true;
        m_form->m_pBtnPrinterSetting->setEnabled(false);
    } else if (type == KivoPrinterType::MORVO_C || type == KivoPrinterType::MORVO_C_BETA) {
        hideResinWidgets();
    }
}

void KivoPrintControls::setPumpButtons(bool enabled)
{
    if (!m_hasResinPump)
        return;
    for (QPushButton* button : {m_form->fillbtn, m_form->redrawbtn, m_form->autoPumpBtn, m_form->ResinLevelbtn})
        button->setEnabled(enabled);
}

void KivoPrintControls::setFunctionButtons(bool enabled)
{
    for (QPushButton* button :
         {m_form->cleanbtn, m_form->mixBtn, m_form->detectbtn, m_form->resetZbtn, m_form->fineAdjustZbtn})
        button->setEnabled(enabled);
    m_form->m_pBtnPrinterSetting->setEnabled(!m_noPrinterSettings);
    m_popup->setComponentEnable(enabled);
}

void KivoPrintControls::setAll(bool enabled)
{
    setPumpButtons(enabled);
    for (QPushButton* button :
         {m_form->cleanbtn, m_form->mixBtn, m_form->detectbtn, m_form->resetZbtn, m_form->fineAdjustZbtn})
        button->setEnabled(enabled);
    // Unlike in setFunctionButtons, the settings button follows enabled here, so a lost link turns
    // it off as well.
    if (!m_noPrinterSettings)
        m_form->m_pBtnPrinterSetting->setEnabled(enabled);
    m_form->cancel_job->setEnabled(enabled);
    m_circle->startButton()->setEnabled(enabled);
    m_circle->resumeButton()->setEnabled(enabled);
    m_circle->pauseButton()->setEnabled(enabled);
    m_popup->setComponentEnable(enabled);
}

void KivoPrintControls::showFace(QWidget* face, bool enabled)
{
    KivoButton* faces[] = {m_circle->startButton(), m_circle->pauseButton(), m_circle->resumeButton()};
    // Faces are compared by pointer: a widget that is none of the three would leave the ring with
    // no button at all.
    for (KivoButton* each : faces) {
        if (each == face) {
            each->show();
            each->setEnabled(enabled);
        } else {
            each->hide();
        }
    }
}

void KivoPrintControls::sendingLook()
{
    for (QPushButton* button :
         {m_form->fillbtn, m_form->redrawbtn, m_form->autoPumpBtn, m_form->ResinLevelbtn, m_form->m_pBtnPrinterSetting})
        button->setEnabled(false);
    setFunctionButtons(false);
    m_circle->startButton()->setEnabled(false);
    m_circle->pauseButton()->setEnabled(false);
    m_circle->resumeButton()->setEnabled(false);
    m_form->cancel_job->setEnabled(true);
}

void KivoPrintControls::transferEndedLook()
{
    // Changes only what is enabled; the face on show stays until a print state picks another.
    m_circle->startButton()->setEnabled(true);
    m_circle->pauseButton()->setEnabled(false);
    m_circle->resumeButton()->setEnabled(false);
    m_form->m_pBtnPrinterSetting->setEnabled(!m_noPrinterSettings);
    setPumpButtons(true);
    setFunctionButtons(true);
}

void KivoPrintControls::restoreIdle(const KivoPrintJobState& job)
{
    // A printer that waits, prints or is paused keeps the look of that state, so a failed job
    // cannot offer the start face over a running print.
    if (job.printerStatus() != FeedbackStateIdle)
        return;
    // An idle printer has no job to cancel, hence false for "Cancel Job".
    showUsableFace(m_circle->startButton(), false, job);
}

void KivoPrintControls::showProgress(int percent)
{
    m_circle->setProgress(percent);
    m_circle->update();
}

void KivoPrintControls::jobEndedLook(const KivoPrintJobState& job)
{
    // The ring is emptied even when the printer is not idle yet; the controls then wait for its
    // own change of state.
    showProgress(0);
    restoreIdle(job);
}

void KivoPrintControls::waitingLook()
{
    // The start face stays in view but disabled: the waiting job can be cancelled, not started a
    // second time.
    showFace(m_circle->startButton(), false);
    m_form->cancel_job->setEnabled(true);
    setPumpButtons(true);
    setFunctionButtons(false);
}

void KivoPrintControls::printingLook()
{
    showFace(m_circle->pauseButton(), true);
    m_form->cancel_job->setEnabled(true);
    setPumpButtons(true);
    setFunctionButtons(false);
}

void KivoPrintControls::pausedLook(const KivoPrintJobState& job)
{
    showUsableFace(m_circle->resumeButton(), true, job);
}

void KivoPrintControls::showUsableFace(QWidget* face, bool cancel, const KivoPrintJobState& job)
{
    showFace(face, true);
    m_form->cancel_job->setEnabled(cancel);
    setPumpButtons(true);
    // A running pump keeps the other buttons until it stops.
    if (!job.pumpBusy())
        setFunctionButtons(true);
}

void KivoPrintControls::resumedLook()
{
    printingLook();
}

void KivoPrintControls::pumpStoppedLook(const KivoPrintJobState& job)
{
    if (!m_hasResinPump)
        return;
    // Both buttons are reset because the caller does not say which way the pump ran.
    m_form->fillbtn->setChecked(false);
    m_form->redrawbtn->setChecked(false);
    m_form->fillbtn->setEnabled(true);
    m_form->redrawbtn->setEnabled(true);
    // The translation context is named in full because this class has no tr() of its own.
    m_form->fillbtn->setToolTip(QCoreApplication::translate("PrinterWidget", "Fill"));
    m_form->redrawbtn->setToolTip(QCoreApplication::translate("PrinterWidget", "Redraw"));
    if (job.printerStatus() == FeedbackStateIdle)
        setFunctionButtons(true);
}
