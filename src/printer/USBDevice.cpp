/*
 * Moves fixed-size blocks between a USB printer and the application. The reader thread gathers
 * partial bulk transfers into a full block, decodes it and emits the frame, while sendData pushes
 * a block out in short slices on the caller's thread. Both directions share the handle, which must
 * be set before either is used, and stop through separate atomic flags.
 */
#include "USBDevice.h"

#include "KivoFrameCodec.h"
#include "KivoUsbBackend.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QMetaMethod>
#include <QMutexLocker>

#include <cstdlib>
#include <cstring>
#include <vector>

USBDevice::USBDevice(KivoUsbBackend* backend, QObject* parent)
    : QThread(parent)
    , m_backend(backend)
{
}

USBDevice::~USBDevice()
{
    // The reader uses the handle, so it must have ended before the interface is released and the
    // handle closed.
    m_stop = true;
    wait();
    if (m_handle) {
        m_backend->releaseInterface(m_handle, 0);
        m_backend->close(m_handle);
    }
}

void USBDevice::disconnectFrames(const QObject* receiver)
{
    QMutexLocker lock(&m_emitMutex);
    disconnect(this, SIGNAL(receivedData(GeneralTransferFrame)), receiver, nullptr);
}

QString USBDevice::readString(int index, QString* cache, const char* failure)
{
    // An empty cache counts as not read, so a descriptor that trims to nothing is fetched again on
    // each call.
    if (!cache->isEmpty())
        return *cache;
    if (!m_handle)
        return QString();
    unsigned char buffer[256] = {};
    const int rc = m_backend->getStringDescriptorAscii(m_handle, index, buffer, sizeof(buffer) - 1);
    if (rc < 0) {
        qCritical() << failure;
        return QString();
    }
    const int length = static_cast<int>(strnlen(reinterpret_cast<const char*>(buffer), static_cast<size_t>(rc)));
    *cache = QString::fromLatin1(reinterpret_cast<const char*>(buffer), length).trimmed();
    return *cache;
}

QString USBDevice::getSerialNum()
{
    return readString(m_descriptor.iSerialNumber, &m_serialNumber, "getSerailNum is failed...");
}

QString USBDevice::getIProduct()
{
    return readString(m_descriptor.iProduct, &m_product, "get IProduct is failed...");
}

QString USBDevice::getIManufacture()
{
    return readString(m_descriptor.iManufacturer, &m_manufacturer, "get IManufacture is failed...");
}

int USBDevice::sendData(unsigned char* buffer, unsigned long size, GeneralTransferFrame* frame)
{
    Q_UNUSED(frame);
    const int total = static_cast<int>(size);
    int done = 0;
    QElapsedTimer clock;
    clock.start();
    // In slices, so that an abort is seen while the printer does not take the block; what a
    // slice moved before its time ran out stays moved.
    while (done < total && !m_abortWrites) {
        int moved = 0;
        const int rc =
            m_backend->bulkTransfer(m_handle, endpointOut, buffer + done, total - done, &moved, writeSliceMs);
        // Partial progress counts even on a time-out: if a slice moves 1024 of 4096 bytes, the
        // next one starts at offset 1024 with 3072 left. The time limit covers the whole block,
        // not each slice.
        done += qMax(0, moved);
        if (rc == LIBUSB_ERROR_TIMEOUT && clock.elapsed() < m_writeTimeoutMs)
            continue;
        if (rc != 0)
            break;
    }
    // The byte count decides, not rc, so a last slice that times out after moving everything still
    // succeeds.
    if (done != total) {
        qCritical() << "Write pipe is error";
        return -1;
    }
    return 0;
}

int USBDevice::sendData(unsigned char* buffer, int size)
{
    return sendData(buffer, static_cast<unsigned long>(size), nullptr);
}

void USBDevice::run()
{
    std::vector<unsigned char> block(blockSize);
    int filled = 0;
    while (!m_stop) {
        int got = 0;
        const int rc = m_backend->bulkTransfer(m_handle, endpointIn, block.data() + filled, blockSize - filled, &got,
                                               readTimeoutMs);
        filled += got;
        // A time-out only gives the stop flag a look; the bytes read so far stay.
        if (rc == LIBUSB_ERROR_TIMEOUT)
            continue;
        if (rc != 0) {
            qCritical() << "receive pipe is return...";
            break;
        }
        if (filled < blockSize)
            continue;
        // Reset before decoding, so a block that fails to decode is dropped whole and the next
        // read starts at the buffer's beginning.
        filled = 0;
        GeneralTransferFrame frame;
        if (!KivoFrameCodec::decodeBlock(block.data(), &frame))
            continue;
        // The payload belongs to whoever receives the frame: with no page bound, to no one.
        QMutexLocker lock(&m_emitMutex);
        // The lock keeps disconnectFrames from removing the receiver between this check and the
        // emit, which would leak the payload.
        if (isSignalConnected(QMetaMethod::fromSignal(&USBDevice::receivedData)))
            emit receivedData(frame);
        else
            std::free(frame.payload);
    }
}
