// Where a newly loaded model is put: beside the models already on the plate, 4 mm clear of the
// first neighbour that leaves room, else at a random spot, else (too big) at the centre.
#include "InstanceTestSupport.h"
#include "KivoModelData.h"
#include "KivoSTLImporter.h"
#include "RotateCommand.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace InstanceTest;

namespace {

// The printer type is unknown, so the plate is the table's default: 192 x 120 x 200 mm.
const float kWidth = 192.0f;
const float kDepth = 120.0f;

// Each row is one neighbour and one new model. The sizes are full extents, and a model's x and y
// position is the middle of its box.
struct PlacementCase
{
    const char* title;
    QVector3D neighbourSize;
    QVector3D neighbourPosition;
    QVector3D newSize;
    // The new model stands at z = 3, so its box starts at 3 + newBottom. With a height of 5, -4
    // gives -1 to 4, which dips below the plate, and 193 gives 196 to 201, which passes the build
    // height of 200.
    float newBottom;
    // Expected x, y; NAN: a random whole-number position on the plate.
    float x;
    float y;
};

// One axis with a gap is enough to keep two boxes apart. Boxes that merely touch count as
// overlapping, because the comparison is strict.
bool overlaps(const KivoBoundingBoxf& a, const KivoBoundingBoxf& b)
{
    for (int i = 0; i < 3; ++i) {
        if (qMax(a.min[i], b.min[i]) > qMin(a.max[i], b.max[i]))
            return false;
    }
    return true;
}

} // namespace

TEST(InstancePlacement, BesideOneNeighbour)
{
    // A fixed spot is the neighbour's edge plus half the new size plus the gap. In the second row
    // the neighbour spans x -90 to -70: the -x side would put the new centre at -109 and its edge
    // at -124, past the plate's -96, so +x wins with -70 + 19 = -51. In the fourth row the
    // neighbour spans y 35 to 45: +y would reach 69, past 60, which leaves 35 - 14 = 21.
    const PlacementCase cases[] = {
        {"the -x side first", {20, 10, 5}, {0, 0, 0}, {30, 20, 5}, 0, -10 - (15 + 4), 0},
        {"+x when -x leaves the plate", {20, 10, 5}, {-80, 0, 0}, {30, 20, 5}, 0, -70 + 15 + 4, 0},
        {"+y when both x sides leave the plate", {170, 10, 5}, {0, 0, 0}, {30, 20, 5}, 0, 0, 5 + 10 + 4},
        {"-y when +y is off the plate too", {170, 10, 5}, {0, 40, 0}, {30, 20, 5}, 0, 0, 35 - 10 - 4},
        {"below the plate: random", {20, 10, 5}, {0, 0, 0}, {30, 20, 5}, -4, NAN, NAN},
        {"above the build height: random", {20, 10, 5}, {0, 0, 0}, {30, 20, 5}, 193, NAN, NAN},
        {"as wide as the plate: centre", {20, 10, 5}, {30, 0, 0}, {kWidth, 20, 5}, 0, 0, 0},
        {"as deep as the plate: centre", {20, 10, 5}, {30, 0, 0}, {20, kDepth, 5}, 0, 0, 0},
    };
    for (const PlacementCase& c : cases) {
        RegistryHarness h;
        QSharedPointer<KivoModelInstance> neighbour = makeModel("n", c.neighbourSize);
        h.add({neighbour});
        // The neighbour moves after it was added, so the expected spots hold only if placement
        // reads its current position.
        neighbour->setPosition(c.neighbourPosition);
        QSharedPointer<KivoModelInstance> model = makeModel("m", c.newSize, c.newBottom);
        // No row with a fixed result expects 7 in x or y, so a model left where it was fails
        // there.
        model->setPosition({7, 7, 3});
        h.add({model}, true);

        const QVector3D p = model->getPosition();
        EXPECT_EQ(p.z(), 3.0f) << c.title << ": the model keeps its own height";
        // NAN is unequal even to itself, so the row is recognised with isnan rather than a
        // comparison.
        if (std::isnan(c.x)) {
            EXPECT_EQ(p.x(), std::trunc(p.x())) << c.title;
            EXPECT_EQ(p.y(), std::trunc(p.y())) << c.title;
            // The whole box has to stay on the plate, not just its centre: a model 30 wide may sit
            // at most (192 - 30) / 2 = 81 from the middle.
            EXPECT_LE(std::fabs(p.x()), (kWidth - c.newSize.x()) / 2) << c.title;
            EXPECT_LE(std::fabs(p.y()), (kDepth - c.newSize.y()) / 2) << c.title;
        } else {
            EXPECT_FLOAT_EQ(p.x(), c.x) << c.title;
            EXPECT_FLOAT_EQ(p.y(), c.y) << c.title;
        }
    }
}

