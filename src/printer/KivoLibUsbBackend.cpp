/*
 * Forwards each call to one libusb function and leaves error handling to the caller, who gets
 * libusb's own codes, negative for an error. The null context selects libusb's process-wide
 * default one, so init has to succeed before devices are used and exit comes last. A transfer
 * needs an opened handle with its interface claimed.
 */
#include "KivoLibUsbBackend.h"

int KivoLibUsbBackend::init()
{
    return libusb_init(nullptr);
}
void KivoLibUsbBackend::exit()
{
    libusb_exit(nullptr);
}

void KivoLibUsbBackend::setLogLevel(int level)
{
    libusb_set_option(nullptr, LIBUSB_OPTION_LOG_LEVEL, level);
}

bool KivoLibUsbBackend::hasHotplug()
{
    return libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG) != 0;
}

int KivoLibUsbBackend::hotplugRegister(int events, int flags, int vendorId, int productId, int deviceClass,
                                       libusb_hotplug_callback_fn callback, void* userData)
{
    // The last argument is null, so no callback handle is kept: the registration lasts until the
    // callback returns nonzero or the context goes.
    return libusb_hotplug_register_callback(nullptr, events, flags, vendorId, productId, deviceClass, callback,
                                            userData, nullptr);
}

int KivoLibUsbBackend::handleEvents(int timeoutMs)
{
    // Splits milliseconds into whole seconds and leftover microseconds: 1500 becomes 1 s and
    // 500000 us. Zero handles what is already pending and returns without waiting.
    timeval tv{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    return libusb_handle_events_timeout_completed(nullptr, &tv, nullptr);
}

void KivoLibUsbBackend::wakeEvents()
{
    // Makes a handleEvents call blocked on another thread return before its timeout.
    libusb_interrupt_event_handler(nullptr);
}

libusb_device* KivoLibUsbBackend::refDevice(libusb_device* device)
{
    return libusb_ref_device(device);
}
void KivoLibUsbBackend::unrefDevice(libusb_device* device)
{
    libusb_unref_device(device);
}

int KivoLibUsbBackend::getDeviceDescriptor(libusb_device* device, libusb_device_descriptor* descriptor)
{
    return libusb_get_device_descriptor(device, descriptor);
}

int KivoLibUsbBackend::busNumber(libusb_device* device)
{
    return libusb_get_bus_number(device);
}
int KivoLibUsbBackend::deviceAddress(libusb_device* device)
{
    return libusb_get_device_address(device);
}

int KivoLibUsbBackend::open(libusb_device* device, libusb_device_handle** handle)
{
    return libusb_open(device, handle);
}

void KivoLibUsbBackend::close(libusb_device_handle* handle)
{
    libusb_close(handle);
}

int KivoLibUsbBackend::claimInterface(libusb_device_handle* handle, int interfaceNumber)
{
    return libusb_claim_interface(handle, interfaceNumber);
}

int KivoLibUsbBackend::releaseInterface(libusb_device_handle* handle, int interfaceNumber)
{
    return libusb_release_interface(handle, interfaceNumber);
}

int KivoLibUsbBackend::getStringDescriptorAscii(libusb_device_handle* handle, int index, unsigned char* data,
                                                int length)
{
    return libusb_get_string_descriptor_ascii(handle, static_cast<uint8_t>(index), data, length);
}

int KivoLibUsbBackend::bulkTransfer(libusb_device_handle* handle, unsigned char endpoint, unsigned char* data,
                                    int length, int* transferred, unsigned int timeoutMs)
{
    // The endpoint's top bit sets the direction. A timed-out transfer may still have moved some
    // bytes, so transferred matters on failure too; a timeout of 0 waits without limit.
    return libusb_bulk_transfer(handle, endpoint, data, length, transferred, timeoutMs);
}
