#pragma once

// The rings of the rotation gizmo. The view's own type (KivoWorldView::CylinderAxis): the view
// derives from this record, so the gizmo and the ring projector below the view name the same
// values without knowing the view.
struct KivoCylinderAxes
{
    enum CylinderAxis
    {
        AXIS_X = 0,
        AXIS_Y = 1,
        AXIS_Z = 2,
        AXIS_NONE = 3
    };
};
