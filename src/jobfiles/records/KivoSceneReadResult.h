#pragma once
// What reading a project gives: its models, its slice segments and the selected segment.
#include "KivoSceneModelRecord.h"
#include "SliceSegment.h"

#include <QVector>

struct KivoSceneReadResult
{
    QVector<KivoSceneModelRecord> models;
    QVector<SliceSegment> segments;
    // -1 when the project names none.
    int selectedSegment = -1;
};
