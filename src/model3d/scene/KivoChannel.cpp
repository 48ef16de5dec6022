/*
 * Defines the empty constructor and destructor of the abstract channel base.
 */
#include "KivoChannel.h"

KivoChannel::KivoChannel() = default;

KivoChannel::~KivoChannel() = default;
