#pragma once
// Makes the publishing window for the work area page. The window lives in the library, which
// depends on the work area, so the page cannot name its class: the library installs this factory
// when its page is built (before the work area page), and the page connects the window by the
// names of its signal and slots: prepareSceneFile(QString), compressFile(),
// onPrepareSceneFileFailed() and onSliceNameChanged(QString,QString). GUI thread only.
#include <functional>

class QWidget;

class KivoUploadWindowFactory
{
public:
    // Makes a hidden window without parent whose outcome boxes are parented to the page.
    using Factory = std::function<QWidget*(QWidget* page)>;

    static void install(Factory factory);
    // The new window, or null when no factory is installed.
    static QWidget* create(QWidget* page);
};
