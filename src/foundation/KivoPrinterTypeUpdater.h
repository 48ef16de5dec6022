#pragma once
#include <QString>

// Listener for changes of the process-wide printer type. Implementations register themselves
// with KivoPrinterTypeMgr; they are called on the GUI thread.
class KivoPrinterTypeUpdater
{
public:
    virtual ~KivoPrinterTypeUpdater() = default;
    // The reference stays valid only for the duration of the call.
    virtual void updateType(const QString& type) = 0;
};
