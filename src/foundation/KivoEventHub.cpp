#include "KivoEventHub.h"

#include <QCoreApplication>
#include <QThread>

#include <memory>

KivoEventHub* KivoEventHub::getInstance()
{
    // A worker's progress handler may be the first to ask; the hub must still live on the GUI
    // thread so that its reports reach the bar queued.
    static const std::unique_ptr<KivoEventHub> instance = [] {
        std::unique_ptr<KivoEventHub> hub(new KivoEventHub());
        if (QCoreApplication* app = QCoreApplication::instance())
            hub->moveToThread(app->thread());
        return hub;
    }();
    return instance.get();
}

void KivoEventHub::dispatchKeyEvent(QKeyEvent* event)
{
    emit keyPressed(event);
}

void KivoEventHub::dispatchCloseEvent(QCloseEvent* event)
{
    emit closed(event);
}
