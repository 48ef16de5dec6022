/*
 * Gives attributes the member number 0 unless a class overrides getMember(), so a state set holds
 * one of that type.
 */
#include "KivoStateAttribute.h"

KivoStateAttribute::KivoStateAttribute() = default;

KivoStateAttribute::~KivoStateAttribute() = default;

unsigned int KivoStateAttribute::getMember() const
{
    return 0;
}
