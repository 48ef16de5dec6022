// The model loader opening projects through the project reader its owner hands it.
#include "KivoEventHub.h"
#include "KivoModelLoader.h"
#include "KivoSceneImporter.h"
#include "SceneFileTestSupport.h"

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
    // The explicit length keeps the bytes after the zero; without it the array would end at
    // "scene". The four paths stand for a missing file, two with contents that are no archive, and
    // an empty one.
    const QStringList paths = {dir.filePath("missing.kivo"), write("scene.kivo", QByteArray("scene\0rest", 10)),
                               write("text.kivo", "not a zip at all"), write("empty.kivo", QByteArray())};
    KivoModelLoader loader;
    loader.setSceneReader(KivoSceneImporter::sceneReader());
    for (const QString& path : paths) {
        // New spies for each path start their counts at zero. They are read as soon as loadScene()
        // returns, so the failure has to be signalled within the call.
        QSignalSpy failed(&loader, &KivoModelLoader::loadedFailed);
        QSignalSpy finished(&loader, &KivoModelLoader::loadSceneFinished);
        QSignalSpy canceled(&loader, &KivoModelLoader::taskCanceled);
        loader.loadScene(path);
        EXPECT_EQ(failed.count(), 1) << qPrintable(path);
        EXPECT_EQ(finished.count() + canceled.count(), 0) << qPrintable(path);
    }
}

// Two loaders in one process: a cancel of one, raised while the other reads a project, stops its
// own reads and not the other's.
TEST(KivoModelLoader, CancellingOneLoaderLeavesAnotherLoadersProjectReadAlone)
{
    // Enough vertices for the reader to report progress in the middle of them.
    KivoTest::Meshes::IndexedMesh soup;
    // 12000 triangles that share no vertex make 36000 vertices; triangle t uses indices 3t to 3t +
    // 2.
    for (int t = 0; t < 12000; ++t) {
        soup.vertices << QVector3D(t, 0, 0) << QVector3D(t, 1, 0) << QVector3D(t, 0, 1);
        soup.indices << unsigned(3 * t) << unsigned(3 * t + 1) << unsigned(3 * t + 2);
    }
    KivoDB::KivoSceneWriteInfo info;
    info.instances = {SceneFileTest::place(SceneFileTest::makeMesh(soup), "soup.stl")};
    QTemporaryDir dir;
    const QString path = dir.filePath("soup.kivo");
    ASSERT_TRUE(SceneFileTest::writeArchive(path, "scene.xml", SceneFileTest::writeToBytes(info)));

    KivoModelLoader other;
    other.setSceneReader(KivoSceneImporter::sceneReader());
    KivoModelLoader reading;
    reading.setSceneReader(KivoSceneImporter::sceneReader());
    int reports = 0;
    // Progress goes through one hub for the whole process, which lets a report of the reading
    // loader trigger the cancel of the other one in the middle of the read.
    const QMetaObject::Connection hook =
        QObject::connect(KivoEventHub::getInstance(), &KivoEventHub::progressReported, [&] {
            // Only the first report cancels, but later ones are still counted.
            if (reports++ == 0)
                other.cancel();
        });
    QSignalSpy finished(&reading, &KivoModelLoader::loadSceneFinished);
    QSignalSpy canceled(&reading, &KivoModelLoader::taskCanceled);
    reading.loadScene(path);
    // Without this the second read below would cancel the other loader again.
    QObject::disconnect(hook);
    // With no report there would have been no cancel, and the checks below would prove nothing.
    ASSERT_GT(reports, 0) << "the read reported progress, so the other cancel came in the middle of it";
    EXPECT_EQ(canceled.count(), 0) << "the other loader's cancel stopped this loader's project read";
    ASSERT_EQ(finished.count(), 1);
    const auto scene = finished.first().first().value<KivoModelLoader::SceneInfo>();
    ASSERT_EQ(scene.models.items.size(), 1);
    EXPECT_TRUE(scene.models.items[0].loaded);

    // The same cancel given to the reading loader itself stops its read.
    const QMetaObject::Connection own =
        QObject::connect(KivoEventHub::getInstance(), &KivoEventHub::progressReported, [&] { reading.cancel(); });
    // The spies go on counting from the first read: one cancel is added and the finished count
    // stays at 1.
    reading.loadScene(path);
    QObject::disconnect(own);
    EXPECT_EQ(canceled.count(), 1) << "a loader's cancel reaches its own project read";
    EXPECT_EQ(finished.count(), 1);
}
