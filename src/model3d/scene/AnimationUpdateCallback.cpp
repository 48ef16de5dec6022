/*
 * Supplies the instantiation that the header's extern template declaration suppresses in including
 * units.
 */
#include "AnimationUpdateCallback.h"

template class AnimationUpdateCallback<KivoNodeCallBack>;
