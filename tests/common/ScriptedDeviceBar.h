#pragma once
// A printer list bar whose "connected" printers the test sets and whose USB watcher runs over an
// empty scripted bus, so no test reaches the machine's real USB.
#include "FakeUsbBackend.h"

#include "KivoDeviceInformationBar.h"
#include "LibUsbManager.h"

#include <QVector>

namespace KivoTest {

class ScriptedDeviceBar : public KivoDeviceInformationBar
{
public:
    explicit ScriptedDeviceBar(QWidget* parent = nullptr)
        : KivoDeviceInformationBar(parent)
    {
        setUsbManager(&m_usb.manager);
    }

    // The printers that renewalDevices() finds connected.
    void setConnectedPrinters(const QVector<ConnectedPrinter>& printers) { m_printers = printers; }

protected:
    QVector<ConnectedPrinter> connectedPrinters() const override { return m_printers; }

private:
    // Declared in this order so the watcher stops before its bus goes.
    struct ScriptedUsb
    {
        KivoEmuUsbBus bus;
        PrinterTest::FakeUsbBackend backend{bus};
        LibUsbManager manager{&backend};
    };

    QVector<ConnectedPrinter> m_printers;
    ScriptedUsb m_usb;
};

} // namespace KivoTest
