#pragma once
#include "KivoDrawable.h"

// A drawable that faces the camera; visited through its own apply() overload.
class KivoBillBoard : public KivoDrawable
{
public:
    KivoBillBoard();

    void accept(KivoNodeVistor& visitor) override;
};
