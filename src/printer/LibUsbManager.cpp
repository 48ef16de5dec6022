/*
 * Watches for printers being plugged in and pulled out and keeps a USBDevice for those it could
 * open. A libusb event reaches deviceCallback(), which takes a reference and emits a signal; the
 * matching slot opens or retires the device and drops that reference. Two maps carry the state:
 * m_deviceIds ties an attached libusb device to its id, and m_devices ties the id to the
 * USBDevice, also after departure. initRegister() has to come before the thread starts, since
 * run() handles events of the backend it initialises.
 */
#include "LibUsbManager.h"

#include "KivoLibUsbBackend.h"
#include "KivoLogCategories.h"
#include "USBDevice.h"

#include <QCoreApplication>
#include <QDebug>

int LibUsbManager::s_deviceId = 0;
LibUsbManager* LibUsbManager::s_Manager = nullptr;

namespace {

// Runs while the application object is destroyed. The destructor clears s_Manager itself, and if
// the singleton is already gone, deleting a null pointer does nothing.
void destroyInstance()
{
    delete LibUsbManager::s_Manager;
}

} // namespace

int deviceCallback(libusb_context* context, libusb_device* device, libusb_hotplug_event event, void* userData)
{
    Q_UNUSED(context);
    LibUsbManager* manager = userData ? static_cast<LibUsbManager*>(userData) : LibUsbManager::getInstance();
    // The slot drops this reference once it has used the device, also when it runs later on
    // another thread and libusb has let go of the device by then.
    manager->backend()->refDevice(device);
    if (event == LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT) {
        qCDebug(kivoPrinter) << "libusb detech!!";
        emit manager->deviceLeft(device);
    } else {
        emit manager->deviceArrived(device);
    }
    return 0;
}

LibUsbManager* LibUsbManager::getInstance()
{
    if (!s_Manager) {
        s_Manager = new LibUsbManager();
        qAddPostRoutine(destroyInstance);
    }
    return s_Manager;
}

LibUsbManager::LibUsbManager(KivoUsbBackend* backend, QObject* parent)
    : QThread(parent)
{
    if (!backend) {
        m_ownBackend = std::make_unique<KivoLibUsbBackend>();
        backend = m_ownBackend.get();
    }
    m_backend = backend;
    // A queued signal copies its arguments by their registered type, so the pointer types are
    // registered before the hot-plug thread can emit one.
    qRegisterMetaType<libusb_device*>("libusb_device*");
    qRegisterMetaType<USBDevice*>("USBDevice*");
    setObjectName(QStringLiteral("LibUsbManager"));
    connect(this, &LibUsbManager::deviceArrived, this, &LibUsbManager::onDeviceArrived);
    connect(this, &LibUsbManager::deviceLeft, this, &LibUsbManager::onDeviceLeft);
}

// The order matters: the loop must have ended before the maps are touched, and the devices and
// references must go before exit() ends the libusb they came from. Without a successful init there
// is nothing to wake or to exit.
LibUsbManager::~LibUsbManager()
{
    setStop(true);
    if (m_initialised)
        m_backend->wakeEvents();
    wait();
    // Devices handed over queued and not yet taken keep their reference; libusb_exit reclaims them.
    qDeleteAll(m_devices);
    m_devices.clear();
    for (auto it = m_deviceIds.cbegin(); it != m_deviceIds.cend(); ++it)
        m_backend->unrefDevice(it.key());
    m_deviceIds.clear();
    if (m_initialised)
        m_backend->exit();
    if (s_Manager == this)
        s_Manager = nullptr;
}

