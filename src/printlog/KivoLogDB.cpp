/*
 * Stores print records in an SQLite table and hands its rows out one at a time for upload,
 * deleting a row once its delivery is reported. An arriving record joins m_unwritten;
 * writeUnwritten() passes the head of that list to writeRecord(), and a lock or a refusal by the
 * file leaves it there and starts a retry timer. keepWaiting() mirrors the list to a JSON file,
 * and takeUpKept(), run from open(), brings back the entries of stores that are gone. The stores
 * of one process share that file under s_waitingLock. open() must run first, since it makes the
 * connection.
 */
#include "KivoLogDB.h"

#include "KivoLogCategories.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QMutex>
#include <QSaveFile>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUuid>
#include <QVariant>

namespace {

QAtomicInt s_connectionSerial;
int s_busyTimeoutMs = 5000;

// Another connection holds the file: the statement may succeed later.
bool isBusy(const QSqlError& error)
{
    bool ok = false;
    // SQLite keeps the primary code in the low byte: SQLITE_BUSY_SNAPSHOT is 517, or 0x205, and
    // the mask leaves 5. A missing or non-numeric code clears ok and so counts as not busy.
    const int code = error.nativeErrorCode().toInt(&ok) & 0xff; // extended codes too
    return ok && (code == 5 || code == 6);                      // SQLITE_BUSY, SQLITE_LOCKED
}

// No later try can store the record: a text longer than SQLite holds, or a statement whose
// parameters do not match it. Every other refusal is the file's and may pass once the file is
// mended: damaged pages, a table of other columns, a constraint or a column type of another
// version's schema (CONSTRAINT, MISMATCH; the table this store makes refuses no record), a full
// disk, a read-only file.
bool isRecordFault(const QSqlError& error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok) & 0xff;
    return ok && (code == 18 || code == 25); // TOOBIG, RANGE
}

