#pragma once

class MoveCommand;

// Requests of the position panel.
class IMoveModifyObserver
{
public:
    virtual void updateMove(const MoveCommand&) {}
    virtual void floor() {}
    virtual void duplicate() {}
    // 1 X, 2 Y, 4 Z.
    virtual void mirror(int) {}

protected:
    ~IMoveModifyObserver() = default;
};
