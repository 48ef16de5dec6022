/*
 * Mesh node that passes itself to a visitor's dispatch() as KivoModelData.
 */
#include "KivoModelData.h"

#include "KivoNodeVistor.h"

KivoModelData::KivoModelData() = default;

void KivoModelData::accept(KivoNodeVistor& visitor)
{
    visitor.dispatch(*this);
}
