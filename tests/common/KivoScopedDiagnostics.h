#pragma once
// Switches every kivo.* logging category on, debug and info included, while alive: for tests
// that read what a class writes to the log. The categories are off below warning otherwise.
#include <QLoggingCategory>

namespace KivoTest {

class ScopedDiagnostics
{
public:
    ScopedDiagnostics() { QLoggingCategory::setFilterRules(QStringLiteral("kivo.*.debug=true\nkivo.*.info=true")); }
    ~ScopedDiagnostics() { QLoggingCategory::setFilterRules(QString()); }
    ScopedDiagnostics(const ScopedDiagnostics&) = delete;
    ScopedDiagnostics& operator=(const ScopedDiagnostics&) = delete;
};

} // namespace KivoTest
