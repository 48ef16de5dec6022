#pragma once

#include <QLoggingCategory>

// One logging category per subsystem. Debug and info messages are off unless switched on, e.g.
// QT_LOGGING_RULES="kivo.printer.debug=true" or "kivo.*.debug=true"; warnings and worse always
// pass, so a user's terminal shows only what went wrong.
Q_DECLARE_LOGGING_CATEGORY(kivoShell)
Q_DECLARE_LOGGING_CATEGORY(kivoFoundation)
Q_DECLARE_LOGGING_CATEGORY(kivoMesh)
Q_DECLARE_LOGGING_CATEGORY(kivoScene)
Q_DECLARE_LOGGING_CATEGORY(kivoSupport)
Q_DECLARE_LOGGING_CATEGORY(kivoSupportManager)
Q_DECLARE_LOGGING_CATEGORY(kivoInstances)
Q_DECLARE_LOGGING_CATEGORY(kivoView)
Q_DECLARE_LOGGING_CATEGORY(kivoWorkArea)
Q_DECLARE_LOGGING_CATEGORY(kivoSlicing)
Q_DECLARE_LOGGING_CATEGORY(kivoJobFiles)
Q_DECLARE_LOGGING_CATEGORY(kivoSliceUi)
Q_DECLARE_LOGGING_CATEGORY(kivoPrinter)
Q_DECLARE_LOGGING_CATEGORY(kivoPrinterUi)
Q_DECLARE_LOGGING_CATEGORY(kivoStore)
Q_DECLARE_LOGGING_CATEGORY(kivoStoreUi)
Q_DECLARE_LOGGING_CATEGORY(kivoLibrary)
Q_DECLARE_LOGGING_CATEGORY(kivoPrintLog)
Q_DECLARE_LOGGING_CATEGORY(kivoUnwired)
