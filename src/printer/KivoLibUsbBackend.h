/*
 * Declares a thin implementation of the USB interface that keeps no fields of its own, so its
 * instances all work on the same libusb state. What the calls hand out belongs to the caller:
 * device references and open handles have to be given back before exit.
 */
#pragma once
#include "KivoUsbBackend.h"

// The USB seam over libusb-1.0 and its default context: what the application uses.
class KivoLibUsbBackend : public KivoUsbBackend
{
public:
    int init() override;
    void exit() override;
    void setLogLevel(int level) override;
    bool hasHotplug() override;
    int hotplugRegister(int events, int flags, int vendorId, int productId, int deviceClass,
                        libusb_hotplug_callback_fn callback, void* userData) override;
    int handleEvents(int timeoutMs) override;
    void wakeEvents() override;

    // Each reference taken here needs one unrefDevice; libusb frees the device when the last one
    // goes.
    libusb_device* refDevice(libusb_device* device) override;
    void unrefDevice(libusb_device* device) override;
    int getDeviceDescriptor(libusb_device* device, libusb_device_descriptor* descriptor) override;
    int busNumber(libusb_device* device) override;
    int deviceAddress(libusb_device* device) override;

    int open(libusb_device* device, libusb_device_handle** handle) override;
    void close(libusb_device_handle* handle) override;
    // Claim before bulkTransfer on the interface's endpoints, and release before close.
    int claimInterface(libusb_device_handle* handle, int interfaceNumber) override;
    int releaseInterface(libusb_device_handle* handle, int interfaceNumber) override;
    int getStringDescriptorAscii(libusb_device_handle* handle, int index, unsigned char* data, int length) override;
    int bulkTransfer(libusb_device_handle* handle, unsigned char endpoint, unsigned char* data, int length,
                     int* transferred, unsigned int timeoutMs) override;
};
