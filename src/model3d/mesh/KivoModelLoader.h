#pragma once
// Turns mesh files and project files into ready meshes and placed instances on the work area's
// worker thread. The page drives it only through queued signals; every run ends in exactly one
// of loadModelFinished, loadSceneFinished, taskCanceled or loadedFailed, and nothing thrown
// inside a run leaves a slot.
#include "KivoLoadedModel.h"
#include "KivoMeshBuilder.h"
#include "KivoSceneReadResult.h"
#include "KivoTopologyFunctor.h"
#include "KivoUnifyVertFunctor.h"
#include "SliceSegment.h"
#include "TriangleFunctor.h"
#include "TriangleIndexFunctor.h"

#include <QMetaType>
#include <QObject>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVector3D>
#include <QVector4D>
#include <QVector>

#include <atomic>
#include <functional>
#include <vector>

class BaseImporter;
class KivoModelData;
class KivoProgressHandler;

class KivoModelLoader : public QObject
{
    Q_OBJECT
public:
    // Thrown by the project reader.
    enum LoaderStatus
    {
        Cancelled = 0,
        Unreadable = 1
    };

    struct ModelInfo
    {
        // One entry per input file (or project object), in input order, failures included.
        QVector<KivoLoadedModel> items;
    };

    struct SceneInfo
    {
        ModelInfo models;
        QVector<SliceSegment> segments;
        int selectedSegment = -1;
        QString sceneFile;
        // The project's supports of no model; null when it has none.
        QSharedPointer<QList<QSharedPointer<KivoSupportInstance>>> detachedSupports;
    };

    // The project reader loadScene uses. Project files belong to the layer above the mesh layer,
    // so the owner of a loader that opens projects hands one in (the work pipeline does); this
    // keeps programs that only load meshes free of the project, support and application code.
    struct SceneReader
    {
        // Reads the project at the path, reporting to the handler and polling `cancel` (the
        // loader's flag, raised from another thread); throws LoaderStatus.
        std::function<KivoSceneReadResult(const QString& path, KivoProgressHandler* handler,
                                          const std::atomic<bool>& cancel)>
            read;
    };

    // Declared for the page's queued-type registration ("LoadItemArray"); never filled.
    struct LoadItem
    {
        QString filePath;
    };

    // Builds the four mesh-file importers.
    explicit KivoModelLoader(QObject* parent = nullptr);
    // Uses the given importers instead, in order, and owns them.
    KivoModelLoader(std::vector<BaseImporter*> importers, QObject* parent = nullptr);
    ~KivoModelLoader() override;
    KivoModelLoader(const KivoModelLoader&) = delete;
    KivoModelLoader& operator=(const KivoModelLoader&) = delete;

    // Appends the STL, OBJ, 3MF and AMF importers, in that order (the first that accepts a file
    // reads it).
    static void registerImporterList(std::vector<BaseImporter*>& importers);

    // Before the loader runs: the project reader of loadScene. Without one, loadScene fails.
    void setSceneReader(SceneReader reader);

    // Safe from any thread: raises this loader's cancel flags (the one its importers and the
    // project reader poll, and both functors'), which its running job polls. Another loader's
    // job never sees them.
    void cancel();
    // Clears the same flags; each run does this when it starts.
    void reset();

    // Most triangles a mesh file may keep once its degenerate ones are dropped; more is refused
    // as too large. KivoMeshBuilder::kMaxTriangles, the most a mesh can hold, unless lowered (the
    // tests lower it to reach the refusal with small files).
    int triangleLimit() const { return m_triangleLimit; }
    void setTriangleLimit(int limit) { m_triangleLimit = qBound(1, limit, KivoMeshBuilder::kMaxTriangles); }

    // Queued-signal type names, registered once.
    static void registerMetaTypes();

    // Completes a mesh whose vertex and index arrays are filled: drops degenerate triangles
    // (welding, centring and welding's progress step are the caller's), normals, face-id
    // colours, half edges (on sub-step `subStep` of `subSteps`) and faces. Returns whether the
    // mesh is closed. Throws PrimitiveIndexFunctor::ProcessStatus 0 when cancelled.
    bool completeMesh(KivoModelData& mesh, KivoProgressHandler* handler, int subStep, int subSteps,
                      QVector<QVector3D>&& normalStorage = QVector<QVector3D>(),
                      KivoMeshBuilder::CountArrays ahead = {});

public slots:
    void loadModels(QStringList files);
    void loadScene(QString path);

signals:
    void loadModelFinished(KivoModelLoader::ModelInfo info);
    void loadSceneFinished(KivoModelLoader::SceneInfo info);
    void loadedFailed();
    void taskCanceled();

private:
    // Returns false when the run was cancelled (taskCanceled already emitted).
    bool runModels(const QStringList& files, ModelInfo& result);
    void runScene(const QString& path);

    // Before the importers, which point at it.
    std::atomic<bool> m_cancelFlag{false};
    std::vector<BaseImporter*> m_importers;
    SceneReader m_sceneReader;
    TriangleIndexFunctor<KivoTopologyFunctor> m_topology;
    TriangleFunctor<KivoUnifyVertFunctor> m_welder;
    int m_triangleLimit = KivoMeshBuilder::kMaxTriangles;
};

typedef QVector<KivoModelLoader::LoadItem> LoadItemArray;

Q_DECLARE_METATYPE(KivoModelLoader::ModelInfo)
Q_DECLARE_METATYPE(KivoModelLoader::SceneInfo)
Q_DECLARE_METATYPE(KivoModelLoader::LoadItem)
