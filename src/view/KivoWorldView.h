#pragma once
// The 3D work view. Only the enumerations shared with the projectors exist so far.

class KivoWorldView
{
public:
    enum CylinderAxis { AXIS_X = 0, AXIS_Y = 1, AXIS_Z = 2, AXIS_NONE = 3 };
    enum ViewType { VIEW_FRONT = 0, VIEW_TOP = 1, VIEW_SIDE = 2, VIEW_OBLIQUE = 3 };
};
