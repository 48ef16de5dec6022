#pragma once
#include "GeneralTransferFrame.h"
#include "KivoPrinterTransport.h"
#include "KivoTcpDeframer.h"

#include <QAbstractSocket>
#include <QHostAddress>
#include <QMutex>
#include <QObject>

#include <atomic>

class QTcpSocket;

// The link to one printer over the local network: one TCP connection to the printer's command
// port carrying command frames both ways. Owned by a control page and moved to the page's worker
// thread with the command worker; the socket is only touched there. setWifiAddress alone may be
// called from another thread, before the connect request it precedes.
//
// The link never retries on its own, with one exception: when the configured local port is taken
// (our last connection from it still in TIME-WAIT) the attempt goes on from a port the system
// chooses, with no error. Other errors and ends reach the page through errorOccurred() and
// disconnected(). A frame length the stream reader refuses ends the connection. sendData blocks
// its thread until the bytes are written, at most writeTimeoutMs, and fails on a connection that
// has ended, also one whose end the thread's event loop has not seen yet (a job transfer keeps it
// from the loop); abortWrites() (any thread) makes a waiting write fail within writeSliceMs.
class KivoWifiDevice : public QObject, public KivoPrinterTransport
{
    Q_OBJECT
public:
    static constexpr int defaultWriteTimeoutMs = 30000;
    static constexpr int writeSliceMs = 100;

    // Ports come from KivoPrinterNetSettings.
    explicit KivoWifiDevice(QObject* parent = nullptr);

    void setWifiAddress(const QHostAddress& address);
    QHostAddress wifiAddress() const;
    bool isConnected() const { return m_connected; }
    void setWriteTimeout(int ms) { m_writeTimeoutMs = ms; }
    // Makes a write in progress, and every later one, fail at once: the control page calls it
    // before it waits for its worker thread, which the link lives on.
    void abortWrites() { m_abortWrites = true; }

    // Writes size bytes (one encoded frame) and waits until they are written; 0 on success, -1
    // when the write failed or was not confirmed in time.
    int sendData(unsigned char* buffer, int size) override;

signals:
    void receivedData(GeneralTransferFrame frame);
    void connected();
    void disconnected();
    void errorOccurred(QAbstractSocket::SocketError error);

public slots:
    // Opens the connection to the stored address unless connected or a connection is pending,
    // from the configured local port while it is free, else from one the system chooses.
    void connectToHost();
    // Closes the connection gracefully when connected.
    void disconnectToHost();

private slots:
    void onReadyRead();
    void onError(QAbstractSocket::SocketError error);
    void onConnected();
    void onDisconnected();

private:
    void newSocket();

    QTcpSocket* m_socket = nullptr;
    mutable QMutex m_addressMutex;
    QHostAddress m_address;
    quint16 m_localPort = 0;
    quint16 m_printerPort = 0;
    int m_writeTimeoutMs = defaultWriteTimeoutMs;
    KivoTcpDeframer m_reader;
    bool m_connected = false;
    // Whether the current attempt comes from the configured local port, whether it was found
    // taken since the last connection, and whether a bind to it is under way (its failure is
    // reported by the socket as an error of its own).
    bool m_fromLocalPort = false;
    bool m_localPortBusy = false;
    bool m_binding = false;
    std::atomic<bool> m_abortWrites{false};
};
