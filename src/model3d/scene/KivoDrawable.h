#pragma once
#include "KivoNode.h"

class KivoRenderInfo;

// A leaf that draws geometry. The render visitor calls draw() with the merged state applied.
class KivoDrawable : public KivoNode
{
public:
    KivoDrawable();
    KivoDrawable(const KivoDrawable& other);

    void accept(KivoNodeVistor& visitor) override;
    // Draws with renderInfo.getProgram(); the base draws nothing.
    virtual void draw(KivoRenderInfo& renderInfo);
};
