#include "KivoTestSupport.h"

#include <QDir>

namespace KivoTest {

QString sourceDir()
{
    const QByteArray dir = qgetenv("KIVO_SOURCE_DIR");
    return dir.isEmpty() ? QDir::currentPath() : QString::fromLocal8Bit(dir);
}

QString corpusDir()
{
    const QByteArray dir = qgetenv("KIVO_CORPUS_DIR");
    return dir.isEmpty() ? sourceDir() + "/../shared/corpus" : QString::fromLocal8Bit(dir);
}

QString fixture(const QString& relativePath)
{
    return sourceDir() + "/tests/fixtures/" + relativePath;
}

} // namespace KivoTest
