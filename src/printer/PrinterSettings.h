#pragma once
#include <QHostAddress>
#include <QList>
#include <QMetaType>
#include <QString>

// One printer that answered a network search.
struct PrinterSettings
{
    // The sender address of the answer.
    QHostAddress address;
    // The answer's "sn".
    QString sn;
    // The answer's "printer_type", the printer model.
    QString printer_type;
};

Q_DECLARE_METATYPE(PrinterSettings)
Q_DECLARE_METATYPE(QList<PrinterSettings>)