// A text the record lacks is stored as an empty one: SQL NULL would break the NOT NULL columns
// and never match a look-up.
QString storedText(const QString& text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

// Stores with records kept in the waiting file, alive in this process: their entries are theirs.
QMutex s_waitingLock;
// Guarded by s_waitingLock, as is each read-change-write of the waiting file: without it two
// stores could start from the same entries, and the later write would lose the earlier one's.
QSet<QString> s_liveWaitingKeys;

// The keys must match those recordFromJson() reads: a key it does not find gives an empty text or
// zero, with no error.
QJsonObject recordToJson(const PrintLogInfos& r)
{
    return QJsonObject{{QStringLiteral("taskId"), r.taskId},           {QStringLiteral("taskName"), r.taskName},
                       {QStringLiteral("printerSn"), r.printerSn},     {QStringLiteral("modelSize"), r.modelSize},
                       {QStringLiteral("startTime"), r.startTime},     {QStringLiteral("elapsedTime"), r.elapsedTime},
                       {QStringLiteral("resinType"), r.resinType},     {QStringLiteral("slice"), r.slice},
                       {QStringLiteral("realSlice"), r.realSlice},     {QStringLiteral("volumn"), r.volumn},
                       {QStringLiteral("consumption"), r.consumption}, {QStringLiteral("status"), int(r.status)}};
}

PrintLogInfos recordFromJson(const QJsonObject& o)
{
    PrintLogInfos r;
    r.taskId = o.value(QStringLiteral("taskId")).toString();
    r.taskName = o.value(QStringLiteral("taskName")).toString();
    r.printerSn = o.value(QStringLiteral("printerSn")).toString();
    r.modelSize = o.value(QStringLiteral("modelSize")).toString();
    r.startTime = o.value(QStringLiteral("startTime")).toString();
    r.elapsedTime = o.value(QStringLiteral("elapsedTime")).toInt();
    r.resinType = o.value(QStringLiteral("resinType")).toString();
    r.slice = o.value(QStringLiteral("slice")).toInt();
    r.realSlice = o.value(QStringLiteral("realSlice")).toInt();
    r.volumn = o.value(QStringLiteral("volumn")).toDouble();
    r.consumption = o.value(QStringLiteral("consumption")).toDouble();
    r.status = static_cast<qint8>(o.value(QStringLiteral("status")).toInt());
    return r;
}

// A waiting file that cannot be read back is moved aside under a name of its own, so that the
// records it may still hold are not written over; the entries then start afresh.
void keepDamagedWaitingAside(const QString& why)
{
    const QString path = KivoLogDB::waitingPath();
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString aside = QStringLiteral("%1.damaged-%2").arg(path, stamp);
    // Two damaged files within one second would share a name, and QFile::rename() does not
    // overwrite, so the suffix goes on to -2, -3 and so forth until a name is free.
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = QStringLiteral("%1.damaged-%2-%3").arg(path, stamp).arg(n);
    if (QFile::rename(path, aside))
        qCWarning(kivoPrintLog) << "waiting print records in" << path << "cannot be read (" << why
                                << "); the file is kept as" << aside;
    else
        qCWarning(kivoPrintLog) << "waiting print records in" << path << "cannot be read (" << why
                                << ") nor moved aside";
}

// The waiting file's entries; a missing file reads as none, a damaged one is kept aside.
QJsonObject readWaiting()
{
    // Both callers hold s_waitingLock, which also covers the move of a damaged file.
    QFile file(KivoLogDB::waitingPath());
    if (!file.exists())
        return QJsonObject();
    // A file that exists but cannot be opened is moved aside as well, because the caller may go on
    // to write a new one under the same name.
    if (!file.open(QIODevice::ReadOnly)) {
        keepDamagedWaitingAside(file.errorString());
        return QJsonObject();
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    // Closed before the possible rename, which Windows refuses for a file still open.
    file.close();
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        keepDamagedWaitingAside(error.error != QJsonParseError::NoError ? error.errorString()
                                                                        : QStringLiteral("not an object"));
        return QJsonObject();
    }
    return document.object();
}

bool writeWaiting(const QJsonObject& entries)
{
    // With no entries left the file is removed, and one already missing counts as success.
    if (entries.isEmpty())
        return !QFileInfo::exists(KivoLogDB::waitingPath()) || QFile::remove(KivoLogDB::waitingPath());
    QSaveFile file(KivoLogDB::waitingPath());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The result of write() needs no check here: commit() fails after a write error and then
    // leaves the previous file in place.
    file.write(QJsonDocument(entries).toJson(QJsonDocument::Compact));
    return file.commit();
}

// Compared with the names in sqlite_master only; the SQL statements spell the table name out, so a
// rename has to be made in both.
const QString kTableName = QStringLiteral("PrintLogInfos");

} // namespace

// With the base name "log" the first two stores get the connections "log_0" and "log_1". The
// waiting key is a fresh UUID, so it does not match entries left by an earlier run. It is
// registered as live before any entry can be written under it, which makes takeUpKept() in other
// stores pass that entry over.
KivoLogDB::KivoLogDB(const QString& baseName)
    : m_connectionName(QStringLiteral("%1_%2").arg(baseName).arg(s_connectionSerial.fetchAndAddOrdered(1)))
    , m_waitingKey(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    m_uploadingTaskIds.clear();
    QMutexLocker lock(&s_waitingLock);
    s_liveWaitingKeys.insert(m_waitingKey);
}

// Makes a last attempt to write the waiting records and saves what is left to the waiting file.
// The key stays live until that save is done, so that no other store of the process takes the
// entry while it is still changing.
KivoLogDB::~KivoLogDB()
{
    if (!m_unwritten.isEmpty() && m_db.isValid() && m_db.isOpen()) {
        if (m_pRetry)
            m_pRetry->stop();
        writeUnwritten();
    }
    for (const PrintLogInfos& kept : m_unwritten)
        qCInfo(kivoPrintLog) << "print record" << kept.taskId << "kept for the next start:" << m_lastError.text();
    // Does nothing if writeUnwritten() has just saved the list; it counts when the branch above
    // was skipped or an earlier save failed.
    keepWaiting();
    {
        QMutexLocker lock(&s_waitingLock);
        s_liveWaitingKeys.remove(m_waitingKey);
    }
    // m_db is still invalid when open() never ran, and there is then no connection to withdraw.
    if (!m_db.isValid())
        return;
    m_db.close();
    // The handle must be gone before the connection can be withdrawn.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

QString KivoLogDB::databasePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/PrintLogs.db");
}

