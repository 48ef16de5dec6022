/*
 * Holds the out-of-line constructor and virtual destructor of the keyframe list base.
 */
#include "KeyframeContainer.h"

KeyframeContainer::KeyframeContainer() = default;

KeyframeContainer::~KeyframeContainer() = default;
