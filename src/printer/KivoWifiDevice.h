#pragma once
#include "GeneralTransferFrame.h"
#include "KivoPrinterTransport.h"
#include "KivoTcpDeframer.h"

#include <QAbstractSocket>
#include <QHostAddress>
#include <QMutex>
#include <QObject>

class QTcpSocket;

// The link to one printer over the local network: one TCP connection to the printer's command
// port carrying command frames both ways. Owned by a control page and moved to the page's worker
// thread with the command worker; the socket is only touched there. setWifiAddress alone may be
// called from another thread, before the connect request it precedes.
//
// The link never retries: errors and ends reach the page through errorOccurred() and
// disconnected(). A frame length the stream reader refuses ends the connection. sendData blocks
// its thread until the bytes are written, at most writeTimeoutMs.
class KivoWifiDevice : public QObject, public KivoPrinterTransport
{
    Q_OBJECT
public:
    static constexpr int defaultWriteTimeoutMs = 30000;

    // Ports come from KivoPrinterNetSettings.
    explicit KivoWifiDevice(QObject* parent = nullptr);

    void setWifiAddress(const QHostAddress& address);
    QHostAddress wifiAddress() const;
    bool isConnected() const { return m_connected; }
    void setWriteTimeout(int ms) { m_writeTimeoutMs = ms; }

    // Writes size bytes (one encoded frame) and waits until they are written; 0 on success, -1
    // when the write failed or was not confirmed in time.
    int sendData(unsigned char* buffer, int size) override;

signals:
    void receivedData(GeneralTransferFrame frame);
    void connected();
    void disconnected();
    void errorOccurred(QAbstractSocket::SocketError error);

public slots:
    // Opens the connection to the stored address unless connected or a connection is pending.
    void connectToHost();
    // Closes the connection gracefully when connected.
    void disconnectToHost();

private slots:
    void onReadyRead();
    void onError(QAbstractSocket::SocketError error);
    void onConnected();
    void onDisconnected();

private:
    QTcpSocket* m_socket = nullptr;
    mutable QMutex m_addressMutex;
    QHostAddress m_address;
    quint16 m_localPort = 0;
    quint16 m_printerPort = 0;
    int m_writeTimeoutMs = defaultWriteTimeoutMs;
    KivoTcpDeframer m_reader;
    bool m_connected = false;
    bool m_bindTried = false;
};
