#pragma once
// One model of a project: its mesh (vertex and index arrays filled), the objects placed from
// it, and the model's name as the project stores it.
#include "KivoModelInstanceWithSupports.h"

#include <QSharedPointer>
#include <QString>
#include <QVector>

class KivoModelData;

struct KivoSceneModelRecord
{
    QSharedPointer<KivoModelData> modelData;
    QVector<KivoDB::KivoModelInstanceWithSupports> objects;
    QString name;
};
