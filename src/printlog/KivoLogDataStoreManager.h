#pragma once
#include "PrintLogInfos.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

class KivoLogDB;
class QThread;

// The print-log store of one window: a KivoLogDB on a thread of its own, reached only through
// queued requests. The database is opened on that thread before any request is served.
//
// Requests are carried out one at a time in the order emitted. Destruction stops the thread
// (requests still queued are dropped), waits for it, and the database closes on its thread.
class KivoLogDataStoreManager : public QObject
{
    Q_OBJECT
public:
    explicit KivoLogDataStoreManager(const QString& connectionName);
    ~KivoLogDataStoreManager() override;

    // Queues the compaction on the store's thread, ahead of every request emitted afterwards.
    // True when it was queued.
    bool updateDBSize();

    // The store's database object, living on the store's thread (for tests: inspect only once
    // the thread has served what was queued).
    KivoLogDB* database() const { return m_pDb; }

signals:
    void needInsertPrintInfoToDb(PrintLogInfos data);
    void needUploadingPrintInfo();
    void needDeletePrintLog();
    // See KivoLogDB's slots of the same names.
    void needDeleteUploadedPrintLog(QString taskId);
    void needRefusedPrintLog(QString taskId);
    void postUploadingPrintInfoData(QJsonObject data);
    // The database could not be opened (KivoLogDB::openFailed), delivered on the owner's thread.
    void openFailed(QString path, QString reason);
    // A record was refused by the file and waits (KivoLogDB::writeFailed), on the owner's thread.
    void writeFailed(QString path, QString reason);

private:
    KivoLogDB* m_pDb = nullptr;
    QThread* m_pThread = nullptr;
};
