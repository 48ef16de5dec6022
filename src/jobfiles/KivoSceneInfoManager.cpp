#include "KivoSceneInfoManager.h"

KivoSceneInfoManager::KivoSceneInfoManager() = default;

bool KivoSceneInfoManager::needSave() const
{
    return m_changed && m_modelCount > 0;
}

void KivoSceneInfoManager::doSaveStuff()
{
    m_saveRequested = true;
    emit saveScene();
}

void KivoSceneInfoManager::onSaveFinished()
{
    if (!m_saveRequested)
        return;
    m_saveRequested = false;
    m_changed = false;
    emit saveSceneFinished();
}
