#pragma once
#include "GeneralTransferFrame.h"
#include "KivoPrinterTransport.h"

#include <QMutex>
#include <QString>
#include <QThread>

#include <atomic>

#include <libusb.h>

class KivoUsbBackend;

// One opened USB printer: a reader thread that turns 4096-byte bulk IN blocks into frames, the
// writer the command encoder sends through, and the printer's cached string descriptors (the
// serial number names the printer throughout the application, the product string its model).
//
// Created by LibUsbManager on arrival with an opened handle whose interface 0 is claimed; the
// control page that binds it starts the reader. The reader waits at most readTimeoutMs per
// transfer, so stopReading() or destruction ends it promptly also while the printer is still
// attached; a failing transfer (the printer left) ends it too. Destruction stops and waits for
// the reader, releases the interface and closes the handle. sendData runs on the command worker's
// thread, the reader on its own; they use different endpoints.
//
// A write is bounded too: a block the printer has not taken within writeTimeout() fails, and
// abortWrites() (any thread) makes a waiting write fail within writeSliceMs, so the worker that
// writes, and whoever waits for that worker, never wait for a printer that stopped reading.
class USBDevice : public QThread, public KivoPrinterTransport
{
    Q_OBJECT
public:
    static constexpr int blockSize = 4096;
    static constexpr unsigned char endpointIn = 0x81;
    static constexpr unsigned char endpointOut = 0x01;
    static constexpr int readTimeoutMs = 200;
    // How long one block may wait for the printer to take it, and how often a waiting write looks
    // at the abort flag.
    static constexpr int defaultWriteTimeoutMs = 5000;
    static constexpr int writeSliceMs = 100;

    explicit USBDevice(KivoUsbBackend* backend, QObject* parent = nullptr);
    ~USBDevice() override;

    // The string descriptors, read as ASCII on first use and cached once read; empty (and not
    // cached, so the next call tries again) when libusb fails.
    QString getSerialNum();
    QString getIProduct();
    QString getIManufacture();
    int getDeviceId() const { return m_deviceId; }

    // One bulk OUT transfer of size bytes (the encoder passes the whole block); 0 on success, -1
    // when the transfer failed, did not complete within writeTimeout() or was aborted. The frame
    // is not used.
    int sendData(unsigned char* buffer, unsigned long size, GeneralTransferFrame* frame);
    int sendData(unsigned char* buffer, int size) override;

    // Stops handing frames to receiver (any thread). Every frame the reader decoded is either
    // queued to the receiver before this returns or freed by the reader: none is lost with its
    // payload.
    void disconnectFrames(const QObject* receiver);
    // Asks the reader to end after its current transfer; it returns within readTimeoutMs.
    void stopReading() { m_stop = true; }
    // Makes a write in progress, and every later one, fail at once until resumeWrites(): the
    // control page calls it before it waits for its worker, and the page that binds the device
    // next resumes it.
    void abortWrites() { m_abortWrites = true; }
    void resumeWrites() { m_abortWrites = false; }
    void setWriteTimeout(int ms) { m_writeTimeoutMs = ms; }
    int writeTimeout() const { return m_writeTimeoutMs; }

    // Set by the manager when it opens the printer.
    void setDescriptor(const libusb_device_descriptor& descriptor) { m_descriptor = descriptor; }
    void setHandle(libusb_device_handle* handle) { m_handle = handle; }
    void setDeviceId(int id) { m_deviceId = id; }

signals:
    void receivedData(GeneralTransferFrame frame);

protected:
    void run() override;

private:
    QString readString(int index, QString* cache, const char* failure);

    KivoUsbBackend* m_backend = nullptr;
    libusb_device_descriptor m_descriptor{};
    libusb_device_handle* m_handle = nullptr;
    int m_deviceId = -1;
    QString m_serialNumber;
    QString m_product;
    QString m_manufacturer;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_abortWrites{false};
    // Held while the reader hands a frame over and while a receiver is disconnected.
    QMutex m_emitMutex;
    std::atomic<int> m_writeTimeoutMs{defaultWriteTimeoutMs};
};
