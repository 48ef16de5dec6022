#pragma once
// Which of one printer page's controls are usable: the ring's three faces, "Cancel Job", the
// resin pump buttons (only on models with the pump), the other maintenance buttons and the
// settings button (never on models without the settings popup), and the popup's own rows with
// them. The page decides when, from the printer's states; this class knows what each look
// enables and what the model lacks. GUI thread only.
#include <QString>

class KivoCircleWid;
class KivoPrintJobState;
class KivoPrinterSettingPopup;
class PrinterWidgetForm;
class QWidget;

class KivoPrintControls
{
public:
    KivoPrintControls(PrinterWidgetForm* form, KivoCircleWid* circle, KivoPrinterSettingPopup* popup);

    // Hides what the model lacks (the pump's buttons and the resin level row; the settings
    // button is disabled for good on models without the popup). Widgets hidden for an earlier
    // model are not shown again.
    void applyPrinterType(const QString& type);
    bool hasResinPump() const { return m_hasResinPump; }
    bool noPrinterSettings() const { return m_noPrinterSettings; }

    // Fill, drain, auto pump and level calibration (nothing on models without the pump).
    void setPumpButtons(bool enabled);
    // Tank cleaning, mixing, screen test, Z reset and compensation, and the popup's rows; the
    // settings button stays usable wherever the model has it.
    void setFunctionButtons(bool enabled);
    // Every control, the settings button and the popup's rows.
    void setAll(bool enabled);
    // Only face (one of the ring's three) shown, enabled or not.
    void showFace(QWidget* face, bool enabled);
    // The look while a job is sent: only "Cancel Job" is usable.
    void sendingLook();
    // The look after a transfer ended: the start face and the buttons are usable again.
    void transferEndedLook();
    // The idle printer's controls, as after its last state change; nothing while the printer is
    // not idle.
    void restoreIdle(const KivoPrintJobState& job);
    // The ring's progress (0 to 100) and the controls of a job that ended, which come back as
    // the idle printer has them.
    void showProgress(int percent);
    void jobEndedLook(const KivoPrintJobState& job);
    // The face and buttons of each print state the printer reports.
    void waitingLook();
    void printingLook();
    void pausedLook(const KivoPrintJobState& job);
    void resumedLook();
    // The pump stopped: fill and drain are usable again, and the other buttons while idle.
    void pumpStoppedLook(const KivoPrintJobState& job);

private:
    // face shown and usable, "Cancel Job" as cancel says, the buttons usable unless the pump runs.
    void showUsableFace(QWidget* face, bool cancel, const KivoPrintJobState& job);

    PrinterWidgetForm* m_form;
    KivoCircleWid* m_circle;
    KivoPrinterSettingPopup* m_popup;
    bool m_hasResinPump = true;
    bool m_noPrinterSettings = false;
};
