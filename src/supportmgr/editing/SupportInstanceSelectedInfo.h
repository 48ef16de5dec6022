#pragma once
#include "KivoSupportListTypes.h"

// The support selection before and after a click on a support; the new one names one model.
class SupportInstanceSelectedInfo
{
public:
    KivoSupportListMap oldSelected;
    KivoSupportListMap newSelected;
};
