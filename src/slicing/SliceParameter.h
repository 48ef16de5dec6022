#pragma once
// One complete set of layer parameters: what a resin's default preference, a user preset and a
// layer range of the slider carry. In cooldown, speed and liftHeight the value -1 means
// automatic: the slicer resolves it per layer from the layer's area
// (KivoSliceSettingModel::isAutoIntParameter and the area lookups).
//
// A default-constructed parameter set is all zeros and false; nothing in the tables relies on
// other defaults.
struct SliceParameter
{
    double thickness = 0.0;     // layer thickness, mm
    float exposure = 0.0f;      // exposure time, s
    int cooldown = 0;           // wait before the exposure, s; -1 automatic
    float pixelShrink = 0.0f;   // contour shrink of the layer outlines
    bool flicker = false;       // split each exposure into two images
    float flickerValue = 0.0f;  // parameter of the second (flicker) image
    float flickerRatio = 0.0f;  // weight of the flicker image in the split exposure
    int ledPower = 0;           // light-source power value
    int speed = 0;              // lift motor speed code: 3 high, 5 medium, 10 low; -1 automatic
    int liftHeight = 0;         // lift distance, mm; -1 automatic
    int infill = 0;             // infill value
    bool pause = false;         // pause flag of a layer range; never carried by the resin files
    bool rvm = false;           // the layers use the branded printing mode RVM
};
