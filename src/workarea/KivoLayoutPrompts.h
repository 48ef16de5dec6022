#pragma once
// The questions the work area page asks: file dialogs and message boxes. The page asks through
// this seam so that tests answer the questions instead of a modal window.
#include <QPoint>
#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

class KivoLayoutPrompts
{
public:
    virtual ~KivoLayoutPrompts() = default;

    // A multiple-file open dialog; an empty list when it was cancelled.
    virtual QStringList openFileNames(QWidget* parent, const QString& title, const QString& folder,
                                      const QString& filter);
    // A save dialog with no parent starting in folder; it adds the filter's extension to a name
    // typed without it (see filterSuffix) before asking about overwriting. Empty when cancelled.
    virtual QString saveFileName(const QString& title, const QString& folder, const QString& filter);
    // The extension the first pattern of a file filter names, without the dot: "kivo" for
    // "Kivo Project (*.kivo)"; empty when it names none.
    static QString filterSuffix(const QString& filter);
    // The message boxes of the application; choise returns 1 for the first button, 2 for the
    // second and 0 when the box was closed.
    virtual int error(QWidget* parent, QPoint position, const QString& title, const QString& text,
                      const QString& button);
    virtual int warning(QWidget* parent, QPoint position, const QString& title, const QString& text,
                        const QString& button);
    virtual int choise(QWidget* parent, QPoint position, const QString& title, const QString& text,
                       const QString& first, const QString& second, const QString& third);

    // The Upload flow's account questions and window. Logged in means the store session has a
    // customer.
    virtual bool isLoggedIn();
    // Runs the main window's login dialog (KivoLoginPrompt) centred on the main window; true after
    // a successful login, false when there is no dialog to run.
    virtual bool runLogin(QWidget* window);
    // Shows the upload window centred on the page (nothing when there is none).
    virtual void showUploadWindow(QWidget* window, QWidget* page);
    // Runs the layer preview of Show Slices modally.
    virtual void runSliceView(QDialog* view);
    // Runs the advanced settings dialog modally, centred on the page.
    virtual void advancedSettings(QWidget* page);
};
