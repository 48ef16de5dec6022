#pragma once
// What the pages and dialogs need of the main window, without knowing it: the window that parents
// their message boxes and dialogs, the printer list bar and the work area page, the login dialog,
// the printer model chosen in the title bar, and the road that opens a file in the work area.
// The shell (KivoMainWindow) implements it and installs itself while it exists; the pages sit
// below the shell and include only this. GUI thread only.
#include <QPoint>
#include <QSize>
#include <QString>

class QDialog;
class QWidget;

class KivoShellAccess
{
public:
    // Listener of the main window's size and position (KivoMainWindow::MainWindowSizeChangeDelegate).
    class WindowSizeListener
    {
    public:
        virtual ~WindowSizeListener() = default;
        virtual void mainWindowMoved() {}
        virtual void sizeChanged(QSize size) = 0;
    };

    virtual ~KivoShellAccess() = default;

    // The main window.
    virtual QWidget* mainWindow() const = 0;
    // The printer list bar (a KivoDeviceInformationBar); null while it is not built.
    virtual QWidget* printerBar() const = 0;
    // The work area page (a KivoLayout); null while it is not built.
    virtual QWidget* workAreaPage() const = 0;
    // The login dialog (a KivoLoginWin); null while it is not built.
    virtual QDialog* loginDialog() const = 0;
    // The printer model chosen in the title bar's list; empty when there is none.
    virtual QString chosenPrinterModel() const = 0;
    // Clears the work area's scene, shows the work area and opens the file there.
    virtual void openInWorkArea(const QString& path) = 0;
    // Listeners are not owned and must unregister before they go.
    virtual void addWindowSizeListener(WindowSizeListener* listener) = 0;
    virtual void removeWindowSizeListener(WindowSizeListener* listener) = 0;

    // The installed shell; null without a main window (tests of a page, tools).
    static KivoShellAccess* get();
    // Installs the shell, or removes it with null.
    static void install(KivoShellAccess* shell);

    // The parent of message boxes and dialogs: the main window, or null without one.
    static QWidget* dialogParent();
    // Where message boxes open: the main window's position, or the origin without one.
    static QPoint dialogPosition();
};
