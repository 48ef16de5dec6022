// The infill lattice over the models' bounding box, and the slice records.
#include "KivoSliceTestScene.h"
#include "KivoSliceWoker.h"

#include <gtest/gtest.h>

#include <QPainterPath>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// Hands the worker a scene holding one model and keeps a raw pointer to it, so a test can change
// the models afterwards. The worker owns the scene, so the pointer must not be used once the
// worker is gone.
struct Lattice
{
    KivoSliceWoker worker;
    KivoSliceTest::FakeScene* scene = nullptr;

    explicit Lattice(const KivoTest::Meshes::IndexedMesh& model)
    {
        auto source = std::make_unique<KivoSliceTest::FakeScene>();
        // Taken before the move below, which leaves the unique_ptr null.
        scene = source.get();
        scene->input.models = {KivoSliceTest::sliceMesh(model)};
        worker.setSliceSource(std::move(source));
    }
};

} // namespace

TEST(KivoInfillLattice, CellsAndStepsPerStyle)
{
    // The box has its minimum at the origin, so the expected left and top edges are plain
    // multiples of the steps, with no offset to add.
    Lattice lattice(KivoSliceTest::box(0, 0, 0, 10, 10, 10));
    struct Case
    {
        const char* name;
        int style;
        double cellWidth, cellHeight; // bounding box of the first cell
        double stepX, stepY;
    };
    const double root3 = std::sqrt(3.0);
    // For the triangles the steps come to 5 + 1.732 = 6.732 across and 4.330 + 1.5 = 5.830 down;
    // the squares' width and height are both the diagonal, 3.35 × 1.414 = 4.738.
    const Case cases[] = {
        {"triangles of side 5", 0, 5.0, 5.0 * root3 / 2, 5 + root3, 5 * root3 / 2 + 1.5},
        {"squares of side 3.35 turned by 45°", 1, 3.35 * std::sqrt(2.0), 3.35 * std::sqrt(2.0), 4.35 / std::sqrt(2.0),
         4.35 * std::sqrt(2.0)},
        {"hexagons of side 2.25", 2, 4.5, 2.25 * root3, 1.5 * 2.25 + 2 / root3, 2.25 * root3 + 1},
    };
    for (const Case& c : cases) {
        const QPainterPath path = lattice.worker.generateInfillMesh(1.0f, 5, c.style);
        const QList<QPolygonF> cells = path.toSubpathPolygons();
        // Fatal, because the checks below index the first cell.
        ASSERT_GT(cells.size(), 2) << c.name;
        EXPECT_EQ(cells[0].first(), cells[0].last()) << c.name << ": closed cells";
        EXPECT_NEAR(cells[0].boundingRect().width(), c.cellWidth, 1e-4) << c.name;
        EXPECT_NEAR(cells[0].boundingRect().height(), c.cellHeight, 1e-4) << c.name;
        // The lattice starts two steps below the models' minimum.
        EXPECT_NEAR(path.boundingRect().left(), -2 * c.stepX, 1e-4) << c.name;
        if (c.style != 1) {
            EXPECT_NEAR(path.boundingRect().top(), -2 * c.stepY, 1e-4) << c.name;
        }
    }
    // Triangles: columns 0 to nx + 3 with nx = ceil(10 / 6.732) = 2, rows 0 to ny + 3, two cells each.
    const int rows = static_cast<int>(std::ceil(10.0 / (5 * root3 / 2 + 1.5))) + 4;
    // Here rows is ceil(10 / 5.830) + 4 = 6, so 6 columns of 6 rows with two triangles each make
    // 72 cells.
    EXPECT_EQ(lattice.worker.generateInfillMesh(1.0f, 5, 0).toSubpathPolygons().size(), 6 * rows * 2);
}

TEST(KivoInfillLattice, EmptyWhereNoLatticeIsWanted)
{
    Lattice lattice(KivoSliceTest::box(0, 0, 0, 10, 10, 10));
    for (const int style : {0, 1, 2}) {
        EXPECT_TRUE(lattice.worker.generateInfillMesh(1.0f, 0, style).isEmpty()) << "hollow without infill";
        EXPECT_TRUE(lattice.worker.generateInfillMesh(1.0f, 10, style).isEmpty()) << "solid";
    }
    EXPECT_TRUE(lattice.worker.generateInfillMesh(1.0f, 5, 3).isEmpty()) << "unknown style";
    // Cleared after the worker took the scene, so the result is empty only if the models are read
    // when the mesh is generated; the same arguments give cells while the box is there.
    lattice.scene->input.models.clear();
    EXPECT_TRUE(lattice.worker.generateInfillMesh(1.0f, 5, 0).isEmpty()) << "no models: an empty box";
}

TEST(KivoSliceRecords, ParameterComparisonAndSharedLayers)
{
    KivoSliceWoker::LayerParameter a;
    a.thickness = 0.05;
    a.exposure = 2.5f;
    KivoSliceWoker::LayerParameter b = a;
    b.pause = true;
    b.flicker = true;
    EXPECT_TRUE(KivoSliceWoker::isEqualsLayerParameter(a, b)) << "pause and flicker are not compared";
    // Start again from a, so that infill is the one field that differs.
    b = a;
    b.infill = 3;
    EXPECT_FALSE(KivoSliceWoker::isEqualsLayerParameter(a, b));
    b = a;
    b.exposure = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(KivoSliceWoker::isEqualsLayerParameter(b, b)) << "NaN is unequal even to itself";

    KivoSliceWoker::SliceTaskInfo task;
    EXPECT_TRUE(task.layers.isNull());
    task.layers = QSharedPointer<QVector<KivoSliceWoker::LayerInfo>>::create();
    // Copied before the append: had the copy its own vector, it would still be empty below.
    const KivoSliceWoker::SliceTaskInfo copy = task;
    task.layers->append(KivoSliceWoker::LayerInfo());
    EXPECT_EQ(copy.layers->size(), 1) << "copies share the layer vector";

    const SliceSegment segment;
    EXPECT_EQ(segment.preferenceName, QStringLiteral("Default"));
    EXPECT_EQ(segment.height, -10);
    EXPECT_EQ(segment.cooldown, -1);
    EXPECT_DOUBLE_EQ(segment.thickness, 0.1);
}
