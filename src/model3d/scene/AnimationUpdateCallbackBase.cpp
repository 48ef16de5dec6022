/*
 * Keeps the interface's empty constructor and virtual destructor out of line.
 */
#include "AnimationUpdateCallbackBase.h"

AnimationUpdateCallbackBase::AnimationUpdateCallbackBase() = default;

AnimationUpdateCallbackBase::~AnimationUpdateCallbackBase() = default;
