#pragma once
// Every question the pages, dialogs and work runs above the widget kit ask the user: the
// application's message boxes, the platform's few boxes of its own, file and folder dialogs,
// modal dialogs, the login and the hand-over of a project to the work area. Nothing outside the
// kit opens a box or a file dialog itself (a structure test holds every source to it), so a test
// that installs scripted prompts, or a caller without a screen, never meets a modal window; and
// the libraries below the shell reach the main window's login and work area without including it.
// Not covered: windows a page builds and shows itself (its own dialogs, run with runDialog or
// showWindow when they should be answerable too; the control page's non-modal "print finished"
// note, which waits for no answer).
//
// The base class answers with KivoMessageBox boxes and the platform's dialogs; what needs the
// main window (login, opening a project in the work area) it cannot do and says so (false,
// nothing done). The shell installs its own prompts (KivoShellPrompts) at start-up; tests install
// scripted ones. Process-wide: pages, runs and the store's short-lived windows share it. Call
// from the GUI thread.
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>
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

    // The platform's save dialog as it comes: the name as chosen, no extension added and no
    // question about replacing a file (the caller asks). Empty when cancelled.
    virtual QString chooseSaveName(QWidget* parent, const QString& title, const QString& folder, const QString& filter);

    // The application's message boxes (KivoMessageBox). A null parent puts the box over the main
    // window (a box with neither has no parent); the position is handed on. An owner, when given,
    // ends the box with 0 when it is destroyed while the box is open: a page that may go away
    // under its own question passes itself and checks that it still lives afterwards.
    // The one-button boxes return 1 for the button and 0 when the box was closed otherwise;
    // choise returns 1 for the first button, 2 for the second, 3 for the third and 0 when the box
    // was closed otherwise. A button with an empty text is not shown.
    virtual int error(QWidget* parent, QPoint position, const QString& title, const QString& text,
                      const QString& button, QWidget* owner = nullptr);
    virtual int warning(QWidget* parent, QPoint position, const QString& title, const QString& text,
                        const QString& button, QWidget* owner = nullptr);
    // A success (KivoMessageBox::submit).
    virtual int message(QWidget* parent, QPoint position, const QString& title, const QString& text,
                        const QString& button, QWidget* owner = nullptr);
    virtual int info(QWidget* parent, QPoint position, const QString& title, const QString& text, const QString& button,
                     QWidget* owner = nullptr);
    // The information box with "Don't show this again", remembered under the key per program
    // version: 0 at once, nothing shown, once the user ticked it.
    virtual int keyedInfo(const QString& key, QWidget* parent, QPoint position, const QString& title,
                          const QString& text, const QString& button, QWidget* owner = nullptr);
    virtual int choise(QWidget* parent, QPoint position, const QString& title, const QString& text,
                       const QString& first, const QString& second, const QString& third, QWidget* owner = nullptr);

    // The platform's own boxes (QMessageBox), for the few questions asked in its look rather
    // than the application's, with the sign of their tone.
    enum class Tone
    {
        Information,
        Question,
        Warning
    };
    // Yes and No, the informative text under the text when it is not empty, Yes or No the
    // default button; true only when Yes was clicked.
    virtual bool platformQuestion(QWidget* parent, Tone tone, const QString& title, const QString& text,
                                  const QString& informativeText, bool yesIsDefault);
    // A box with an OK button.
    virtual void platformMessage(QWidget* parent, Tone tone, const QString& title, const QString& text);

    // Runs a dialog modally (exec) and returns its result.
    virtual int runDialog(QDialog* dialog);
    // Shows a window (not modal) centred over another widget; nothing when either is null.
    virtual void showWindow(QWidget* window, QWidget* over);

    // Whether the store session has a customer; the base class knows no session (false).
    virtual bool isLoggedIn();
    // Runs the main window's one login dialog centred on the main window, unless the session
    // has a customer already: true after a successful login (or at once when logged in); a
    // dialog closed without logging in is false. beforeRun, when given, gets the dialog just
    // before it runs (a caller that must close it on an event of its own connects it there, and
    // disconnects after login returned). The base class has no dialog to run (false).
    virtual bool login(const std::function<void(QDialog*)>& beforeRun = nullptr);
    // Clears the work area, shows it and has the main window load the project; the base class
    // has no work area and does nothing.
    virtual void openProject(const QString& path);

    // Never null: the installed prompts, or the base class.
    static KivoPrompts* instance();
    // Replaces the process-wide prompts; null restores the base class.
    static void setInstance(std::unique_ptr<KivoPrompts> prompts);
};
