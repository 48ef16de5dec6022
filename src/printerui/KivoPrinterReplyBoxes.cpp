/*
 * Turns printer replies into message boxes by several routes. Result boxes go through show(),
 * which passes a callback to a gate keyed by reply kind, so a repeat arriving under its own open
 * box is counted instead of stacked. The low-resin warning relies on an armed flag, and the
 * print-ended note on a guarded pointer to the open box. The worn-part reminders go straight to
 * the prompts, without a gate. Since a modal box runs its own event loop, the page may be gone
 * when the call that opened it returns.
 */
#include "KivoPrinterReplyBoxes.h"

#include "KivoMaintenanceDialogs.h"
#include "KivoMessageBox.h"
#include "KivoPrintJobState.h"
#include "KivoPrompts.h"
#include "KivoReplyBoxGate.h"
#include "KivoShellAccess.h"

#include <QObject>
#include <QPoint>
#include <QWidget>

KivoPrinterReplyBoxes::KivoPrinterReplyBoxes(QWidget* page)
    : m_page(page)
{
}

// Out of line: the note's guard needs the whole box type.
KivoPrinterReplyBoxes::~KivoPrinterReplyBoxes() = default;

KivoMessageBox* KivoPrinterReplyBoxes::printEndedNote() const
{
    return m_printEndedBox;
}

bool KivoPrinterReplyBoxes::show(Kind kind, const char* what, const std::function<void()>& showBox)
{
    // A child of the page, so that it goes with the page while a box of its is open.
    if (!m_gate)
        m_gate = new KivoReplyBoxGate(m_page);
    // The kind's number is the gate's key, so boxes of two kinds can be open together but two of
    // one kind cannot. showBox runs inside this call, not later. False means a coalesced repeat or
    // a page that went under the box, taking its child gate along; in the second case nothing of
    // the page may be touched afterwards.
    return m_gate->show(static_cast<int>(kind), what, showBox);
}

void KivoPrinterReplyBoxes::renameRefused()
{
    show(Kind::Rename, "rename refusal", [this] {
        KivoPrompts::instance()->error(KivoMaintenanceDialogs::boxParent(), QPoint(0, 0), tr("Error"),
                                       tr("Failed to rename this printer."), tr("OK"), m_page);
    });
}

void KivoPrinterReplyBoxes::fineAdjustAnswered(bool stored)
{
    show(Kind::FineAdjust, "Z compensation", [this, stored] {
        QWidget* parent = KivoMaintenanceDialogs::boxParent();
        const QPoint position = KivoMaintenanceDialogs::boxPosition();
        // Both outcomes share one kind: the answer that finds no box open decides the text, and an
        // opposite answer arriving under that box is only counted.
        if (stored)
            KivoPrompts::instance()->message(parent, position, tr("Success"),
                                             tr("Set Z-axis compensation successfully."), tr("OK"), m_page);
        else
            KivoPrompts::instance()->error(
                parent, position, tr("Error"),
                tr("Failed to set Z-axis compensation . Please restart the printer and try again."), tr("OK"), m_page);
    });
}

bool KivoPrinterReplyBoxes::tokenAnswered(bool stored)
{
    // The gate's result is handed on because the caller continues after a registration. It tells
    // whether the box ran and the page survived it, not whether the token was stored.
    return show(Kind::Token, "registration", [this, stored] {
        QWidget* parent = KivoMaintenanceDialogs::boxParent();
        const QPoint position = KivoMaintenanceDialogs::boxPosition();
        if (stored)
            KivoPrompts::instance()->message(parent, position, tr("Remote Monitoring"), tr("Registration successful."),
                                             tr("OK"), m_page);
        else
            KivoPrompts::instance()->error(
                parent, position, tr("Remote Monitoring"),
                tr("Failed to register the printer in IoT. Please check network connection or "
                   "restart your printer and try again."),
                tr("OK"), m_page);
    });
}

void KivoPrinterReplyBoxes::remoteMonitorSwitchRefused()
{
    show(Kind::RemoteMonitor, "remote monitoring switch refusal", [this] {
        KivoPrompts::instance()->error(
            KivoMaintenanceDialogs::boxParent(), KivoMaintenanceDialogs::boxPosition(), tr("Error"),
            tr("Failed to  turn on/off remote monitoring.Please reset printer and try again later."), tr("OK"), m_page);
    });
}

void KivoPrinterReplyBoxes::unsupportedGroup()
{
    show(Kind::Unsupported, "unknown group", [this] {
        KivoPrompts::instance()->error(
            KivoMaintenanceDialogs::boxParent(), QPoint(0, 0), tr("Error"),
            tr("Unfortunately the current version of Printer doesn't support this function."), tr("OK"), m_page);
    });
}

