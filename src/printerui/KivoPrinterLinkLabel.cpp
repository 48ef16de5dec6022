/*
 * Writes the connection state of a printer page into its label and reads it back from there for
 * the usage statistics. USB takes precedence: while a device is bound, networkBound() and gaveUp()
 * change nothing.
 */
#include "KivoPrinterLinkLabel.h"

#include "KivoStoreHttpOper.h"
#include "KivoStoreUser.h"
#include "KivoTaskValueLabel.h"

#include <QLabel>

KivoPrinterLinkLabel::KivoPrinterLinkLabel(QLabel* label)
    : m_label(label)
{
}

void KivoPrinterLinkLabel::usbBound()
{
    m_label->setText(tr("USB"));
}

void KivoPrinterLinkLabel::usbUnbound(bool networkConnected)
{
    m_label->setText(networkConnected ? tr("LAN") : tr("Disconnected"));
}

void KivoPrinterLinkLabel::networkBound(bool usbBound)
{
    if (!usbBound)
        m_label->setText(tr("LAN"));
}

void KivoPrinterLinkLabel::networkLost()
{
    m_label->setText(tr("Disconnected"));
}

void KivoPrinterLinkLabel::gaveUp(bool usbBound)
{
    if (!usbBound)
        m_label->setText(tr("Disconnected. Please search for the printer again."));
}

int KivoPrinterLinkLabel::connectionCode() const
{
    // The text is the only record of the state, so this must stay the same translated string that
    // usbBound() writes. All other texts give 4, "Disconnected" included.
    return KivoTaskValueLabel::wholeTextOf(m_label) == tr("USB") ? 3 : 4;
}

void KivoPrinterLinkLabel::reportUsage(const QString& serialNumber, int code) const
{
    KivoStore::HttpOper::getInstance()->updateStatistics(KivoStore::User::getInstance()->email(), serialNumber, code,
                                                         connectionCode());
}