QString KivoLogDB::waitingPath()
{
    return databasePath() + QStringLiteral(".waiting");
}

// Returns early when the list is unchanged, or when it is empty and no entry of this store is on
// file. A record that is stored at once therefore never touches the waiting file: it is appended
// and removed again before this check.
void KivoLogDB::keepWaiting()
{
    if (!m_waitingChanged || (m_unwritten.isEmpty() && !m_keptInFile))
        return;
    QMutexLocker lock(&s_waitingLock);
    // The file is read anew each time, because the entries of other stores share it and must be
    // carried over.
    QJsonObject entries = readWaiting();
    if (m_unwritten.isEmpty()) {
        entries.remove(m_waitingKey);
    } else {
        QJsonArray records;
        for (const PrintLogInfos& record : qAsConst(m_unwritten))
            records.append(recordToJson(record));
        entries.insert(m_waitingKey, records);
    }
    // After a failed write both flags keep their values, so the next call tries the save again.
    if (writeWaiting(entries)) {
        m_keptInFile = !m_unwritten.isEmpty();
        m_waitingChanged = false;
    } else {
        qCWarning(kivoPrintLog) << "waiting print records cannot be kept in" << waitingPath();
    }
}

// Moves the records of stores that are gone into this store's entry with one atomic write, and
// changes m_unwritten only when that write succeeded. After a failure the file still holds the old
// entries and nothing has been taken, so a later open() can find them again.
void KivoLogDB::takeUpKept()
{
    QList<PrintLogInfos> taken;
    {
        QMutexLocker lock(&s_waitingLock);
        QJsonObject entries = readWaiting();
        // A copy of the keys, because take() removes entries while the loop runs.
        const QStringList keys = entries.keys();
        for (const QString& key : keys) {
            if (s_liveWaitingKeys.contains(key))
                continue;
            for (const QJsonValue& value : entries.take(key).toArray())
                taken.append(recordFromJson(value.toObject()));
        }
        if (taken.isEmpty())
            return;
        // Ours before they leave the others' entries, so that no exit in between loses them.
        QJsonArray records;
        // Earlier records go first: with A and B taken and C already waiting, both the entry and
        // m_unwritten become A, B, C.
        for (const PrintLogInfos& record : qAsConst(taken) + m_unwritten)
            records.append(recordToJson(record));
        entries.insert(m_waitingKey, records);
        if (!writeWaiting(entries))
            return;
        // Lets keepWaiting() remove the entry later, when the list has become empty.
        m_keptInFile = true;
    }
    qCInfo(kivoPrintLog) << taken.size() << "print record(s) kept by an earlier run are written again";
    m_unwritten = taken + m_unwritten;
    m_waitingChanged = true;
}

void KivoLogDB::setBusyTimeoutMs(int ms)
{
    s_busyTimeoutMs = ms;
}

bool KivoLogDB::open()
{
    const QString path = databasePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    m_db.setDatabaseName(path);
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(s_busyTimeoutMs));
    // Stays empty on success and on a lock alike, since open() returns true for both. After a lock
    // m_tableReady may still be false; writeRecord() then creates the table before its first
    // write.
    QString reason;
    if (!m_db.open()) {
        reason = m_db.lastError().text();
    } else {
        // SQLite opens any file: only the first read tells whether it holds a database.
        QSqlQuery tables(m_db);
        if (tables.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"))) {
            while (tables.next())
                m_tableReady = m_tableReady || tables.value(0).toString() == kTableName;
            // Resets the SELECT, so that it is no longer active while the table is created.
            tables.finish();
            // The order of the tests matters: createPrintLogTable() sets the m_lastError that
            // isBusy() then looks at.
            if (!m_tableReady && !createPrintLogTable() && !isBusy(m_lastError))
                reason = m_lastError.text();
        } else if (!isBusy(tables.lastError())) {
            reason = tables.lastError().text();
        }
    }
    if (!reason.isEmpty()) {
        qCWarning(kivoPrintLog) << "print log" << path << "cannot be opened:" << reason;
        m_db.close();
        emit openFailed(path, reason);
    }
    // Runs after a failed open too, so that the records of earlier runs pass to this store's
    // entry. On the closed connection the write below ends as FileRefused, which keeps them in the
    // list.
    takeUpKept();
    // An active timer writes the records just taken along with the others when it fires.
    if (!m_unwritten.isEmpty() && (!m_pRetry || !m_pRetry->isActive()))
        writeUnwritten();
    return reason.isEmpty();
}

