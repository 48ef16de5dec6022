#pragma once
// The reversed-winding index collector under the name other subsystems use for it.
#include "KivoTriangleIndicesFunctor.h"

class CollectTriangleIndicesFunctor : public KivoTriangleIndicesFunctor
{
};
