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

#include <algorithm>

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

bool KivoModelLayout::widenSupportBox(KivoArrangeInput& input, const KivoBoundingBoxf& box, const QVector3D& position,
                                      const QQuaternion& attitude)
{
    if (!box.isValid() || input.supportOffsets.isEmpty())
        return false;
    // The kept box and the new one, both as offsets in the frame the kept one was taken in.
    QVector3D low = input.supportOffsets.first();
    QVector3D high = low;
    for (const QVector3D& offset : qAsConst(input.supportOffsets)) {
        low = QVector3D(std::min(low.x(), offset.x()), std::min(low.y(), offset.y()), std::min(low.z(), offset.z()));
        high =
            QVector3D(std::max(high.x(), offset.x()), std::max(high.y(), offset.y()), std::max(high.z(), offset.z()));
    }
    const QQuaternion back = (attitude * input.supportAttitude.inverted()).inverted();
    // Less than this is rounding, not room the supports take.
    constexpr float kGrowth = 1e-3f;
    bool grown = false;
    for (int corner = 0; corner < 8; ++corner) {
        const QVector3D offset =
            back.rotatedVector(QVector3D(corner & 1 ? box.max.x() : box.min.x(), corner & 2 ? box.max.y() : box.min.y(),
                                         corner & 4 ? box.max.z() : box.min.z())
                               - position);
        for (int axis = 0; axis < 3; ++axis) {
            if (offset[axis] < low[axis] - kGrowth || offset[axis] > high[axis] + kGrowth)
                grown = true;
            low[axis] = std::min(low[axis], offset[axis]);
            high[axis] = std::max(high[axis], offset[axis]);
        }
    }
    if (!grown)
        return false;
    input.supportOffsets.clear();
    for (int corner = 0; corner < 8; ++corner)
        input.supportOffsets.append(QVector3D(corner & 1 ? high.x() : low.x(), corner & 2 ? high.y() : low.y(),
                                              corner & 4 ? high.z() : low.z()));
    return true;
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
