#pragma once
// Slicing input for the benchmarks, made the way the application makes it: the model file loaded
// and placed by the work pipeline over a bare scene (every question answered No), scaled so its
// largest extent is a given size and stood on the plate, and handed to the slicer through the
// pipeline's scene source over the registry. Also the slicer's meshes written back out as binary
// STL, so a peer program can take the very same geometry, and the benchmarks' slice parameters.
#include "KivoFloorInstanceVistor.h"
#include "KivoGroup.h"
#include "KivoMeshFixtures.h"
#include "KivoModelInstance.h"
#include "KivoModelInstanceManager.h"
#include "KivoPrompts.h"
#include "KivoSceneSliceSource.h"
#include "KivoSupportManager.h"
#include "KivoWorkPipeline.h"
#include "SliceSegment.h"
#include "SliderInfo.h"

#include <QFile>
#include <QSignalSpy>
#include <QUndoStack>
#include <QtEndian>

#include <algorithm>
#include <memory>

namespace KivoBench {

// Answers No (the second button) to every question and closes every box.
class DeclinePrompts : public KivoPrompts
{
public:
    int error(QWidget*, QPoint, const QString&, const QString&, const QString&, QWidget*) override { return 1; }
    int warning(QWidget*, QPoint, const QString&, const QString&, const QString&, QWidget*) override { return 1; }
    int choise(QWidget*, QPoint, const QString&, const QString&, const QString&, const QString&, const QString&,
               QWidget*) override
    {
        return 2;
    }
};

class PipelineScene
{
public:
    PipelineScene()
    {
        m_registry.setInstanceContainerNode(m_container);
        m_registry.setUndoRedoStack(&m_stack);
        m_supports.setPSupportContainerNode(m_container);
        m_supports.setUndoRedoStack(&m_stack);
        m_registry.setSelectedModelChangedDelegate(&m_supports);
    }

    // Loads the file through the pipeline and scales each placed model so that its largest
    // extent is `size` mm (0 keeps the size), standing on the plate. False when nothing was placed.
    bool load(const QString& path, float size = 0)
    {
        const int before = m_registry.getAllInstances().size();
        QSignalSpy finished(&m_pipeline, &KivoWorkPipeline::jobFinished);
        if (!m_pipeline.loadModels({path}) || !finished.wait(600000))
            return false;
        const QVector<KivoModelInstance*> models = m_registry.getAllInstances();
        for (int i = before; i < models.size(); ++i) {
            KivoModelInstance* model = models[i];
            if (size > 0) {
                const KivoBoundingBoxf& box = model->getBoundingBox();
                const QVector3D extent = box.max - box.min;
                const float largest = std::max({extent.x(), extent.y(), extent.z()});
                if (largest > 0)
                    model->setScale(model->getScale() * (size / largest));
            }
            KivoFloorInstanceVistor floor;
            model->accept(floor);
        }
        return models.size() > before;
    }

    // A mesh built in memory, loaded as the file it would be.
    bool load(const KivoTest::Meshes::IndexedMesh& mesh, const QString& scratchStl, float size = 0)
    {
        writeStl(mesh, scratchStl);
        const bool placed = load(scratchStl, size);
        QFile::remove(scratchStl);
        return placed;
    }

    // The slicer's view of the scene, as the pipeline gives it to its slicer.
    std::unique_ptr<KivoSliceSceneSource> sliceSource()
    {
        return std::make_unique<KivoSceneSliceSource>(&m_registry, nullptr);
    }
    KivoModelInstanceManager& registry() { return m_registry; }

    float top() const { return m_registry.getAllInstancesBoundingBox().max.z(); }

    // Binary STL, so that a peer's time is not spent parsing text.
    static void writeStl(const KivoTest::Meshes::IndexedMesh& mesh, const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write(QByteArray(80, ' '));
        const quint32 count = qToLittleEndian<quint32>(static_cast<quint32>(mesh.triangleCount()));
        file.write(reinterpret_cast<const char*>(&count), 4);
        QByteArray facet(50, '\0');
        for (int k = 0; k < mesh.triangleCount(); ++k) {
            float values[12] = {0, 0, 0};
            for (int c = 0; c < 3; ++c) {
                const QVector3D& v = mesh.vertices[int(mesh.indices[3 * k + c])];
                values[3 + 3 * c] = v.x();
                values[4 + 3 * c] = v.y();
                values[5 + 3 * c] = v.z();
            }
            for (int i = 0; i < 12; ++i)
                qToLittleEndian<float>(values[i], facet.data() + 4 * i);
            file.write(facet);
        }
    }

    // The slicer's model meshes as one indexed mesh in world millimetres: half edge 3k+d ends at
    // corner d of triangle k.
    KivoTest::Meshes::IndexedMesh placedModels()
    {
        KivoTest::Meshes::IndexedMesh all;
        for (const KivoSliceMesh& mesh : sliceSource()->collectSliceInput().models) {
            const unsigned int offset = unsigned(all.vertices.size());
            all.vertices += *mesh.vertices;
            for (const KivoSliceHalfEdge& edge : *mesh.halfEdges)
                all.indices << offset + edge.vertex;
        }
        return all;
    }

private:
    QSharedPointer<KivoGroup> m_container = QSharedPointer<KivoGroup>::create();
    QUndoStack m_stack;
    KivoModelInstanceManager m_registry;
    KivoSupportManager m_supports{nullptr};
    DeclinePrompts m_prompts;
    KivoWorkPipeline m_pipeline{&m_registry, &m_supports, &m_stack, &m_prompts};
};

// One solid segment of 0.05 mm from the middle of the first layer up to `top`, with values every
// job layout holds.
inline SliderInfo benchSliderInfo(double top)
{
    SliceSegment segment;
    segment.thickness = 0.05;
    segment.exposure = 2.0f;
    segment.cooldown = 2;
    segment.speed = 5;
    segment.height = 8;
    segment.infill = 10;
    segment.ledPower = 300;
    SliderInfo info;
    info.segments = {segment};
    info.startHeight = 0.025;
    info.endHeight = top;
    return info;
}

} // namespace KivoBench
