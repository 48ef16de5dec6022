#pragma once

class ScaleCommand;

// Requests of the size panel.
class IScaleModifyObserver
{
public:
    virtual void updateScale(const ScaleCommand&) {}
    virtual void resetScale() {}

protected:
    ~IScaleModifyObserver() = default;
};
