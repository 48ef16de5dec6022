#pragma once
// A callback the 3D work view can run with itself as the argument.
class KivoWorldView;

class KivoCallback
{
public:
    virtual ~KivoCallback() = default;
    virtual void operator()(KivoWorldView* view) = 0;
};
