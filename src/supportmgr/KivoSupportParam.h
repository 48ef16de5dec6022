#pragma once

// The support parameters. Only the value types that records and part nodes carry exist so far.
class KivoSupportParam
{
public:
    // 1 plain ("Plus"), 2 octagonal ("Octagon"), 0 only for a foot standing on a base.
    enum SupportShape
    {
        SUPPORT_SHAPE_ON_BASE = 0,
        SUPPORT_SHAPE_PLUS = 1,
        SUPPORT_SHAPE_OCTAGON = 2
    };
    // 1 "Point" (no slab), 2 "Linear", 3 "Triangular", 4 "Full".
    enum BaseStyle
    {
        BASE_STYLE_POINT = 1,
        BASE_STYLE_LINEAR = 2,
        BASE_STYLE_TRIANGULAR = 3,
        BASE_STYLE_FULL = 4
    };
};
