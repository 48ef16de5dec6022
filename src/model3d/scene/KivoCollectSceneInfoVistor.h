#pragma once
#include "KivoNodeVistor.h"

#include <QMap>
#include <QVector>

// Lists, for each mesh met, the placed models above it, in traversal order. Copies of a model
// share one mesh, so one key then names every instance that shows it.
class KivoCollectSceneInfoVistor : public KivoNodeVistor
{
public:
    typedef QMap<KivoModelData*, QVector<KivoModelInstance*>> SceneInfo;

    KivoCollectSceneInfoVistor();

    using KivoNodeVistor::apply;
    void apply(KivoModelInstance& instance) override;
    void apply(KivoModelData& model) override;
    // Empties the map and forgets the current instance.
    void reset() override;

    // A copy; empty when no mesh was met.
    SceneInfo getSceneInfo() const { return m_sceneInfo; }

private:
    SceneInfo m_sceneInfo;
    KivoModelInstance* m_currentInstance = nullptr;
};
