#pragma once

class KivoRenderSceneVistor;

// What a state attribute's apply() receives: the render visitor doing the drawing.
class KivoState
{
public:
    explicit KivoState(KivoRenderSceneVistor* visitor = nullptr) : renderVistor(visitor) {}

    KivoRenderSceneVistor* renderVistor;
};
