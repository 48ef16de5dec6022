/*
 * Drives the model loader from file list to result records, with a fake importer that makes meshes
 * from file suffixes and with real readers on files from disk. A run reads and welds the files in
 * turn and ends in one signal: finished with one record per file, cancelled, or failed. An
 * unreadable or refused file is a record that is not loaded, and the run goes on. Most tests call
 * the loader directly and spy on its signals; one runs it on a worker thread. The fake's read log
 * and cancel target are static, so tests clear the log before counting reads and set the target
 * before a file that cancels.
 */
#include "KivoModelLoader.h"

#include "BaseImporter.h"
#include "KivoDefaltProgressHandler.h"
#include "KivoEventHub.h"
#include "KivoModelData.h"
#include "KivoModelInstance.h"
#include "KivoProgressHandler.h"
#include "KivoTestSupport.h"
#include "ReaderFixtures.h"
#include "RepairFixtures.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <QSet>

#include <atomic>
#include <cmath>

using namespace RepairFixtures;

namespace {

// Reads generated meshes by file name: "*.cube" a closed cube, "*.open" a cube missing a
// triangle, "*.twice" a cube with one triangle listed twice, "*.bad" is unreadable, "*.stop"
// is cancelled from inside the read as the GUI thread would. Records the thread and progress
// step of every read.
class LoaderFakeImporter : public BaseImporter
{
public:
    // One entry per call of the fake's read; step and stepCount are -1 if the importer has no
    // progress handler.
    struct Read
    {
        QString path;
        int step;
        int stepCount;
        QThread* thread;
    };
    // Shared by the fake importers of all loaders and kept from test to test, so a test that
    // checks counts or indices has to clear it first.
    static QVector<Read>& reads()
    {
        static QVector<Read> list;
        return list;
    }
    // The loader that "*.stop" and "*.weldstop" cancel.
    static KivoModelLoader*& cancelTarget()
    {
        static KivoModelLoader* loader = nullptr;
        return loader;
    }

