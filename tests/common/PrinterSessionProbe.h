#pragma once
// What the tests look at inside a printer session (KivoPrinterSession keeps the objects of its
// link to itself): the encoder, the worker, the network link and the worker thread. Header-only.
#include "KivoPrinterSession.h"

namespace KivoTest {

class SessionProbe
{
public:
    static WinUSBCommand* command(const KivoPrinterSession* session) { return session->command(); }
    static KivoPrinterWorker* worker(const KivoPrinterSession* session) { return session->worker(); }
    static KivoWifiDevice* wifiDevice(const KivoPrinterSession* session) { return session->wifiDevice(); }
    static QThread* workerThread(const KivoPrinterSession* session) { return session->workerThread(); }
};

} // namespace KivoTest
