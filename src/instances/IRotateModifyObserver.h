#pragma once

class RotateCommand;

// Requests of the rotation panel.
class IRotateModifyObserver
{
public:
    virtual void updateRotate(const RotateCommand&) {}
    virtual void resetRotate() {}

protected:
    ~IRotateModifyObserver() = default;
};
