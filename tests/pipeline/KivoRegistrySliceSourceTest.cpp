// The worker reached through the real model instance manager and the scene's slice-info visitor.
#include "KivoRegistrySliceSource.h"
#include "KivoSliceTestScene.h"
#include "KivoSliceWoker.h"

#include "HalfEdge.h"
#include "KivoGroup.h"
#include "KivoModelData.h"
#include "KivoModelInstance.h"
#include "KivoModelInstanceManager.h"

#include <gtest/gtest.h>

#include <QLineF>

#include <memory>
#include <vector>

namespace {

// Builds a 10 mm cube with its half-edge topology, copied field by field into the model's own
// HalfEdge records. Each call makes new arrays, so a test can change one model's corners without
// touching another's.
QSharedPointer<KivoModelData> cubeModel()
{
    const KivoTest::Meshes::IndexedMesh cube = KivoTest::Meshes::cube(10.0f);
    const KivoSliceMesh topology = KivoSliceTest::sliceMesh(cube);
    auto halfEdges = QSharedPointer<std::vector<HalfEdge>>::create(topology.halfEdges->size());
    for (std::size_t i = 0; i < halfEdges->size(); ++i) {
        (*halfEdges)[i].vertex = (*topology.halfEdges)[i].vertex;
        (*halfEdges)[i].twin = (*topology.halfEdges)[i].twin;
        (*halfEdges)[i].next = (*topology.halfEdges)[i].next;
    }
    auto model = QSharedPointer<KivoModelData>::create();
    model->setVertexArray(QSharedPointer<QVector<QVector3D>>::create(cube.vertices));
    model->setIndiceArray(QSharedPointer<QVector<unsigned int>>::create(cube.indices));
    model->setHalfEdgeArray(halfEdges);
    return model;
}

} // namespace

TEST(KivoRegistrySliceSource, SlicesThePlacedModelsAndFollowsTheSliceName)
{
    // Declared before the worker, so it outlives the worker and the slice source the worker owns,
    // which is given this manager's address.
    KivoModelInstanceManager manager(QSharedPointer<KivoGroup>::create());
    KivoSliceWoker worker;
    worker.setSliceSource(std::make_unique<KivoRegistrySliceSource>(
        &manager, [&worker](const QString& name) { worker.nameChanged(name); }));
    // With no model placed the base name is empty, and only the extension follows the last slash.
    EXPECT_EQ(worker.allocateSliceFileName().section(QLatin1Char('/'), -1), QStringLiteral(".kstl"));

    auto instance = QSharedPointer<KivoModelInstance>::create();
    instance->addChild(cubeModel());
    instance->setPosition(QVector3D(20, 0, 0));
    // Mirroring turns the cube's x range 0 to 10 into -10 to 0; the position then moves it to 10
    // to 20.
    instance->setMirrorFlag(1);
    auto entry = KivoModelInstanceManager::EntryPtr::create();
    entry->instance = instance;
    entry->filePath = QStringLiteral("/models/cube.stl");
    manager.addInstanceEntryListWithoutLocation({entry});
    EXPECT_TRUE(worker.allocateSliceFileName().endsWith(QStringLiteral("/cube.kstl")))
        << "the manager's slice name reaches the worker";

    SliderInfo info;
    info.startHeight = 0.25;
    info.endHeight = 10.0;
    SliceSegment segment;
    segment.thickness = 0.5;
    segment.height = 8; // the default -10 mm lift does not fit the job file
    info.segments = {segment};
    worker.onSliderInfoChanged(info);
    worker.spawnPreprocessLayers(nullptr);
    // Planes lie every 0.5 mm from 0.25 up to 9.75, the last below the end height of 10, which
    // makes 20.
    ASSERT_EQ(worker.modelLayers().size(), 20);
    for (const QVector<QPolygonF>& layer : worker.modelLayers()) {
        ASSERT_EQ(layer.size(), 1);
        const QRectF bounds = layer[0].boundingRect();
        EXPECT_NEAR(bounds.left(), 10.0, 1e-5) << "mirrored in x about the model's origin";
        EXPECT_NEAR(bounds.right(), 20.0, 1e-5);
        // Shoelace sum: its sign gives the winding, so a contour left reversed by the mirroring
        // would give -100. The loop adds no edge from the last point back to the first, so it
        // takes the polygon as closed.
        double twiceArea = 0;
        for (int i = 0; i + 1 < layer[0].size(); ++i)
            twiceArea += layer[0][i].x() * layer[0][i + 1].y() - layer[0][i + 1].x() * layer[0][i].y();
        EXPECT_NEAR(twiceArea / 2, 100.0, 1e-3) << "traced with the unmirrored orientation";
    }
}

