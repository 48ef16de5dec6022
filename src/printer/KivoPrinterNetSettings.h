#pragma once
#include <QHostAddress>
#include <QList>

// Where the network link and discovery talk, read from the application settings (group
// "Printer") with the printer family's own values as defaults. Tests point them at loopback
// addresses and ephemeral ports; no address is built into the link or the finder.
class KivoPrinterNetSettings
{
public:
    // The local port the link connects from, 14800; 0 lets the system choose.
    static quint16 linkLocalPort();
    // The printer's command port, 12345.
    static quint16 linkPrinterPort();
    // The local port of each discovery socket, 12348; 0 lets the system choose.
    static quint16 discoveryLocalPort();
    // Where the discovery datagram goes: 255.255.255.255, port 3532.
    static QHostAddress discoveryDestination();
    static quint16 discoveryPort();
    // How long after its datagram a search takes answers, 3000 ms.
    static int discoveryWindowMs();
    // The local addresses discovery sends from: the "discoveryAddresses" setting when it holds any,
    // otherwise every IPv4 address of the computer except the null and the loopback address.
    static QList<QHostAddress> discoveryAddresses();
};
