#include "KivoWifiDevice.h"

#include "KivoPrinterNetSettings.h"
#include "KivoLogCategories.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QMetaMethod>
#include <QMutexLocker>
#include <QTcpSocket>

#include <cstdlib>

KivoWifiDevice::KivoWifiDevice(QObject* parent)
    : QObject(parent)
    , m_localPort(KivoPrinterNetSettings::linkLocalPort())
    , m_printerPort(KivoPrinterNetSettings::linkPrinterPort())
{
    newSocket();
}

void KivoWifiDevice::newSocket()
{
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->deleteLater();
    }
    m_socket = new QTcpSocket(this);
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
    // Every connection comes from the configured local port, the one the printer expects, also
    // after a lost link. Our own connection that ended a moment ago may still hold that port
    // (TIME-WAIT lasts a minute): then this attempt, and the next ones until a connection exists,
    // come from a port the system chooses. A link that cannot have the port at all (several
    // pages) connects anyway.
    m_fromLocalPort = false;
    if (m_localPort != 0 && !m_localPortBusy) {
        m_binding = true;
        m_fromLocalPort = m_socket->bind(QHostAddress::AnyIPv4, m_localPort);
        m_binding = false;
        m_localPortBusy = !m_fromLocalPort;
        // A socket whose bind failed keeps its half-made descriptor, and a connection made on it
        // later fails at its first write: the attempt goes on with a new socket.
        if (!m_fromLocalPort)
            newSocket();
    }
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
    // A job transfer keeps this thread from its event loop: the socket learns of an end of the
    // connection only when asked, so a write first looks whether the link is still there.
    if (m_abortWrites || m_socket->state() != QAbstractSocket::ConnectedState) {
        qCDebug(kivoPrinter) << "writen is failed.....";
        return -1;
    }
    if (m_socket->write(reinterpret_cast<const char*>(buffer), size) != size) {
        qCDebug(kivoPrinter) << "writen is failed.....";
        return -1;
    }
    // Most frames go straight into the kernel's buffer; only what is left waits, in slices so
    // that an abort is seen while the printer does not read.
    m_socket->flush();
    QElapsedTimer clock;
    clock.start();
    while (m_socket->bytesToWrite() > 0) {
        const qint64 left = m_writeTimeoutMs - clock.elapsed();
        if (m_abortWrites || left <= 0 || m_socket->state() != QAbstractSocket::ConnectedState) {
            qCDebug(kivoPrinter) << "waitForBytesWriten is failed...";
            return -1;
        }
        m_socket->waitForBytesWritten(static_cast<int>(qMin<qint64>(left, writeSliceMs)));
    }
    // What the printer sent meanwhile is read now: its answers, or the end of the connection.
    m_socket->waitForReadyRead(0);
    if (m_socket->state() != QAbstractSocket::ConnectedState) {
        qCDebug(kivoPrinter) << "printer link: the connection ended during the write";
        return -1;
    }
    return 0;
}

void KivoWifiDevice::onReadyRead()
{
    const QByteArray bytes = m_socket->readAll();
    const bool ok = m_reader.feed(bytes.constData(), bytes.size(), [this](const GeneralTransferFrame& frame) {
        // The payload belongs to whoever receives the frame.
        if (isSignalConnected(QMetaMethod::fromSignal(&KivoWifiDevice::receivedData)))
            emit receivedData(frame);
        else
            std::free(frame.payload);
    });
    if (!ok) {
        qWarning() << "printer link: frame length out of range, connection dropped";
        m_socket->abort();
    }
}

void KivoWifiDevice::onError(QAbstractSocket::SocketError error)
{
    // sendData's own bounded waits run out on a connection that stays as it is: no error of the
    // link. (A connection attempt that runs out leaves the socket unconnected.)
    if (error == QAbstractSocket::SocketTimeoutError && m_socket->state() == QAbstractSocket::ConnectedState)
        return;
    // A local port that is taken is no error of the link: the attempt goes on from a port the
    // system chooses, at once when the bind itself failed, else as a new attempt.
    if (m_binding) {
        qCDebug(kivoPrinter) << "printer link: local port" << m_localPort << "is taken:" << error;
        return;
    }
    if (!m_connected && m_fromLocalPort
        && (error == QAbstractSocket::AddressInUseError || error == QAbstractSocket::SocketAddressNotAvailableError
            || error == QAbstractSocket::NetworkError)) {
        qCDebug(kivoPrinter) << "printer link: cannot connect from local port" << m_localPort << ":" << error;
        m_localPortBusy = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_connected)
                    return;
                m_socket->abort();
                connectToHost();
            },
            Qt::QueuedConnection);
        return;
    }
    qCDebug(kivoPrinter) << "qtcpsocket error: " << error;
    emit errorOccurred(error);
}

void KivoWifiDevice::onConnected()
{
    // Set once the connection exists: the option needs the socket it applies to.
    m_socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    m_connected = true;
    m_localPortBusy = false;
    emit connected();
}

void KivoWifiDevice::onDisconnected()
{
    m_connected = false;
    m_reader.reset();
    emit disconnected();
}
