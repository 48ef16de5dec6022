#pragma once
#include "PrinterSettings.h"

#include <QList>
#include <QObject>

class QTimer;
class QUdpSocket;

// Finds printers on the local network: sends a fixed datagram from every local IPv4 address to
// the discovery destination and reports the printers' JSON answers, one batch per socket and
// read. Addresses and ports come from KivoPrinterNetSettings. Lives on the GUI thread.
//
// Answers come from anyone on the network, so the finder takes only what it asked for: datagrams
// that arrive within the search window (KivoPrinterNetSettings::discoveryWindowMs after the
// search) from the printers' discovery port. When the window closes, or the next search begins,
// the sockets go with any answers still on their way; no socket listens between searches.
// Unparsable answers are logged and skipped, answers without "printer_type" and answers from
// another port skipped silently; a socket that cannot bind or send reports nothing. The type an
// answer names arrives as at most 32 characters of text: no control characters, no markup
// characters, whitespace folded.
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
    // Whether a search is taking answers.
    bool isSearching() const { return !m_sockets.isEmpty(); }
    // The local ports of the current search's sockets.
    QList<quint16> localPorts() const;

signals:
    // Emitted for every batch of answers read from one socket, also when it holds no printer.
    void printerDetected(QList<PrinterSettings> addressList);
    // The search window closed: every answer of this search has been reported. Not emitted for a
    // search that a new search or the finder's end cut short.
    void searchEnded();

private slots:
    void getPrinterSettings();

private:
    void releaseSockets();

    QList<QUdpSocket*> m_sockets;
    QTimer* m_window = nullptr;
};
