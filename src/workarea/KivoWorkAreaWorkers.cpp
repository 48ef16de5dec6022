/*
 * Puts the loader and the repair on one shared thread and links them to this object by queued
 * signals. Requests therefore run one after another in the order they were sent, and a repair
 * waits for a load before it. Cancelling goes round that queue by a direct call.
 */
#include "KivoWorkAreaWorkers.h"

KivoWorkAreaWorkers::KivoWorkAreaWorkers(QObject* parent) : QObject(parent)
{
    // Queued connections store copies of their arguments by meta type, so the types are registered
    // before a signal can carry them.
    KivoModelLoader::registerMetaTypes();
    qRegisterMetaType<KivoModelRepair::ModelInfo>("KivoModelRepair::ModelInfo");

    // No parents: they live on the worker thread and go when it finishes.
    m_loader = new KivoModelLoader(nullptr);
    m_repair = new KivoModelRepair();
    m_loader->moveToThread(&m_thread);
    m_repair->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_loader, &QObject::deleteLater);
    connect(&m_thread, &QThread::finished, m_repair, &QObject::deleteLater);

    connect(this, &KivoWorkAreaWorkers::readModelFiles, m_loader, &KivoModelLoader::loadModels, Qt::QueuedConnection);
    connect(this, &KivoWorkAreaWorkers::readSceneFile, m_loader, &KivoModelLoader::loadScene, Qt::QueuedConnection);
    connect(m_loader, &KivoModelLoader::loadModelFinished, this, &KivoWorkAreaWorkers::loadingModelFinished,
            Qt::QueuedConnection);
    connect(m_loader, &KivoModelLoader::loadSceneFinished, this, &KivoWorkAreaWorkers::loadSceneFinished,
            Qt::QueuedConnection);
    connect(m_loader, &KivoModelLoader::taskCanceled, this, &KivoWorkAreaWorkers::loadingCanceled, Qt::QueuedConnection);
    connect(m_loader, &KivoModelLoader::loadedFailed, this, &KivoWorkAreaWorkers::loadingFailed, Qt::QueuedConnection);

    connect(this, &KivoWorkAreaWorkers::setModelInstance, m_repair, &KivoModelRepair::setModelInstance,
            Qt::QueuedConnection);
    connect(this, &KivoWorkAreaWorkers::repair, m_repair, &KivoModelRepair::repair, Qt::QueuedConnection);
    connect(m_repair, &KivoModelRepair::repairFinished, this, &KivoWorkAreaWorkers::repairFinished, Qt::QueuedConnection);
    connect(m_repair, &KivoModelRepair::cancelRepairTask, this, &KivoWorkAreaWorkers::repairFailed, Qt::QueuedConnection);

    m_thread.setObjectName(QStringLiteral("KivoWorkAreaWorker"));
    m_thread.start();
}

KivoWorkAreaWorkers::~KivoWorkAreaWorkers()
{
    // Cancel comes before quit(): the thread's event loop ends only after the running slot
    // returns, so wait() would otherwise last for the rest of the load.
    cancelAllStuff();
    m_thread.quit();
    m_thread.wait();
}

// A queued cancel would be delivered only after the load it is meant to stop.
void KivoWorkAreaWorkers::cancelAllStuff()
{
    if (m_loader)
        m_loader->cancel();
}
