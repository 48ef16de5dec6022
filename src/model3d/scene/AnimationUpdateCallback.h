#pragma once
#include "AnimationUpdateCallbackBase.h"
#include "KivoAnimation.h"
#include "KivoChannel.h"
#include "KivoLogCategories.h"
#include "KivoNodeCallBack.h"

#include <QDebug>

// A node callback driven by animation channels. A channel is meant for the callback whose name
// equals the channel's target name; link() then decides, by the channel's own name, which of
// the callback's values it writes.
template <class T>
class AnimationUpdateCallback : public AnimationUpdateCallbackBase, public T
{
public:
    AnimationUpdateCallback() = default;

    int linkAnimation(KivoAnimation* animation) override
    {
        if (this->getName().isEmpty()) {
            qCDebug(kivoScene) << "update callback has no name";
            return 0;
        }
        int linked = 0;
        for (const QSharedPointer<KivoChannel>& channel : animation->getChannels()) {
            if (channel->getTargetName() == this->getName()) {
                link(channel.data());
                ++linked;
            }
        }
        return linked;
    }

    using AnimationUpdateCallbackBase::link;
};

extern template class AnimationUpdateCallback<KivoNodeCallBack>;
