#pragma once
// The firmware road of one printer's page, between the printer, the online service and the user:
// the check 5 s after each showing (the printer's update parameters, or the page's own for
// firmware before 3.14), the parameters on to the service's firmware check, the upgrade question
// and its two roads (the session downloads and installs, or the printer upgrades itself), and what
// the end of an update says. Its state is the offer (KivoFirmwareOffer); the page shows the update
// label, asks through here and reports the usage. GUI thread only.
//
// The page may be destroyed while a question or box waits (and this object with it): the calls
// then return at once, touching nothing.
#include "KivoFirmwareOffer.h"

#include <QCoreApplication>
#include <QPoint>
#include <QString>

class KivoPrinterReplyBoxes;
class KivoPrinterReports;
class KivoPrinterSession;
class QLabel;
class QWidget;

class KivoFirmwareUpgrade
{
    Q_DECLARE_TR_FUNCTIONS(KivoPrintProcessWid)

public:
    // page: the owner of every box, disabled while the printer installs; versionLabel: the
    // firmware version the page shows.
    KivoFirmwareUpgrade(QWidget* page, KivoPrinterSession* session, const KivoPrinterReports* reports,
                        KivoPrinterReplyBoxes* replies, QLabel* versionLabel);

    // The printer the parameters name for old firmware, and whose model sets the install wait.
    void setPrinter(const QString& serialNumber, const QString& type);

    const KivoFirmwareOffer& offer() const { return m_offer; }

    // The check after a showing: firmware 3.136 and later is asked for its update parameters, its
    // own newer-firmware check and its network state; older firmware gets the page's parameters.
    void startupCheck();
    // The printer's update parameters (its JSON answer), passed on to the service's check.
    void takeParameters(const QByteArray& text);
    // The service's answer to the check; true when it offers newer firmware.
    bool takeServiceAnswer(const QByteArray& body) { return m_offer.takeServiceAnswer(body); }

    // The upgrade question (box over boxOwner at position): "Upgrade" starts the session's
    // download, or the printer's own upgrade when printerInstalls; "View Release Notes" opens the
    // notes. True when the session's download began (the page reports it).
    bool askUpgrade(QWidget* boxOwner, QPoint position, bool printerInstalls);

    // The session's install wait is over (KivoPrinterSession::Install): the page comes back and a
    // box says how it ended.
    void installEnded(int result);
    // The update ended before its install: the page comes back, the progress bar is ready and one
    // box at a time says why.
    void failed(const QString& title, const QString& text);
    // The box for the updater's failure, in the updater's words.
    static void showUpdateFailure(const QString& title, const QString& text);
    // The application progress bar reads "Ready" again.
    static void progressReady();

private:
    QWidget* m_page;
    KivoPrinterSession* m_session;
    const KivoPrinterReports* m_reports;
    KivoPrinterReplyBoxes* m_replies;
    QLabel* m_versionLabel;
    QString m_serialNumber;
    QString m_type;
    KivoFirmwareOffer m_offer;
};
