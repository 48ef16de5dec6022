#pragma once
// Turns record values into support nodes: the only way nodes are made. The nodes come back with
// their part mesh built and placed, but without record, model or index (-1) and shown: the
// caller sets those right after.
#include "KivoSupportParam.h"

#include <QSharedPointer>
#include <QVector3D>
#include <QVector>

class KivoSupportInstance;

class KivoSupportFactory
{
public:
    virtual ~KivoSupportFactory() = default;
    virtual QSharedPointer<KivoSupportInstance> createSupportTouchPointInstance(QVector3D center, float radius) = 0;
    virtual QSharedPointer<KivoSupportInstance> createSupportJointInstance(QVector3D center, float radius) = 0;
    virtual QSharedPointer<KivoSupportInstance> createSupportHeadInstance(QVector3D start, QVector3D end,
                                                                          float startRadius, float endRadius) = 0;
    virtual QSharedPointer<KivoSupportInstance>
    createSupportBodyInstance(KivoSupportParam::SupportShape shape, QVector3D start, QVector3D end, float radius) = 0;
    // Shape 0 is the foot standing on a base.
    virtual QSharedPointer<KivoSupportInstance>
    createSupportFootInstance(KivoSupportParam::SupportShape shape, QVector3D start, QVector3D end, float radius) = 0;
    // The base places itself from its points: the position does not decide where it lies.
    virtual QSharedPointer<KivoSupportInstance> createSupportBaseInstance(QVector<QVector3D> points, QVector3D position,
                                                                          KivoSupportParam::BaseStyle style,
                                                                          float thickness, float radius) = 0;
    // A body node: a straight strut of the start radius.
    virtual QSharedPointer<KivoSupportInstance> createSupportConnectionInstance(KivoSupportParam::SupportShape shape,
                                                                                QVector3D start, QVector3D end,
                                                                                float startRadius, float endRadius) = 0;
};
