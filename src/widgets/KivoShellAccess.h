#pragma once
// What the pages and dialogs need to know of the main window, without knowing it: the window
// that parents their message boxes and dialogs, the printer list bar and the work area page, the
// printer model chosen in the title bar, and its size and moves. It asks the user nothing and
// starts nothing: the login and the hand-over of a project to the work area are questions and go
// through KivoPrompts (the shell's prompts run them on the main window). The shell
// (KivoMainWindow) implements it and installs itself while it exists; the pages sit below the
// shell and include only this. GUI thread only.
#include <QPoint>
#include <QSize>
#include <QString>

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
    // The printer model chosen in the title bar's list; empty when there is none.
    virtual QString chosenPrinterModel() const = 0;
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
