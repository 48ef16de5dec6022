#pragma once
#include <QMetaType>
#include <QString>

// One print record as the print-log window builds it and its store keeps it. Copied whole;
// travels between the window and the store's thread through queued signals once registered
// under the name "PrintLogInfos" (registerPrintLogInfosType).
struct PrintLogInfos
{
    QString taskId;
    QString taskName;
    QString printerSn;
    // "%1*%2*%3mm": length, width, height.
    QString modelSize;
    // Local time, "yyyy-MM-dd hh:mm:ss".
    QString startTime;
    int elapsedTime = 0; // seconds
    QString resinType;
    int slice = 0;
    int realSlice = 0;
    double volumn = 0.0;      // mL
    double consumption = 0.0; // mL
    // Not stored: 0 for every record read back.
    qint8 clientType = 0;
    // 1: made when the task started; 0: made when the task ended early.
    qint8 status = 0;
};

Q_DECLARE_METATYPE(PrintLogInfos)

// Registers the record type for queued connections; repeated calls are harmless.
inline void registerPrintLogInfosType()
{
    qRegisterMetaType<PrintLogInfos>("PrintLogInfos");
}