void LibUsbManager::initRegister()
{
    if (m_backend->init() != 0) {
        qCritical() << "libusb init failed!";
        return;
    }
    m_initialised = true;
    m_backend->setLogLevel(LIBUSB_LOG_LEVEL_WARNING);
    if (m_backend->hasHotplug())
        qCDebug(kivoPrinter) << "support usb hotplug!!!";
    else
        qCritical() << "not support usb hotplugs!!!";

    // The singleton passes null and is found again through getInstance(); another manager has to
    // name itself, or its devices would go to the singleton.
    void* self = (s_Manager == this) ? nullptr : this;
    if (m_backend->hotplugRegister(LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED, LIBUSB_HOTPLUG_ENUMERATE, vendorId, productId,
                                   LIBUSB_HOTPLUG_MATCH_ANY, deviceCallback, self)
        != LIBUSB_SUCCESS) {
        qCritical() << "libusb hotplug register failed for attath!";
        return;
    }
    if (m_backend->hotplugRegister(LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT, LIBUSB_HOTPLUG_ENUMERATE, vendorId, productId,
                                   LIBUSB_HOTPLUG_MATCH_ANY, deviceCallback, self)
        != LIBUSB_SUCCESS) {
        qCritical() << "libusb hotplug register failed for detath!";
    }
}

void LibUsbManager::run()
{
    setTerminationEnabled(true);
    while (!m_stop)
        m_backend->handleEvents(eventTimeoutMs);
}

void LibUsbManager::setStop(bool stop)
{
    m_stop = stop;
}

void LibUsbManager::onDeviceArrived(libusb_device* device)
{
    libusb_device_descriptor descriptor{};
    libusb_device_handle* handle = nullptr;
    if (m_backend->getDeviceDescriptor(device, &descriptor) != 0) {
        qCritical() << "get descriptor failed!!!";
    } else if (const int rc = m_backend->open(device, &handle); rc != 0) {
        qCritical().noquote() << QStringLiteral("libusbmanager - Can't open usb device @ %1 ERROR NO: %2")
                                     .arg(m_backend->deviceAddress(device))
                                     .arg(rc);
    } else if (m_backend->claimInterface(handle, 0) != 0) {
        qCritical() << "libusb claim interface is failed!";
        m_backend->close(handle);
    } else {
        auto* usbDevice = new USBDevice(m_backend);
        usbDevice->setDescriptor(descriptor);
        usbDevice->setHandle(handle);
        const int id = s_deviceId++;
        usbDevice->setDeviceId(id);
        // The map holds one reference per key. A device already in it only gets its new id, so the
        // single unref in onDeviceLeft() stays balanced.
        if (!m_deviceIds.contains(device))
            m_backend->refDevice(device);
        m_deviceIds.insert(device, id);
        m_devices.insert(id, usbDevice);
        emit deviceAttached(usbDevice);
    }
    // Drops the callback's reference on the failing paths as well as on success.
    m_backend->unrefDevice(device);
}

// Two references can end here: the map's, if the device had been opened, and the callback's, which
// is dropped either way. The USBDevice stays in m_devices with its reading stopped; it may be gone
// already through removeDevice(), and the detach is announced all the same.
void LibUsbManager::onDeviceLeft(libusb_device* device)
{
    const auto it = m_deviceIds.find(device);
    if (it != m_deviceIds.end()) {
        const int id = it.value();
        m_deviceIds.erase(it);
        m_backend->unrefDevice(device);
        if (USBDevice* usbDevice = m_devices.value(id, nullptr))
            usbDevice->stopReading();
        emit deviceDetached(id);
    }
    m_backend->unrefDevice(device);
}

USBDevice* LibUsbManager::getDevice(int deviceId) const
{
    return m_devices.value(deviceId, nullptr);
}

std::vector<USBDevice*> LibUsbManager::getAllDevices() const
{
    std::vector<USBDevice*> result;
    for (USBDevice* device : m_devices)
        result.push_back(device);
    return result;
}

void LibUsbManager::removeDeviceBySN(const QString& sn)
{
    int found = -1;
    for (auto it = m_devices.cbegin(); it != m_devices.cend(); ++it) {
        if (it.value()->getSerialNum() == sn)
            found = it.key();
    }
    if (found < 0)
        return;
    // take() removes the entry before the delete, so the map holds no dangling pointer. The
    // m_deviceIds entry and its reference stay until the device leaves or the manager ends.
    delete m_devices.take(found);
}

void LibUsbManager::removeDevice(int deviceId)
{
    delete m_devices.take(deviceId);
}
