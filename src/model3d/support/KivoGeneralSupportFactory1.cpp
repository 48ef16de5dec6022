/*
 * Creates the concrete node for each kind of support part and hands it back as a shared pointer to
 * the base class. Arguments go to the node's constructor in the order received, and the factory
 * keeps no reference, so the caller decides how long the node lives. Bodies and connections share
 * one node class, while the other kinds each have their own.
 */
#include "KivoGeneralSupportFactory1.h"

#include "KivoSupportBase.h"
#include "KivoSupportBody.h"
#include "KivoSupportFoot.h"
#include "KivoSupportHead.h"
#include "KivoSupportJoint.h"
#include "KivoTouchSupportInstance.h"

KivoGeneralSupportFactory1::KivoGeneralSupportFactory1() = default;

// QSharedPointer's create puts the node and its reference count in one allocation; the conversion
// to the base pointer on return shares that count.
QSharedPointer<KivoSupportInstance> KivoGeneralSupportFactory1::createSupportTouchPointInstance(QVector3D center,
                                                                                                float radius)
{
    return QSharedPointer<KivoTouchSupportInstance>::create(center, radius);
}

QSharedPointer<KivoSupportInstance> KivoGeneralSupportFactory1::createSupportJointInstance(QVector3D center,
                                                                                           float radius)
{
    return QSharedPointer<KivoSupportJoint>::create(center, radius);
}

// startRadius goes with start and endRadius with end; both are plain floats, so a swapped pair
// would compile unnoticed.
QSharedPointer<KivoSupportInstance> KivoGeneralSupportFactory1::createSupportHeadInstance(QVector3D start,
                                                                                          QVector3D end,
                                                                                          float startRadius,
                                                                                          float endRadius)
{
    return QSharedPointer<KivoSupportHead>::create(start, end, startRadius, endRadius);
}

QSharedPointer<KivoSupportInstance>
KivoGeneralSupportFactory1::createSupportBodyInstance(KivoSupportParam::SupportShape shape, QVector3D start,
                                                      QVector3D end, float radius)
{
    return QSharedPointer<KivoSupportBody>::create(shape, start, end, radius);
}

QSharedPointer<KivoSupportInstance>
KivoGeneralSupportFactory1::createSupportFootInstance(KivoSupportParam::SupportShape shape, QVector3D start,
                                                      QVector3D end, float radius)
{
    return QSharedPointer<KivoSupportFoot>::create(shape, start, end, radius);
}

QSharedPointer<KivoSupportInstance>
KivoGeneralSupportFactory1::createSupportBaseInstance(QVector<QVector3D> points, QVector3D position,
                                                      KivoSupportParam::BaseStyle style, float thickness, float radius)
{
    return QSharedPointer<KivoSupportBase>::create(points, position, style, thickness, radius);
}

// A connection is an ordinary body with a single radius: the unnamed end radius is ignored, so
// radii of 2 and 1 give a body created with radius 2.
QSharedPointer<KivoSupportInstance>
KivoGeneralSupportFactory1::createSupportConnectionInstance(KivoSupportParam::SupportShape shape, QVector3D start,
                                                            QVector3D end, float startRadius, float)
{
    return QSharedPointer<KivoSupportBody>::create(shape, start, end, startRadius);
}
