#pragma once
// The geometry of supports, without state: moving, turning and mirroring parts with their model,
// the size edits that reshape a support so that its parts stay joined, the head rebuild, the
// records a size edit touches and their exact restoration, and the normal rules of editing.
// Each operation rewrites the records and refits the nodes built from them; none signals or
// redraws.
#include "SupportSizeSnapshot.h"

#include <QMatrix4x4>
#include <QQuaternion>
#include <QSharedPointer>
#include <QVector3D>

class KivoSupportInstance;
class KivoSupportTreeData;

class KivoSupportGeometry
{
public:
    // The arrow keys' head turns; of int type, so that a number that names no direction is a value
    // the turn refuses rather than undefined behaviour.
    enum Direction : int
    {
        DIRECTION_UP = 0,
        DIRECTION_DOWN = 1,
        DIRECTION_LEFT = 2,
        DIRECTION_RIGHT = 3
    };

    // Following the model: one part and its record moved or turned about `pivot` (points mapped
    // with w = 1); radii and lengths stay, a base is rebuilt from its moved points.
    static void updateSupportPosition(QSharedPointer<KivoSupportInstance> node, QVector3D offset);
    static void updateSupportForRotate(QSharedPointer<KivoSupportInstance> node, const QQuaternion& rotation,
                                       const QVector3D& pivot);
    static void transformSupport(const QSharedPointer<KivoSupportInstance>& node, const QMatrix4x4& transform);
    // Mirrors the node built from the record across the vertical plane at `at` on the axis (0 X, 1 Y).
    static void mirrorSupport(const QSharedPointer<KivoSupportTreeData>& record, int axis, float at);

    // A new cone mesh for the head record's node, from the record's points and radii.
    static void rebuildHead(KivoSupportTreeData* head);
    // The head of a touch point: below a top touch point, above a model touch point.
    static QSharedPointer<KivoSupportTreeData> headOfTouchPoint(const KivoSupportTreeData& touch);
    // Size edits; a node of the wrong kind is left alone.
    static void updateTouchPointSize(float radius, KivoSupportInstance* node);
    static void updateHeadLength(float length, KivoSupportInstance* node);
    // From the part upward through every branch above it.
    static void updateBodyRadius(float radius, KivoSupportInstance* node);
    static void updateBodyRadius(float radius, KivoSupportTreeData* record);
    static void updateTouchHeadRate(float ratio, KivoSupportInstance* node);
    // The records an edit of the node's kind reshapes, kept before the edit.
    static void captureTouchSize(SupportSizeSnapshot& into, const QSharedPointer<KivoSupportTreeData>& touch);
    static void captureHeadLength(SupportSizeSnapshot& into, const QSharedPointer<KivoSupportTreeData>& head);
    static void captureBodyRadius(SupportSizeSnapshot& into, const QSharedPointer<KivoSupportTreeData>& lowest);
    // Puts back the kept records and refits their nodes.
    static void restoreSizes(const SupportSizeSnapshot& kept);

    // The axis that turns a head direction `v` toward the guide direction of `d`; `axis` is left
    // unchanged for an unknown direction or a NaN component.
    static void getRotateAxis(Direction d, QVector3D& axis, QVector3D v);
    // How far the normal reaches beyond the horizontal toward the reference (radians).
    static float beyondHorizontal(const QVector3D& normal, const QVector3D& reference);
    // Turns a normal flatter than 30 degrees to 30 degrees beyond the horizontal toward `reference`.
    // Returns the angle beyond the horizontal before the turn.
    static float turnFlatNormal(QVector3D& normal, const QVector3D& reference, bool internal);
    // The head stands on `position` along `normal`, keeping its length.
    static void refitHead(KivoSupportTreeData* head, const QVector3D& position, const QVector3D& normal);
    // The body's lower end goes to `point`.
    static void stretchBody(KivoSupportTreeData* body, const QVector3D& point);
    // Whether a lower end standing on the model at `point`, its head `headLength` long along the
    // turned `normal`, leaves room for a body running down from `bodyStart` to its joint. Two
    // surfaces too close for both heads would give a body that climbs and an upper head that
    // enters the lower surface.
    static bool lowerEndFits(const QVector3D& bodyStart, const QVector3D& point, QVector3D normal, float headLength);
};
