#include "KivoModelLoader.h"

#include "BaseImporter.h"
#include "Kivo3MFImporter.h"
#include "KivoAMFImporter.h"
#include "KivoDefaltProgressHandler.h"
#include "KivoFloorInstanceVistor.h"
#include "KivoMeshBuilder.h"
#include "KivoModelData.h"
#include "KivoModelInstance.h"
#include "KivoOBJImporter.h"
#include "KivoReadControl.h"
#include "KivoSTLImporter.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>

#include <exception>
#include <future>
#include <initializer_list>
#include <memory>
#include <new>

namespace {

int triangleCount(const KivoModelData& mesh)
{
    return mesh.getIndexArray() ? mesh.getIndexArray()->size() / 3 : 0;
}

// Logs why a file read in full is refused and returns the reason for the user, `numbers` filling
// its "%1" and "%2"; the reasons are texts of the readers' translation context.
QString refusal(const QString& file, const char* reason, std::initializer_list<qint64> numbers = {})
{
    QString english = QString::fromLatin1(reason);
    QString translated = QCoreApplication::translate("KivoReadControl", reason);
    for (const qint64 number : numbers) {
        english = english.arg(number);
        translated = translated.arg(number);
    }
    qCritical().noquote().nospace() << "Loading Error:" << file << english;
    return translated;
}

} // namespace

KivoModelLoader::KivoModelLoader(QObject* parent)
    : QObject(parent)
{
    registerMetaTypes();
    registerImporterList(m_importers);
    for (BaseImporter* importer : m_importers)
        importer->setCancelFlag(&m_cancelFlag);
}

KivoModelLoader::KivoModelLoader(std::vector<BaseImporter*> importers, QObject* parent)
    : QObject(parent)
    , m_importers(std::move(importers))
{
    registerMetaTypes();
    for (BaseImporter* importer : m_importers)
        importer->setCancelFlag(&m_cancelFlag);
}

KivoModelLoader::~KivoModelLoader()
{
    for (BaseImporter* importer : m_importers)
        delete importer;
}

void KivoModelLoader::registerImporterList(std::vector<BaseImporter*>& importers)
{
    importers.push_back(new KivoSTLImporter);
    importers.push_back(new KivoOBJImporter);
    importers.push_back(new Kivo3MFImporter);
    importers.push_back(new KivoAMFImporter);
}

void KivoModelLoader::registerMetaTypes()
{
    qRegisterMetaType<KivoModelLoader::ModelInfo>("KivoModelLoader::ModelInfo");
    qRegisterMetaType<KivoModelLoader::SceneInfo>("KivoModelLoader::SceneInfo");
    qRegisterMetaType<LoadItemArray>("LoadItemArray");
}

void KivoModelLoader::setSceneReader(SceneReader reader)
{
    m_sceneReader = std::move(reader);
}

void KivoModelLoader::cancel()
{
    m_cancelFlag.store(true);
    m_welder.cancelFlag.store(true);
    m_topology.cancelFlag.store(true);
}

void KivoModelLoader::reset()
{
    m_cancelFlag.store(false);
    m_welder.cancelFlag.store(false);
    m_topology.cancelFlag.store(false);
}

bool KivoModelLoader::completeMesh(KivoModelData& mesh, KivoProgressHandler* handler, int subStep, int subSteps,
                                   QVector<QVector3D>&& normalStorage, KivoMeshBuilder::CountArrays ahead)
{
    KivoMeshBuilder::dropDegenerateTriangles(mesh);
    m_topology.progressHandler = handler;
    m_topology.currentStep = subStep;
    m_topology.stepCount = subSteps;
    bool closed = false;
    try {
        closed = KivoMeshBuilder::completePasses(mesh, m_topology, std::move(normalStorage), std::move(ahead));
    } catch (...) {
        m_topology.progressHandler = nullptr;
        throw;
    }
    m_topology.progressHandler = nullptr;
    return closed;
}

void KivoModelLoader::loadModels(QStringList files)
{
    // Nothing may leave a queued slot: anything unexpected ends the run as a failure.
    try {
        ModelInfo result;
        if (runModels(files, result))
            emit loadModelFinished(result);
    } catch (...) {
        KivoMeshBuilder::reset(m_welder);
        KivoMeshBuilder::reset(m_topology);
        m_welder.progressHandler = nullptr;
        m_topology.progressHandler = nullptr;
        emit loadedFailed();
    }
}

