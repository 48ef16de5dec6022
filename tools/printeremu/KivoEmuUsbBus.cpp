/*
 * Keeps emulated devices, handles, hot-plug registrations and queued events under one mutex, with
 * one condition variable waking the event loop and another waking blocked bulk transfers. A client
 * registers or is handed a device, opens it, claims interface 0 and then writes blocks; each
 * well-formed block goes to the device's printer, whose replies are padded and queued on the
 * device for IN reads. Hot-plug callbacks and the printer's frame handling run with the mutex
 * released, so they may call back into the bus. State changes that can end a wait are made under
 * the mutex and then announced.
 */
#include "KivoEmuUsbBus.h"

#include <QtEndian>

#include <chrono>
#include <cstring>
#include <thread>

// The record behind a libusb_device pointer. It sits on the heap under a unique_ptr, so its
// address stays the same when m_devices grows, and handles and queued events can hold plain
// pointers to it.
struct KivoEmuUsbBus::Device
{
    QString serialNumber;
    QString product;
    std::shared_ptr<KivoEmuPrinter> printer;
    DeviceKnobs knobs;
    int address = 0;
    bool attached = true;
    // Only a tally for refCount(); reaching zero frees nothing.
    int refs = 0;
    int blocksWritten = 0;
    bool stalled = false;
    int blockDelayUs = 0;
    // Padded replies as one byte stream, shared by all handles of the device. A read may stop
    // inside a block, and the next one goes on from there.
    QByteArray in;
};

// The record behind a libusb_device_handle pointer. Closing only clears open and the record stays
// in m_handles, so a transfer still waiting on the handle can look at it and give up.
struct KivoEmuUsbBus::Handle
{
    Device* device = nullptr;
    bool open = true;
    bool claimed = false;
};

KivoEmuUsbBus::KivoEmuUsbBus() = default;
// Defaulted here because destroying the unique_ptr members needs the complete Device and Handle
// types, which the header only declares.
KivoEmuUsbBus::~KivoEmuUsbBus() = default;

// Undoes the cast made in plug(), so it accepts only pointers that this bus gave out; handle()
// does the same for open().
KivoEmuUsbBus::Device* KivoEmuUsbBus::device(libusb_device* device) const
{
    return reinterpret_cast<Device*>(device);
}

KivoEmuUsbBus::Handle* KivoEmuUsbBus::handle(libusb_device_handle* handle) const
{
    return reinterpret_cast<Handle*>(handle);
}

// The device is added and its arrival queued under one lock. A registration made earlier therefore
// gets the event, and a later one finds the device by enumeration, but no registration misses it
// or gets it both ways.
libusb_device* KivoEmuUsbBus::plug(const QString& serialNumber, const QString& product,
                                   std::shared_ptr<KivoEmuPrinter> printer, const DeviceKnobs& knobs)
{
    auto record = std::make_unique<Device>();
    record->serialNumber = serialNumber;
    record->product = product;
    record->printer = printer ? std::move(printer) : std::make_shared<KivoEmuPrinter>(serialNumber, product);
    record->knobs = knobs;
    Device* raw = record.get();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Addresses count up from 1 and are not reused after an unplug.
        raw->address = m_nextAddress++;
        m_devices.push_back(std::move(record));
        for (const Registration& registration : m_registrations) {
            if (registration.events & LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED)
                m_events.push_back({raw, LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED});
        }
    }
    m_eventsChanged.notify_all();
    return reinterpret_cast<libusb_device*>(raw);
}

void KivoEmuUsbBus::unplug(libusb_device* usbDevice)
{
    Device* d = device(usbDevice);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A second unplug ends here, so no second departure is queued.
        if (!d->attached)
            return;
        d->attached = false;
        for (const Registration& registration : m_registrations) {
            if (registration.events & LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT)
                m_events.push_back({d, LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT});
        }
    }
    m_eventsChanged.notify_all();
    // Wakes blocked reads and stalled writes, which then see attached cleared and return
    // LIBUSB_ERROR_NO_DEVICE.
    m_dataChanged.notify_all();
}

