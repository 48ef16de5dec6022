#pragma once
// The support manager's manual-editing entry points the view calls from its keys and gestures.
// The manager implements them with its manual editing; until then the view is given none and
// makes no such call. Kept here rather than in the manager's folder so the view does not depend
// on how the manager does its editing.
class KivoSupportEditOperations
{
public:
    virtual ~KivoSupportEditOperations() = default;

    // Arrow keys: move the selected supports' heads one step on screen.
    virtual void onHeadToLeft() = 0;
    virtual void onHeadToUp() = 0;
    virtual void onHeadToRigth() = 0;
    virtual void onHeadToDown() = 0;
    // Escape: drop a support being drawn with the mouse.
    virtual void onCancelDragingGenerateSupport() = 0;
};
