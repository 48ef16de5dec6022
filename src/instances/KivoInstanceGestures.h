#pragma once
#include "KivoModelInstanceManager.h"

class KivoInstanceBounds;
class KivoInstanceNotifier;
class KivoInstanceRegistry;

// The mouse gestures on the selection: begin on the press records where the models and their
// supports started, each step changes the models live, and the end pushes one undo command from
// the start to where they are (none when no step came). GUI thread only.
class KivoInstanceGestures
{
public:
    KivoInstanceGestures(KivoModelInstanceManager& manager, KivoInstanceRegistry& registry, KivoInstanceBounds& bounds,
                         const KivoInstanceNotifier& notifier);

    void beginMoving();
    // The plane part of the offset is cut to keep the selection near the plate.
    void moving(const QVector3D& offset);
    void endMoving();
    void beginRotating();
    // rotation is from the start of the gesture. A turn about the vertical axis carries the
    // supports; any other takes them off on the first step.
    void rotating(const QQuaternion& rotation, bool aroundVerticalAxis);
    void endRotating();
    void beginScaling();
    // factor is this step's; the supports come off on the first step.
    void scaling(const QVector3D& factor);
    void endScaling();

private:
    KivoModelInstanceManager& manager;
    KivoInstanceRegistry& registry;
    KivoInstanceBounds& bounds;
    const KivoInstanceNotifier& notifier;
    QMap<KivoModelInstance*, QVector3D> beginPositions;
    QMap<KivoModelInstance*, QQuaternion> beginAttitudes;
    QMap<KivoModelInstance*, QVector3D> beginScales;
    KivoSupportGroupMap beginSupportGroups;
    KivoSupportListMap beginSupportLists;
    float beginScaleRatio = -1.0f;
    bool hasMoved = false;
    bool hasRotated = false;
    bool hasScaled = false;
    bool supportsDetached = false;
};