TEST(InstancePlacement, FirstModelGoesToTheCentre)
{
    RegistryHarness h;
    QSharedPointer<KivoModelInstance> model = makeModel("m", {30, 20, 5});
    model->setPosition({12, -8, 2});
    h.startLog();
    h.add({model}, true);
    EXPECT_EQ(model->getPosition(), QVector3D(0, 0, 2));
    EXPECT_EQ(h.log.count("ui.onHaveModel"), 1);
}

TEST(InstancePlacement, TwoModelsAtOnceKeepClearOfEachOther)
{
    RegistryHarness h;
    QSharedPointer<KivoModelInstance> first = makeModel("first", {20, 20, 5});
    h.add({first});
    QSharedPointer<KivoModelInstance> a = makeModel("a", {20, 20, 5});
    QSharedPointer<KivoModelInstance> b = makeModel("b", {20, 20, 5});
    h.add({a, b}, true);

    // The first model spans x -10 to 10, so the -x spot is -10 - (10 + 4) = -24. That spot is then
    // taken for the second model, which goes to 10 + 14 = 24.
    EXPECT_EQ(a->getPosition(), QVector3D(-24, 0, 0));
    EXPECT_EQ(b->getPosition(), QVector3D(24, 0, 0)) << "the second avoids the first, placed a moment before";
    EXPECT_FALSE(overlaps(a->getBoundingBox(), b->getBoundingBox()));
    EXPECT_EQ(h.registry.getSelectedInstance(), (QVector<KivoModelInstance*>{a.data(), b.data()}));

    h.stack.undo();
    EXPECT_EQ(h.registry.getAllInstances(), QVector<KivoModelInstance*>{first.data()})
        << "adding and selecting is one step";
    EXPECT_EQ(h.registry.getSelectedInstance(), QVector<KivoModelInstance*>{first.data()});
}

TEST(InstancePlacement, EmptyAdditionStillClearsTheSelection)
{
    RegistryHarness h;
    QSharedPointer<KivoModelInstance> a = makeModel("a", {1, 1, 1});
    h.add({a});
    const int steps = h.stack.count();
    h.registry.addInstanceEntryList({});
    EXPECT_EQ(h.stack.count(), steps + 1);
    EXPECT_FALSE(h.registry.hasSelectedInstance());
    h.stack.undo();
    EXPECT_TRUE(h.registry.hasSelectedInstance());
}

TEST(InstancePlacement, EmptyMeshIsPlacedAsAPointAndNeverDropped)
{
    // A binary STL of 84 bytes (header and a count of 0) is a valid file without triangles.
    QTemporaryDir dir;
    const QString path = dir.filePath("empty.stl");
    {
        // The file lives in its own block so that it is flushed and closed before the importer
        // opens the path.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(84, '\0'));
    }
    QSharedPointer<KivoModelData> mesh = QSharedPointer<KivoModelData>::create();
    KivoSTLImporter importer;
    ASSERT_NO_THROW(importer.readFile(path, mesh.data()));
    QSharedPointer<KivoModelInstance> empty = QSharedPointer<KivoModelInstance>::create();
    empty->setName("empty");
    empty->setValueUnit(QStringLiteral("millimeter"));
    empty->addChild(mesh);
    ASSERT_FALSE(empty->getBoundingBox().isValid()) << "the fixture is an empty mesh";

    RegistryHarness h;
    QSharedPointer<KivoModelInstance> neighbour = makeModel("n", {20, 20, 5});
    h.add({neighbour});
    empty->setPosition({0, 0, 3});
    h.add({empty}, true);
    const QVector3D placed = empty->getPosition();
    // A point has no half width to add, so the distance is the neighbour's edge of -10 less the
    // gap of 4.
    EXPECT_EQ(placed, QVector3D(-14, 0, 3)) << "beside the neighbour, as a point, height kept";

    RotateCommand turn;
    // A turn about X is one of those that end with a drop to the plate, and a box without points
    // has no lowest point to drop by.
    turn.axis = 0;
    turn.angle = 90.0f;
    h.registry.updateRotate(turn);
    EXPECT_EQ(empty->getPosition(), placed) << "dropping to the plate leaves an empty model where it is";
    h.registry.floor();
    EXPECT_EQ(empty->getPosition(), placed);
}
