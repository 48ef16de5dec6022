#pragma once
// Helpers shared by the test executables.
#include <QString>

namespace KivoTest {

// Folder of the project's sources (set by CTest), for fixtures under tests/fixtures.
QString sourceDir();
// Folder of the shared real-world sample files (../shared/corpus beside the checkout).
QString corpusDir();
// Path of a file under tests/fixtures.
QString fixture(const QString& relativePath);

} // namespace KivoTest
