#pragma once
#include "KivoSupportInstance.h"

// A support's touch-point ball on the model.
class KivoTouchSupportInstance : public KivoSupportInstance
{
public:
    KivoTouchSupportInstance();

    void accept(KivoNodeVistor& visitor) override;
};
