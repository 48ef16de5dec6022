#pragma once
#include <QString>

class KivoPrintProcessWid;
class QWidget;

// What the maintenance and calibration dialogs of a control page share beyond their frame: the
// page of a serial number, their placement over the work area and the look of their text
// buttons.
class KivoMaintenanceDialogs
{
public:
    // The control page the printer list bar holds for the serial number; null without a main
    // window, a bar or such a printer.
    static KivoPrintProcessWid* findPage(const QString& serialNumber);
    // Keeps the dialog's size and moves it so that its centre lies over the centre of the main
    // window's work area page; nothing without a work area.
    static void centreOverWorkArea(QWidget* dialog);
    // The blue push-button look of the designer-made dialogs (Z-axis zero, bottle and tank
    // calibration): hover, checked or pressed, disabled.
    static QString blueButtonStyle();
};
