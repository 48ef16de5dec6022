#pragma once
#include "KivoChangedSupportValueCommand.h"

using ChangedTouchHeadRateCommand =
    KivoChangedSupportValueCommand<&KivoSupportManager::onInternalChangedSupportTouchHeadRate>;
