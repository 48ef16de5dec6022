#pragma once
// The printer-model catalogue. Every part of the system names a printer model only by these
// texts; they are compared exactly and case-sensitively everywhere.
#include <QString>
#include <QStringList>

namespace KivoPrinterType {

extern const QString T1;
extern const QString MORVO_2_PRO;
extern const QString MORVO;
extern const QString MORVO_C;
extern const QString MORVO_C_BETA;
extern const QString MORVO_2;
extern const QString MORVO_2_BETA;
extern const QString MORVO_2_OL;
extern const QString MORVO_PLUSSIGN;
extern const QString MORVO_DJ;
extern const QString MORVO_DO2;
extern const QString MORVO_J;
extern const QString MORVO_J_RVM;
extern const QString R2;
extern const QString MORVO_MED;
extern const QString MORVO_OL;
extern const QString MORVO_PLUS;
extern const QString MORVO_PLUS_RVM;
extern const QString MORVO_PRO;
extern const QString MORVO_PRO_OL;
extern const QString MORVO_PRO_RVM;
extern const QString KRUVA_13_FF;
extern const QString KRUVA_15;
extern const QString KRUVA_23;
extern const QString OKAP;

// All 25 model names in catalogue order. Safe to call during static initialisation.
const QStringList& allTypes();

// True when the text is exactly one of the catalogue's names.
bool isKnownType(const QString& type);

} // namespace KivoPrinterType