// The twelve columns are read as 0 to 11 by searchPrintLogDataByLogId() and as 1 to 12 by
// needUploadingPrintInfo(), where the rowid comes first. The INSERT names no columns and gives its
// values in this order too, so a column added or moved here must be followed in all three.
bool KivoLogDB::createPrintLogTable()
{
    QSqlQuery query(m_db);
    // Rows are read by column position: the order of the columns is part of the format. Another
    // store opening the same file may create the table between our look and this statement.
    m_tableReady = query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS PrintLogInfos ("
                                             "TASK_ID PRIMARY KEY NOT NULL, "
                                             "TASK_NAME TEXT NOT NULL, "
                                             "SN TEXT NOT NULL, "
                                             "SIZE TEXT NOT NULL, "
                                             "START_TIME TEXT NOT NULL, "
                                             "TIME INTEGER, "
                                             "RESIN_TYPE TEXT NOT NULL, "
                                             "SLICE INTEGER, "
                                             "REALSLICE INTEGER, "
                                             "VOLUMN REAL, "
                                             "CONSUMPTION REAL, "
                                             "STATUS INTEGER)"));
    m_lastError = query.lastError();
    return m_tableReady;
}

// A TASK_ID already in the table breaks the primary key and makes exec() fail, which is why
// writeRecord() looks for the row first. If another connection inserts the same task in between,
// the constraint error counts as FileRefused, and the retry then finds the row.
bool KivoLogDB::insertPrintLogData(PrintLogInfos& data)
{
    QSqlQuery query(m_db);
    if (!query.prepare(QStringLiteral(
            "INSERT INTO PrintLogInfos VALUES (:taskid, :taskname, :sn, :size, :starttime, :time, :resintype, "
            ":slice, :realslice, :volumn, :consumption, :status)"))) {
        m_lastError = query.lastError();
        return false;
    }
    query.bindValue(QStringLiteral(":taskid"), storedText(data.taskId));
    query.bindValue(QStringLiteral(":taskname"), storedText(data.taskName));
    query.bindValue(QStringLiteral(":sn"), storedText(data.printerSn));
    query.bindValue(QStringLiteral(":size"), storedText(data.modelSize));
    query.bindValue(QStringLiteral(":starttime"), storedText(data.startTime));
    query.bindValue(QStringLiteral(":time"), data.elapsedTime);
    query.bindValue(QStringLiteral(":resintype"), storedText(data.resinType));
    query.bindValue(QStringLiteral(":slice"), data.slice);
    query.bindValue(QStringLiteral(":realslice"), data.realSlice);
    query.bindValue(QStringLiteral(":volumn"), data.volumn);
    query.bindValue(QStringLiteral(":consumption"), data.consumption);
    query.bindValue(QStringLiteral(":status"), static_cast<int>(data.status));
    const bool inserted = query.exec();
    m_lastError = query.lastError();
    return inserted;
}

bool KivoLogDB::deletePrintLogDataByLogId(QString taskId)
{
    QSqlQuery query(m_db);
    if (!query.prepare(QStringLiteral("DELETE FROM PrintLogInfos WHERE TASK_ID = :taskid")))
        return false;
    query.bindValue(QStringLiteral(":taskid"), storedText(taskId));
    return query.exec();
}