// The text is built before the gate is asked, so the open box keeps the text of the failure that
// opened it, whatever repeats come in. The failure travels as an int, which spares the header the
// job state's include.
void KivoPrinterReplyBoxes::jobFailed(int failure, int refusal)
{
    QString text;
    switch (static_cast<KivoPrintJobState::Failure>(failure)) {
    case KivoPrintJobState::Failure::AnnounceUnanswered:
    case KivoPrintJobState::Failure::StartUnanswered:
        text = tr("The printer did not answer. Please check the connection and try again.");
        break;
    case KivoPrintJobState::Failure::TransferFailed:
        text = tr("The print job could not be sent to the printer. Please check the connection and try again.");
        break;
    case KivoPrintJobState::Failure::StartRefused:
        // The answer is shown as upper-case hex padded to at least two digits: 10 becomes "a",
        // then "0a", then "0A", and 255 becomes "FF". Padding does not shorten, so 256 stays
        // "100".
        text = tr("The printer refused to start the print job (answer %1). Please try again.")
                   .arg(QString::number(refusal, 16).rightJustified(2, QLatin1Char('0')).toUpper());
        break;
    }
    show(Kind::JobFailure, "job failure", [this, text] {
        KivoPrompts::instance()->error(KivoMaintenanceDialogs::boxParent(), KivoMaintenanceDialogs::boxPosition(),
                                       tr("Error"), text, tr("OK"), m_page);
    });
}

void KivoPrinterReplyBoxes::firmwareFailed(const QString& title, const QString& text)
{
    show(Kind::FirmwareFailure, "firmware update failure", [this, title, text] {
        KivoPrompts::instance()->error(KivoShellAccess::dialogParent(), QPoint(0, 0), title, text, tr("OK"), m_page);
    });
}

void KivoPrinterReplyBoxes::lowResin()
{
    if (!m_lowResinArmed)
        return;
    // Disarmed before the box opens: further low levels can arrive in the box's event loop, and
    // with the flag still set each would open another warning. Writing the flag afterwards would
    // also touch a member when the page may be gone.
    m_lowResinArmed = false;
    KivoPrompts::instance()->keyedInfo(QStringLiteral("KivoPrintProcessWid::onReceiveMessage"),
                                       KivoMaintenanceDialogs::boxParent(), KivoMaintenanceDialogs::boxPosition(),
                                       tr("No Resin Warning"),
                                       tr("Not enough resin in bottle. Please replace the bottle."), tr("OK"), m_page);
}

void KivoPrinterReplyBoxes::resinPumpWorn(int minutes)
{
    worn(tr("The resin pump tube has been used for %1 hours. It is recommended to replace a new one "
            "and retime it on printer control panel."),
         minutes);
}

void KivoPrinterReplyBoxes::airPumpWorn(int minutes)
{
    worn(tr("The air pump has been used for %1 hours. It is recommended to replace a new one and "
            "retime it on printer control panel."),
         minutes);
}

void KivoPrinterReplyBoxes::worn(const QString& text, int minutes)
{
    // Dividing by 60.0 instead of 60 keeps the fraction, which is then rounded to one decimal: 90
    // minutes read 1.5 hours, 100 minutes read 1.7. The text arrives translated, with its %1 still
    // open.
    KivoPrompts::instance()->info(KivoShellAccess::dialogParent(), QPoint(0, 0), tr("Warning"),
                                  text.arg(minutes / 60.0, 0, 'f', 1), tr("OK"), m_page);
}

bool KivoPrinterReplyBoxes::printEnded()
{
    // The guard turns null by itself once the note is deleted, so no reset is needed. A note just
    // closed still counts as up until its deferred deletion has run.
    if (m_printEndedBox)
        return false;
    m_printEndedBox = new KivoMessageBox(tr("Message"), tr("The print has finished."),
                                         KivoMaintenanceDialogs::boxParent(), tr("OK"), QString(), QString());
    m_printEndedBox->setBoxType(KivoMessageBox::MsgInfo);
    // Nobody waits for the note's result, so it has to delete itself when it finishes.
    QObject::connect(m_printEndedBox, &QDialog::finished, m_printEndedBox, &QObject::deleteLater);
    // The note's parent is boxParent(), so this connection is what ends it with the page.
    QObject::connect(m_page, &QObject::destroyed, m_printEndedBox, &QObject::deleteLater);
    // show() returns at once, unlike a modal box, so the page still exists when true is returned.
    m_printEndedBox->show();
    return true;
}
