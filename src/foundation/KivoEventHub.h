#pragma once
#include <QObject>

class QCloseEvent;
class QKeyEvent;

// Relays the main window's key presses and close event to widgets deep inside the pages, so
// shortcuts work whichever widget has the focus, and every job's progress reports to the
// progress bar, so the libraries that report know nothing of the bar. Lives on the GUI thread;
// key and close receivers run inside the main window's handler, before it returns.
class KivoEventHub : public QObject
{
    Q_OBJECT

public:
    // Created without a parent on the first call, from any thread, and moved to the
    // application's thread; deleted at process exit.
    static KivoEventHub* getInstance();

    void dispatchKeyEvent(QKeyEvent* event);
    void dispatchCloseEvent(QCloseEvent* event);

signals:
    void keyPressed(QKeyEvent* event);
    void closed(QCloseEvent* event);
    // A job's progress: the text to show and the whole percentage. Progress handlers connect
    // their own report signal to this one (reports from a worker thread arrive queued, on the
    // GUI thread); the page that owns the progress bar connects this one to the bar.
    void progressReported(QString text, int percent);

private:
    KivoEventHub() = default;
};
