#pragma once
// A callback the 3D work view can run with itself as the argument. The view lies above this
// library, so the callback sees it as the widget it is; a callback that needs more of the view
// belongs to the view's library.
class QWidget;

class KivoCallback
{
public:
    virtual ~KivoCallback() = default;
    virtual void operator()(QWidget* view) = 0;
};
