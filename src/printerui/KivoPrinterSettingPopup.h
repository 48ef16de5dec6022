#pragma once
// The printer-settings popup of one control page and its checkable button: the popup is made on
// the first press, kept beside the button (its right edge 5 pixels left of the button, top edges
// aligned) and deleted when the button is released or the connection goes away. Whatever the page
// tells the popup goes through here, and reaches it only while it exists. GUI thread only.
#include "KivoMaintenanceState.h"

class KivoPrintProcessWid;
class QPushButton;
class SettingDialog;

class KivoPrinterSettingPopup
{
public:
    // page: the popup's page and parent; button: the settings button it stays beside.
    KivoPrinterSettingPopup(KivoPrintProcessWid* page, QPushButton* button);
    ~KivoPrinterSettingPopup();
    KivoPrinterSettingPopup(const KivoPrinterSettingPopup&) = delete;
    KivoPrinterSettingPopup& operator=(const KivoPrinterSettingPopup&) = delete;

    // The popup (null until the button first opens it, and after destroy()).
    SettingDialog* dialog() const { return m_dialog; }
    // Makes the popup when there is none, places it beside the button, gives it the wear times
    // and shows it on top.
    void open(const KivoMaintenanceState::Wear& wear);
    // Deletes the popup and releases the button.
    void destroy();
    // After the page or the main window moved: beside the button again, on top; shown as well
    // when show is true.
    void follow(bool show);
    void setHidden(bool hidden);
    void setComponentEnable(bool enabled);
    // The remote-monitoring state, for a popup that is shown.
    void setReturnMonitored(int state);

private:
    void place();

    KivoPrintProcessWid* m_page;
    QPushButton* m_button;
    SettingDialog* m_dialog = nullptr;
};
