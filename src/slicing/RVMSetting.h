#pragma once
#include "ThicknessSetting.h"

// The block of a resin of the branded printing mode RVM: the thicknesses offered while the mode
// is on and the mode's motion defaults. Resins without the mode have no rows and zero defaults.
struct RVMSetting
{
    ThicknessSetting thicknessSetting;
    int cooldown = 0;    // s
    int liftHeight = 0;  // mm
    int speed = 0;       // lift motor speed code
    int ledPower = 0;
};
