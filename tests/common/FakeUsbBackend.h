/*
 * Lets code written against KivoUsbBackend run on an emulated bus: FakeUsbBackend passes each
 * call, arguments unchanged, to the KivoEmuUsbBus it was built on and returns that bus's answer.
 * openDevice asks the bus directly and then builds the USBDevice over the backend, so its two
 * arguments must stand for the same bus. LoopbackSettings works apart from both, through the
 * application's QSettings store, and must be alive while the code under test reads its keys.
 */
#pragma once
// The USB seam over the emulator's scripted bus: what the hot-plug watcher and the USB device
// call in the tests instead of libusb. Also a helper that opens one plugged printer as a
// USBDevice without the watcher, and the loopback settings every network test uses.
#include "KivoEmuUsbBus.h"
#include "KivoUsbBackend.h"
#include "USBDevice.h"

#include <QHostAddress>
#include <QSettings>
#include <QStringList>

#include <memory>

namespace PrinterTest {

class FakeUsbBackend : public KivoUsbBackend
{
public:
    explicit FakeUsbBackend(KivoEmuUsbBus& bus)
        : m_bus(bus)
    {
    }
    int init() override { return m_bus.init(); }
    void exit() override { m_bus.exit(); }
    void setLogLevel(int level) override { m_bus.setLogLevel(level); }
    bool hasHotplug() override { return m_bus.hasHotplug(); }
    int hotplugRegister(int events, int flags, int vendorId, int productId, int deviceClass,
                        libusb_hotplug_callback_fn callback, void* userData) override
    {
        return m_bus.hotplugRegister(events, flags, vendorId, productId, deviceClass, callback, userData);
    }
    int handleEvents(int timeoutMs) override { return m_bus.handleEvents(timeoutMs); }
    void wakeEvents() override { m_bus.wakeEvents(); }
    libusb_device* refDevice(libusb_device* device) override { return m_bus.refDevice(device); }
    void unrefDevice(libusb_device* device) override { m_bus.unrefDevice(device); }
    int getDeviceDescriptor(libusb_device* device, libusb_device_descriptor* descriptor) override
    {
        return m_bus.getDeviceDescriptor(device, descriptor);
    }
    int busNumber(libusb_device* device) override { return m_bus.busNumber(device); }
    int deviceAddress(libusb_device* device) override { return m_bus.deviceAddress(device); }
    int open(libusb_device* device, libusb_device_handle** handle) override { return m_bus.open(device, handle); }
    void close(libusb_device_handle* handle) override { m_bus.close(handle); }
    int claimInterface(libusb_device_handle* handle, int interfaceNumber) override
    {
        return m_bus.claimInterface(handle, interfaceNumber);
    }
    int releaseInterface(libusb_device_handle* handle, int interfaceNumber) override
    {
        return m_bus.releaseInterface(handle, interfaceNumber);
    }
    int getStringDescriptorAscii(libusb_device_handle* handle, int index, unsigned char* data, int length) override
    {
        return m_bus.getStringDescriptorAscii(handle, index, data, length);
    }
    int bulkTransfer(libusb_device_handle* handle, unsigned char endpoint, unsigned char* data, int length,
                     int* transferred, unsigned int timeoutMs) override
    {
        return m_bus.bulkTransfer(handle, endpoint, data, length, transferred, timeoutMs);
    }

private:
    // Held by reference and not owned, so the bus must outlive this object. Nothing else is kept
    // here: two backends on one bus share all its state.
    KivoEmuUsbBus& m_bus;
};

// Opens a plugged printer the way the watcher does and wraps it, reader not started.
inline std::unique_ptr<USBDevice> openDevice(KivoEmuUsbBus& bus, KivoUsbBackend& backend, libusb_device* device)
{
    libusb_device_descriptor descriptor{};
    libusb_device_handle* handle = nullptr;
    // The order matters, as claiming needs the handle that open fills in. Zero means success, as
    // in libusb, and the first other answer skips the remaining calls and gives the caller a null
    // pointer to check for.
    if (bus.getDeviceDescriptor(device, &descriptor) != 0 || bus.open(device, &handle) != 0
        || bus.claimInterface(handle, 0) != 0)
        return nullptr;
    // The device gets the backend's address while its handle came from the bus; the handle means
    // something to the backend only because both lead to the same bus.
    auto usb = std::make_unique<USBDevice>(&backend);
    usb->setDescriptor(descriptor);
    usb->setHandle(handle);
    return usb;
}

// Points the link and discovery at loopback with ports the system chooses; removed on scope end.
class LoopbackSettings
{
public:
    LoopbackSettings(quint16 printerPort, quint16 discoveryPort = 0, const QHostAddress& destination = QHostAddress(),
                     const QStringList& sources = {QStringLiteral("127.0.0.1")})
    {
        // A default QSettings finds its store by the organisation and application names, so these
        // must be the same here, in the code that reads the keys and in the destructor.
        QSettings settings;
        settings.setValue(QStringLiteral("Printer/linkLocalPort"), 0);
        settings.setValue(QStringLiteral("Printer/linkPrinterPort"), printerPort);
        settings.setValue(QStringLiteral("Printer/discoveryLocalPort"), 0);
        settings.setValue(QStringLiteral("Printer/discoveryPort"), discoveryPort);
        settings.setValue(QStringLiteral("Printer/discoveryDestination"), destination.toString());
        settings.setValue(QStringLiteral("Printer/discoveryAddresses"), sources);
    }
    ~LoopbackSettings()
    {
        QSettings settings;
        // Removes the whole Printer group, not just the six keys set above. With two of these
        // objects alive, the first to end also takes away the other's values.
        settings.remove(QStringLiteral("Printer"));
    }
};

} // namespace PrinterTest
