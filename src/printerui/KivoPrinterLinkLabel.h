#pragma once
// The connection label of one printer page ("USB", "LAN", "Disconnected" or the give-up text),
// changed at once as the page binds and lets go and as the session's link comes and goes. It is
// the page's record of the connection that the usage statistics report. GUI thread only.
#include <QCoreApplication>

class QLabel;

class KivoPrinterLinkLabel
{
    Q_DECLARE_TR_FUNCTIONS(KivoPrintProcessWid)

public:
    explicit KivoPrinterLinkLabel(QLabel* label);

    // A USB device was bound.
    void usbBound();
    // The USB device was let go: "LAN" while the network link is up, else "Disconnected".
    void usbUnbound(bool networkConnected);
    // The network link is up: "LAN" unless a USB device is bound (USB stays what the label says).
    void networkBound(bool usbBound);
    void networkLost();
    // The session stopped trying to reconnect: the user must search again (unless on USB).
    void gaveUp(bool usbBound);

    // 3 while the label reads "USB", else 4: the connection code of usage events.
    int connectionCode() const;
    // Sends the usage event code (one of the service's statistics kinds) of the printer with the
    // user's e-mail and this connection code.
    void reportUsage(const QString& serialNumber, int code) const;

private:
    QLabel* m_label;
};
