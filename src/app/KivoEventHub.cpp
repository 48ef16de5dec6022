/*
 * Creates the shared hub on first request and turns each dispatched event into a signal, passing
 * the pointer on unchanged.
 */
#include "KivoEventHub.h"

QSharedPointer<KivoEventHub> KivoEventHub::s_pInstance;

KivoEventHub* KivoEventHub::getInstance()
{
    if (!s_pInstance)
        s_pInstance = QSharedPointer<KivoEventHub>(new KivoEventHub());
    return s_pInstance.data();
}

void KivoEventHub::dispatchKeyEvent(QKeyEvent* event)
{
    emit keyPressed(event);
}

void KivoEventHub::dispatchCloseEvent(QCloseEvent* event)
{
    emit closed(event);
}
