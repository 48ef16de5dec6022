/*
 * Defines the constructor and virtual destructor; the weights start at 0.
 */
#include "KivoTarget.h"

KivoTarget::KivoTarget() = default;

KivoTarget::~KivoTarget() = default;