// Needs no lock: the pointer is set before plug() publishes the record and does not change
// afterwards.
std::shared_ptr<KivoEmuPrinter> KivoEmuUsbBus::printer(libusb_device* usbDevice) const
{
    return device(usbDevice)->printer;
}

int KivoEmuUsbBus::refCount(libusb_device* usbDevice) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return device(usbDevice)->refs;
}

int KivoEmuUsbBus::openHandles() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int count = 0;
    for (const auto& h : m_handles)
        count += h->open ? 1 : 0;
    return count;
}

int KivoEmuUsbBus::registeredCallbacks() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(m_registrations.size());
}

// handleEvents() empties the queue before it runs the callbacks, so events being delivered are no
// longer counted.
int KivoEmuUsbBus::pendingEvents() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(m_events.size());
}

int KivoEmuUsbBus::blocksWritten(libusb_device* usbDevice) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return device(usbDevice)->blocksWritten;
}

void KivoEmuUsbBus::setStalled(libusb_device* usbDevice, bool stalled)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        device(usbDevice)->stalled = stalled;
    }
    m_dataChanged.notify_all();
}

void KivoEmuUsbBus::setBlockDelay(libusb_device* usbDevice, int microseconds)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    device(usbDevice)->blockDelayUs = microseconds;
}

int KivoEmuUsbBus::stalledWrites() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stalledWrites;
}

int KivoEmuUsbBus::init()
{
    return LIBUSB_SUCCESS;
}

// Devices and handles are kept. A handleEvents() that has already copied the registrations still
// finishes its callbacks.
void KivoEmuUsbBus::exit()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_registrations.clear();
    m_events.clear();
}

void KivoEmuUsbBus::setLogLevel(int level)
{
    Q_UNUSED(level);
}

// Matches only the emulated vendor and product ids; anything else, including libusb's match-any
// value, is refused.
int KivoEmuUsbBus::hotplugRegister(int events, int flags, int vendor, int product, int deviceClass,
                                   libusb_hotplug_callback_fn callback, void* userData)
{
    Q_UNUSED(deviceClass);
    if (vendor != vendorId || product != productId)
        return LIBUSB_ERROR_NOT_SUPPORTED;
    // Collected under the lock but reported after its release, because a callback that calls
    // refDevice() or open() would otherwise deadlock on the non-recursive mutex.
    std::vector<Device*> present;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_registrations.push_back({events, callback, userData});
        if ((flags & LIBUSB_HOTPLUG_ENUMERATE) && (events & LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED)) {
            for (const auto& d : m_devices) {
                if (d->attached)
                    present.push_back(d.get());
            }
        }
    }
    // Printers already attached are reported now, on the registering thread.
    for (Device* d : present)
        callback(nullptr, reinterpret_cast<libusb_device*>(d), LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED, userData);
    return LIBUSB_SUCCESS;
}

int KivoEmuUsbBus::handleEvents(int timeoutMs)
{
    std::deque<Event> events;
    std::vector<Registration> registrations;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_eventsChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                 [this] { return !m_events.empty() || m_woken; });
        // The flag outlives the call that set it: a wakeEvents() made before this wait ends it at
        // once, and clearing it here uses that wake up.
        m_woken = false;
        // Taking the queue and a copy of the registrations lets the callbacks run unlocked, so
        // they can use the bus or register more callbacks without disturbing these loops.
        events.swap(m_events);
        registrations = m_registrations;
    }
    for (const Event& event : events) {
        for (const Registration& registration : registrations) {
            if (registration.events & event.event)
                registration.callback(nullptr, reinterpret_cast<libusb_device*>(event.device), event.event,
                                      registration.userData);
        }
    }
    return LIBUSB_SUCCESS;
}

void KivoEmuUsbBus::wakeEvents()
{
    {
        // Setting the flag under the mutex keeps the wake from slipping in between the waiter's
        // check and its sleep.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_woken = true;
    }
    m_eventsChanged.notify_all();
}

libusb_device* KivoEmuUsbBus::refDevice(libusb_device* usbDevice)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++device(usbDevice)->refs;
    return usbDevice;
}

// An unref too many shows up as a negative refCount().
void KivoEmuUsbBus::unrefDevice(libusb_device* usbDevice)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    --device(usbDevice)->refs;
}

