#pragma once
#include <QObject>
#include <QSharedPointer>

class QCloseEvent;
class QKeyEvent;

// Relays the main window's key presses and close event to widgets deep inside the pages, so
// shortcuts work whichever widget has the focus. Lives and emits on the GUI thread; receivers
// run inside the main window's handler, before it returns.
class KivoEventHub : public QObject
{
    Q_OBJECT

public:
    // Created without a parent on the first call (GUI thread); deleted at process exit.
    static KivoEventHub* getInstance();

    void dispatchKeyEvent(QKeyEvent* event);
    void dispatchCloseEvent(QCloseEvent* event);

signals:
    void keyPressed(QKeyEvent* event);
    void closed(QCloseEvent* event);

private:
    KivoEventHub() = default;

    static QSharedPointer<KivoEventHub> s_pInstance;
};
