// The manager's side of the view's support-editing keys. The arrow keys are the head turns of the
// manual editing; Escape drops the support being drawn with the mouse.
#include "KivoSupportManager.h"

void KivoSupportManager::onCancelDragingGenerateSupport()
{
    m_generatingByMouse = false;
    // What the landings' commands placed stays, as they placed it.
    restoreDroppedLowerEnd();
    dropTemporarySupport();
}