int KivoEmuUsbBus::getDeviceDescriptor(libusb_device* usbDevice, libusb_device_descriptor* descriptor)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Device* d = device(usbDevice);
    if (d->knobs.failDescriptor)
        return LIBUSB_ERROR_IO;
    std::memset(descriptor, 0, sizeof(*descriptor));
    descriptor->bLength = LIBUSB_DT_DEVICE_SIZE;
    descriptor->bDescriptorType = LIBUSB_DT_DEVICE;
    descriptor->idVendor = vendorId;
    descriptor->idProduct = productId;
    // These string indexes have to match the cases in getStringDescriptorAscii().
    descriptor->iManufacturer = 1;
    descriptor->iProduct = 2;
    descriptor->iSerialNumber = 3;
    descriptor->bNumConfigurations = 1;
    return LIBUSB_SUCCESS;
}

int KivoEmuUsbBus::busNumber(libusb_device* usbDevice)
{
    Q_UNUSED(usbDevice);
    return 1;
}

int KivoEmuUsbBus::deviceAddress(libusb_device* usbDevice)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return device(usbDevice)->address;
}

// Each call makes a separate handle, so a device can be open several times. On failure the result
// pointer is left untouched.
int KivoEmuUsbBus::open(libusb_device* usbDevice, libusb_device_handle** result)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Device* d = device(usbDevice);
    if (!d->attached)
        return LIBUSB_ERROR_NO_DEVICE;
    if (d->knobs.failOpen)
        return LIBUSB_ERROR_ACCESS;
    auto h = std::make_unique<Handle>();
    h->device = d;
    *result = reinterpret_cast<libusb_device_handle*>(h.get());
    m_handles.push_back(std::move(h));
    return LIBUSB_SUCCESS;
}

// Wakes transfers blocked on this handle, so they return LIBUSB_ERROR_NO_DEVICE instead of waiting
// on.
void KivoEmuUsbBus::close(libusb_device_handle* usbHandle)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        handle(usbHandle)->open = false;
    }
    m_dataChanged.notify_all();
}

int KivoEmuUsbBus::claimInterface(libusb_device_handle* usbHandle, int interfaceNumber)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Handle* h = handle(usbHandle);
    if (interfaceNumber != 0 || h->device->knobs.failClaim)
        return LIBUSB_ERROR_BUSY;
    // The claim belongs to this handle; bulkTransfer() refuses its OUT blocks with LIBUSB_ERROR_IO
    // until it is set.
    h->claimed = true;
    return LIBUSB_SUCCESS;
}

int KivoEmuUsbBus::releaseInterface(libusb_device_handle* usbHandle, int interfaceNumber)
{
    Q_UNUSED(interfaceNumber);
    std::lock_guard<std::mutex> lock(m_mutex);
    handle(usbHandle)->claimed = false;
    return LIBUSB_SUCCESS;
}

int KivoEmuUsbBus::getStringDescriptorAscii(libusb_device_handle* usbHandle, int index, unsigned char* data, int length)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Device* d = handle(usbHandle)->device;
    if (!d->attached)
        return LIBUSB_ERROR_NO_DEVICE;
    if (d->knobs.failStrings)
        return LIBUSB_ERROR_PIPE;
    QByteArray text;
    switch (index) {
    case 1:
        text = "Kivo";
        break;
    case 2:
        text = d->product.toLatin1();
        break;
    case 3:
        text = d->serialNumber.toLatin1();
        break;
    default:
        return LIBUSB_ERROR_INVALID_PARAM;
    }
    // One byte is kept for the terminator, so length must be at least 1. "Kivo" with length 4
    // gives "Kiv" and returns 3, as the terminator is not counted.
    const int size = qMin(length - 1, text.size());
    std::memcpy(data, text.constData(), static_cast<size_t>(size));
    data[size] = 0;
    return size;
}

