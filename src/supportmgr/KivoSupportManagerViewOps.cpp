// The manager's side of the view's support-editing keys. The arrow keys are the head turns of the
// manual editing; what is left here has no editing behind it yet.
#include "KivoSupportManager.h"

void KivoSupportManager::onCancelDragingGenerateSupport()
{
}
