#pragma once
// What the library page asks the user outside its own widgets: folder pickers and message boxes.
// The page goes through this seam so tests answer without modal windows; the default shows the
// application's folder dialog and KivoMessageBox boxes on the main window.
#include <QString>

class QDialog;
class QWidget;

class KivoLibraryPrompts
{
public:
    virtual ~KivoLibraryPrompts() = default;
    // An empty string when the user cancels.
    virtual QString chooseFolder(const QString& title, const QString& start);
    virtual void warning(const QString& title, const QString& text, const QString& button);
    virtual void error(const QString& title, const QString& text, const QString& button);
    // A plain one-button message.
    virtual void message(const QString& title, const QString& text, const QString& button);
    // Runs the layer preview modally.
    virtual void runPreview(QDialog* dialog);
    // The resin-tank check before a print: 2 when the user cancels the job (or closes the box),
    // anything else to go on.
    virtual int resinTankCheck();
    // The main window's login dialog, centred over the main window and run modally: whether the
    // user is logged in afterwards.
    virtual bool login();
    // Clears the work area, shows it (the title bar's work-area button) and has the main window
    // load the project as a file message.
    virtual void openProject(const QString& path);
};
