#pragma once
#include "SlicePreference.h"

#include <QString>
#include <QVector>

// The user presets of one resin, in the order they were added. The resin name is only what the
// settings store held; records the preference model creates leave it empty.
struct ResinPreferenceList
{
    QString resinName;
    int resinId = 0;
    QVector<SlicePreference> preferences;
};
