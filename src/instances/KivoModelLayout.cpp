#include "KivoModelLayout.h"

#include "KivoCollectSceneInfoVistor.h"
#include "KivoDefaltProgressHandler.h"
#include "KivoGroup.h"
#include "KivoInstanceRedirection.h"
#include "KivoModelData.h"
#include "KivoModelInstance.h"
#include "KivoModelInstanceManager.h"
#include "KivoPlaceStrategy.h"
#include "KivoPrinterPropertyManager.h"
#include "KivoPrinterTypeMgr.h"

#include <QDebug>
#include <QMetaObject>
#include <QStringList>
#include <QThread>

KivoModelLayout::KivoModelLayout(QObject* parent)
    : QObject(parent)
{
}

KivoModelLayout::~KivoModelLayout() = default;

void KivoModelLayout::setModelInstanceManager(KivoModelInstanceManager* manager)
{
    instanceManager = manager;
}

void KivoModelLayout::prepareRun(KivoArrangeScene scene)
{
    preparedScene = std::move(scene);
    hasPreparedScene = true;
    running.store(true);
}

void KivoModelLayout::startAutoArrange(int mode)
{
    // A prepared run went live when it was requested; a cancel since then must stand.
    if (!hasPreparedScene)
        running.store(true);
    run(mode, modelSpance.load());
}

void KivoModelLayout::cancelAutoArrange()
{
    running.store(false);
}

void KivoModelLayout::setModelSpance(double spacing)
{
    if (spacing > 0)
        modelSpance.store(spacing);
}

QString KivoModelLayout::arrangeNotice() const
{
    QStringList notes;
    if (arrangeReport.offPlate > 0)
        notes << tr("Models placed beside the plate because they did not fit on it: %1.").arg(arrangeReport.offPlate);
    if (arrangeReport.notArranged > 0)
        notes
            << tr("Models left where they were because they could not be arranged: %1.").arg(arrangeReport.notArranged);
    return notes.join(QLatin1Char(' '));
}

void KivoModelLayout::processBar(unsigned remaining)
{
    const quint32 n = static_cast<quint32>(instancePairs.size());
    if (n == 0)
        return;
    emit emitRedirectedProgress(static_cast<int>(((n - remaining) * 100u - 100u) / n));
}

namespace {

// A one-click run arranges first and generates its supports after, with fixed parameters (a full
// base among them): the base reaches this far past the model's outline at most, so each model
// is nested with that much room around it.
constexpr double kOneClickSupportReach = 3.0;
// Lower than this above the plate, a model stands on it and needs no supports to reach it.
constexpr float kLiftedAbovePlate = 0.01f;

// The corners of the box of the model's supports, relative to the model, so that the nesting
// keeps the supports on the plate and apart as well.
void addSupportFootprint(const KivoModelInstanceManager& manager, KivoModelInstance* instance, KivoArrangeInput& input)
{
    QSharedPointer<KivoGroup> group;
    KivoSupportListPtr list;
    manager.getInstanceSupportInfo(instance, group, list);
    // A group without supports has an empty box.
    const KivoBoundingBoxf box = group ? group->getBoundingBox() : KivoBoundingBoxf();
    if (!box.isValid()) {
        // A model lifted off the plate without supports yet gets them after the arrangement: it
        // is nested with the room they will take, as a one-click run nests its models.
        if (instance && instance->getBoundingBox().min.z() > kLiftedAbovePlate)
            input.supportReach = kOneClickSupportReach;
        return;
    }
    for (int corner = 0; corner < 8; ++corner)
        input.supportOffsets.append(QVector3D(corner & 1 ? box.max.x() : box.min.x(),
                                              corner & 2 ? box.max.y() : box.min.y(),
                                              corner & 4 ? box.max.z() : box.min.z())
                                    - input.position);
    input.supportAttitude = input.attitude;
}

} // namespace

KivoArrangeScene KivoModelLayout::snapshotScene(KivoModelInstanceManager* manager)
{
    KivoArrangeScene scene;
    const QVector3D area = KivoPrinterPropertyManager::getInstance()
                               ->getPrinterProperty(KivoPrinterTypeMgr::getInstance()->getPrinterType())
                               .computeBuildArea();
    scene.plateWidth = area.x();
    scene.plateDepth = area.y();
    if (!manager || !manager->getInstanceContainerNode())
        return scene;
    KivoCollectSceneInfoVistor collector;
    manager->getInstanceContainerNode()->accept(collector);
    const KivoCollectSceneInfoVistor::SceneInfo info = collector.getSceneInfo();
    for (auto it = info.cbegin(); it != info.cend(); ++it) {
        KivoModelData* mesh = it.key();
        for (KivoModelInstance* instance : it.value()) {
            KivoArrangeInput input;
            input.instance = instance;
            input.mesh = mesh;
            if (mesh && mesh->getVertexArray())
                input.vertices = *mesh->getVertexArray();
            if (mesh && mesh->getNormalArray())
                input.normals = *mesh->getNormalArray();
            input.position = instance->getPosition();
            input.attitude = instance->getAttitude();
            input.scale = instance->getScale();
            input.mirrorFlag = instance->getMirrorFlag();
            addSupportFootprint(*manager, instance, input);
            scene.items.append(input);
        }
    }
    return scene;
}

KivoArrangeScene KivoModelLayout::takeSnapshot()
{
    if (hasPreparedScene) {
        hasPreparedScene = false;
        return std::move(preparedScene);
    }
    KivoModelInstanceManager* manager = instanceManager;
    if (!manager || manager->thread() == QThread::currentThread())
        return snapshotScene(manager);
    KivoArrangeScene scene;
    QMetaObject::invokeMethod(
        manager, [&scene, manager] { scene = snapshotScene(manager); }, Qt::BlockingQueuedConnection);
    return scene;
}

void KivoModelLayout::run(int mode, double spacing)
{
    instancePairs.clear();
    instancePostureMaps.clear();
    arrangeReport = KivoArrangeReport();

    KivoDefaltProgressHandler progress;
    progress.setPrefix(QStringLiteral("Redirection :"));
    progress.setStep(1);
    progress.setStepCount(1);
    progress.updateStep(0.01f);

    KivoArrangeScene scene = takeSnapshot();
    for (const KivoArrangeInput& input : scene.items)
        instancePairs.append(qMakePair(input.instance, input.mesh));

    const int n = scene.items.size();
    for (int i = 0; i < n; ++i) {
        if (mode == 1) {
            KivoArrangeInput& item = scene.items[i];
            item.supportReach = kOneClickSupportReach;
            KivoInstanceRedirection::calculateBottomPlane(item);
            KivoInstanceRedirection::redirectedInstance(item);
            KivoInstanceRedirection::dropToPlate(item);
            instancePostureMaps.insert(item.instance, qMakePair(item.position, item.attitude));
        }
        progress.updateStep(static_cast<float>(i + 1) / static_cast<float>(n));
    }

    progress.setPrefix(QStringLiteral("Auto Arrange :"));
    progress.updateStep(0.01f);

    KivoPlaceStrategy::arrange(
        scene, instancePostureMaps, spacing, false, [this](unsigned remaining) { processBar(remaining); },
        [this] { return stopCondition(); }, &arrangeReport);
    if (!arrangeReport.error.isEmpty())
        qWarning() << "Auto arrange: the nesting failed:" << arrangeReport.error;

    emit emitStartLayoutInstances();
}
