// The print-log store: its table, the insert-or-update rule, hand-out and delete, hostile task
// identifiers, and two stores on one file.
#include "PrintLogTestSupport.h"

#include "KivoLogCapture.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QMetaObject>
#include <QProcess>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSqlRecord>
#include <QTest>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <functional>
#include <signal.h>
#include <sys/types.h>

using namespace PrintLogTest;

namespace {

class PrintLogStore : public testing::Test
{
protected:
    void SetUp() override { removeDatabase(); }

    // Hands one row out and returns the answer.
    static QJsonObject handOut(KivoLogDataStoreManager& store)
    {
        QSignalSpy answer(&store, &KivoLogDataStoreManager::postUploadingPrintInfoData);
        emit store.needUploadingPrintInfo();
        EXPECT_TRUE(answer.wait(5000));
        return answer.isEmpty() ? QJsonObject() : answer.first().first().toJsonObject();
    }
};

TEST_F(PrintLogStore, FirstStoreMakesTheTableInColumnOrderAndALaterStoreKeepsIt)
{
    {
        KivoLogDataStoreManager store(QStringLiteral("printlog"));
        store.updateDBSize();
        emit store.needInsertPrintInfoToDb(record(QStringLiteral("t1")));
        drain(store);
    }
    ASSERT_TRUE(QFileInfo::exists(KivoLogDB::databasePath()));
    {
        DirectReader reader;
        QSqlQuery query(QSqlDatabase::database(QStringLiteral("test-reader")));
        ASSERT_TRUE(query.exec(QStringLiteral("PRAGMA table_info(PrintLogInfos)")));
        QStringList columns;
        while (query.next())
            columns << query.value(1).toString() + QLatin1Char(' ') + query.value(2).toString();
        EXPECT_EQ(columns,
                  (QStringList{"TASK_ID ", "TASK_NAME TEXT", "SN TEXT", "SIZE TEXT", "START_TIME TEXT", "TIME INTEGER",
                               "RESIN_TYPE TEXT", "SLICE INTEGER", "REALSLICE INTEGER", "VOLUMN REAL",
                               "CONSUMPTION REAL", "STATUS INTEGER"}));
    }
    KivoLogDataStoreManager later(QStringLiteral("printlog"));
    drain(later);
    DirectReader reader;
    EXPECT_EQ(reader.count(), 1) << "a later store finds the table and its row";
}

TEST_F(PrintLogStore, StartRecordNeverOverwritesAndEarlyEndChangesExactlyFiveColumns)
{
    KivoLogDataStoreManager store(QStringLiteral("printlog"));
    emit store.needInsertPrintInfoToDb(record(QStringLiteral("t1")));
    PrintLogInfos again = record(QStringLiteral("t1"));
    again.taskName = QStringLiteral("other");
    again.elapsedTime = 1;
    emit store.needInsertPrintInfoToDb(again);
    drain(store);
    DirectReader reader;
    QVariantList before = reader.rows().value(0);
    EXPECT_EQ(before.value(1).toString(), QStringLiteral("ring")) << "status 1 leaves the row unchanged";
    EXPECT_EQ(before.value(5).toInt(), 3600);

    PrintLogInfos ended = record(QStringLiteral("t1"), 0);
    ended.taskName = QStringLiteral("renamed");
    ended.printerSn = QStringLiteral("OTHER");
    ended.modelSize = QStringLiteral("1*1*1mm");
    ended.resinType = QStringLiteral("other resin");
    ended.slice = 7;
    ended.volumn = 99;
    ended.startTime = QStringLiteral("2026-12-16 10:30:00");
    ended.elapsedTime = 1800;
    ended.realSlice = 100;
    ended.consumption = 6.25;
    emit store.needInsertPrintInfoToDb(ended);
    drain(store);
    const QVariantList after = reader.rows().value(0);
    ASSERT_EQ(after.size(), 12);
    for (int column : {0, 1, 2, 3, 6, 7, 9})
        EXPECT_EQ(after.value(column), before.value(column)) << "column " << column << " kept";
    EXPECT_EQ(after.value(4).toString(), QStringLiteral("2026-12-16 10:30:00"));
    EXPECT_EQ(after.value(5).toInt(), 1800);
    EXPECT_EQ(after.value(8).toInt(), 100);
    EXPECT_DOUBLE_EQ(after.value(10).toDouble(), 6.25);
    EXPECT_EQ(after.value(11).toInt(), 0);
}

// A text the record lacks (a printer that named no task, facts that were not known) is stored as
// an empty text: the record is kept, and an early end of the same task still finds its row.
TEST_F(PrintLogStore, RecordsWithNullTextsAreStoredWithEmptyTexts)
{
    const struct
    {
        const char* name;
        PrintLogInfos record;
    } rows[] = {
        {"a null task id", record(QString())},
        {"every text null", PrintLogInfos()},
    };
    for (const auto& row : rows) {
        removeDatabase();
        KivoLogDataStoreManager store(QStringLiteral("printlog"));
        QSignalSpy refused(&store, &KivoLogDataStoreManager::writeFailed);
        emit store.needInsertPrintInfoToDb(row.record);
        PrintLogInfos ended = row.record;
        ended.status = 0;
        ended.realSlice = 42;
        emit store.needInsertPrintInfoToDb(ended);
        drain(store);
        const QList<QVariantList> stored = DirectReader().rows();
        ASSERT_EQ(stored.size(), 1) << row.name << ": the record is in the file, once";
        EXPECT_EQ(stored.first().value(0), QVariant(QString(""))) << row.name << ": stored under an empty id";
        EXPECT_EQ(stored.first().value(8).toInt(), 42) << row.name << ": the early end found its row";
        EXPECT_TRUE(refused.isEmpty()) << row.name << ": nothing was refused";
    }
}

TEST_F(PrintLogStore, EmptyTableHandsOutOnlyExistZero)
{
    KivoLogDataStoreManager store(QStringLiteral("printlog"));
    const QJsonObject answer = handOut(store);
    EXPECT_EQ(answer, QJsonObject({{"exist", 0}}));
    EXPECT_TRUE(store.database()->uploadingTaskIds().isEmpty());
}

TEST_F(PrintLogStore, HandedOutRowCarriesEveryKeyAndTwiceHandedOutIsDeletedOnce)
{
    KivoLogDataStoreManager store(QStringLiteral("printlog"));
    PrintLogInfos r = record(QStringLiteral("t1"), 0);
    r.volumn = 0.1;
    r.consumption = 1.0 / 3.0;
    emit store.needInsertPrintInfoToDb(r);
    const QJsonObject first = handOut(store);
    EXPECT_EQ(first.value("exist").toInt(), 1);
    EXPECT_EQ(first.value("taskId").toString(), QStringLiteral("t1"));
    EXPECT_EQ(first.value("elapsedTime").toString(), QStringLiteral("3600"));
    EXPECT_EQ(first.value("slice").toString(), QStringLiteral("200"));
    EXPECT_TRUE(first.value("volumn").isString());
    EXPECT_EQ(first.value("volumn").toString().toDouble(), 0.1) << "text reads back as the stored number";
    EXPECT_EQ(first.value("consumption").toString().toDouble(), 1.0 / 3.0);
    EXPECT_EQ(first.value("clientType"), QJsonValue(0));
    EXPECT_EQ(first.value("status"), QJsonValue(0));
    EXPECT_EQ(first.size(), 14);

    handOut(store);
    EXPECT_EQ(store.database()->uploadingTaskIds(), (QStringList{"t1", "t1"}));
    emit store.needDeletePrintLog();
    drain(store);
    EXPECT_TRUE(store.database()->uploadingTaskIds().isEmpty());
    EXPECT_EQ(DirectReader().count(), 0);
}

TEST_F(PrintLogStore, HostileTaskIdentifiersRoundTrip)
{
    const QStringList ids = {QStringLiteral("it's"), QStringLiteral("\"quoted\""),
                             QStringLiteral("x'); DROP TABLE PrintLogInfos; --"), QStringLiteral("' OR '1'='1"),
                             QStringLiteral("SELECT * FROM PrintLogInfos")};
    KivoLogDataStoreManager store(QStringLiteral("printlog"));
    for (const QString& id : ids) {
        emit store.needInsertPrintInfoToDb(record(id));
        PrintLogInfos ended = record(id, 0);
        ended.realSlice = 3;
        emit store.needInsertPrintInfoToDb(ended);
    }
    drain(store);
    DirectReader reader;
    ASSERT_EQ(reader.count(), ids.size()) << "the table survived every identifier";
    for (const QVariantList& row : reader.rows()) {
        EXPECT_TRUE(ids.contains(row.value(0).toString()));
        EXPECT_EQ(row.value(8).toInt(), 3) << qPrintable(row.value(0).toString()) << " found by its identifier";
    }
    for (int i = 0; i < ids.size(); ++i) {
        const QJsonObject answer = handOut(store);
        EXPECT_TRUE(ids.contains(answer.value("taskId").toString()));
        emit store.needDeletePrintLog();
    }
    drain(store);
    EXPECT_EQ(reader.count(), 0) << "each deleted by its identifier";
}

TEST_F(PrintLogStore, TwoStoresOnOneFileEachDeleteOnlyWhatTheyHandedOut)
{
    auto first = std::make_unique<KivoLogDataStoreManager>(QStringLiteral("printlog"));
    KivoLogDataStoreManager second(QStringLiteral("printlog"));
    EXPECT_NE(first->database()->connectionName(), second.database()->connectionName());
    emit first->needInsertPrintInfoToDb(record(QStringLiteral("a")));
    drain(*first);
    EXPECT_EQ(handOut(*first).value("taskId").toString(), QStringLiteral("a"));

    emit second.needDeletePrintLog();
    drain(second);
    DirectReader reader;
    EXPECT_EQ(reader.count(), 1) << "the second store handed nothing out";

    emit first->needDeletePrintLog();
    drain(*first);
    EXPECT_EQ(reader.count(), 0);

    // The first store's end closes its own connection only.
    first.reset();
    emit second.needInsertPrintInfoToDb(record(QStringLiteral("b")));
    EXPECT_EQ(handOut(second).value("taskId").toString(), QStringLiteral("b"));
}

TEST_F(PrintLogStore, DestructionWithQueuedRequestsReturns)
{
    auto store = std::make_unique<KivoLogDataStoreManager>(QStringLiteral("printlog"));
    drain(*store);
    // The store's thread is held inside one request while 200 more queue up behind it, and the
    // stop is asked for before it is let go: the queued requests must not be carried out.
    QSemaphore entered;
    QSemaphore letGo;
    QMetaObject::invokeMethod(
        store->database(),
        [&] {
            entered.release();
            letGo.acquire();
        },
        Qt::QueuedConnection);
    ASSERT_TRUE(entered.tryAcquire(1, 5000));
    for (int i = 0; i < 200; ++i)
        emit store->needInsertPrintInfoToDb(record(QString::number(i)));
    store->database()->thread()->quit();
    letGo.release();
    store.reset();
    KivoLogDataStoreManager next(QStringLiteral("printlog"));
    drain(next);
    EXPECT_EQ(DirectReader().count(), 0) << "the destruction dropped what was still queued";
}

// Rows go out in the order they were stored, each turn taking the next one, so a row the service
// keeps refusing holds back none behind it; after a few refusals it is no longer handed out (it
// stays in the file), and a row whose upload merely failed keeps its turns.
TEST_F(PrintLogStore, HandOutMovesPastARefusedRowAndCapsItsRetries)
{
    KivoLogDataStoreManager store(QStringLiteral("printlog"));
    for (const char* taskId : {"bad", "good1", "good2"})
        emit store.needInsertPrintInfoToDb(record(QString::fromLatin1(taskId)));
    QStringList handedOut;
    bool good2Failed = false;
    for (int turn = 0; turn < 7; ++turn) {
        const QString taskId = handOut(store).value("taskId").toString();
        handedOut << taskId;
        if (taskId == "bad")
            emit store.needRefusedPrintLog(taskId);
        else if (taskId == "good2" && !good2Failed)
            good2Failed = true; // its first upload failed: nothing is said, the row keeps its turns
        else if (!taskId.isEmpty())
            emit store.needDeleteUploadedPrintLog(taskId);
    }
    EXPECT_EQ(handedOut, (QStringList{"bad", "good1", "good2", "bad", "good2", "bad", ""}));
    drain(store);
    const QList<QVariantList> left = DirectReader().rows();
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left.first().first().toString(), QStringLiteral("bad")) << "a refused row stays in the file";
    EXPECT_EQ(KivoLogDB::kMaxRefusals, 3);
}

} // namespace

