#pragma once
// The slicer's view of the scene: the placed models of the model registry and their supports,
// gathered by the scene's slice-info visitor into the slicer's own mesh records. It also listens
// for the registry's slice name (the name of the job file) and hands it on.
//
// Threading: constructed and destroyed on the GUI thread; collectSliceInput and
// modelsBoundingBox run on the slicing thread while the scene is not edited (the pages keep it
// still during a slicing run). The name callback runs on the thread that renames the scene.
#include "KivoModelInstanceManager.h"
#include "KivoSliceSceneSource.h"

#include <QPointer>
#include <QString>

#include <functional>

class KivoRegistrySliceSource : public KivoSliceSceneSource, public KivoModelInstanceManager::NameChangedListener
{
public:
    // Registers as the registry's slice-name listener; onNameChanged (may be empty) is called
    // with every new name. A null registry gives an empty scene.
    KivoRegistrySliceSource(KivoModelInstanceManager* registry, std::function<void(const QString&)> onNameChanged);
    // Unregisters, unless the registry is gone by then.
    ~KivoRegistrySliceSource() override;
    KivoRegistrySliceSource(const KivoRegistrySliceSource&) = delete;
    KivoRegistrySliceSource& operator=(const KivoRegistrySliceSource&) = delete;

    bool hasInstance() const override;
    KivoSliceInput collectSliceInput() const override;
    void modelsBoundingBox(QVector3D& minCorner, QVector3D& maxCorner) const override;

    void nameChanged(const QString& name) override;

private:
    QPointer<KivoModelInstanceManager> m_registry;
    std::function<void(const QString&)> m_onNameChanged;
};