    // A suffix missing here, such as "unknown" or "x", leaves the file without a reader: it gets a
    // record that is not loaded and no entry in reads().
    bool canRead(const QString& path) const override
    {
        const QString suffix = QFileInfo(path).suffix();
        return suffix == "cube" || suffix == "open" || suffix == "twice" || suffix == "bad" || suffix == "stop"
            || suffix == "weldstop" || suffix == "none";
    }

protected:
    void internalReadFile(const QString& path, KivoModelData* model) override
    {
        KivoProgressHandler* handler = getProgressHandler();
        // Logged before the suffix is looked at, so a read that throws or is cancelled is counted
        // too.
        reads().append({path, handler ? handler->getStep() : -1, handler ? handler->getStepCount() : -1,
                        QThread::currentThread()});
        const QString suffix = QFileInfo(path).suffix();
        if (suffix == "bad")
            throw Unreadable;
        if (suffix == "stop") {
            // cancel() raises the request and checkCancel() is where the read notices it, so the
            // cancel comes in the middle of a file and not between two files.
            cancelTarget()->cancel();
            checkCancel();
        }
        if (suffix == "none") {
            // One vertex and no index: the read itself succeeds, but there is no triangle to make
            // a model from.
            setMeshArrays(model, {QVector3D(0, 0, 0)}, {});
            return;
        }
        if (suffix == "weldstop") {
            // A soup long enough for the welder to report progress; the first report of the
            // welding step cancels the run as the GUI thread would.
            KivoModelLoader* loader = cancelTarget();
            QObject::connect(static_cast<KivoDefaltProgressHandler*>(handler),
                             &KivoDefaltProgressHandler::percentUpdate, handler, [handler, loader] {
                                 // File i reads on step 3i+1 and welds on step 3i+2, so the
                                 // remainder 2 picks out the welding. As the second file, i = 1,
                                 // this one reads on step 4 and is cancelled on step 5. The
                                 // connection belongs to the handler, so it is still in place
                                 // after this read returns, when the weld starts.
                                 if (handler->getStep() % 3 == 2)
                                     loader->cancel();
                             });
            QVector<QVector3D> soup;
            // Each triangle lies in its own plane x = t, so no two of them share a corner and the
            // welder has 90000 distinct points to go through.
            for (int t = 0; t < 30000; ++t)
                soup << QVector3D(t, 0, 0) << QVector3D(t, 1, 0) << QVector3D(t, 0, 1);
            QVector<unsigned int> indices;
            for (int i = 0; i < soup.size(); ++i)
                indices << unsigned(i);
            setMeshArrays(model, std::move(soup), std::move(indices));
            return;
        }
        Mesh mesh = cube();
        if (suffix == "open")
            mesh = withoutTriangle(mesh, 3);
        // The first triangle again with the same corner order, so its three directed edges each
        // occur twice.
        if (suffix == "twice")
            mesh.indices << mesh.indices[0] << mesh.indices[1] << mesh.indices[2];
        // A soup, as a triangle reader gives it: the loader's welding joins the corners.
        QVector<QVector3D> soup;
        QVector<unsigned int> indices;
        // Every corner gets its own vertex: 12 triangles give 36 vertices numbered 0 to 35.
        // Corners that came from one cube vertex get the same shift and stay equal bit for bit,
        // which lets the weld bring them back to 8.
        for (unsigned int v : mesh.indices) {
            indices << unsigned(soup.size());
            soup << mesh.vertices[int(v)] + QVector3D(5, 5, 3);
        }
        setMeshArrays(model, std::move(soup), std::move(indices));
    }
};

std::vector<BaseImporter*> fakeImporters()
{
    return {new LoaderFakeImporter};
}

// Runs a load on the calling thread. The signals are emitted before loadModels() returns, so the
// spies must be attached first and no event loop is needed. Without a finished signal the result
// is an empty ModelInfo, which is why callers check the number of items before they index into it.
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
    LoaderFakeImporter::reads().clear();
    const auto info = loadDirect(loader, {"a.cube", "b.unknown", "c.open", "d.bad", "e.twice"});
    ASSERT_EQ(info.items.size(), 5);
    // In file order. The open cube and the one with the repeated triangle are loaded though not
    // closed: a mesh defect does not make a file fail.
    const struct
    {
        bool loaded, closed;
    } expected[] = {{true, true}, {false, false}, {true, false}, {false, false}, {true, false}};
    for (int i = 0; i < 5; ++i) {
        const KivoLoadedModel& item = info.items[i];
        EXPECT_EQ(item.filePath, QStringList({"a.cube", "b.unknown", "c.open", "d.bad", "e.twice"})[i]);
        EXPECT_EQ(item.loaded, expected[i].loaded) << i;
        EXPECT_EQ(item.closed, expected[i].closed) << i << ": closed means every half edge twinned, no repeated edge";
        // The instance is null exactly where the record is not loaded, so loaded has to be checked
        // before the instance is used.
        EXPECT_EQ(item.instance.isNull(), !expected[i].loaded) << i;
    }
    // Progress: file i reads on step 3i+1 of 3 x files.
    ASSERT_EQ(LoaderFakeImporter::reads().size(), 4);
    // b.unknown never reached the importer, so entry 1 is c.open, file index 2: step 3 * 2 + 1 = 7
    // of 3 * 5 = 15. A file without a reader still takes up its three steps.
    EXPECT_EQ(LoaderFakeImporter::reads()[1].step, 7);
    EXPECT_EQ(LoaderFakeImporter::reads()[1].stepCount, 15);

    // The closed cube: welded to 8 vertices, 36 twinned half edges, centred, standing on z = 0.
    KivoModelData* cube = info.items[0].instance->getModelData();
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->getVertexArray()->size(), 8);
    // 12 triangles with three half edges each.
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
    LoaderFakeImporter::cancelTarget() = &loader;
    int cancelled = 0;
    QSignalSpy finished(&loader, &KivoModelLoader::loadModelFinished);
    loader.loadModels({"a.cube", "b.stop", "c.cube"});
    LoaderFakeImporter::cancelTarget() = nullptr;
    // Checked before the next load, which would add its own finished signal to this spy.
    EXPECT_EQ(finished.count(), 0) << "a cancelled run gives no result";
    const auto info = loadDirect(loader, {"a.cube"}, &cancelled);
    EXPECT_EQ(cancelled, 0);
    ASSERT_EQ(info.items.size(), 1) << "the next run clears the cancel flags";
    EXPECT_TRUE(info.items[0].closed);

    // cancel() from outside before a run does not stick: each run starts clean.
    loader.cancel();
    // One item shows that the run finished: a request left over from the cancel() above would have
    // ended it without a result.
    EXPECT_EQ(loadDirect(loader, {"a.cube"}).items.size(), 1);
}

