#pragma once
// What reading a project gives: its models, its slice segments and the selected segment.
#include "KivoSceneModelRecord.h"
#include "SliceSegment.h"

#include <QList>
#include <QSharedPointer>
#include <QVector>

class KivoSupportInstance;

struct KivoSceneReadResult
{
    QVector<KivoSceneModelRecord> models;
    QVector<SliceSegment> segments;
    // -1 when the project names none.
    int selectedSegment = -1;
    // The supports that stand on the plate for no model, built without a model; null when the
    // project has none.
    QSharedPointer<QList<QSharedPointer<KivoSupportInstance>>> detachedSupports;
};