// A failed statement and a missing row both return false and leave out untouched.
bool KivoLogDB::searchPrintLogDataByLogId(QString taskId, PrintLogInfos& out)
{
    QSqlQuery query(m_db);
    if (!query.prepare(QStringLiteral("SELECT * FROM PrintLogInfos WHERE TASK_ID = :taskid")))
        return false;
    query.bindValue(QStringLiteral(":taskid"), storedText(taskId));
    if (!query.exec() || !query.next())
        return false;
    out.taskId = query.value(0).toString();
    out.taskName = query.value(1).toString();
    out.printerSn = query.value(2).toString();
    out.modelSize = query.value(3).toString();
    out.startTime = query.value(4).toString();
    out.elapsedTime = query.value(5).toInt();
    out.resinType = query.value(6).toString();
    out.slice = query.value(7).toInt();
    out.realSlice = query.value(8).toInt();
    out.volumn = query.value(9).toDouble();
    out.consumption = query.value(10).toDouble();
    // The table has no column for clientType; the upload object carries the same fixed 0.
    out.clientType = 0;
    out.status = static_cast<qint8>(query.value(11).toInt());
    return true;
}

// The name, serial number, size, resin type, slice count and volumn keep the values of the first
// insert. exec() also succeeds when no row matches, so true does not prove a change; writeRecord()
// calls this only after it has found the row.
bool KivoLogDB::updatePrintLogData(PrintLogInfos& data)
{
    QSqlQuery query(m_db);
    if (!query.prepare(QStringLiteral("UPDATE PrintLogInfos SET START_TIME = :starttime, TIME = :time, "
                                      "REALSLICE = :realslice, CONSUMPTION = :consumption, STATUS = :status "
                                      "WHERE TASK_ID = :taskid"))) {
        m_lastError = query.lastError();
        return false;
    }
    query.bindValue(QStringLiteral(":starttime"), storedText(data.startTime));
    query.bindValue(QStringLiteral(":time"), data.elapsedTime);
    query.bindValue(QStringLiteral(":realslice"), data.realSlice);
    query.bindValue(QStringLiteral(":consumption"), data.consumption);
    query.bindValue(QStringLiteral(":status"), static_cast<int>(data.status));
    query.bindValue(QStringLiteral(":taskid"), storedText(data.taskId));
    const bool updated = query.exec();
    m_lastError = query.lastError();
    return updated;
}

bool KivoLogDB::updateDBSize()
{
    QSqlQuery query(m_db);
    return query.exec(QStringLiteral("vacuum"));
}

void KivoLogDB::needInsertPrintInfoToDb(PrintLogInfos data)
{
    // The record joins the list even when nothing else waits, so that it leaves only after
    // writeUnwritten() has settled it.
    m_unwritten.append(data);
    m_waitingChanged = true;
    // While a lock or a refusal is waited out the record queues behind the others and goes with
    // them; it is in the waiting file at once, so that no end of the process loses it.
    if (!m_pRetry || !m_pRetry->isActive())
        writeUnwritten();
    else
        keepWaiting();
}

// An error without a readable native code, such as one from a closed connection, is neither a lock
// nor the record's fault. It ends as FileRefused, so in doubt a record is kept rather than
// dropped.
KivoLogDB::WriteResult KivoLogDB::failureOf(const QSqlError& error)
{
    if (isBusy(error))
        return WriteResult::Busy;
    return isRecordFault(error) ? WriteResult::Refused : WriteResult::FileRefused;
}

KivoLogDB::WriteResult KivoLogDB::writeRecord(const PrintLogInfos& data)
{
    // Reached without a table when open() met a lock or an error before it could create one.
    if (!m_tableReady && !createPrintLogTable())
        return failureOf(m_lastError);
    QSqlQuery find(m_db);
    bool found = find.prepare(QStringLiteral("SELECT STATUS FROM PrintLogInfos WHERE TASK_ID = :taskid"));
    if (found) {
        find.bindValue(QStringLiteral(":taskid"), storedText(data.taskId));
        found = find.exec();
    }
    if (!found) {
        m_lastError = find.lastError();
        return failureOf(m_lastError);
    }
    const bool stored = find.next();
    // Ends the read before the same connection writes to the table.
    find.finish();
    // A start record never overwrites a stored row; an early end updates it.
    if (stored && data.status != 0)
        return WriteResult::Written;
    // The insert and update methods take a non-const reference, hence the copy.
    PrintLogInfos record = data;
    if (stored ? updatePrintLogData(record) : insertPrintLogData(record))
        return WriteResult::Written;
    return failureOf(m_lastError);
}

