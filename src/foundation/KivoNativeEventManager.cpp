/*
 * Forwards native window events to the signal's receivers through one instance created on first
 * use.
 */
#include "KivoNativeEventManager.h"

KivoNativeEventManager* KivoNativeEventManager::s_pInst = nullptr;

KivoNativeEventManager* KivoNativeEventManager::getInstance()
{
    if (!s_pInst)
        s_pInst = new KivoNativeEventManager();
    return s_pInst;
}

void KivoNativeEventManager::updateNativeEvent(const QByteArray& eventType, void* message, long* result)
{
    // The pointers are passed on unchanged, so a directly connected receiver can write its answer
    // through result.
    emit execNativeEvent(eventType, message, result);
}
