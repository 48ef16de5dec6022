#pragma once
#include "KivoEmuPrinter.h"

#include <QString>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include <libusb.h>

// A scripted USB bus that answers the libusb calls the application makes, so that the hot-plug
// watcher and the USB device run against emulated printers. It uses libusb's types and return
// codes but calls nothing of libusb: the device and handle pointers it gives out are its own
// records. Thread-safe; calls may come from the test, the hot-plug thread, readers and writers.
//
// plug() and unplug() script the printers: an arrival or departure is delivered to the
// registered callbacks by the next handleEvents() (printers present at registration are reported
// during hotplugRegister() with the enumerate flag, as libusb does). Each plugged printer answers
// bulk OUT blocks through its KivoEmuPrinter and queues the replies as 4096-byte IN blocks; after
// unplug every transfer fails with LIBUSB_ERROR_NO_DEVICE. Device records live as long as the bus;
// refCount() shows whether the application balanced its references.
// How one emulated USB printer misbehaves.
struct KivoEmuUsbDeviceKnobs
{
    bool failDescriptor = false;
    bool failOpen = false;
    bool failClaim = false;
    bool failStrings = false;
    bool loseReplies = false;
    // The most bytes one IN transfer returns (0: as many as asked).
    int inChunk = 0;
};

class KivoEmuUsbBus
{
public:
    static constexpr int vendorId = 0x8888;
    static constexpr int productId = 0x0009;

    using DeviceKnobs = KivoEmuUsbDeviceKnobs;

    KivoEmuUsbBus();
    ~KivoEmuUsbBus();

    // Scripting. plug() makes a printer answering as printer (a new one with that serial number
    // when null) and returns its device.
    libusb_device* plug(const QString& serialNumber, const QString& product = QStringLiteral("MORVO 2"),
                        std::shared_ptr<KivoEmuPrinter> printer = {}, const DeviceKnobs& knobs = {});
    void unplug(libusb_device* device);
    std::shared_ptr<KivoEmuPrinter> printer(libusb_device* device) const;
    int refCount(libusb_device* device) const;
    int openHandles() const;
    int registeredCallbacks() const;
    int pendingEvents() const;
    // How many bulk OUT blocks the device took.
    int blocksWritten(libusb_device* device) const;
    // The printer stops (true) or resumes taking bulk OUT blocks. A write to a stalled printer
    // waits out its time-out and fails with LIBUSB_ERROR_TIMEOUT having moved nothing; without a
    // time-out it waits until the printer reads again, leaves or the handle is closed.
    void setStalled(libusb_device* device, bool stalled);
    // Writes waiting on a stalled printer right now.
    int stalledWrites() const;
    // A slow link: every bulk OUT block the printer takes from now on takes this long (0: none).
    void setBlockDelay(libusb_device* device, int microseconds);

    // The libusb calls, on the default context.
    int init();
    void exit();
    void setLogLevel(int level);
    bool hasHotplug() const { return true; }
    int hotplugRegister(int events, int flags, int vendor, int product, int deviceClass,
                        libusb_hotplug_callback_fn callback, void* userData);
    int handleEvents(int timeoutMs);
    void wakeEvents();
    libusb_device* refDevice(libusb_device* device);
    void unrefDevice(libusb_device* device);
    int getDeviceDescriptor(libusb_device* device, libusb_device_descriptor* descriptor);
    int busNumber(libusb_device* device);
    int deviceAddress(libusb_device* device);
    int open(libusb_device* device, libusb_device_handle** handle);
    void close(libusb_device_handle* handle);
    int claimInterface(libusb_device_handle* handle, int interfaceNumber);
    int releaseInterface(libusb_device_handle* handle, int interfaceNumber);
    int getStringDescriptorAscii(libusb_device_handle* handle, int index, unsigned char* data, int length);
    int bulkTransfer(libusb_device_handle* handle, unsigned char endpoint, unsigned char* data, int length,
                     int* transferred, unsigned int timeoutMs);

private:
    struct Device;
    struct Handle;
    struct Registration
    {
        int events;
        libusb_hotplug_callback_fn callback;
        void* userData;
    };
    struct Event
    {
        Device* device;
        libusb_hotplug_event event;
    };

    Device* device(libusb_device* device) const;
    Handle* handle(libusb_device_handle* handle) const;

    mutable std::mutex m_mutex;
    std::condition_variable m_eventsChanged;
    std::condition_variable m_dataChanged;
    std::vector<std::unique_ptr<Device>> m_devices;
    std::vector<std::unique_ptr<Handle>> m_handles;
    std::vector<Registration> m_registrations;
    std::deque<Event> m_events;
    bool m_woken = false;
    int m_nextAddress = 1;
    int m_stalledWrites = 0;
};