TEST(KivoModelLoader, CancelDuringWeldingEndsTheRunCancelled)
{
    KivoModelLoader loader(fakeImporters());
    LoaderFakeImporter::cancelTarget() = &loader;
    int cancelled = 0;
    QSignalSpy finished(&loader, &KivoModelLoader::loadModelFinished);
    // Watched as well so that a cancel seen by the welder cannot pass as a failed run.
    QSignalSpy failed(&loader, &KivoModelLoader::loadedFailed);
    loadDirect(loader, {"a.cube", "b.weldstop", "c.cube"}, &cancelled);
    LoaderFakeImporter::cancelTarget() = nullptr;
    EXPECT_EQ(cancelled, 1) << "the welder saw the flag";
    EXPECT_EQ(finished.count() + failed.count(), 0) << "a cancelled run gives no result";
    const auto info = loadDirect(loader, {"a.cube"});
    ASSERT_EQ(info.items.size(), 1) << "the welder's flag is cleared for the next run";
    // 8 vertices mean that this weld ran to its end; a cancel flag left in the welder would have
    // stopped it.
    EXPECT_EQ(info.items[0].instance->getModelData()->getVertexArray()->size(), 8);
}

// Two loaders in one process (two work areas, or a work area and a reader of examples): a cancel
// of one, raised while the other reads a real model, must not stop the other's read.
TEST(KivoModelLoader, CancellingOneLoaderLeavesAnotherLoadersReadAlone)
{
    const QString file = KivoTest::corpusDir() + "/obj/rocker-arm.obj";
    ASSERT_TRUE(QFileInfo::exists(file)) << qPrintable(file);
    KivoModelLoader other;
    KivoModelLoader reading;
    int reports = 0;
    // The hub is one object for the whole process and reports the progress of whichever loader is
    // running. The lambda runs inside the read of `reading`, so `other` is cancelled while that
    // read is under way, and only at the first report.
    const QMetaObject::Connection hook =
        QObject::connect(KivoEventHub::getInstance(), &KivoEventHub::progressReported, [&] {
            if (reports++ == 0)
                other.cancel();
        });
    int cancelled = 0;
    const auto info = loadDirect(reading, {file}, &cancelled);
    // Done before the assertions, which can leave the test early: the hub outlives this test, and
    // the lambda refers to local variables here.
    QObject::disconnect(hook);
    ASSERT_GT(reports, 0) << "the read reported progress, so the other cancel came in the middle of it";
    EXPECT_EQ(cancelled, 0) << "the other loader's cancel stopped this loader's read";
    ASSERT_EQ(info.items.size(), 1);
    EXPECT_TRUE(info.items[0].loaded);
    // Three indices per triangle: more than 20000 triangles have arrived, so the read was not cut
    // short.
    EXPECT_GT(info.items[0].instance->getModelData()->getIndexArray()->size(), 3 * 20000);

    // The cancelled loader's own next load is its own business: it starts clean.
    const auto again = loadDirect(other, {file}, &cancelled);
    EXPECT_EQ(cancelled, 0);
    ASSERT_EQ(again.items.size(), 1);
    EXPECT_TRUE(again.items[0].loaded);
}

TEST(KivoModelLoader, WeldingAndHalfEdgesOfTheLoadedCube)
{
    KivoModelLoader loader(fakeImporters());
    const auto info = loadDirect(loader, {"a.cube"});
    ASSERT_EQ(info.items.size(), 1);
    KivoModelData* cube = info.items[0].instance->getModelData();
    const QVector<unsigned int>& indices = *cube->getIndexArray();
    ASSERT_EQ(indices.size(), 36) << "welding keeps every triangle";
    for (unsigned int v : indices)
        EXPECT_LT(v, 8u) << "every corner names one of the eight welded vertices";
    QSet<QPair<unsigned int, unsigned int>> edges;
    // The set holds edges with their direction, from corner d to the next, with corner 2 wrapping
    // round to 0. A closed cube has 18 edges, each used once in either direction, which gives 36
    // entries; a repeated direction would make the set smaller.
    for (int t = 0; t < 36; t += 3)
        for (int d = 0; d < 3; ++d)
            edges.insert(qMakePair(indices[t + d], indices[t + (d + 1) % 3]));
    EXPECT_EQ(edges.size(), 36) << "no directed edge repeats";
    const std::vector<HalfEdge>& halfEdges = *cube->getHalfEdgeArray();
    for (std::size_t h = 0; h < halfEdges.size(); ++h) {
        // An assertion that ends the test, because the next line uses twin as an index and kNone
        // is not one.
        ASSERT_NE(halfEdges[h].twin, HalfEdge::kNone) << h;
        EXPECT_EQ(halfEdges[halfEdges[h].twin].twin, h) << "twins point at each other";
        // Half edge 4, for example, is corner 1 of triangle 1. Code that goes from a half edge to
        // its triangle by dividing by 3 relies on this order.
        EXPECT_EQ(halfEdges[h].vertex, indices[int(h)]) << "half edge 3t+d ends at corner d of triangle t";
    }
}

