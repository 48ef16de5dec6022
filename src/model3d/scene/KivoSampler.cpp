/*
 * Defines the defaulted constructor and virtual destructor out of line.
 */
#include "KivoSampler.h"

KivoSampler::KivoSampler() = default;

KivoSampler::~KivoSampler() = default;
