/*
 * A new record starts with both pointers null through their member initialisers.
 */
#include "KivoRenderInfo.h"

KivoRenderInfo::KivoRenderInfo() = default;
