#pragma once
#include "KivoSupportListTypes.h"

#include <QVector3D>

// State before and after one move of placed models, with their supports. A missing key and a
// null group both mean "no supports".
class InstancesPositionInfo
{
public:
    const KivoSupportListMap& getOldSupportInstanceListInfo() const { return oldSupportInstanceListInfo; }
    void setOldSupportInstanceListInfo(const KivoSupportListMap& map) { oldSupportInstanceListInfo = map; }
    const KivoSupportListMap& getNewSupportInstanceListInfo() const { return newSupportInstanceListInfo; }
    void setNewSupportInstanceListInfo(const KivoSupportListMap& map) { newSupportInstanceListInfo = map; }

    QMap<KivoModelInstance*, QVector3D> oldPositions;
    QMap<KivoModelInstance*, QVector3D> newPositions;
    KivoSupportGroupMap oldSupportInfo;
    // Null or absent for a model whose supports the move takes off.
    KivoSupportGroupMap newSupportInfo;
    KivoSupportListMap oldSupportInstanceListInfo;
    KivoSupportListMap newSupportInstanceListInfo;
};
