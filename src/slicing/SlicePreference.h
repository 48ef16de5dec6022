#pragma once
#include "SliceParameter.h"

#include <QString>

// A named parameter set. The resin table's two defaults have the type "firstThree" (first
// layers) or "others" (the other layers); user presets read back from the settings store have
// an empty type.
struct SlicePreference
{
    QString type;
    QString name;
    SliceParameter parameter;
};