bool KivoModelLoader::runModels(const QStringList& files, ModelInfo& result)
{
    reset();
    std::unique_ptr<KivoDefaltProgressHandler> handler(new KivoDefaltProgressHandler(nullptr));
    handler->setPrefix(tr("Loading: "));
    handler->setStepCount(3 * files.size());
    for (int i = 0; i < files.size(); ++i) {
        const QString& file = files[i];
        KivoLoadedModel record;
        record.filePath = file;
        BaseImporter* importer = nullptr;
        for (BaseImporter* candidate : m_importers)
            if (candidate->canRead(file)) {
                importer = candidate;
                break;
            }
        if (!importer) {
            record.failure = QCoreApplication::translate("KivoReadControl", " is not a model file this program reads.");
            result.items.append(record);
            continue;
        }
        handler->setStep(3 * i + 1);
        importer->setProgressHandler(handler.get());
        auto mesh = QSharedPointer<KivoModelData>::create();
        // The arrays that depend on the triangle count alone: all of them beside the read when
        // the importer can tell the count (a binary STL's read leaves the second core idle), else
        // only the colours beside the weld, for the count a soup usually keeps (the weld takes
        // both cores, and the half edges' links beside it raised a large OBJ's peak memory by up
        // to 5 %); used only when the count holds.
        std::future<KivoMeshBuilder::CountArrays> ahead;
        const qint64 announced = importer->announcedTriangles(file);
        // Past the limit the arrays could not be made, and whether the file is refused is known
        // only once its degenerate triangles are dropped.
        if (announced > 0 && announced <= m_triangleLimit)
            ahead = std::async(std::launch::async, &KivoMeshBuilder::countArrays, int(announced), &m_cancelFlag);
        KivoReadControl::takeLastFailure();
        try {
            importer->readFile(file, mesh.data());
        } catch (BaseImporter::ImportStatus status) {
            importer->setProgressHandler(nullptr);
            if (status == BaseImporter::Cancelled) {
                emit taskCanceled();
                return false;
            }
            record.failure = KivoReadControl::takeLastFailure();
            if (record.failure.isEmpty())
                record.failure = QCoreApplication::translate("KivoReadControl", " cannot be read.");
            result.items.append(record);
            continue;
        }
        importer->setProgressHandler(nullptr);
        record.lostFaces = importer->lastLostFaces();
        // A reader that missed the flag must not turn a cancelled run into a finished one.
        if (m_cancelFlag.load()) {
            emit taskCanceled();
            return false;
        }
        try {
            handler->setStep(3 * i + 2);
            m_welder.progressHandler = handler.get();
            m_welder.currentStep = 1;
            m_welder.stepCount = 1;
            // The importer handed its arrays over (nothing else holds them): the weld may write
            // over them, and the soup's positions array takes the normals.
            QVector<QVector3D> soupPositions;
            if (!ahead.valid() && triangleCount(*mesh) <= m_triangleLimit)
                ahead = std::async(std::launch::async, [triangles = triangleCount(*mesh)] {
                    KivoMeshBuilder::CountArrays colorsOnly;
                    colorsOnly.triangles = triangles;
                    colorsOnly.colors = KivoMeshBuilder::pickColors(triangles);
                    return colorsOnly;
                });
            KivoMeshBuilder::weld(*mesh, m_welder, &soupPositions, importer->lastReadFinite());
            m_welder.progressHandler = nullptr;
            // How many triangles the file keeps decides whether it can be a model at all, before
            // the arrays sized by that count are made.
            // The reader may have left out already the triangles whose corners are equal bit for
            // bit; they count among those that collapse.
            const qint64 welded = triangleCount(*mesh) + importer->lastDroppedDegenerate();
            KivoMeshBuilder::dropDegenerateTriangles(*mesh);
            const int kept = triangleCount(*mesh);
            if (kept == 0 || kept > m_triangleLimit) {
                // A file that yields no triangle (only unread object kinds, no build, every
                // triangle dropped) is no model: placed, it would stand on the floor of an empty
                // box.
                if (kept > 0)
                    record.failure = refusal(
                        file,
                        QT_TRANSLATE_NOOP("KivoReadControl",
                                          " is too large: %1 of its triangles remain once those with two corners "
                                          "at the same point are dropped, more than the %2 one model can hold."),
                        {kept, m_triangleLimit});
                else if (welded > 0)
                    record.failure = refusal(file, KivoReadControl::kEveryTriangleDegenerate, {welded});
                else
                    record.failure = refusal(file, QT_TRANSLATE_NOOP("KivoReadControl", " has no usable triangle."));
                result.items.append(record);
                continue;
            }
            mesh->correctVertexArray();
            handler->setStep(3 * i + 3);
            record.closed = completeMesh(*mesh, handler.get(), 1, 1, std::move(soupPositions),
                                         ahead.valid() ? ahead.get() : KivoMeshBuilder::CountArrays());
        } catch (PrimitiveFunctor::ProcessStatus) {
            m_welder.progressHandler = nullptr;
            emit taskCanceled();
            return false;
        } catch (PrimitiveIndexFunctor::ProcessStatus) {
            emit taskCanceled();
            return false;
        } catch (const std::bad_alloc&) {
            // One file too big for this computer is that file's failure, not a broken run.
            KivoMeshBuilder::reset(m_welder);
            KivoMeshBuilder::reset(m_topology);
            m_welder.progressHandler = nullptr;
            m_topology.progressHandler = nullptr;
            record.failure = refusal(file, QT_TRANSLATE_NOOP("KivoReadControl", " is too large for the memory."));
            record.closed = false;
            result.items.append(record);
            continue;
        }
        record.loaded = true;
        auto instance = QSharedPointer<KivoModelInstance>::create();
        instance->addChild(mesh);
        instance->setValueUnit(mesh->getValueUnit());
        KivoFloorInstanceVistor floor;
        instance->accept(floor);
        record.instance = instance;
        result.items.append(record);
    }
    return true;
}

