/*
 * Runs a KivoLogDB on a worker thread of its own and relays signals both ways, requests to it and
 * answers and errors back, as queued calls. open() is queued before the thread starts, so it runs
 * ahead of requests emitted later.
 */
#include "KivoLogDataStoreManager.h"

#include "KivoLogDB.h"

#include <QMetaObject>
#include <QThread>

KivoLogDataStoreManager::KivoLogDataStoreManager(const QString& connectionName)
    : m_pDb(new KivoLogDB(connectionName))
    , m_pThread(new QThread())
{
    // Queued signals copy their arguments, which needs the record type registered before the first
    // one is sent.
    registerPrintLogInfosType();
    m_pThread->setObjectName(QStringLiteral("printlog-store"));
    m_pDb->moveToThread(m_pThread);
    connect(m_pThread, &QThread::finished, m_pDb, &QObject::deleteLater);
    connect(this, &KivoLogDataStoreManager::needInsertPrintInfoToDb, m_pDb, &KivoLogDB::needInsertPrintInfoToDb);
    connect(this, &KivoLogDataStoreManager::needUploadingPrintInfo, m_pDb, &KivoLogDB::needUploadingPrintInfo);
    connect(this, &KivoLogDataStoreManager::needDeletePrintLog, m_pDb, &KivoLogDB::needDeletePrintLog);
    connect(this, &KivoLogDataStoreManager::needDeleteUploadedPrintLog, m_pDb, &KivoLogDB::needDeleteUploadedPrintLog);
    connect(this, &KivoLogDataStoreManager::needRefusedPrintLog, m_pDb, &KivoLogDB::needRefusedPrintLog);
    connect(m_pDb, &KivoLogDB::postUploadingPrintInfoData, this, &KivoLogDataStoreManager::postUploadingPrintInfoData);
    connect(m_pDb, &KivoLogDB::openFailed, this, &KivoLogDataStoreManager::openFailed);
    connect(m_pDb, &KivoLogDB::writeFailed, this, &KivoLogDataStoreManager::writeFailed);
    // The connection must be made on the thread that uses it: the first queued call opens it.
    QMetaObject::invokeMethod(m_pDb, &KivoLogDB::open, Qt::QueuedConnection);
    m_pThread->start(QThread::InheritPriority);
}

KivoLogDataStoreManager::~KivoLogDataStoreManager()
{
    // The finished signal triggers deleteLater, so the database is destroyed on its own thread
    // before wait() returns; only then may the thread object go.
    m_pThread->quit();
    m_pThread->wait();
    delete m_pThread;
}

bool KivoLogDataStoreManager::updateDBSize()
{
    // True means only that the call was queued; the result of the vacuum is not passed back.
    return QMetaObject::invokeMethod(m_pDb, &KivoLogDB::updateDBSize, Qt::QueuedConnection);
}
