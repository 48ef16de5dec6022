#include "KivoFloorInstanceVistor.h"

#include "KivoModelInstance.h"

KivoFloorInstanceVistor::KivoFloorInstanceVistor()
    : KivoNodeVistor(VisitChildren)
{
}

void KivoFloorInstanceVistor::apply(KivoModelInstance& instance)
{
    const KivoBoundingBoxf box = instance.getBoundingBox();
    // An empty mesh has the empty box, whose minimum is +FLT_MAX: there is nothing to put down.
    if (!box.isValid())
        return;
    const QVector3D position = instance.getPosition();
    instance.setPosition(QVector3D(position.x(), position.y(), position.z() - box.min.z()));
}
