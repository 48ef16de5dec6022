#pragma once
// What the work area page hands the project writer: the target file, the placed models with
// their supports and names, and the slice segments with the selected one.
#include "KivoModelInstanceWithSupports.h"
#include "SliceSegment.h"

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVector>

namespace KivoDB {

struct KivoSceneWriteInfo
{
    QString fileName;
    QVector<KivoModelInstanceWithSupports> models;
    // The name of each model, parallel to models: its source file path.
    QStringList names;
    QVector<SliceSegment> segments;
    int selectedSegment = -1;
};

} // namespace KivoDB

Q_DECLARE_METATYPE(KivoDB::KivoSceneWriteInfo)
