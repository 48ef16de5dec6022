/*
 * Files meshes under the instance entered most recently, which is noted before its children are
 * walked.
 */
#include "KivoCollectSceneInfoVistor.h"

#include "KivoModelData.h"
#include "KivoModelInstance.h"

KivoCollectSceneInfoVistor::KivoCollectSceneInfoVistor()
    : KivoNodeVistor(VisitChildren)
{
}

void KivoCollectSceneInfoVistor::apply(KivoModelInstance& instance)
{
    m_currentInstance = &instance;
    traverse(instance);
}

void KivoCollectSceneInfoVistor::apply(KivoModelData& model)
{
    // The first meeting creates the list; a mesh met before any instance is filed with a null
    // pointer.
    m_sceneInfo[&model].append(m_currentInstance);
}

void KivoCollectSceneInfoVistor::reset()
{
    m_sceneInfo.clear();
    m_currentInstance = nullptr;
}