// Endpoint 0x01 carries blocks to the printer and 0x81 carries replies back. The transferred count
// is zeroed first, so every error path reports that nothing moved.
int KivoEmuUsbBus::bulkTransfer(libusb_device_handle* usbHandle, unsigned char endpoint, unsigned char* data,
                                int length, int* transferred, unsigned int timeoutMs)
{
    *transferred = 0;
    Handle* h = handle(usbHandle);
    Device* d = h->device;
    if (endpoint == 0x01) {
        std::shared_ptr<KivoEmuPrinter> printer;
        bool lose = false;
        int delayUs = 0;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (!d->attached || !h->open)
                return LIBUSB_ERROR_NO_DEVICE;
            if (!h->claimed)
                return LIBUSB_ERROR_IO;
            if (d->stalled) {
                // Unplugging or closing ends the wait as well as resuming, which is why both are
                // checked again afterwards.
                const auto moving = [&] { return !d->stalled || !d->attached || !h->open; };
                // The wait releases the mutex, so stalledWrites() can see this writer while it is
                // blocked.
                ++m_stalledWrites;
                bool moved = true;
                if (timeoutMs == 0)
                    m_dataChanged.wait(lock, moving);
                else
                    moved = m_dataChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), moving);
                --m_stalledWrites;
                if (!moved)
                    return LIBUSB_ERROR_TIMEOUT;
                if (!d->attached || !h->open)
                    return LIBUSB_ERROR_NO_DEVICE;
            }
            // Counted once the block is accepted, before it is parsed, so malformed blocks count
            // too while timed-out ones do not.
            ++d->blocksWritten;
            // What the rest of the write needs is copied out, so the delay and the printer's work
            // do not hold up other calls on the bus.
            printer = d->printer;
            lose = d->knobs.loseReplies;
            delayUs = d->blockDelayUs;
        }
        if (delayUs > 0)
            std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
        // The block starts with the big-endian length of the frame inside it: 00 00 01 00 means
        // that the first 256 bytes are the frame and the rest is padding.
        const quint32 frameLength = length >= 4 ? qFromBigEndian<quint32>(data) : 0;
        QList<QByteArray> replies;
        // A block of the wrong size or with an impossible frame length is recorded whole, yet the
        // transfer still succeeds, since the bytes did reach the printer.
        if (length != KivoEmuFrame::blockSize || frameLength < KivoEmuFrame::headerSize
            || frameLength > static_cast<quint32>(length))
            printer->recordMalformed(QByteArray(reinterpret_cast<const char*>(data), length));
        else
            replies = printer->handle(QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(frameLength)));
        *transferred = length;
        // With loseReplies the printer has already handled the frame; only its answer is dropped.
        if (lose || replies.isEmpty())
            return LIBUSB_SUCCESS;
        {
            // All replies to one frame are appended under a single lock, so those of another
            // writer cannot land between them.
            std::lock_guard<std::mutex> lock(m_mutex);
            for (const QByteArray& reply : replies) {
                QByteArray block = reply.left(KivoEmuFrame::blockSize);
                // Zeros fill the block: a 100-byte reply gets 3996 of them.
                block.append(QByteArray(KivoEmuFrame::blockSize - block.size(), '\0'));
                d->in.append(block);
            }
        }
        m_dataChanged.notify_all();
        return LIBUSB_SUCCESS;
    }
    if (endpoint != 0x81)
        return LIBUSB_ERROR_INVALID_PARAM;

    std::unique_lock<std::mutex> lock(m_mutex);
    auto ready = [&] { return !d->in.isEmpty() || !d->attached || !h->open; };
    if (timeoutMs == 0)
        m_dataChanged.wait(lock, ready);
    else if (!m_dataChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready))
        return LIBUSB_ERROR_TIMEOUT;
    // Checked before the queue is read, so replies still waiting are not delivered after an unplug
    // or close.
    if (!d->attached || !h->open)
        return LIBUSB_ERROR_NO_DEVICE;
    // Returns what is there rather than waiting for length bytes. With 8192 bytes queued, a length
    // of 4096 and an inChunk of 512, the caller gets 512 and 7680 stay for later reads.
    int size = qMin(length, d->in.size());
    if (d->knobs.inChunk > 0)
        size = qMin(size, d->knobs.inChunk);
    std::memcpy(data, d->in.constData(), static_cast<size_t>(size));
    d->in.remove(0, size);
    *transferred = size;
    return LIBUSB_SUCCESS;
}
