#pragma once
#include "KivoChangedSupportValueCommand.h"

using ChangedSupportTouchPointCommand =
    KivoChangedSupportValueCommand<&KivoSupportManager::onInternalChangedSupportTouchPoint>;
