#pragma once
#include <QString>

class QLineEdit;

// The address entry rules shared by the join and the Ethernet address dialogs.
class KivoIpEntryRules
{
public:
    // Four dotted numbers 0 to 255; matched against the whole text, partial input allowed while
    // typing.
    static QString pattern();
    // Puts the pattern's validator on the field.
    static void addValidator(QLineEdit* field);
    // A complete dotted IPv4 host address (the validator lets unfinished texts through).
    static bool isHostAddress(const QString& text);
    // Whether ip lies in the network of gateway under mask; a mask that is not a contiguous
    // netmask gives no network, so false.
    static bool inGatewayNetwork(const QString& ip, const QString& gateway, const QString& mask);
};
