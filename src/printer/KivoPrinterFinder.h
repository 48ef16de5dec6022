#pragma once
#include "PrinterSettings.h"

#include <QList>
#include <QObject>

class QUdpSocket;

// Finds printers on the local network: sends a fixed datagram from every local IPv4 address to
// the discovery destination and reports the printers' JSON answers, one batch per socket and
// read. Addresses and ports come from KivoPrinterNetSettings. Lives on the GUI thread.
//
// A search ends when the next one begins: its sockets are dropped with any answers still on
// their way. Unparsable answers are logged and skipped, answers without "printer_type" skipped
// silently; a socket that cannot bind or send reports nothing.
class KivoPrinterFinder : public QObject
{
    Q_OBJECT
public:
    static constexpr quint16 PRINTER_ADDRESS = 3532;
    static constexpr quint16 localPort = 12348;
    static const char* const datagram;

    explicit KivoPrinterFinder(QObject* parent = nullptr);
    ~KivoPrinterFinder() override;

    // Starts a search and returns at once.
    void getPrinterAddress();
    int socketCount() const { return m_sockets.size(); }

signals:
    // Emitted for every batch of answers read from one socket, also when it holds no printer.
    void printerDetected(QList<PrinterSettings> addressList);

private slots:
    void getPrinterSettings();

private:
    void releaseSockets();

    QList<QUdpSocket*> m_sockets;
};