TEST(KivoModelLoader, AFileWithoutTrianglesIsNotAModel)
{
    KivoModelLoader loader(fakeImporters());
    const auto info = loadDirect(loader, {"a.none", "b.cube"});
    ASSERT_EQ(info.items.size(), 2);
    EXPECT_FALSE(info.items[0].loaded) << "no triangle: a failure, not an empty model on the floor";
    EXPECT_FALSE(info.items[0].closed);
    EXPECT_TRUE(info.items[0].instance.isNull());
    // The refused file does not stop the run: the file after it is still loaded.
    EXPECT_TRUE(info.items[1].loaded);
}

TEST(KivoModelLoader, RealReadersRefuseEmptyModelsAndDropNonFiniteFacets)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The file is flushed and closed when f goes out of scope at the return, before a loader opens
    // it. A failed open is an EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    // A cube as ASCII STL with a thirteenth facet that has a "nan" corner.
    QByteArray stl = "solid cube\n";
    const Mesh box = cube();
    auto facet = [](const QVector3D& a, const QVector3D& b, const QVector3D& c) {
        QByteArray f = "facet normal 0 0 0\nouter loop\n";
        for (const QVector3D& p : {a, b, c})
            f += "vertex " + QByteArray::number(p.x()) + " " + QByteArray::number(p.y()) + " "
                + QByteArray::number(p.z()) + "\n";
        return f + "endloop\nendfacet\n";
    };
    for (int t = 0; t < box.indices.size(); t += 3)
        stl += facet(box.vertices[int(box.indices[t])], box.vertices[int(box.indices[t + 1])],
                     box.vertices[int(box.indices[t + 2])]);
    QByteArray nanFacet = facet({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    // Works on the exact text that facet() writes for the third corner, so a change to the number
    // format or spacing there would leave the facet finite and the test without its bad corner.
    nanFacet.replace("vertex 0 1 0", "vertex nan 1 0");
    stl += nanFacet + "endsolid cube\n";
    // A binary STL with no facet.
    QByteArray empty(80, ' ');
    // A binary STL starts with an 80-byte header and a four-byte facet count; a count of zero
    // makes these 84 bytes a complete file.
    empty += QByteArray(4, '\0');
    const QStringList files = {write("nan.stl", stl), write("empty.stl", empty)};
    KivoModelLoader loader;
    const auto info = loadDirect(loader, files);
    ASSERT_EQ(info.items.size(), 2);
    ASSERT_TRUE(info.items[0].loaded);
    KivoModelData* mesh = info.items[0].instance->getModelData();
    // 12 facets of 3 corners: the thirteenth is dropped whole, not just its bad corner, and the
    // cube stays closed.
    EXPECT_EQ(mesh->getIndexArray()->size(), 36) << "the cube without its non-finite facet";
    EXPECT_TRUE(info.items[0].closed);
    const KivoBoundingBoxf box3 = info.items[0].instance->getBoundingBox();
    // A NaN corner that got through could spoil the bound used to place the model, so each axis
    // must be finite and span the cube's 10 units.
    for (int a = 0; a < 3; ++a) {
        EXPECT_TRUE(std::isfinite(box3.min[a]) && std::isfinite(box3.max[a])) << a;
        EXPECT_NEAR(box3.max[a] - box3.min[a], 10.0f, 1e-4f) << a;
    }
    EXPECT_FALSE(info.items[1].loaded) << "a file without a triangle is not a model";
}

TEST(KivoModelLoader, RunsOnTheWorkerThreadThroughQueuedSignals)
{
    QThread thread;
    auto* loader = new KivoModelLoader(fakeImporters());
    LoaderFakeImporter::cancelTarget() = loader;
    loader->moveToThread(&thread);
    // The loader lives on the worker thread, so it is deleted there when the thread finishes and
    // not by this test.
    QObject::connect(&thread, &QThread::finished, loader, &QObject::deleteLater);
    thread.start();
    // Results are collected on this thread, delivered queued like the page receives them.
    QObject receiver;
    QVector<KivoModelLoader::ModelInfo> results;
    QStringList endings;
    // The receiver belongs to this thread, so the lambdas run here from queued events and the
    // worker never touches results or endings. They need a running event loop, which qWaitFor()
    // provides.
    QObject::connect(loader, &KivoModelLoader::loadModelFinished, &receiver,
                     [&](const KivoModelLoader::ModelInfo& info) {
                         results.append(info);
                         endings << "finished";
                     });
    QObject::connect(loader, &KivoModelLoader::taskCanceled, &receiver, [&] { endings << "cancelled"; });
    QObject::connect(loader, &KivoModelLoader::loadedFailed, &receiver, [&] { endings << "failed"; });
    LoaderFakeImporter::reads().clear();
    auto request = [&](const QStringList& files) {
        // Queued by name, so loadModels() has to stay known to the meta-object system; a direct
        // call would run the load on this thread.
        QMetaObject::invokeMethod(loader, "loadModels", Qt::QueuedConnection, Q_ARG(QStringList, files));
    };
    request({"a.cube", "b.x", "c.open"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return endings.size() == 1; }, 10000));
    // The finished signal has arrived, so the worker is done appending to the log. b.x has no
    // reader, which leaves two reads for three files.
    ASSERT_EQ(LoaderFakeImporter::reads().size(), 2);
    EXPECT_EQ(LoaderFakeImporter::reads()[0].thread, &thread) << "reads run on the worker thread";
    EXPECT_EQ(LoaderFakeImporter::reads()[1].step, 7) << "the third file reads on step 7 of 9";
    EXPECT_EQ(LoaderFakeImporter::reads()[1].stepCount, 9);
    ASSERT_EQ(results.size(), 1);
    ASSERT_EQ(results[0].items.size(), 3);
    EXPECT_TRUE(results[0].items[0].loaded);
    EXPECT_FALSE(results[0].items[1].loaded);
    EXPECT_TRUE(results[0].items[2].loaded);

    // Both requests are queued without waiting in between, so the second run starts straight after
    // the cancelled one and must not inherit its cancel.
    request({"a.stop"});
    request({"a.cube"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return endings.size() == 3; }, 10000));
    EXPECT_EQ(endings, QStringList({"finished", "cancelled", "finished"})) << "each run ends in exactly one signal";
    EXPECT_EQ(results.last().items.size(), 1);
    thread.quit();
    // The cancel target is cleared only after the thread has ended, when no read can use it.
    thread.wait();
    LoaderFakeImporter::cancelTarget() = nullptr;
}

