#pragma once
#include <QMap>
#include <QMetaType>
#include <QThread>

#include <atomic>
#include <memory>
#include <vector>

#include <libusb.h>

class KivoUsbBackend;
class USBDevice;

Q_DECLARE_OPAQUE_POINTER(libusb_device*)
Q_DECLARE_METATYPE(libusb_device*)

// The process-wide USB hot-plug watcher for the printer family (vendor 0x8888, product 0x0009).
// It registers arrival and departure callbacks, opens each arriving printer, wraps it in a
// USBDevice and announces it; it announces departures and keeps departed devices, so that their
// serial numbers can still be read, until removeDeviceBySN.
//
// The object lives on the thread that created it (the GUI thread); run() is the hot-plug thread,
// which only handles libusb events. The callbacks hand libusb devices to the manager's slots,
// queued from the hot-plug thread and direct during registration (printers already attached
// arrive then), so opening, the maps and the signals all happen on the manager's thread. A libusb
// device carries a reference while it crosses threads and while it is in the device map.
//
// Destruction stops and wakes the hot-plug loop, waits for it, destroys every device (which ends
// their readers) and releases libusb; the singleton is destroyed that way when the application
// object goes.
class LibUsbManager : public QThread
{
    Q_OBJECT
public:
    static constexpr int vendorId = 0x8888;
    static constexpr int productId = 0x0009;
    // How long one turn of the hot-plug loop may wait for events before it looks at the stop flag.
    static constexpr int eventTimeoutMs = 500;

    // The singleton over libusb, created on first call.
    static LibUsbManager* getInstance();

    // A manager over backend (not owned; libusb when null). The application uses getInstance();
    // tests make their own over a scripted backend.
    explicit LibUsbManager(KivoUsbBackend* backend = nullptr, QObject* parent = nullptr);
    ~LibUsbManager() override;

    // Initialises libusb and registers the hot-plug callbacks; printers already attached are
    // announced before it returns. Failures are logged and leave the manager without printers.
    void initRegister();
    USBDevice* getDevice(int deviceId) const;
    // Every opened device, departed ones included, in ascending id order.
    std::vector<USBDevice*> getAllDevices() const;
    // Destroys the opened device with serial number sn (the one with the highest id when several
    // report it) and forgets its id. Nothing when none matches.
    void removeDeviceBySN(const QString& sn);
    // Destroys the opened device with that id and forgets the id; nothing when there is none.
    // A departed printer is removed this way: a printer plugged in again under the same serial
    // number is another device with a higher id, which removeDeviceBySN would take instead.
    void removeDevice(int deviceId);
    void setStop(bool stop);

    KivoUsbBackend* backend() const { return m_backend; }

    // The next id a printer will get; ids are never reused.
    static int s_deviceId;
    static LibUsbManager* s_Manager;

signals:
    void deviceArrived(libusb_device* device);
    void deviceLeft(libusb_device* device);
    void deviceAttached(USBDevice* device);
    void deviceDetached(int deviceId);

public slots:
    void onDeviceArrived(libusb_device* device);
    void onDeviceLeft(libusb_device* device);

protected:
    void run() override;

private:
    std::unique_ptr<KivoUsbBackend> m_ownBackend;
    KivoUsbBackend* m_backend = nullptr;
    bool m_initialised = false;
    std::atomic<bool> m_stop{false};
    QMap<libusb_device*, int> m_deviceIds;
    QMap<int, USBDevice*> m_devices;
};

// The libusb hot-plug callback: hands the device to the manager named by userData (the singleton
// when null) and stays registered.
int deviceCallback(libusb_context* context, libusb_device* device, libusb_hotplug_event event, void* userData);
