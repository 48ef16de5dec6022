#pragma once
// The whole setting of a 3D text as the font panel commits it.
#include <QMetaType>
#include <QString>

struct KivoFontProperty
{
    QString fontFileName;
    QString content;
    float size = 0.0f;
    float thickness = 0.0f; // millimetres
    float depth = 0.0f;     // millimetres
};

Q_DECLARE_METATYPE(KivoFontProperty)