// What a mesh file keeps once its degenerate triangles are dropped decides whether it is refused
// as too large, and a file whose triangles all collapse is refused for that, by name and count:
// neither ends the run as a broken file. The limit is lowered so that small files reach it; the
// file of zero-area triangles is sparse, all its facets zero bytes.
TEST(KivoModelLoader, TrianglesKeptAfterDroppingDegenerateOnesDecideTheSizeRefusal)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // `valid` triangles with three distinct corners, then `degenerate` ones with every corner at
    // the origin.
    auto corners = [](int valid, int degenerate) {
        QVector<QVector3D> soup;
        // Each triangle has its own x, so no corner is shared and the weld cannot turn a valid
        // triangle into a degenerate one.
        for (int t = 0; t < valid; ++t)
            soup << QVector3D(t, 0, 0) << QVector3D(t, 1, 0) << QVector3D(t, 0, 1);
        for (int t = 0; t < 3 * degenerate; ++t)
            soup << QVector3D(0, 0, 0);
        return soup;
    };
    struct Row
    {
        const char* name;
        int valid;
        int degenerate;
        int limit;
        int keptTriangles; // -1: refused
        QString failure;
    };
    // The limit applies to what is kept and is inclusive: 8 of 8 pass. With 7 valid and 5
    // degenerate the file lists 12 triangles but keeps 7 and loads; with 9 and 5 it keeps 9, is
    // refused, and the message says 9, not 14.
    const Row rows[] = {
        {"at the limit", 8, 0, 8, 8, QString()},
        {"past the limit", 10, 0, 8, -1,
         QStringLiteral(
             " is too large: 10 of its triangles remain once those with two corners at the same point are dropped, "
             "more than the 8 one model can hold.")},
        {"past the limit in the file, below it once the degenerate ones are dropped", 7, 5, 8, 7, QString()},
        {"past the limit with its degenerate ones dropped too", 9, 5, 8, -1,
         QStringLiteral(
             " is too large: 9 of its triangles remain once those with two corners at the same point are dropped, "
             "more than the 8 one model can hold.")},
    };
    for (const Row& row : rows) {
        const QString path = dir.filePath(QString::fromLatin1(row.name).replace(' ', '_') + ".stl");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(binarySTL(corners(row.valid, row.degenerate)));
        file.close();
        KivoModelLoader loader;
        if (row.limit > 0)
            loader.setTriangleLimit(row.limit);
        QSignalSpy failed(&loader, &KivoModelLoader::loadedFailed);
        const auto info = loadDirect(loader, {path});
        ASSERT_EQ(info.items.size(), 1) << row.name << ": the run finishes with one record";
        // A refusal is told in the record's failure text; the run's own failure signal stays
        // silent.
        EXPECT_EQ(failed.count(), 0) << row.name;
        const KivoLoadedModel& record = info.items[0];
        EXPECT_EQ(record.failure.toStdString(), row.failure.toStdString()) << row.name;
        EXPECT_EQ(record.loaded, row.keptTriangles >= 0) << row.name;
        if (row.keptTriangles >= 0 && record.instance) {
            const KivoModelData* mesh = record.instance->getModelData();
            EXPECT_EQ(mesh->getIndexArray()->size(), 3 * row.keptTriangles) << row.name;
            EXPECT_EQ(mesh->getColorArray()->size(), 3 * row.keptTriangles) << row.name << ": a colour per corner";
            // One half edge per corner even though these loose triangles have no neighbours: an
            // open edge has a record as well, without a twin.
            EXPECT_EQ(int(mesh->getHalfEdgeArray()->size()), 3 * row.keptTriangles) << row.name;
        }
    }

    // Zero-area triangles only, as a sparse file: every corner at the origin.
    const qint64 facets = 20000;
    const QString zero = dir.filePath("zero.stl");
    QFile sparse(zero);
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
    sparse.write(binarySTL({}, QByteArray(), facets));
    // The header written above announces 20000 facets but none follow. At 50 bytes a facet the
    // file grows to 84 + 1000000 bytes, and the added zero bytes read as corners at the origin, so
    // the size agrees with the count.
    ASSERT_TRUE(sparse.resize(84 + 50 * facets));
    sparse.close();
    KivoModelLoader loader;
    QSignalSpy failed(&loader, &KivoModelLoader::loadedFailed);
    const auto info = loadDirect(loader, {zero});
    ASSERT_EQ(info.items.size(), 1) << "a file of collapsed triangles is that file's failure, not a broken run";
    EXPECT_EQ(failed.count(), 0);
    EXPECT_FALSE(info.items[0].loaded);
    EXPECT_EQ(info.items[0].failure.toStdString(),
              " has no usable triangle: each of its 20000 triangles has two corners at the same point.");

    // The reader leaves out the facets whose corners are equal bit for bit; they still count with
    // one whose corners only the weld joins (five nanometres apart).
    const QString mixed = dir.filePath("mixed.stl");
    QFile mixedFile(mixed);
    ASSERT_TRUE(mixedFile.open(QIODevice::WriteOnly));
    // Two facets with all corners at the origin and one with corners 0.000005 apart: the message
    // must count 2 + 1 = 3, adding what the reader left out to what the weld collapsed.
    mixedFile.write(binarySTL(corners(0, 2) + QVector<QVector3D>{{0, 0, 0}, {0.000005f, 0, 0}, {0, 1, 0}}));
    mixedFile.close();
    const auto mixedInfo = loadDirect(loader, {mixed});
    ASSERT_EQ(mixedInfo.items.size(), 1);
    EXPECT_EQ(mixedInfo.items[0].failure.toStdString(),
              " has no usable triangle: each of its 3 triangles has two corners at the same point.");
}
