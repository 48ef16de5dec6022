#pragma once
#include "KivoModelInstanceManager.h"

class KivoInstanceBounds;
class KivoInstanceNotifier;
class KivoInstanceRegistry;

// The panels' move, rotate, scale and mirror requests, each pushed as one undo command, and the
// steps those commands take on the models' supports. GUI thread only.
class KivoInstanceTransforms
{
public:
    typedef KivoModelInstanceManager::EntryList EntryList;

    KivoInstanceTransforms(KivoModelInstanceManager& manager, KivoInstanceRegistry& registry,
                           KivoInstanceBounds& bounds, const KivoInstanceNotifier& notifier);

    void setSupportMirror(KivoModelInstanceManager::SupportMirrorDelegate* delegate) { supportMirror = delegate; }

    // Requests.
    void updateMove(const MoveCommand& command);
    void updateModelHeight(float height);
    void updateRotate(const RotateCommand& command);
    void resetRotate();
    void rotateInstance(KivoModelInstance* instance, const QQuaternion& rotation);
    // Refuses a factor that is not finite and positive (nothing pushed).
    void updateScale(const ScaleCommand& command);
    void resetScale();
    // 1 X, 2 Y, 4 Z.
    void mirror(const EntryList& entries, int axis);

    // Bodies the undo commands reach through the manager.
    void mirrorEntries(const EntryList& entries, int axis);
    void mirrorSupports(KivoModelInstance* instance, int axis);
    static void setUnit(KivoModelInstance* instance, const QString& unit, float unitScale);
    void addSupports(KivoModelInstance* instance, QSharedPointer<KivoGroup>& group, KivoSupportListPtr& list);
    void moveSupports(KivoModelInstance* instance, QVector3D& offset);
    void replaceAndMoveSupports(KivoModelInstance* instance, QVector3D& offset, QSharedPointer<KivoGroup>& group,
                                KivoSupportListPtr list);
    void rotateSupports(KivoModelInstance* instance, const QQuaternion& rotation);
    void removeSupports(KivoModelInstance* instance);

private:
    void pushRotation(const QVector<KivoModelInstance*>& instances, const QQuaternion& rotation, bool keepSupports,
                      bool resetAttitude);

    KivoModelInstanceManager& manager;
    KivoInstanceRegistry& registry;
    KivoInstanceBounds& bounds;
    const KivoInstanceNotifier& notifier;
    KivoModelInstanceManager::SupportMirrorDelegate* supportMirror = nullptr;
};
