#pragma once
// Shared helpers of the print-log tests: a fresh database file, a barrier on a store's thread,
// direct reads of the file, and the online-service stand-in as the service host.
#include "KivoLogDB.h"
#include "KivoLogDataStoreManager.h"
#include "KivoServiceStandin.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

#include <gtest/gtest.h>

#include <memory>

namespace PrintLogTest {

// Removes the database and the records that wait beside it for a later start.
inline void removeDatabase()
{
    QFile::remove(KivoLogDB::databasePath());
    QFile::remove(KivoLogDB::waitingPath());
}

// Puts a text file where the database belongs: SQLite opens it, and only reading finds it is none.
inline void writeNotADatabase()
{
    QDir().mkpath(QFileInfo(KivoLogDB::databasePath()).absolutePath());
    QFile file(KivoLogDB::databasePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("These are notes, not a database.\n").repeated(64));
}

// Returns once the store's thread has served everything queued before.
// Also waits (up to 15 s) for records a lock held back: two stores opening one file at once can
// meet each other's lock, and their records then reach the file on a later try.
inline void drain(KivoLogDataStoreManager& store)
{
    for (int turn = 0; turn < 300; ++turn) {
        int waiting = 0;
        QMetaObject::invokeMethod(
            store.database(), [&store, &waiting] { waiting = store.database()->unwrittenCount(); },
            Qt::BlockingQueuedConnection);
        if (waiting == 0)
            return;
        QThread::msleep(50);
    }
}

// A record with every NOT NULL text set.
inline PrintLogInfos record(const QString& taskId, qint8 status = 1)
{
    PrintLogInfos r;
    r.taskId = taskId;
    r.taskName = QStringLiteral("ring");
    r.printerSn = QStringLiteral("KV0450EMU000000000007");
    r.modelSize = QStringLiteral("10*20*30mm");
    r.startTime = QStringLiteral("2026-12-16 10:00:00");
    r.elapsedTime = 3600;
    r.resinType = QStringLiteral("kABS");
    r.slice = 200;
    r.realSlice = 200;
    r.volumn = 12.5;
    r.consumption = 12.5;
    r.status = status;
    return r;
}

// Reads the file through a connection of the test's own; rows keyed by TASK_ID, columns in
// table order.
class DirectReader
{
public:
    DirectReader()
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("test-reader"));
        db.setDatabaseName(KivoLogDB::databasePath());
        db.open();
    }
    ~DirectReader()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(QStringLiteral("test-reader"));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("test-reader"));
    }
    QList<QVariantList> rows(const QString& where = QString()) const
    {
        QSqlQuery query(QSqlDatabase::database(QStringLiteral("test-reader")));
        query.exec(QStringLiteral("SELECT * FROM PrintLogInfos ") + where);
        QList<QVariantList> result;
        while (query.next()) {
            QVariantList row;
            for (int i = 0; i < 12; ++i)
                row.append(query.value(i));
            result.append(row);
        }
        return result;
    }
    int count() const { return rows().size(); }
};

// The stand-in as the online service, with the two print-log routes as they answer by default.
struct Service
{
    Service()
    {
        EXPECT_TRUE(standin->listen());
        qputenv("KIVO_SERVICE_URL", standin->baseUrl().toUtf8());
    }
    // Afterwards the service is a loopback port nobody listens on, never the configured default.
    ~Service() { qputenv("KIVO_SERVICE_URL", "http://127.0.0.1:1"); }

    void reply(const QByteArray& path, const QByteArray& body, int status = 200, int delayMs = 0,
               bool neverAnswer = false)
    {
        KivoServiceStandin::Reply r;
        r.status = status;
        r.body = body;
        r.delayMs = delayMs;
        r.neverAnswer = neverAnswer;
        standin->setReply("POST", path, r);
    }
    QList<QJsonObject> bodies(const QByteArray& path) const
    {
        QList<QJsonObject> result;
        for (const KivoServiceStandin::Request& request : standin->requests()) {
            if (request.path == path)
                result.append(QJsonDocument::fromJson(request.body).object());
        }
        return result;
    }

    std::unique_ptr<KivoServiceStandin> standin = std::make_unique<KivoServiceStandin>();
};

} // namespace PrintLogTest
