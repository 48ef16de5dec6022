/*
 * Defines the catalogue of printer type names twice, as single constants and as the list behind
 * the membership check. Both spell out the same text, so a new or renamed type has to be changed
 * in both places. The history folder code uses these names as folder names, so a new spelling also
 * leads to a different folder.
 */
#include "KivoPrinterType.h"

namespace KivoPrinterType {

// These strings are constructed during static initialisation, so an initialiser in another
// translation unit may run before they hold their text.
const QString T1 = QStringLiteral("T1");
const QString MORVO_2_PRO = QStringLiteral("MORVO 2 PRO");
// Also the fallback: the history folder code uses this name for a type that is not in the
// catalogue.
const QString MORVO = QStringLiteral("MORVO");
const QString MORVO_C = QStringLiteral("MORVO C");
const QString MORVO_C_BETA = QStringLiteral("MORVO C BETA");
const QString MORVO_2 = QStringLiteral("MORVO 2");
const QString MORVO_2_BETA = QStringLiteral("MORVO 2 BETA");
const QString MORVO_2_OL = QStringLiteral("MORVO 2 OL");
// A type of its own, distinct from "MORVO PLUS"; the two names never match each other.
const QString MORVO_PLUSSIGN = QStringLiteral("MORVO+");
const QString MORVO_DJ = QStringLiteral("MORVO DJ");
const QString MORVO_DO2 = QStringLiteral("MORVO DO2");
const QString MORVO_J = QStringLiteral("MORVO J");
const QString MORVO_J_RVM = QStringLiteral("MORVO J RVM");
const QString R2 = QStringLiteral("R 2");
const QString MORVO_MED = QStringLiteral("MORVO MED");
const QString MORVO_OL = QStringLiteral("MORVO OL");
const QString MORVO_PLUS = QStringLiteral("MORVO PLUS");
const QString MORVO_PLUS_RVM = QStringLiteral("MORVO PLUS RVM");
const QString MORVO_PRO = QStringLiteral("MORVO PRO");
const QString MORVO_PRO_OL = QStringLiteral("MORVO PRO OL");
const QString MORVO_PRO_RVM = QStringLiteral("MORVO PRO RVM");
// The text starts with a lower-case k, unlike the constant's name, and the lookup is
// case-sensitive, so "KRUVA 13 FF" is not a known type.
const QString KRUVA_13_FF = QStringLiteral("kRUVA 13 FF");
const QString KRUVA_15 = QStringLiteral("kRUVA 15");
const QString KRUVA_23 = QStringLiteral("kRUVA 23");
const QString OKAP = QStringLiteral("OKAP");

// The list is built on the first call; if several threads arrive together, one builds it and the
// others wait. Callers share this one list by reference.
const QStringList& allTypes()
{
    // Built from literals rather than the constants above so that callers in other translation
    // units may use it while static initialisation is still running.
    static const QStringList types{
        QStringLiteral("T1"), QStringLiteral("MORVO 2 PRO"), QStringLiteral("MORVO"),
        QStringLiteral("MORVO C"), QStringLiteral("MORVO C BETA"), QStringLiteral("MORVO 2"),
        QStringLiteral("MORVO 2 BETA"), QStringLiteral("MORVO 2 OL"), QStringLiteral("MORVO+"),
        QStringLiteral("MORVO DJ"), QStringLiteral("MORVO DO2"), QStringLiteral("MORVO J"),
        QStringLiteral("MORVO J RVM"), QStringLiteral("R 2"), QStringLiteral("MORVO MED"),
        QStringLiteral("MORVO OL"), QStringLiteral("MORVO PLUS"), QStringLiteral("MORVO PLUS RVM"),
        QStringLiteral("MORVO PRO"), QStringLiteral("MORVO PRO OL"), QStringLiteral("MORVO PRO RVM"),
        QStringLiteral("kRUVA 13 FF"), QStringLiteral("kRUVA 15"), QStringLiteral("kRUVA 23"),
        QStringLiteral("OKAP")};
    return types;
}

bool isKnownType(const QString& type)
{
    // Needs an exact match, including inner spaces: "R 2" is found, while "R2" and an empty string
    // are not.
    return allTypes().contains(type, Qt::CaseSensitive);
}

} // namespace KivoPrinterType
