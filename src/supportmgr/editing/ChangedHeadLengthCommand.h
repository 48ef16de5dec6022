#pragma once
#include "KivoChangedSupportValueCommand.h"

using ChangedHeadLengthCommand = KivoChangedSupportValueCommand<&KivoSupportManager::onInternalChangedHeadLength>;
