/*
 * Gives the abstract receiver its one out-of-line definition.
 */
#include "PrimitiveFunctor.h"

// Every derived destructor calls this, so linking needs it.
PrimitiveFunctor::~PrimitiveFunctor() = default;
