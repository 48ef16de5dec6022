#pragma once
#include "KivoSupportListTypes.h"

#include <QPair>
#include <QQuaternion>
#include <QVector3D>

// Placements before and after an automatic arrangement. The arrangement keeps the supports, so
// the old and new support maps hold the same content.
class InstancesArrangeInfo
{
public:
    typedef QPair<QVector3D, QQuaternion> Placement;

    QMap<KivoModelInstance*, Placement> oldPlacements;
    QMap<KivoModelInstance*, Placement> newPlacements;
    KivoSupportGroupMap oldSupportInfo;
    KivoSupportGroupMap newSupportInfo;
    KivoSupportListMap oldSupportInstanceListInfo;
    KivoSupportListMap newSupportInstanceListInfo;
};
