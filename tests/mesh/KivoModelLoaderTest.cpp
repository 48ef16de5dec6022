/*
 * Drives a model loader with a fake importer that builds small meshes in memory, so outcomes
 * follow from file suffixes and no mesh file is needed on disk. Most tests call the loader
 * directly on the test thread and look at its signals once the call returns; one moves it to a
 * worker thread and collects the same signals through the event loop. The importer logs its reads
 * in one static list shared by all loaders, so a test that inspects the log must clear it before
 * its run. The last test feeds the scene loader paths that hold no project.
 */
#include "KivoModelLoader.h"

#include "BaseImporter.h"
#include "KivoModelData.h"
#include "KivoModelInstance.h"
#include "KivoProgressHandler.h"
#include "RepairFixtures.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <atomic>

using namespace RepairFixtures;

namespace {

// Reads generated meshes by file name: "*.cube" a closed cube, "*.open" a cube missing a
// triangle, "*.twice" a cube with one triangle listed twice, "*.bad" is unreadable, "*.stop"
// is cancelled from inside the read as the GUI thread would. Records the thread and progress
// step of every read.
class FakeImporter : public BaseImporter
{
public:
    struct Read
    {
        QString path;
        int step;
        int stepCount;
        QThread* thread;
    };
    static QVector<Read>& reads()
    {
        static QVector<Read> list;
        return list;
    }

    bool canRead(const QString& path) const override
    {
        const QString suffix = QFileInfo(path).suffix();
        return suffix == "cube" || suffix == "open" || suffix == "twice" || suffix == "bad" || suffix == "stop";
    }

protected:
    void internalReadFile(const QString& path, KivoModelData* model) override
    {
        // Without a progress handler both step numbers are logged as -1, which no expected value
        // matches.
        KivoProgressHandler* handler = getProgressHandler();
        reads().append({path, handler ? handler->getStep() : -1, handler ? handler->getStepCount() : -1,
                        QThread::currentThread()});
        const QString suffix = QFileInfo(path).suffix();
        if (suffix == "bad")
            throw Unreadable;
        // The flag has to be set before the check so that the check sees it. The tests expect a
        // run that reaches this point to end with no result.
        if (suffix == "stop") {
            setCancelFlag(true);
            checkCancel();
        }
        Mesh mesh = cube();
        if (suffix == "open")
            mesh = withoutTriangle(mesh, 3);
        // Repeating the first three indices adds a 13th triangle on edges that are already used,
        // so the mesh counts as loaded but not as closed.
        if (suffix == "twice")
            mesh.indices << mesh.indices[0] << mesh.indices[1] << mesh.indices[2];
        // A soup, as a triangle reader gives it: the loader's welding joins the corners.
        QVector<QVector3D> soup;
        QVector<unsigned int> indices;
        // Each index becomes a corner of its own, so the cube's 36 indices give 36 vertices
        // numbered 0 to 35. The same offset is added to every corner, so copies of one vertex stay
        // bit for bit equal and can still be welded.
        for (unsigned int v : mesh.indices) {
            indices << unsigned(soup.size());
            soup << mesh.vertices[int(v)] + QVector3D(5, 5, 3);
        }
        setMeshArrays(model, std::move(soup), std::move(indices));
    }
};

// Every call makes a new importer, so loaders do not share one, but all of them log to the same
// read list.
std::vector<BaseImporter*> fakeImporters()
{
    return {new FakeImporter};
}

// Runs a load on the calling thread. The spies must exist before the call, because the signals are
// emitted while it runs. Without a finished signal the result is a default ModelInfo, so a
// cancelled run shows up as an empty item list.
KivoModelLoader::ModelInfo loadDirect(KivoModelLoader& loader, const QStringList& files, int* cancelled = nullptr)
{
    QSignalSpy finished(&loader, &KivoModelLoader::loadModelFinished);
    QSignalSpy canceled(&loader, &KivoModelLoader::taskCanceled);
    loader.loadModels(files);
    if (cancelled)
        *cancelled = canceled.count();
    return finished.count() ? finished.at(0).at(0).value<KivoModelLoader::ModelInfo>() : KivoModelLoader::ModelInfo();
}

} // namespace