// Called for a new arrival, by open(), by the retry timer and by the destructor. It works from the
// head of the list and stops at the first record that has to wait, which keeps the records in
// arrival order.
void KivoLogDB::writeUnwritten()
{
    while (!m_unwritten.isEmpty()) {
        const WriteResult result = writeRecord(m_unwritten.first());
        if (result == WriteResult::Busy || result == WriteResult::FileRefused) {
            // Successive failures wait 250, 500, 1000, 2000, 4000, 8000 and 16000 ms, then 30000
            // each time, as 32000 is over the limit. The delay goes back to zero only when the
            // list empties, so storing some of the records does not shorten it.
            m_retryDelayMs = m_retryDelayMs == 0 ? kFirstRetryMs : qMin(2 * m_retryDelayMs, kLastRetryMs);
            // Made at the first failure and connected once. It is single-shot, so each failed run
            // has to start it again.
            if (!m_pRetry) {
                m_pRetry = new QTimer(this);
                m_pRetry->setSingleShot(true);
                connect(m_pRetry, &QTimer::timeout, this, &KivoLogDB::writeUnwritten);
            }
            m_pRetry->start(m_retryDelayMs);
            keepWaiting();
            if (result == WriteResult::Busy) {
                qCInfo(kivoPrintLog) << "print log locked by another connection:" << m_unwritten.size()
                                     << "record(s) wait" << m_retryDelayMs << "ms";
                return;
            }
            qCWarning(kivoPrintLog) << "print log refuses records:" << m_lastError.text() << "-" << m_unwritten.size()
                                    << "record(s) wait" << m_retryDelayMs << "ms";
            if (!m_writeFailureReported) {
                m_writeFailureReported = true;
                emit writeFailed(databasePath(), m_lastError.text());
            }
            return;
        }
        // Only Written and Refused get this far. A refused record leaves the list like a stored
        // one, since it would otherwise hold back those behind it for good.
        if (result == WriteResult::Refused)
            qCWarning(kivoPrintLog) << "print record" << m_unwritten.first().taskId
                                    << "not stored:" << m_lastError.text();
        m_unwritten.removeFirst();
        m_waitingChanged = true;
    }
    // Reached only with an empty list: the next failure starts again at kFirstRetryMs, and
    // keepWaiting() removes this store's entry if one is on file.
    m_retryDelayMs = 0;
    keepWaiting();
}

