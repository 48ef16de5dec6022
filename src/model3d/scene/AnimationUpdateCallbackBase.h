#pragma once

class KivoAnimation;
class KivoChannel;

// An update callback that animation channels can drive.
class AnimationUpdateCallbackBase
{
public:
    AnimationUpdateCallbackBase();
    virtual ~AnimationUpdateCallbackBase();

    // Binds the channel to the callback's own target; true when bound.
    virtual bool link(KivoChannel* channel) = 0;
    // Binds every channel of the animation meant for this callback; the number handed to link().
    virtual int linkAnimation(KivoAnimation* animation) = 0;
};