namespace {

TEST_F(PrintLogStore, RowUpdatedAfterItsHandOutIsNotDeletedByThatUpload)
{
    KivoLogDataStoreManager store(QStringLiteral("printlog"));
    emit store.needInsertPrintInfoToDb(record(QStringLiteral("t1"), 1));
    QSignalSpy answer(&store, &KivoLogDataStoreManager::postUploadingPrintInfoData);
    emit store.needUploadingPrintInfo();
    ASSERT_TRUE(answer.wait(5000));
    ASSERT_EQ(answer.first().first().toJsonObject().value("status"), QJsonValue(1));
    // The early end arrives while the start record's upload is on its way.
    PrintLogInfos ended = record(QStringLiteral("t1"), 0);
    ended.realSlice = 50;
    emit store.needInsertPrintInfoToDb(ended);
    emit store.needDeletePrintLog();
    drain(store);
    DirectReader reader;
    ASSERT_EQ(reader.count(), 1) << "the early-end record has not been sent yet";
    EXPECT_EQ(reader.rows().first().value(11).toInt(), 0);
    EXPECT_TRUE(store.database()->uploadingTaskIds().isEmpty());
}

} // namespace

namespace {

// Another connection (another printer page's store, another program) holds the file locked for
// longer than a statement waits (5 s), longer even than a look-up and an insert wait one after
// the other: the records wait in memory and reach the file, in order, once the lock is gone.
TEST_F(PrintLogStore, RecordsOutlastALockHeldPastTheBusyTimeout)
{
    KivoLogDataStoreManager store(QStringLiteral("printlog"));
    drain(store);
    {
        DirectReader locker;
        QSqlQuery lock(QSqlDatabase::database(QStringLiteral("test-reader")));
        ASSERT_TRUE(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        emit store.needInsertPrintInfoToDb(record(QStringLiteral("t1")));
        QTest::qWait(1000);
        emit store.needInsertPrintInfoToDb(record(QStringLiteral("t2")));
        QTest::qWait(10500);
        ASSERT_TRUE(lock.exec(QStringLiteral("COMMIT")));
    }
    EXPECT_TRUE(QTest::qWaitFor([] { return DirectReader().count() == 2; }, 15000))
        << "both records are in the file once the lock is released";
    DirectReader reader;
    QStringList ids;
    for (const QVariantList& row : reader.rows(QStringLiteral("ORDER BY rowid")))
        ids << row.value(0).toString();
    EXPECT_EQ(ids, (QStringList{"t1", "t2"}));
}

// The store's warnings that records wait on a refusing file, from whichever thread wrote them.
QAtomicInt s_refusalRetries;
QtMessageHandler s_previousHandler = nullptr;

void countRefusalRetries(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (text.contains(QLatin1String("print log refuses records")))
        s_refusalRetries.fetchAndAddOrdered(1);
    if (s_previousHandler)
        s_previousHandler(type, context, text);
}

// How many records wait in the store's memory, asked on its thread.
int waitingIn(KivoLogDataStoreManager& store)
{
    int waiting = -1;
    QMetaObject::invokeMethod(
        store.database(), [&] { waiting = store.database()->unwrittenCount(); }, Qt::BlockingQueuedConnection);
    return waiting;
}

// Mends a file whose table refuses records: the table is made again in its own columns.
void remakeTable()
{
    {
        DirectReader direct;
        QSqlQuery query(QSqlDatabase::database(QStringLiteral("test-reader")));
        ASSERT_TRUE(query.exec(QStringLiteral("DROP TABLE PrintLogInfos")));
    }
    KivoLogDB maker(QStringLiteral("printlog-mend"));
    ASSERT_TRUE(maker.open()) << "the table is made again in its own columns";
}

// The task ids in the file, in the order they were stored.
QStringList storedIds()
{
    QStringList ids;
    for (const QVariantList& row : DirectReader().rows(QStringLiteral("ORDER BY rowid")))
        ids << row.value(0).toString();
    return ids;
}

// A file that opens but refuses records (the table's pages damaged behind a valid first page, or
// a table of that name with other columns) keeps them for a later try and says so once; a file
// mended meanwhile gets them, in order.
TEST_F(PrintLogStore, RecordsTheFileRefusesWaitAndAreToldOnce)
{
    const struct
    {
        const char* name;
        std::function<void()> spoil;
        std::function<void()> mend; // empty: the file stays as it is
        const char* reason;
    } cases[] = {
        {"damaged pages behind a valid header",
         [] {
             {
                 KivoLogDataStoreManager writer(QStringLiteral("printlog-fill"));
                 for (int i = 0; i < 200; ++i)
                     emit writer.needInsertPrintInfoToDb(record(QStringLiteral("fill-%1").arg(i)));
                 drain(writer);
             }
             QFile file(KivoLogDB::databasePath());
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             ASSERT_GT(file.size(), 3 * 4096) << "the table spans pages past the first";
             file.seek(4096);
             file.write(QByteArray(int(file.size()) - 4096, char(0x5a)));
         },
         {},
         "malformed"},
        {"a table of that name with other columns",
         [] {
             DirectReader direct;
             QSqlQuery(QSqlDatabase::database(QStringLiteral("test-reader")))
                 .exec(QStringLiteral("CREATE TABLE PrintLogInfos (TASK_ID PRIMARY KEY NOT NULL, NOTE TEXT)"));
         },
         remakeTable, "no such column"},
        {"a table of the same columns whose schema from another version carries a CHECK",
         [] {
             DirectReader direct;
             QSqlQuery(QSqlDatabase::database(QStringLiteral("test-reader")))
                 .exec(QStringLiteral(
                     "CREATE TABLE PrintLogInfos (TASK_ID PRIMARY KEY NOT NULL, TASK_NAME TEXT NOT NULL, "
                     "SN TEXT NOT NULL CHECK (length(SN) <= 16), SIZE TEXT NOT NULL, "
                     "START_TIME TEXT NOT NULL, TIME INTEGER, RESIN_TYPE TEXT NOT NULL, "
                     "SLICE INTEGER, REALSLICE INTEGER, VOLUMN REAL, CONSUMPTION REAL, STATUS INTEGER)"));
         },
         remakeTable, "CHECK constraint failed"},
    };
    s_previousHandler = qInstallMessageHandler(countRefusalRetries);
    for (const auto& c : cases) {
        removeDatabase();
        c.spoil();
        KivoLogDataStoreManager store(QStringLiteral("printlog"));
        QSignalSpy refused(&store, &KivoLogDataStoreManager::writeFailed);
        s_refusalRetries.storeRelease(0);
        emit store.needInsertPrintInfoToDb(record(QStringLiteral("t1")));
        emit store.needInsertPrintInfoToDb(record(QStringLiteral("t2")));
        ASSERT_TRUE(refused.wait(5000)) << c.name << ": the refusal is told";
        EXPECT_TRUE(refused.first().at(1).toString().contains(QLatin1String(c.reason)))
            << c.name << ": " << refused.first().at(1).toString().toStdString();
        EXPECT_EQ(waitingIn(store), 2) << c.name << ": both records wait";
        // Three retries later the records are still kept and nothing more was said.
        EXPECT_TRUE(QTest::qWaitFor([] { return s_refusalRetries.loadAcquire() >= 4; }, 10000)) << c.name;
        EXPECT_EQ(waitingIn(store), 2) << c.name << ": still kept after the retries";
        EXPECT_EQ(refused.size(), 1) << c.name << ": told once";
        if (!c.mend)
            continue;
        c.mend();
        EXPECT_TRUE(QTest::qWaitFor([&] { return waitingIn(store) == 0; }, 10000)) << c.name << ": written later";
        EXPECT_EQ(storedIds(), (QStringList{"t1", "t2"})) << c.name;
    }
    qInstallMessageHandler(s_previousHandler);
    removeDatabase();
}

// Records that wait for a refusing file when the program ends are not lost: the next start takes
// them up again, tells the user once more while the file still refuses them, and writes them,
// once each, when it has been mended.
TEST_F(PrintLogStore, RecordsWaitingAtExitAreWrittenAfterTheNextStart)
{
    removeDatabase();
    {
        DirectReader direct;
        ASSERT_TRUE(QSqlQuery(QSqlDatabase::database(QStringLiteral("test-reader")))
                        .exec(QStringLiteral("CREATE TABLE PrintLogInfos (TASK_ID PRIMARY KEY NOT NULL, NOTE TEXT)")));
    }
    {
        KivoLogDataStoreManager store(QStringLiteral("printlog"));
        QSignalSpy refused(&store, &KivoLogDataStoreManager::writeFailed);
        emit store.needInsertPrintInfoToDb(record(QStringLiteral("t1")));
        emit store.needInsertPrintInfoToDb(record(QStringLiteral("t2"), 0));
        ASSERT_TRUE(refused.wait(5000));
    }
    {
        // Started again while the file still refuses: the records wait and the user hears of it.
        KivoLogDataStoreManager store(QStringLiteral("printlog"));
        QSignalSpy refused(&store, &KivoLogDataStoreManager::writeFailed);
        ASSERT_TRUE(refused.wait(5000)) << "the records taken up again are refused and told";
        EXPECT_EQ(waitingIn(store), 2);
    }
    remakeTable();
    {
        KivoLogDataStoreManager store(QStringLiteral("printlog"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return waitingIn(store) == 0 && storedIds().size() == 2; }, 10000));
    }
    EXPECT_EQ(storedIds(), (QStringList{"t1", "t2"})) << "both written, in order";
    KivoLogDataStoreManager later(QStringLiteral("printlog"));
    drain(later);
    EXPECT_EQ(waitingIn(later), 0) << "nothing is taken up twice";
    EXPECT_EQ(storedIds().size(), 2);
}

// A table of this program's columns whose schema (from another version) refuses every record of
// a printer with a long serial number.
void makeRefusingTable()
{
    QDir().mkpath(QFileInfo(KivoLogDB::databasePath()).absolutePath());
    DirectReader direct;
    ASSERT_TRUE(QSqlQuery(QSqlDatabase::database(QStringLiteral("test-reader")))
                    .exec(QStringLiteral("CREATE TABLE PrintLogInfos (TASK_ID PRIMARY KEY NOT NULL, "
                                         "TASK_NAME TEXT NOT NULL, SN TEXT NOT NULL CHECK (length(SN) <= 3), "
                                         "SIZE TEXT NOT NULL, START_TIME TEXT NOT NULL, TIME INTEGER, "
                                         "RESIN_TYPE TEXT NOT NULL, SLICE INTEGER, REALSLICE INTEGER, VOLUMN REAL, "
                                         "CONSUMPTION REAL, STATUS INTEGER)")));
}

QAtomicInt s_childRefusals;
void countChildRefusals(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (text.contains(QLatin1String("print log refuses records")))
        s_childRefusals.fetchAndAddOrdered(1);
    if (s_previousHandler)
        s_previousHandler(type, context, text);
}

// The recording process the kill test starts: this executable again, run for this test alone,
// in the parent's folders. It stores record A, which the table refuses, sends record B once A's
// retries have begun, says so on its standard output and waits to be killed.
TEST(PrintLogRecordingChild, RecordsTwoRefusedRecordsAndWaitsToBeKilled)
{
    const QByteArray home = qgetenv("KIVO_PRINTLOG_CHILD_HOME");
    if (home.isEmpty())
        GTEST_SKIP() << "run by the kill test in a process of its own";
    qputenv("HOME", home);
    qputenv("XDG_DATA_HOME", qgetenv("KIVO_PRINTLOG_CHILD_DATA_HOME"));
    ASSERT_EQ(KivoLogDB::databasePath(), QString::fromLocal8Bit(qgetenv("KIVO_PRINTLOG_CHILD_DB")))
        << "the child records in the parent's file";
    s_previousHandler = qInstallMessageHandler(countChildRefusals);
    KivoLogDataStoreManager store(QStringLiteral("printlog"));
    emit store.needInsertPrintInfoToDb(record(QStringLiteral("A")));
    // The first try and two retries (at 250 and 750 ms): the next comes a second later.
    ASSERT_TRUE(QTest::qWaitFor([] { return s_childRefusals.loadAcquire() >= 3; }, 10000));
    emit store.needInsertPrintInfoToDb(record(QStringLiteral("B")));
    ASSERT_EQ(waitingIn(store), 2);
    std::fputs("B waits\n", stdout);
    std::fflush(stdout);
    QTest::qWait(60000);
    ADD_FAILURE() << "not killed";
}

// A record that arrives while earlier ones wait for a refusing table is in the waiting file at
// once: a process killed before the next retry loses neither, and the next start writes both.
TEST_F(PrintLogStore, RecordsWaitingWhenTheProcessIsKilledAreWrittenAfterTheNextStart)
{
    makeRefusingTable();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("KIVO_PRINTLOG_CHILD_HOME"), QDir::homePath());
    environment.insert(QStringLiteral("KIVO_PRINTLOG_CHILD_DATA_HOME"), qEnvironmentVariable("XDG_DATA_HOME"));
    environment.insert(QStringLiteral("KIVO_PRINTLOG_CHILD_DB"), KivoLogDB::databasePath());
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=PrintLogRecordingChild.*"), QStringLiteral("-platform"),
                 QStringLiteral("offscreen")});
    ASSERT_TRUE(child.waitForStarted(10000));
    QByteArray said;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            said += child.readAllStandardOutput();
            return said.contains("B waits\n") || child.state() == QProcess::NotRunning;
        },
        20000));
    ASSERT_TRUE(said.contains("B waits\n")) << said.toStdString();
    ::kill(pid_t(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(10000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << "killed, not ended";
    EXPECT_EQ(DirectReader().count(), 0) << "the table refused both";

    remakeTable();
    {
        KivoLogDataStoreManager store(QStringLiteral("printlog"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return waitingIn(store) == 0 && storedIds().size() == 2; }, 10000));
    }
    EXPECT_EQ(storedIds(), (QStringList{"A", "B"})) << "both kept records written, in order";
    removeDatabase();
}

// A waiting file that does not read back (cut short, not JSON, not an object) is told in the log
// and kept aside with its bytes, and the records that wait now go into a new waiting file.
TEST_F(PrintLogStore, ADamagedWaitingFileIsToldAndKeptAside)
{
    const QByteArray damaged[] = {R"({"k":[{"taskId":"old","taskName")", "\x01\x02 not json", R"(["a list"])"};
    for (const QByteArray& bytes : damaged) {
        removeDatabase();
        const QDir folder = QFileInfo(KivoLogDB::waitingPath()).dir();
        for (const QString& name : folder.entryList({QStringLiteral("PrintLogs.db.waiting.damaged-*")}))
            QFile::remove(folder.filePath(name));
        makeRefusingTable();
        {
            QFile file(KivoLogDB::waitingPath());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        KivoTest::LogCapture log;
        {
            KivoLogDataStoreManager store(QStringLiteral("printlog"));
            QSignalSpy refused(&store, &KivoLogDataStoreManager::writeFailed);
            emit store.needInsertPrintInfoToDb(record(QStringLiteral("new")));
            ASSERT_TRUE(refused.wait(5000)) << bytes.toStdString();
            const QStringList aside = folder.entryList({QStringLiteral("PrintLogs.db.waiting.damaged-*")});
            ASSERT_EQ(aside.size(), 1) << bytes.toStdString();
            QFile kept(folder.filePath(aside.first()));
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), bytes) << "the damaged file is kept as it was";
            QFile waiting(KivoLogDB::waitingPath());
            ASSERT_TRUE(waiting.open(QIODevice::ReadOnly));
            EXPECT_TRUE(waiting.readAll().contains("\"new\"")) << "the waiting record is kept in a new file";
        }
        const QStringList lines = log.lines().filter(QStringLiteral("cannot be read"));
        EXPECT_EQ(lines.size(), 1) << bytes.toStdString() << ": " << log.lines().join('\n').toStdString();
        EXPECT_TRUE(lines.value(0).contains(QLatin1String("damaged-"))) << "the log names where it went";
    }
    removeDatabase();
}

// SQLite opens any file; a file that holds no database must not pass for an open print log.
TEST_F(PrintLogStore, AFileThatIsNoDatabaseDoesNotOpen)
{
    writeNotADatabase();
    KivoLogDB db(QStringLiteral("notadb"));
    EXPECT_FALSE(db.open());
    removeDatabase();
}

} // namespace
