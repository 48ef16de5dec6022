#pragma once
#include <libusb.h>

// The libusb calls the USB hot-plug watcher and the USB device make, behind one interface so that
// they run against libusb in the application and against a scripted printer in the tests. Every
// call has the meaning, arguments and return codes of the libusb function it is named after,
// applied to the default context.
//
// Two calls go beyond libusb's blocking forms so that exit never hangs with a printer attached:
// handleEvents() returns after at most timeoutMs (a time-out is no error) and wakeEvents() makes a
// pending handleEvents() return at once; bulkTransfer() takes a finite time-out and reports
// LIBUSB_ERROR_TIMEOUT with the bytes moved so far.
class KivoUsbBackend
{
public:
    virtual ~KivoUsbBackend() = default;

    virtual int init() = 0;
    virtual void exit() = 0;
    virtual void setLogLevel(int level) = 0;
    virtual bool hasHotplug() = 0;
    virtual int hotplugRegister(int events, int flags, int vendorId, int productId, int deviceClass,
                                libusb_hotplug_callback_fn callback, void* userData) = 0;
    virtual int handleEvents(int timeoutMs) = 0;
    virtual void wakeEvents() = 0;

    virtual libusb_device* refDevice(libusb_device* device) = 0;
    virtual void unrefDevice(libusb_device* device) = 0;
    virtual int getDeviceDescriptor(libusb_device* device, libusb_device_descriptor* descriptor) = 0;
    virtual int busNumber(libusb_device* device) = 0;
    virtual int deviceAddress(libusb_device* device) = 0;

    virtual int open(libusb_device* device, libusb_device_handle** handle) = 0;
    virtual void close(libusb_device_handle* handle) = 0;
    virtual int claimInterface(libusb_device_handle* handle, int interfaceNumber) = 0;
    virtual int releaseInterface(libusb_device_handle* handle, int interfaceNumber) = 0;
    virtual int getStringDescriptorAscii(libusb_device_handle* handle, int index, unsigned char* data, int length) = 0;
    virtual int bulkTransfer(libusb_device_handle* handle, unsigned char endpoint, unsigned char* data, int length,
                             int* transferred, unsigned int timeoutMs) = 0;
};
