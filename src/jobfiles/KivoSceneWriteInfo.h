#pragma once
// The project writer's job: where to write and what. Passed by value through queued connections
// (registered as the meta-type "KivoDB::KivoSceneWriteInfo").
#include "KivoModelInstanceWithSupports.h"
#include "SliceSegment.h"

#include <QMetaType>
#include <QString>
#include <QVector>

namespace KivoDB {

struct KivoSceneWriteInfo
{
    QString fileName;
    // One record per placed instance, in registry order.
    QVector<KivoModelInstanceWithSupports> instances;
    // The layer slider's segments, bottom first, and its selected segment (-1 for none).
    QVector<SliceSegment> segments;
    int selectedSegment = -1;
    // The supports that stand on the plate for no model; nothing is written when null or empty.
    QSharedPointer<QList<QSharedPointer<KivoSupportInstance>>> detachedSupports;
};

} // namespace KivoDB

Q_DECLARE_METATYPE(KivoDB::KivoSceneWriteInfo)
