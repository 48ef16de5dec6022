#pragma once
#include "KivoChangedSupportValueCommand.h"

using ChangedSupportBodyRadiusCommand =
    KivoChangedSupportValueCommand<&KivoSupportManager::onInternalChangedSupportBodyRadius>;
