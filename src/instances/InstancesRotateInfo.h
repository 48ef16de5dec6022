/*
 * Carries one finished rotation from the gesture code to the undo command: for each model the
 * attitude and supports before and after, and the position it stood at.
 * KivoInstanceGestures::endRotating fills the maps directly and hands the object over.
 */
#pragma once
#include "KivoSupportListTypes.h"

#include <QQuaternion>
#include <QVector3D>

// State before and after one rotation of placed models. The positions are kept because the
// redo may drop a model onto the plate.
class InstancesRotateInfo
{
public:
    const KivoSupportGroupMap& getOldSupportInfo() const { return oldSupportInfo; }
    void setOldSupportInfo(const KivoSupportGroupMap& map) { oldSupportInfo = map; }
    const KivoSupportGroupMap& getNewSupportInfo() const { return newSupportInfo; }
    void setNewSupportInfo(const KivoSupportGroupMap& map) { newSupportInfo = map; }
    const KivoSupportListMap& getOldSupportInstanceListInfo() const { return oldSupportInstanceListInfo; }
    void setOldSupportInstanceListInfo(const KivoSupportListMap& map) { oldSupportInstanceListInfo = map; }
    const KivoSupportListMap& getNewSupportInstanceListInfo() const { return newSupportInstanceListInfo; }
    void setNewSupportInstanceListInfo(const KivoSupportListMap& map) { newSupportInstanceListInfo = map; }

    QMap<KivoModelInstance*, QQuaternion> oldAttitudes;
    QMap<KivoModelInstance*, QQuaternion> newAttitudes;
    KivoSupportGroupMap oldSupportInfo;
    // A gesture about the vertical axis stores the same groups here as in oldSupportInfo; after
    // any other gesture each model maps to a null pointer, which records that its supports came
    // off.
    KivoSupportGroupMap newSupportInfo;
    KivoSupportListMap oldSupportInstanceListInfo;
    KivoSupportListMap newSupportInstanceListInfo;
    QMap<KivoModelInstance*, QVector3D> oldPositions;
};
