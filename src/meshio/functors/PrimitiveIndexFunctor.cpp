/*
 * Gives the index receivers' interface its one out-of-line destructor definition.
 */
#include "PrimitiveIndexFunctor.h"

PrimitiveIndexFunctor::~PrimitiveIndexFunctor() = default;