// A sheet (every corner at one height) next to a cube: the job is refused before any plane is
// made, naming the sheet as the model list shows it, and no job file is written or offered.
TEST(KivoRegistrySliceSource, AFlatModelIsNamedAndRefusedWithNothingWritten)
{
    KivoModelInstanceManager manager(QSharedPointer<KivoGroup>::create());
    KivoSliceWoker worker;
    worker.setSliceSource(std::make_unique<KivoRegistrySliceSource>(
        &manager, [&worker](const QString& name) { worker.nameChanged(name); }));
    // Places a model at x under the given path and returns its instance, whose raw pointer is the
    // key for asking the manager for its list name.
    auto place = [&manager](QSharedPointer<KivoModelData> model, const QString& path, float x) {
        auto instance = QSharedPointer<KivoModelInstance>::create();
        instance->addChild(model);
        instance->setPosition(QVector3D(x, 0, 0));
        auto entry = KivoModelInstanceManager::EntryPtr::create();
        entry->instance = instance;
        entry->filePath = path;
        manager.addInstanceEntryListWithoutLocation({entry});
        return instance;
    };
    // The cube has to go in first: the check at the end takes the first instance for it.
    place(cubeModel(), QStringLiteral("/models/cube.stl"), 0);
    auto sheet = cubeModel();
    // Flattened before it is placed. The triangles and half-edges stay those of a cube, so only
    // the heights make this model a sheet.
    for (QVector3D& v : *sheet->getVertexArray())
        v.setZ(0);
    const auto sheetInstance = place(sheet, QStringLiteral("/models/sheet.stl"), 30);
    const QString sheetName = manager.getModelListName(sheetInstance.data());
    // Every string contains the empty string, so an empty name would make the check of the error
    // text below pass for nothing.
    ASSERT_FALSE(sheetName.isEmpty());

    // What the slider gives for a scene whose height it cannot read: no segment at all.
    worker.onSliderInfoChanged(SliderInfo());
    // The spies must be connected before the run. onSlicingModel is called directly here, and the
    // counts are read as soon as it returns, with no event loop in between.
    QSignalSpy finished(&worker, &KivoSliceWoker::sliceWorkFinished);
    QSignalSpy failed(&worker, &KivoSliceWoker::sliceWorkFailed);
    QSignalSpy reason(&worker, &KivoSliceWoker::sliceWorkError);
    // Taken before the run, so that the same path can be looked for on disk afterwards.
    const QString path = worker.allocateSliceFileName();
    worker.onSlicingModel();
    EXPECT_EQ(finished.count(), 0) << "no job is offered";
    ASSERT_EQ(failed.count(), 1);
    // The first argument of the first emission is the failure code; the readable reason comes
    // through the separate sliceWorkError signal.
    EXPECT_EQ(failed.first().first().toInt(), int(KivoSliceWoker::FlatModel));
    ASSERT_EQ(reason.count(), 1);
    const QString text = reason.first().first().toString();
    EXPECT_TRUE(text.contains(sheetName) && text.contains(QStringLiteral("no thickness"))) << text.toStdString();
    EXPECT_FALSE(text.contains(manager.getModelListName(manager.getAllInstances().first())))
        << "the cube is not named: " << text.toStdString();
    EXPECT_FALSE(QFile::exists(path)) << "no job file is written";
}
