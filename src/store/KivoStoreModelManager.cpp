/*
 * Keeps the page's records in one process-wide list and frees them on removal or clearing.
 */
#include "KivoStoreModelManager.h"

#include "KivoStoreKivoModel.h"

namespace KivoStore {

ModelManager* ModelManager::getInstance()
{
    static ModelManager* const instance = new ModelManager();
    return instance;
}

void ModelManager::addModel(KivoModel* model)
{
    m_models.append(model);
}

void ModelManager::removeModel(KivoModel* model)
{
    m_models.removeOne(model);
    delete model;
}

bool ModelManager::isContaint(int entityId) const
{
    for (const KivoModel* model : m_models) {
        if (model && model->entity_id() == entityId)
            return true;
    }
    return false;
}

void ModelManager::clearAllModel()
{
    // The list is emptied before the deletes, so code reached from a record's destructor finds no
    // dangling pointers here.
    const QList<KivoModel*> models = m_models;
    m_models.clear();
    qDeleteAll(models);
}

} // namespace KivoStore
