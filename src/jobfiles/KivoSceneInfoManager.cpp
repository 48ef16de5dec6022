/*
 * Tracks unsaved changes and a pending save. The end of a save emits a signal only while a save is
 * pending, so one started elsewhere merely updates the unsaved flag.
 */
#include "KivoSceneInfoManager.h"

KivoSceneInfoManager::KivoSceneInfoManager() = default;

KivoSceneInfoManager::~KivoSceneInfoManager() = default;

void KivoSceneInfoManager::setModelInstanceManager(KivoModelInstanceManager* manager)
{
    m_instanceManager = manager;
    if (manager)
        manager->registerSceneDirtyListener(this);
}

bool KivoSceneInfoManager::needSave() const
{
    if (!m_dirty)
        return false;
    return m_instanceManager ? m_instanceManager->hasInstance() : m_modelCount > 0;
}

void KivoSceneInfoManager::doSaveStuff()
{
    // Set before the emit, because a directly connected slot may finish the save inside it.
    m_savePending = true;
    emit saveScene();
}

void KivoSceneInfoManager::doSaveStuffFinished()
{
    m_dirty = false;
    if (!m_savePending)
        return;
    m_savePending = false;
    emit saveSceneFinished();
}

void KivoSceneInfoManager::doSaveStuffCanceled()
{
    if (!m_savePending)
        return;
    m_savePending = false;
    emit saveSceneCanceled();
}
