#include "KivoWifiDevice.h"

#include "KivoLogCategories.h"
#include "KivoPrinterNetSettings.h"

#include <QDebug>
#include <QMutexLocker>
#include <QTcpSocket>

KivoWifiDevice::KivoWifiDevice(QObject* parent)
    : QObject(parent)
    , m_socket(new QTcpSocket(this))
    , m_localPort(KivoPrinterNetSettings::linkLocalPort())
    , m_printerPort(KivoPrinterNetSettings::linkPrinterPort())
{
    connect(m_socket, &QTcpSocket::readyRead, this, &KivoWifiDevice::onReadyRead);
    connect(m_socket, &QTcpSocket::connected, this, &KivoWifiDevice::onConnected);
    connect(m_socket, &QTcpSocket::disconnected, this, &KivoWifiDevice::onDisconnected);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &KivoWifiDevice::onError);
}

void KivoWifiDevice::setWifiAddress(const QHostAddress& address)
{
    QMutexLocker lock(&m_addressMutex);
    m_address = address;
}

QHostAddress KivoWifiDevice::wifiAddress() const
{
    QMutexLocker lock(&m_addressMutex);
    return m_address;
}

void KivoWifiDevice::connectToHost()
{
    // A pending attempt is left to finish rather than replaced.
    if (m_connected || m_socket->state() != QAbstractSocket::UnconnectedState)
        return;
    m_reader.reset();
    // The fixed local port is asked for once, like a bind at construction: a later connection
    // comes from a port the system chooses, so a reconnect never meets its own closed connection
    // on the same ports, and a link that cannot have the port (several pages) connects anyway.
    if (!m_bindTried && m_localPort != 0)
        m_socket->bind(QHostAddress::AnyIPv4, m_localPort);
    m_bindTried = true;
    m_socket->connectToHost(wifiAddress(), m_printerPort, QIODevice::ReadWrite);
}

void KivoWifiDevice::disconnectToHost()
{
    if (!m_connected)
        return;
    m_socket->disconnectFromHost();
}

int KivoWifiDevice::sendData(unsigned char* buffer, int size)
{
    if (m_socket->write(reinterpret_cast<const char*>(buffer), size) != size) {
        qCDebug(kivoPrinter) << "writen is failed.....";
        return -1;
    }
    // Most frames go straight into the kernel's buffer; only what is left waits.
    m_socket->flush();
    if (m_socket->bytesToWrite() > 0 && !m_socket->waitForBytesWritten(m_writeTimeoutMs)) {
        qCDebug(kivoPrinter) << "waitForBytesWriten is failed...";
        return -1;
    }
    return 0;
}

void KivoWifiDevice::onReadyRead()
{
    const QByteArray bytes = m_socket->readAll();
    const bool ok = m_reader.feed(bytes.constData(), bytes.size(),
                                  [this](const GeneralTransferFrame& frame) { emit receivedData(frame); });
    if (!ok) {
        qWarning() << "printer link: frame length out of range, connection dropped";
        m_socket->abort();
    }
}

void KivoWifiDevice::onError(QAbstractSocket::SocketError error)
{
    qCDebug(kivoPrinter) << "qtcpsocket error: " << error;
    emit errorOccurred(error);
}

void KivoWifiDevice::onConnected()
{
    // Set once the connection exists: the option needs the socket it applies to.
    m_socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    m_connected = true;
    emit connected();
}

void KivoWifiDevice::onDisconnected()
{
    m_connected = false;
    m_reader.reset();
    emit disconnected();
}