void KivoModelLoader::loadScene(QString path)
{
    try {
        runScene(path);
    } catch (...) {
        KivoMeshBuilder::reset(m_topology);
        m_topology.progressHandler = nullptr;
        emit loadedFailed();
    }
}

void KivoModelLoader::runScene(const QString& path)
{
    reset();
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            qCritical() << "Loading scene Error:" << path << "  cannot be opened.";
            emit loadedFailed();
            return;
        }
        const QByteArray head = file.read(5);
        const int end = head.indexOf('\0');
        if (QString::fromLatin1(end < 0 ? head : head.left(end)) == QLatin1String("scene")) {
            emit loadedFailed();
            return;
        }
    }
    std::unique_ptr<KivoDefaltProgressHandler> handler(new KivoDefaltProgressHandler(nullptr));
    handler->setPrefix(tr("Loading: "));
    handler->setStepCount(2);
    handler->setStep(1);
    if (!m_sceneReader.read) {
        qCritical() << "Loading scene Error:" << path << " no project reader.";
        emit loadedFailed();
        return;
    }
    KivoSceneReadResult scene;
    try {
        scene = m_sceneReader.read(path, handler.get(), m_cancelFlag);
    } catch (LoaderStatus status) {
        if (status == Cancelled)
            emit taskCanceled();
        else
            emit loadedFailed();
        return;
    }
    handler->setStep(2);
    SceneInfo info;
    const int count = scene.models.size();
    for (int k = 0; k < count; ++k) {
        const KivoSceneModelRecord& model = scene.models[k];
        if (!model.modelData)
            continue;
        bool closed = false;
        try {
            closed = completeMesh(*model.modelData, handler.get(), k + 1, count);
        } catch (PrimitiveIndexFunctor::ProcessStatus) {
            emit taskCanceled();
            return;
        }
        for (const KivoDB::KivoModelInstanceWithSupports& object : model.objects) {
            KivoLoadedModel record;
            record.instance = object.instance;
            record.supportList = object.supports;
            record.supportGroup = object.supportContainer;
            record.filePath = model.name;
            record.closed = closed;
            record.loaded = true;
            info.models.items.append(record);
        }
    }
    info.segments = scene.segments;
    info.selectedSegment = scene.selectedSegment;
    info.detachedSupports = scene.detachedSupports;
    info.sceneFile = path;
    emit loadSceneFinished(info);
}
