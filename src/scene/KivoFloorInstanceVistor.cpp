/*
 * Shifts each visited instance along z by its box's minimum z, keeping x and y: position 12 with
 * minimum 5 becomes 7.
 */
#include "KivoFloorInstanceVistor.h"

#include "KivoModelInstance.h"

KivoFloorInstanceVistor::KivoFloorInstanceVistor()
    : KivoNodeVistor(VisitChildren)
{
}

void KivoFloorInstanceVistor::apply(KivoModelInstance& instance)
{
    const KivoBoundingBoxf box = instance.getBoundingBox();
    const QVector3D position = instance.getPosition();
    instance.setPosition(QVector3D(position.x(), position.y(), position.z() - box.min.z()));
}