TEST(KivoModelLoader, MeshFilesGiveOneRecordEachInOrder)
{
    KivoModelLoader loader(fakeImporters());
    // The list is static and still holds the reads of earlier tests, which would shift the indices
    // used below.
    FakeImporter::reads().clear();
    const auto info = loadDirect(loader, {"a.cube", "b.unknown", "c.open", "d.bad", "e.twice"});
    ASSERT_EQ(info.items.size(), 5);
    // Loaded and closed are separate: the open and the doubled cube load but are not closed, while
    // a file without a reader or with a failed read is neither and has a null instance.
    const struct
    {
        bool loaded, closed;
    } expected[] = {{true, true}, {false, false}, {true, false}, {false, false}, {true, false}};
    for (int i = 0; i < 5; ++i) {
        const KivoLoadedModel& item = info.items[i];
        EXPECT_EQ(item.filePath, QStringList({"a.cube", "b.unknown", "c.open", "d.bad", "e.twice"})[i]);
        EXPECT_EQ(item.loaded, expected[i].loaded) << i;
        EXPECT_EQ(item.closed, expected[i].closed) << i << ": closed means every half edge twinned, no repeated edge";
        EXPECT_EQ(item.instance.isNull(), !expected[i].loaded) << i;
    }
    // Progress: file i reads on step 3i+1 of 3 x files.
    ASSERT_EQ(FakeImporter::reads().size(), 4);
    // Entry 1 is c.open, because b.unknown is turned down by canRead and never logged. Its file
    // index is 2, so the step is 3 * 2 + 1 = 7 of 3 * 5 = 15.
    EXPECT_EQ(FakeImporter::reads()[1].step, 7);
    EXPECT_EQ(FakeImporter::reads()[1].stepCount, 15);

    // The closed cube: welded to 8 vertices, 36 twinned half edges, centred, standing on z = 0.
    KivoModelData* cube = info.items[0].instance->getModelData();
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->getVertexArray()->size(), 8);
    EXPECT_EQ(cube->getHalfEdgeArray()->size(), 36u);
    EXPECT_TRUE(cube->getOverlapTriangle()->isEmpty());
    EXPECT_EQ(arraysConsistent(*cube), QString());
    EXPECT_EQ(cube->getValueUnit(), QString("millimeter"));
    EXPECT_EQ(info.items[0].instance->getValueUnit(), QString("millimeter"));
    EXPECT_NEAR(info.items[0].instance->getBoundingBox().min.z(), 0.0f, 1e-5f);
    KivoModelData* twice = info.items[4].instance->getModelData();
    EXPECT_FALSE(twice->getOverlapTriangle()->isEmpty()) << "the repeated triangle's edges are in the overlap map";

    EXPECT_TRUE(loadDirect(loader, {}).items.isEmpty()) << "no files, no records";
}

TEST(KivoModelLoader, CancelledLoadIsFollowedByAWorkingLoad)
{
    KivoModelLoader loader(fakeImporters());
    int cancelled = 0;
    QSignalSpy finished(&loader, &KivoModelLoader::loadModelFinished);
    // The cancel comes from the second file, after a.cube has been read, so this also checks that
    // the records gathered so far are not handed out.
    loader.loadModels({"a.cube", "b.stop", "c.cube"});
    EXPECT_EQ(finished.count(), 0) << "a cancelled run gives no result";
    const auto info = loadDirect(loader, {"a.cube"}, &cancelled);
    EXPECT_EQ(cancelled, 0);
    ASSERT_EQ(info.items.size(), 1) << "the next run clears the cancel flags";
    EXPECT_TRUE(info.items[0].closed);

    // cancel() from outside before a run does not stick: each run starts clean.
    loader.cancel();
    EXPECT_EQ(loadDirect(loader, {"a.cube"}).items.size(), 1);
}

