#pragma once
// Every question the pages and the work runs ask the user outside their own widgets: file and
// folder dialogs, the application's message boxes, modal dialogs, the login and the hand-over of
// a project to the work area. They ask through this one seam so that tests answer the questions
// instead of a modal window, and so that the libraries below the shell reach the main window's
// login and work area without including the shell.
//
// The base class answers with the platform's file dialogs and KivoMessageBox boxes; what needs
// the main window (login, opening a project in the work area) it cannot do and says so (false,
// nothing done). The shell installs its own prompts (KivoShellPrompts) at start-up; tests install
// scripted ones. Process-wide: pages, runs and the store's short-lived windows share it. Call
// from the GUI thread.
#include <QPoint>
#include <QString>
#include <QStringList>

#include <memory>

class QDialog;
class QWidget;

class KivoPrompts
{
public:
    virtual ~KivoPrompts() = default;

    // A dialog for several existing files; an empty list when it was cancelled.
    virtual QStringList openFileNames(QWidget* parent, const QString& title, const QString& folder,
                                      const QString& filter);
    // A save dialog starting in folder; it adds the filter's extension to a name typed without it
    // (see filterSuffix) before asking about overwriting. Empty when cancelled.
    virtual QString saveFileName(const QString& title, const QString& folder, const QString& filter);
    // The extension the first pattern of a file filter names, without the dot: "kivo" for
    // "Kivo Project (*.kivo)"; empty when it names none.
    static QString filterSuffix(const QString& filter);
    // A folder picker; empty when cancelled.
    virtual QString chooseFolder(const QString& title, const QString& start);

    // The application's message boxes. A null position places the box over its parent (or over
    // the main window when there is no parent). The one-button boxes return when the box was
    // closed (1 for the button, 0 otherwise); choise returns 1 for the first button, 2 for the
    // second, 3 for the third and 0 when the box was closed otherwise.
    virtual int error(QWidget* parent, QPoint position, const QString& title, const QString& text,
                      const QString& button);
    virtual int warning(QWidget* parent, QPoint position, const QString& title, const QString& text,
                        const QString& button);
    virtual int message(QWidget* parent, QPoint position, const QString& title, const QString& text,
                        const QString& button);
    virtual int choise(QWidget* parent, QPoint position, const QString& title, const QString& text,
                       const QString& first, const QString& second, const QString& third);

    // Runs a dialog modally (exec) and returns its result.
    virtual int runDialog(QDialog* dialog);
    // Shows a window (not modal) centred over another widget; nothing when either is null.
    virtual void showWindow(QWidget* window, QWidget* over);

    // Whether the store session has a customer; the base class knows no session (false).
    virtual bool isLoggedIn();
    // Runs the main window's login dialog centred on the main window: true after a successful
    // login; the base class has no dialog to run (false).
    virtual bool login();
    // Clears the work area, shows it and has the main window load the project; the base class
    // hands the path to the installed shell access, when there is one.
    virtual void openProject(const QString& path);

    // Never null: the installed prompts, or the base class.
    static KivoPrompts* instance();
    // Replaces the process-wide prompts; null restores the base class.
    static void setInstance(std::unique_ptr<KivoPrompts> prompts);
};
