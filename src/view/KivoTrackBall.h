#pragma once
#include "KivoDrawable.h"

// The rotation gizmo of the work view; visited through its own apply() overload.
class KivoTrackBall : public KivoDrawable
{
public:
    KivoTrackBall();

    void accept(KivoNodeVistor& visitor) override;
};
