// The model loader opening projects through the project reader its owner hands it.
#include "KivoModelLoader.h"
#include "KivoSceneImporter.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(KivoModelLoader, ProjectPathsThatAreNotProjectsFail)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    };
    const QStringList paths = {dir.filePath("missing.kivo"), write("scene.kivo", QByteArray("scene\0rest", 10)),
                               write("text.kivo", "not a zip at all"), write("empty.kivo", QByteArray())};
    KivoModelLoader loader;
    loader.setSceneReader(KivoSceneImporter::sceneReader());
    for (const QString& path : paths) {
        QSignalSpy failed(&loader, &KivoModelLoader::loadedFailed);
        QSignalSpy finished(&loader, &KivoModelLoader::loadSceneFinished);
        QSignalSpy canceled(&loader, &KivoModelLoader::taskCanceled);
        loader.loadScene(path);
        EXPECT_EQ(failed.count(), 1) << qPrintable(path);
        EXPECT_EQ(finished.count() + canceled.count(), 0) << qPrintable(path);
    }
}
