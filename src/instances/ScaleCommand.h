#pragma once

// A request of the size panel.
class ScaleCommand
{
public:
    // 0 switch the selection to "inch", 1 to "millimeter", anything else keeps the units.
    int unitMode = 2;
    // 0, 1, 2: value is the wanted size along x, y, z; 3: value is the wanted scale ratio;
    // anything else scales by 1.
    int kind = 3;
    float value = 1.0f;
    // Multiplies the factor: 25.4 while the panel shows inches, else 1.
    float unitFactor = 1.0f;
    // The panel's lock toggle; scaling is always uniform, so it is not read.
    bool locked = true;
};
