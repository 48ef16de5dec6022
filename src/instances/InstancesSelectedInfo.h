#pragma once
#include "KivoModelInstanceManager.h"

// The selection before and after one change of it, as registry entries.
class InstancesSelectedInfo
{
public:
    KivoModelInstanceManager::EntryList oldSelected;
    KivoModelInstanceManager::EntryList newSelected;
};
