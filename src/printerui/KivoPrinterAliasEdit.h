#pragma once
// The printer-name field of one control page: a double click makes it editable, Return or Enter
// checks the name, renames the printer (firmware 3.10 and later) and tells the online service the
// new alias, waiting at most 7 s for its answer. The field takes 1 to 15 characters, none of
// ~ ! # $ % ^ + * & \ / ? | : . { } ( ) ' ; = " @. GUI thread only.
//
// The page may be destroyed while the empty-name box or the service's answer waits (and this
// editor with it): the calls below then return at once, touching nothing.
#include <QCoreApplication>
#include <QMap>
#include <QString>

class KivoPrinterSession;
class PrinterWidgetForm;
class QEvent;
class QNetworkAccessManager;
class QPushButton;
class QWidget;

class KivoPrinterAliasEdit
{
    Q_DECLARE_TR_FUNCTIONS(KivoPrintProcessWid)

public:
    // page: the owner of the box and of the network manager (a child of the page); the form's
    // alias field gets the validator, and the page must filter its events into filter().
    KivoPrinterAliasEdit(QWidget* page, PrinterWidgetForm* form, KivoPrinterSession* session);

    // The serial number the service's alias is for.
    void setSerialNumber(const QString& serialNumber) { m_serialNumber = serialNumber; }
    // The printer list bar's button of each serial number, whose tool tip shows the printer's
    // name (null: no bar).
    void setPrinterButtons(const QMap<QString, QPushButton*>* buttons) { m_printerButtons = buttons; }
    // The name the printer reports: in the field unless the user is editing it, and as the tool
    // tip of the printer's button in the bar (never read as markup).
    void showName(const QString& name);

    // An event of the alias field; true when it was consumed (then the page may be gone).
    bool filter(QEvent* event);
    // Checks the typed name and, when the firmware can take it, renames the printer and posts it.
    void commit();

private:
    void post(const QString& name);

    QWidget* m_page;
    PrinterWidgetForm* m_form;
    KivoPrinterSession* m_session;
    QNetworkAccessManager* m_network;
    QString m_serialNumber;
    const QMap<QString, QPushButton*>* m_printerButtons = nullptr;
};
