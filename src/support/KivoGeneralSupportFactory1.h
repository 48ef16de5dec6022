#pragma once
#include "KivoSupportParam.h"

#include <QSharedPointer>
#include <QVector3D>
#include <QVector>

class KivoSupportBase;

// Builds support part nodes. Only the base exists so far.
class KivoGeneralSupportFactory1
{
public:
    // A new base node over the foot points, placed at position. No failure.
    QSharedPointer<KivoSupportBase> createSupportBaseInstance(QVector<QVector3D> points, QVector3D position,
                                                              KivoSupportParam::BaseStyle style, float thickness,
                                                              float radius);
};
