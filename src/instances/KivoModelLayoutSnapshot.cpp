#include "KivoModelLayout.h"

#include "KivoCollectSceneInfoVistor.h"
#include "KivoGroup.h"
#include "KivoModelData.h"
#include "KivoModelInstance.h"
#include "KivoModelInstanceManager.h"
#include "KivoPrinterPropertyManager.h"
#include "KivoPrinterTypeMgr.h"
#include "KivoSupportParam.h"
#include "KivoSupportSettings.h"

// The registry's side of an arrangement: the copy of the scene and the plate a run works on,
// taken on the registry's (the GUI) thread, apart from the run itself.

namespace {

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
        // A model lifted off the plate without supports yet gets them after the arrangement, as
        // the support panel sets them now: it is nested with the room their feet and base will
        // take past its outline at most, unless the run is given the box they take.
        if (instance && instance->getBoundingBox().min.z() > kLiftedAbovePlate)
            input.supportReach = KivoSupportSettings::of(*KivoSupportParam::Instance()).reachPastOutline();
        return;
    }
    KivoModelLayout::nestWithSupportBox(input, box);
}

} // namespace

QVector<KivoModelInstance*> KivoModelLayout::awaitingSupports(const KivoArrangeScene& scene)
{
    QVector<KivoModelInstance*> models;
    for (const KivoArrangeInput& input : scene.items)
        if (input.supportOffsets.isEmpty() && input.supportReach > 0.0 && input.instance)
            models.append(input.instance);
    return models;
}

void KivoModelLayout::nestWithSupportBox(KivoArrangeInput& input, const KivoBoundingBoxf& box)
{
    if (!box.isValid())
        return;
    input.supportOffsets.clear();
    for (int corner = 0; corner < 8; ++corner)
        input.supportOffsets.append(QVector3D(corner & 1 ? box.max.x() : box.min.x(),
                                              corner & 2 ? box.max.y() : box.min.y(),
                                              corner & 4 ? box.max.z() : box.min.z())
                                    - input.position);
    input.supportAttitude = input.attitude;
    // The box is what the supports take: no further room is kept for them.
    input.supportReach = 0.0;
}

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
