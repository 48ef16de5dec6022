#pragma once
#include "RVMSetting.h"
#include "SlicePreference.h"
#include "ThicknessSetting.h"

#include <QString>

// One resin type of the slice configuration table. The id is the resin's identity everywhere
// (lists, presets, project files); built-in resins carry the small ids of the built-in table,
// resins the user adds get ids from 1000 upward. A plain value: texts and lists share their data
// between copies until written.
struct ResinSetting
{
    QString name;
    int id = 0;
    bool rvm = false;
    bool userDefined = false;
    QString bindPrinter;  // "0" none, "C" the MORVO C printer
    SlicePreference firstThreePreference;  // type "firstThree"
    SlicePreference othersPreference;      // type "others"
    ThicknessSetting thicknessSetting;
    RVMSetting rvmSetting;
};
