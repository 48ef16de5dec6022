#pragma once
// The slicing worker's records that leave the worker: the job writer, the job readers, the image
// workers and the layer preview exchange layers as these plain values.

class KivoSliceWoker
{
public:
    // One layer of a finished job.
    struct LayerInfo
    {
        int fileOffset = 0;        // byte offset of the layer's record in a layer job file
        float planeHeight = 0.0f;  // height of the layer's slicing plane, mm
        float thickness = 0.0f;    // layer thickness, mm
        float cooldown = 0.0f;     // seconds
        float exposure = 0.0f;     // seconds
        int speed = 0;             // motor speed key
        int liftHeight = 0;        // mm
        float pixelShrink = 0.0f;  // contour shrink; -9999.0 when read back from a job file
        bool flicker = false;
        float flickerValue = 0.0f;
        float flickerRatio = 0.0f;
        int sliceScale = 0;        // pixel multiplier of the printer type
        int ledPower = 0;
        bool pause = false;
        bool sameAsPrevious = false;
    };
};
