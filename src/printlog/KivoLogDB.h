#pragma once
#include "PrintLogInfos.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>
#include <QTimer>

// The print-log database of one store: its own "QSQLITE" connection to "PrintLogs.db" in the
// per-user application-data folder, and every statement run on it.
//
// Threading: made on the creating thread, then moved to the store's thread; open() and every
// other call run on that thread only (a Qt SQL connection belongs to the thread that made it).
// Every statement reports only through its result; a database that could not be opened makes
// every statement fail, so a hand-out request answers {"exist": 0}, and open() says why through
// openFailed. Values always travel as bound parameters, never as SQL text.
//
// Other stores (and other processes) write the same file. A record that meets their lock for
// longer than the busy time-out is not dropped: it waits in memory, in arrival order, and is
// written again with a growing delay (kFirstRetryMs doubling up to kLastRetryMs) and ahead of
// every later record. So is a record the file refuses (damaged pages behind a valid header, a
// table of that name with other columns, a constraint of another version's schema, a read-only
// file or a full disk): it waits with the same growing delay, and the first such refusal is told
// through writeFailed, once per store. A text the record lacks (a null QString) is stored as an
// empty text, so the table's own NOT NULL columns refuse no record. Only a record SQLite cannot
// hold at all (a text past its length limit) is dropped, with a warning in the log.
//
// Waiting records outlive the store: while any wait, they are kept in waitingPath() under the
// store's own key, and the file is rewritten (atomically) whenever they change, a record arriving
// while the others wait too; a store that opens takes up every record kept there by stores no
// longer alive (an earlier run, or one that crashed), ahead of its own, and so tells the user
// again if the file still refuses them. A waiting file that cannot be read back is logged and
// moved aside (waitingPath() followed by ".damaged-" and the time), never written over.
class KivoLogDB : public QObject
{
    Q_OBJECT
public:
    // baseName is the base of the connection name; each instance adds a serial number so two
    // live stores never share (or close) one another's connection. Opens nothing yet.
    explicit KivoLogDB(const QString& baseName);
    // Closes and withdraws the connection, when open() made one.
    ~KivoLogDB() override;

    // The database file: the per-user application-data folder followed by "PrintLogs.db".
    static QString databasePath();
    // The records waiting for the database, beside it (JSON, one list per store).
    static QString waitingPath();

    // Registers and opens the connection (creating the folder when missing) and creates the
    // table when the file lacks it. False, with openFailed emitted, when the file is no database
    // or cannot be opened; a file only locked by another connection counts as opened (its
    // records wait for the lock).
    bool open();
    // How long a statement waits for another connection's lock (5000 ms); applies to open().
    static void setBusyTimeoutMs(int ms);
    static constexpr int kFirstRetryMs = 250;
    static constexpr int kLastRetryMs = 30000;
    // Records waiting for the database (for tests).
    int unwrittenCount() const { return m_unwritten.size(); }
    QString connectionName() const { return m_connectionName; }

    bool createPrintLogTable();
    bool insertPrintLogData(PrintLogInfos& data);
    // True when the statement ran, also when no row matched.
    bool deletePrintLogDataByLogId(QString taskId);
    // True when a row was found; out is then filled from it.
    bool searchPrintLogDataByLogId(QString taskId, PrintLogInfos& out);
    // Changes START_TIME, TIME, REALSLICE, CONSUMPTION and STATUS of the row of data.taskId.
    bool updatePrintLogData(PrintLogInfos& data);
    // Compacts the file ("vacuum").
    bool updateDBSize();

    // Identifiers handed out and not yet deleted, in hand-out order (for tests).
    QStringList uploadingTaskIds() const { return m_uploadingTaskIds; }

    // Refusals after which a row is no longer handed out by this store.
    static constexpr int kMaxRefusals = 3;

public slots:
    // A start record (status 1) never overwrites a stored row; an early-end record (status 0)
    // updates it; a record without a row is inserted.
    void needInsertPrintInfoToDb(PrintLogInfos data);
    // Answers with postUploadingPrintInfoData: one row, or {"exist": 0}. Rows are handed out in
    // the order they were stored, each request taking the row after the one handed out last
    // (and the first again after the last), so a row that keeps failing never holds back the
    // rows behind it. A row the service refused kMaxRefusals times is not handed out again by
    // this store; it stays in the file.
    void needUploadingPrintInfo();
    // Deletes every row handed out so far and forgets them. A row changed since it was handed
    // out (a start record updated by an early end) is kept: its new content has not been sent.
    void needDeletePrintLog();
    // The same for the row of one task only, after its own upload was delivered.
    void needDeleteUploadedPrintLog(QString taskId);
    // The service refused the upload of the task's handed-out row.
    void needRefusedPrintLog(QString taskId);

signals:
    void postUploadingPrintInfoData(QJsonObject data);
    // The database file and the reason it could not be opened.
    void openFailed(QString path, QString reason);
    // The database file and the reason it refused a record, which waits for a later try; at the
    // first such refusal of this store only.
    void writeFailed(QString path, QString reason);

private:
    enum class WriteResult
    {
        Written,
        Busy,        // another connection's lock: try again later
        FileRefused, // the file's fault: try again later
        Refused      // the record's own fault: dropped
    };
    static WriteResult failureOf(const QSqlError& error);
    // The insert-or-update rule for one record.
    WriteResult writeRecord(const PrintLogInfos& data);
    // Writes the waiting records in order; on a lock, waits and tries again later.
    void writeUnwritten();
    // Deletes the task's row when its STATUS is still the one given.
    bool deleteIfUnchanged(const QString& taskId, int status);
    // Drops every hand-out of the task from the lists.
    void forgetHandedOut(const QString& taskId);
    // Brings the store's entry of waitingPath() up to m_unwritten, when it changed.
    void keepWaiting();
    // Takes the records kept by stores no longer alive, ahead of the waiting ones.
    void takeUpKept();

    QSqlDatabase m_db;
    QString m_connectionName;
    QStringList m_uploadingTaskIds;
    // The STATUS each identifier of m_uploadingTaskIds had when it was handed out.
    QList<int> m_uploadingStatuses;
    // The rowid of the row handed out last (0 before the first).
    qint64 m_lastHandedOut = 0;
    // Refusals per task, and the tasks no longer handed out.
    QHash<QString, int> m_refusals;
    QSet<QString> m_parked;
    QList<PrintLogInfos> m_unwritten;
    // The store's key in waitingPath(); whether an entry is kept there, and whether m_unwritten
    // changed since it was written.
    QString m_waitingKey;
    bool m_keptInFile = false;
    bool m_waitingChanged = false;
    // The error of the last failed statement of createPrintLogTable, insert or update.
    QSqlError m_lastError;
    bool m_tableReady = false;
    QTimer* m_pRetry = nullptr;
    int m_retryDelayMs = 0;
    bool m_writeFailureReported = false;
};
