#pragma once
// Supports from records: the nodes built for a model's (or no model's) records, click-to-add with
// its ray tests against the model, the zigzag struts that brace a new support to a neighbour, and
// the walks that collect a support tree's nodes.
#include "KivoConflictVisitor.h"
#include "KivoIntersectFaceVisitor.h"
#include "KivoSupportPart.h"
#include "KivoSupportPointerTypes.h"
#include "KivoSupportTreeData.h"

#include <QList>
#include <QSharedPointer>
#include <QVector3D>
#include <QVector>

class KivoGroup;
class KivoModelInstance;
class KivoSupportInstance;
class QOpenGLContext;

class KivoSupportRecordBuilder : public KivoSupportPart
{
public:
    typedef QSharedPointer<KivoSupportTreeData> Record;

    explicit KivoSupportRecordBuilder(KivoSupportParts& parts);

    // Nodes hung in `group` and returned in creation order; with a model they are numbered after
    // the largest index the model's list holds.
    spSupportInstanceList generateSupportInstance(KivoModelInstance* instance, QSharedPointer<KivoGroup>& group,
                                                  QVector<Record>& records);
    spSupportInstanceList generateSupportInstance(QSharedPointer<KivoGroup>& group, QVector<Record>& records);
    // Connection records bracing the new body to the nearest standing body of the model; empty
    // when there is none. Needs a current OpenGL context (segment tests against the model).
    QVector<Record> generateSupportsConn(KivoModelInstance* instance, Record body);
    // The zigzag of struts between two bodies, from `from` on bodyA to `to` on bodyB, climbing
    // until a point would reach the top of its body. Bounded: ends when the bodies stand
    // (nearly) at the same place and after a fixed number of steps.
    void generateSupportConnection(KivoModelInstance* instance, QVector3D& from, QVector3D& to,
                                   KivoSupportTreeData* bodyA, KivoSupportTreeData* bodyB, QVector<Record>& out);
    // Whether the segment a-b passes through the model (off-screen test; needs a current context).
    void calcIsInersectByTwoPts(KivoModelInstance* instance, QVector3D a, QVector3D b, float viewWidth, bool& collision,
                                KivoConflictVisitor::OBSERVATION_MODE mode);
    // Appends the record's node and, depth first, the nodes of every record above it.
    void findAllPresSupport(Record& record, QList<QSharedPointer<KivoSupportInstance>>& out);
    // Appends every node of the tree that holds the record.
    void findAllNextAndPresSupports(Record& record, QList<QSharedPointer<KivoSupportInstance>>& out);

    // Click-to-add.
    void onAddSupport(KivoModelInstance* instance, QVector3D& point, QVector3D& normal, QOpenGLContext* context);
    // A ray test against the model's faces (needs a current context); `hitPoint` is kept when the
    // ray hits nothing.
    void calcPositionByPtAndDire(KivoModelInstance* instance, QVector3D start, QVector3D direction, float viewWidth,
                                 float length, bool& invalidPoint, bool& hit, QVector3D& hitPoint,
                                 QVector3D& faceNormal, KivoIntersectFaceVisitor::OBSERVATION_MODE mode);
    // Where a body from the joint, leaning away from the model's centre by `angle` degrees,
    // meets the plate; `foot` is kept when the line runs along the plate.
    void rotateSupport(KivoModelInstance* instance, QVector3D joint, QVector3D& foot, float angle);

private:
    spSupportInstanceList buildSupportInstances(KivoModelInstance* instance, QSharedPointer<KivoGroup>& group,
                                                QVector<Record>& records);
    // A clicked support's touch point, head, joint and body (not linked yet); none when the head
    // would end lower than the body radius.
    static QVector<Record> clickedTop(const QVector3D& point, const QVector3D& normal);
    // The body's lower end: on the model at the hit, or on the plate (with the struts that brace it).
    static QVector<Record> lowerEndOnModel(const Record& body, const QVector3D& hitPoint, const QVector3D& faceNormal);
    QVector<Record> footOnPlate(KivoModelInstance* instance, const Record& body);
};
