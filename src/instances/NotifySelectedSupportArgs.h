#pragma once

// The sizes of one whole support just selected, as the edit panel shows them. Each value is -1
// while unknown.
class NotifySelectedSupportArgs
{
public:
    float touchPointRadius = -1.0f;
    float headLength = -1.0f;
    float bodyRadius = -1.0f;
    // Head radius at the touch point over the touch-point radius.
    float touchHeadRate = -1.0f;
};
