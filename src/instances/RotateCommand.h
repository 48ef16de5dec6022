#pragma once

// A request of the rotation panel: turn the selection about one world axis.
class RotateCommand
{
public:
    // 0 X, 1 Y, 2 Z; any other value turns by nothing.
    int axis = 0;
    // Degrees.
    float angle = 0.0f;
};
