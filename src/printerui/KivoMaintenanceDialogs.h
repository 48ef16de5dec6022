#pragma once
#include <QCoreApplication>
#include <QPoint>
#include <QString>

class KivoPrintProcessWid;
class QWidget;

// What the maintenance and calibration dialogs of a control page share beyond their frame: the
// page of a serial number, the work area that the page's boxes and dialogs go over, the page's
// two questions, and the look of their text buttons.
class KivoMaintenanceDialogs
{
    // The questions' buttons are the page's own texts.
    Q_DECLARE_TR_FUNCTIONS(KivoPrintProcessWid)

public:
    // Where a page's boxes go: the work area page of the main window and its screen position
    // (no parent and the origin when there is no main window).
    static QWidget* boxParent();
    static QPoint boxPosition();
    // A Yes/No question on the work area, ended unanswered when owner goes; true only for "Yes".
    static bool askYes(QWidget* owner, const QString& title, const QString& text);
    // Runs the time dialog over the work area; the accepted number, 0 when cancelled or empty, -1
    // when owner went meanwhile.
    static int askTime(QWidget* owner, const QString& title, const QString& prompt, const QString& emptyWarning);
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
