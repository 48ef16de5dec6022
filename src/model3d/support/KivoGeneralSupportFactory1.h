/*
 * Offers one creation call per kind of support part, all returning the common KivoSupportInstance
 * pointer, so that users need not name the concrete node classes. Every creation call is an
 * override, so a change to its parameters has to be made in KivoSupportFactory as well, or the
 * class stops compiling.
 */
#pragma once
// The factory of the part node classes; stateless, so one may serve any thread. Users hold one
// for the length of an operation (a generation run, a rebuild, an import).
#include "KivoSupportFactory.h"

class KivoGeneralSupportFactory1 : public KivoSupportFactory
{
public:
    KivoGeneralSupportFactory1();

    QSharedPointer<KivoSupportInstance> createSupportTouchPointInstance(QVector3D center, float radius) override;
    QSharedPointer<KivoSupportInstance> createSupportJointInstance(QVector3D center, float radius) override;
    QSharedPointer<KivoSupportInstance> createSupportHeadInstance(QVector3D start, QVector3D end, float startRadius,
                                                                  float endRadius) override;
    QSharedPointer<KivoSupportInstance> createSupportBodyInstance(KivoSupportParam::SupportShape shape, QVector3D start,
                                                                  QVector3D end, float radius) override;
    QSharedPointer<KivoSupportInstance> createSupportFootInstance(KivoSupportParam::SupportShape shape, QVector3D start,
                                                                  QVector3D end, float radius) override;
    // points comes by value, but QVector shares its data until a copy is written to, so passing it
    // copies no elements.
    QSharedPointer<KivoSupportInstance> createSupportBaseInstance(QVector<QVector3D> points, QVector3D position,
                                                                  KivoSupportParam::BaseStyle style, float thickness,
                                                                  float radius) override;
    // endRadius has no effect on the result; the interface takes both radii.
    QSharedPointer<KivoSupportInstance> createSupportConnectionInstance(KivoSupportParam::SupportShape shape,
                                                                        QVector3D start, QVector3D end,
                                                                        float startRadius, float endRadius) override;
};
