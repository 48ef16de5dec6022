#pragma once
#include "KivoSupportListTypes.h"

#include <QString>
#include <QVector3D>

// State before and after one scaling. The scales are applied times the model's unit scale.
class InstancesScaleInfo
{
public:
    // How one model's unit changed with the scaling, so that undo brings the unit back.
    struct UnitChange
    {
        QString oldUnit;
        float oldUnitScale = 1.0f;
        QString newUnit;
        float newUnitScale = 1.0f;
    };

    const KivoSupportGroupMap& getOldSupportInfo() const { return oldSupportInfo; }
    void setOldSupportInfo(const KivoSupportGroupMap& map) { oldSupportInfo = map; }
    const KivoSupportGroupMap& getNewSupportInfo() const { return newSupportInfo; }
    void setNewSupportInfo(const KivoSupportGroupMap& map) { newSupportInfo = map; }
    const KivoSupportListMap& getOldSupportInstanceListInfo() const { return oldSupportInstanceListInfo; }
    void setOldSupportInstanceListInfo(const KivoSupportListMap& map) { oldSupportInstanceListInfo = map; }
    const KivoSupportListMap& getNewSupportInstanceListInfo() const { return newSupportInstanceListInfo; }
    void setNewSupportInstanceListInfo(const KivoSupportListMap& map) { newSupportInstanceListInfo = map; }

    QMap<KivoModelInstance*, QVector3D> oldScales;
    QMap<KivoModelInstance*, QVector3D> newScales;
    KivoSupportGroupMap oldSupportInfo;
    KivoSupportGroupMap newSupportInfo;
    KivoSupportListMap oldSupportInstanceListInfo;
    KivoSupportListMap newSupportInstanceListInfo;
    QMap<KivoModelInstance*, QVector3D> oldPositions;
    float oldScaleFactor = 1.0f;
    float newScaleFactor = 1.0f;
    // Only the models whose unit a size-panel request switched.
    QMap<KivoModelInstance*, UnitChange> unitChanges;
};