TEST(KivoModelLoader, RunsOnTheWorkerThreadThroughQueuedSignals)
{
    QThread thread;
    // The loader has no parent, as QObject::moveToThread requires. It is released by the
    // deleteLater connection when the thread finishes, not by this test.
    auto* loader = new KivoModelLoader(fakeImporters());
    loader->moveToThread(&thread);
    QObject::connect(&thread, &QThread::finished, loader, &QObject::deleteLater);
    thread.start();
    // Results are collected on this thread, delivered queued like the page receives them.
    QObject receiver;
    QVector<KivoModelLoader::ModelInfo> results;
    QStringList endings;
    // The receiver lives on the test thread, so the lambdas run there and results and endings are
    // touched by one thread only.
    QObject::connect(loader, &KivoModelLoader::loadModelFinished, &receiver, [&](const KivoModelLoader::ModelInfo& info) {
        results.append(info);
        endings << "finished";
    });
    QObject::connect(loader, &KivoModelLoader::taskCanceled, &receiver, [&] { endings << "cancelled"; });
    QObject::connect(loader, &KivoModelLoader::loadedFailed, &receiver, [&] { endings << "failed"; });
    FakeImporter::reads().clear();
    auto request = [&](const QStringList& files) {
        QMetaObject::invokeMethod(loader, "loadModels", Qt::QueuedConnection, Q_ARG(QStringList, files));
    };
    request({"a.cube", "b.x", "c.open"});
    // The wait runs this thread's event loop, without which the queued signals would never arrive.
    // Once the ending is here the worker has finished the run, so the read log can be examined.
    ASSERT_TRUE(QTest::qWaitFor([&] { return endings.size() == 1; }, 10000));
    ASSERT_EQ(FakeImporter::reads().size(), 2);
    EXPECT_EQ(FakeImporter::reads()[0].thread, &thread) << "reads run on the worker thread";
    EXPECT_EQ(FakeImporter::reads()[1].step, 7) << "the third file reads on step 7 of 9";
    EXPECT_EQ(FakeImporter::reads()[1].stepCount, 9);
    ASSERT_EQ(results.size(), 1);
    ASSERT_EQ(results[0].items.size(), 3);
    EXPECT_TRUE(results[0].items[0].loaded);
    EXPECT_FALSE(results[0].items[1].loaded);
    EXPECT_TRUE(results[0].items[2].loaded);

    // Both requests are queued before either ends. The worker takes them in order, so the second
    // one shows that the cancel of the first does not leak into it.
    request({"a.stop"});
    request({"a.cube"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return endings.size() == 3; }, 10000));
    EXPECT_EQ(endings, QStringList({"finished", "cancelled", "finished"})) << "each run ends in exactly one signal";
    EXPECT_EQ(results.last().items.size(), 1);
    // A QThread must not be destroyed while running, so the event loop is told to quit and the
    // thread is joined before the local goes out of scope.
    thread.quit();
    thread.wait();
}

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
    // The explicit length 10 keeps the bytes after the embedded zero: five letters, the zero and
    // four more. The missing file is only named, never written.
    const QStringList paths = {dir.filePath("missing.kivo"), write("scene.kivo", QByteArray("scene\0rest", 10)),
                               write("text.kivo", "not a zip at all"), write("empty.kivo", QByteArray())};
    KivoModelLoader loader(fakeImporters());
    for (const QString& path : paths) {
        // New spies for each path start from zero, so each path must give exactly one failure by
        // itself.
        QSignalSpy failed(&loader, &KivoModelLoader::loadedFailed);
        QSignalSpy finished(&loader, &KivoModelLoader::loadSceneFinished);
        QSignalSpy canceled(&loader, &KivoModelLoader::taskCanceled);
        loader.loadScene(path);
        EXPECT_EQ(failed.count(), 1) << qPrintable(path);
        EXPECT_EQ(finished.count() + canceled.count(), 0) << qPrintable(path);
    }
}
