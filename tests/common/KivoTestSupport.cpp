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
    const QString given = dir.isEmpty() ? sourceDir() + "/../shared/corpus" : QString::fromLocal8Bit(dir);
    if (QDir(given).exists())
        return given;
    // A checkout in a work tree sits deeper than the main one: look further up.
    QDir up(sourceDir());
    while (up.cdUp())
        if (up.exists("shared/corpus"))
            return up.filePath("shared/corpus");
    return given;
}

QString fixture(const QString& relativePath)
{
    return sourceDir() + "/tests/fixtures/" + relativePath;
}

} // namespace KivoTest