void KivoLogDB::needUploadingPrintInfo()
{
    QJsonObject object;
    // Remains 0 when the statement fails, when the table is empty and when every row is parked;
    // the receiver cannot tell these apart.
    object.insert(QStringLiteral("exist"), 0);
    // With rows 1 to 4 and 2 handed out last, rowid <= 2 is 0 for rows 3 and 4 and 1 for rows 1
    // and 2, which gives the order 3, 4, 1, 2. At the start the mark is 0, and the order is simply
    // 1, 2, 3, 4.
    QSqlQuery query(m_db);
    // The rows after the one handed out last come first, then the rest from the start: every
    // row gets its turn however often another one fails.
    bool ran = query.prepare(QStringLiteral("SELECT rowid, * FROM PrintLogInfos ORDER BY (rowid <= :last), rowid"));
    if (ran) {
        query.bindValue(QStringLiteral(":last"), m_lastHandedOut);
        ran = query.exec();
    }
    while (ran && query.next()) {
        // Column 0 is the rowid; the table's own columns follow in their order.
        const QString taskId = query.value(1).toString();
        if (m_parked.contains(taskId))
            continue;
        m_lastHandedOut = query.value(0).toLongLong();
        object.insert(QStringLiteral("exist"), 1);
        // The two lists run in parallel and must change together: the same index gives a task and
        // the STATUS it was sent with. A row that comes round again before an answer arrives is
        // listed twice.
        m_uploadingTaskIds.append(taskId);
        m_uploadingStatuses.append(query.value(12).toInt());
        object.insert(QStringLiteral("taskId"), taskId);
        object.insert(QStringLiteral("taskName"), query.value(2).toString());
        object.insert(QStringLiteral("printerSn"), query.value(3).toString());
        object.insert(QStringLiteral("modelSize"), query.value(4).toString());
        object.insert(QStringLiteral("startTime"), query.value(5).toString());
        // Times, slice counts and amounts travel as text, while exist, clientType and status stay
        // JSON numbers.
        object.insert(QStringLiteral("elapsedTime"), QString::number(query.value(6).toInt()));
        object.insert(QStringLiteral("resinType"), query.value(7).toString());
        object.insert(QStringLiteral("slice"), QString::number(query.value(8).toInt()));
        object.insert(QStringLiteral("realSlice"), QString::number(query.value(9).toInt()));
        // Shortest text that reads back as the stored double.
        object.insert(QStringLiteral("volumn"),
                      QString::number(query.value(10).toDouble(), 'g', QLocale::FloatingPointShortest));
        object.insert(QStringLiteral("consumption"),
                      QString::number(query.value(11).toDouble(), 'g', QLocale::FloatingPointShortest));
        object.insert(QStringLiteral("clientType"), 0);
        object.insert(QStringLiteral("status"), query.value(12).toInt());
        break;
    }
    // Emitted in every case, so that each request gets exactly one answer.
    emit postUploadingPrintInfoData(object);
}

// The lists are emptied whatever the single deletes return; a row that stays in the table is
// handed out again in its turn.
void KivoLogDB::needDeletePrintLog()
{
    for (int i = 0; i < m_uploadingTaskIds.size(); ++i)
        deleteIfUnchanged(m_uploadingTaskIds.at(i), m_uploadingStatuses.at(i));
    m_uploadingTaskIds.clear();
    m_uploadingStatuses.clear();
}

void KivoLogDB::needDeleteUploadedPrintLog(QString taskId)
{
    // The last entry counts because it holds the STATUS sent most recently. If a task went out
    // with 1, was updated to 0 and went out again, the lookup gives 0 and the row is deleted. A
    // task that is not in the list is ignored.
    const int at = m_uploadingTaskIds.lastIndexOf(taskId);
    if (at < 0)
        return;
    deleteIfUnchanged(taskId, m_uploadingStatuses.at(at));
    forgetHandedOut(taskId);
    // A delivery clears the count, so only refusals since then add up to kMaxRefusals.
    m_refusals.remove(taskId);
}

void KivoLogDB::needRefusedPrintLog(QString taskId)
{
    forgetHandedOut(taskId);
    // operator[] starts a missing count at 0, so the refusals give 1, 2 and 3, and the third parks
    // the task. Both the counts and the parked set live in memory, so a new store begins without
    // them.
    if (++m_refusals[taskId] >= kMaxRefusals)
        m_parked.insert(taskId);
}

void KivoLogDB::forgetHandedOut(const QString& taskId)
{
    // Runs backwards, so that removeAt() does not shift the entries still to be visited.
    for (int i = m_uploadingTaskIds.size() - 1; i >= 0; --i) {
        if (m_uploadingTaskIds.at(i) != taskId)
            continue;
        m_uploadingTaskIds.removeAt(i);
        m_uploadingStatuses.removeAt(i);
    }
}

// The check and the delete are one statement, so no other connection can change the row between
// them. If a row was sent with STATUS 1 and has since become 0, nothing matches: the result is
// still true, and the row stays for another upload.
bool KivoLogDB::deleteIfUnchanged(const QString& taskId, int status)
{
    QSqlQuery query(m_db);
    if (!query.prepare(QStringLiteral("DELETE FROM PrintLogInfos WHERE TASK_ID = :taskid AND STATUS = :status")))
        return false;
    query.bindValue(QStringLiteral(":taskid"), storedText(taskId));
    query.bindValue(QStringLiteral(":status"), status);
    return query.exec();
}
