// The build-plate tray: its geometry per printer group, the walls the models light, and (through
// the shown view) the plate's colours in real frames.
#include "KivoBoundingBoxf.h"
#include "KivoPrinterProperty.h"
#include "KivoPrinterPropertyManager.h"
#include "KivoViewSettingsUtils.h"
#include "KivoWorldViewTray.h"
#include "ViewTestSupport.h"

#include <QRegularExpression>
#include <QVector3D>
#include <QVector>

#include <cfloat>
#include <cmath>
#include <memory>

namespace {

// Builds trays from plain numbers and checks the vertex list, the wall flags and finally the
// colour of the plate in rendered frames. The tray keeps its vertices in one list, and each end
// index closes one group and opens the next, so the tests find a group by the end of the one
// before it. Parameters take effect through build(), so this helper sets them first and builds
// last. Wall flags come from checkCollisionWithModels and are worked out again on a rebuild.
std::unique_ptr<KivoWorldViewTray> builtTray(const QVector3D& area, float interval, float marginX, float marginY)
{
    auto tray = std::make_unique<KivoWorldViewTray>();
    tray->setBuildArea(area).setMarginX(marginX).setMarginY(marginY).setTrayInterval(interval);
    tray->build();
    return tray;
}

// Grid lines on one side of a centre line whose offsets stay below the printable half-width;
// the slack leaves a line that lands on the border itself to float rounding either way.
int gridLinesOneSide(float interval, float halfWidth, float slack)
{
    // For an interval of 10 and a half-width of 90, a slack of -0.001 gives 8 lines and +0.001
    // gives 9, so the line that falls on the border is left out of the lower bound and counted in
    // the upper one.
    return int(std::floor((halfWidth + slack) / interval));
}

} // namespace

TEST(KivoWorldViewTrayTest, ReferencePlateByHand)
{
    // 192 x 120 x 200 with margins 6 and 10 and a 10 mm grid: x lines at 106..176 and 86..16
    // (8 + 8), y lines at 70..100 and 50..20 (4 + 4).
    auto tray = builtTray(QVector3D(192, 120, 200), 10, 6, 10);
    // The printable halves are 96 - 6 = 90 and 60 - 10 = 50. A line at offset 90 or 50 would fall
    // on the border and is not drawn, which leaves 8 and 4 lines per side, 24 in all with two
    // vertices each.
    EXPECT_EQ(tray->lineEnd(), 24 + 2 * 24) << "12 box edges then 24 grid lines";
    // Four border sides and two centre lines are six segments of two vertices. The border takes
    // the first 8, so the centre lines begin at lineEnd() + 8.
    EXPECT_EQ(tray->thickLineEnd() - tray->lineEnd(), 12) << "border rectangle and two centre lines";
    EXPECT_EQ(tray->bottomPlaneEnd() - tray->thickLineEnd(), 4);
    EXPECT_EQ(tray->positiveXEnd() - tray->bottomPlaneEnd(), 4);
    EXPECT_EQ(tray->negativeXEnd() - tray->positiveXEnd(), 4);
    EXPECT_EQ(tray->positiveYEnd() - tray->negativeXEnd(), 4);
    EXPECT_EQ(tray->negativeYEnd() - tray->positiveYEnd(), 4);
    EXPECT_EQ(tray->getVertices().size() - tray->negativeYEnd(), 4) << "the top closes the list";

    const QVector<QVector3D>& v = tray->getVertices();
    EXPECT_EQ(v[tray->thickLineEnd()], QVector3D(-96, -60, 0)) << "the plate is centred on the origin";
    EXPECT_EQ(v[tray->thickLineEnd() + 2], QVector3D(96, 60, 0));
    EXPECT_EQ(v[tray->lineEnd()], QVector3D(-90, -50, 0)) << "the border starts at the margins";
    EXPECT_EQ(v[tray->lineEnd() + 8], QVector3D(0, -50, 0)) << "the first centre line runs along x = 0";
    // Index 24 is the first vertex after the 12 box edges. The line starts at y -50, on the border
    // and not at the plate's edge.
    EXPECT_EQ(v[24], QVector3D(10, -50, 0)) << "the first grid line is one interval right of the centre";
    EXPECT_EQ(v[tray->negativeYEnd()], QVector3D(-96, -60, 200)) << "the top lies at the build height";
}

// The parameter is the printer type name, which is used to look up both the grid settings and the
// build area.
class TrayGroupTest : public ::testing::TestWithParam<const char*>
{
};

TEST_P(TrayGroupTest, GridStaysInsideTheBorderAndOnTheIntervalFromTheCentre)
{
    const QString type = QString::fromLatin1(GetParam());
    float interval = -1;
    float marginX = -1;
    float marginY = -1;
    KivoViewSettingsUtils::getPanIntevalAndMargin(type, interval, marginX, marginY);
    const QVector3D area = KivoPrinterPropertyManager::getInstance()->getPrinterProperty(type).computeBuildArea();
    auto tray = builtTray(area, interval, marginX, marginY);
    // Stops here when there are no grid lines, because the loop below would then check nothing and
    // still pass.
    ASSERT_GT(tray->lineEnd(), 24) << type.toStdString() << " has grid lines";

    const float hx = area.x() / 2 - marginX;
    const float hy = area.y() / 2 - marginY;
    // The first 24 vertices are the box edges, and every grid line after them takes two.
    const int lines = (tray->lineEnd() - 24) / 2;
    // Each half is counted twice, once per side of its centre line. The lower and upper bounds
    // differ only where a line lands on the border itself, so rounding may keep or drop that line
    // but no other.
    EXPECT_GE(lines, 2 * gridLinesOneSide(interval, hx, -1e-3f) + 2 * gridLinesOneSide(interval, hy, -1e-3f))
        << type.toStdString() << ": no grid line is missing";
    EXPECT_LE(lines, 2 * gridLinesOneSide(interval, hx, 1e-3f) + 2 * gridLinesOneSide(interval, hy, 1e-3f))
        << type.toStdString() << ": no grid line is extra";

    const QVector<QVector3D>& v = tray->getVertices();
    for (int i = 24; i < tray->lineEnd(); i += 2) {
        const QVector3D& a = v[i];
        const QVector3D& b = v[i + 1];
        // A line along y has the same x at both ends, and that x is its offset from the centre.
        // For a line along x the offset is its y.
        const bool vertical = qFuzzyCompare(a.x(), b.x());
        const float offset = vertical ? a.x() : a.y();
        EXPECT_LT(std::fabs(offset), (vertical ? hx : hy) + 1e-3f)
            << type.toStdString() << " line " << i / 2 << " inside";
        // An offset of 30 on a grid of 10 gives 3 steps. A grid counted from the border instead of
        // the centre could give a fraction here.
        const float steps = std::fabs(offset) / interval;
        EXPECT_NEAR(steps, std::round(steps), 1e-3) << type.toStdString() << " line " << i / 2 << " on the grid";
        EXPECT_EQ(a.z(), 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(PrinterGroups, TrayGroupTest,
                         ::testing::Values("MORVO", "MORVO DJ", "kRUVA 13 FF", "kRUVA 15", "kRUVA 23", "MORVO 2 PRO"));

TEST(KivoWorldViewTrayTest, WithoutPositiveParametersNothingIsBuiltAndTheOldGeometryStays)
{
    KivoWorldViewTray tray;
    tray.build();
    EXPECT_TRUE(tray.getVertices().isEmpty()) << "a new tray has no geometry";

    tray.setBuildArea(QVector3D(100, 100, 100)).setMarginX(5).setMarginY(5).setTrayInterval(10);
    tray.build();
    const QVector<QVector3D> before = tray.getVertices();
    tray.setTrayInterval(0).build();
    EXPECT_EQ(tray.getVertices(), before) << "a zero interval keeps the last geometry";
    // The interval goes back to 10 first, so the negative extent is the only value that can stop
    // this build.
    tray.setTrayInterval(10).setBuildArea(QVector3D(100, -1, 100)).build();
    EXPECT_EQ(tray.getVertices(), before) << "a negative extent keeps the last geometry";
}

TEST(KivoWorldViewTrayTest, WideMarginsOrIntervalsLeaveOnlyTheBorderAndCentreLines)
{
    // 100 / 2 - 50 and 80 / 2 - 40 are both 0, so there is no printable width left for a grid
    // line.
    auto wide = builtTray(QVector3D(100, 80, 50), 10, 50, 40);
    EXPECT_EQ(wide->lineEnd(), 24) << "margins of half the plate leave no grid line";
    EXPECT_EQ(wide->thickLineEnd() - wide->lineEnd(), 12) << "the border and centre lines are still drawn";

    // The printable halves are 45 and 35, so the first line at offset 60 would already lie
    // outside.
    auto sparse = builtTray(QVector3D(100, 80, 50), 60, 5, 5);
    EXPECT_EQ(sparse->lineEnd(), 24) << "an interval past the printable half leaves no grid line";
}

// One row of the wall table. The rows are filled by position, so the flags must keep this order,
// with the negative side before the positive one.
struct CollisionCase
{
    const char* name;
    KivoBoundingBoxf box;
    bool negX, posX, negY, posY, bottom, top;
};

class TrayCollisionTest : public ::testing::TestWithParam<CollisionCase>
{
};

TEST_P(TrayCollisionTest, WallsFollowTheModelsBox)
{
    const CollisionCase& c = GetParam();
    // The volume runs from -50 to 50 in x, -30 to 30 in y and 0 to 80 in z, and the boxes in the
    // table are chosen around these limits.
    auto tray = builtTray(QVector3D(100, 60, 80), 10, 5, 5);
    tray->checkCollisionWithModels(c.box);
    EXPECT_EQ(tray->negativeXCollision(), c.negX) << c.name << ": -X wall";
    EXPECT_EQ(tray->positiveXCollision(), c.posX) << c.name << ": +X wall";
    EXPECT_EQ(tray->negativeYCollision(), c.negY) << c.name << ": -Y wall";
    EXPECT_EQ(tray->positiveYCollision(), c.posY) << c.name << ": +Y wall";
    EXPECT_EQ(tray->bottomCollision(), c.bottom) << c.name << ": red plate";
    EXPECT_EQ(tray->topCollision(), c.top) << c.name << ": top";
}

// A side wall lights only when the box goes past it: 50 stays dark and 50.01 lights. The plate is
// more forgiving, as 0.1 below is accepted and 0.3 is not. An empty box lights nothing.
INSTANTIATE_TEST_SUITE_P(
    Boxes, TrayCollisionTest,
    ::testing::Values(CollisionCase{"inside", {{-10, -10, 0}, {10, 10, 10}}, false, false, false, false, false, false},
                      CollisionCase{"touching +X", {{0, 0, 0}, {50, 10, 10}}, false, false, false, false, false, false},
                      CollisionCase{"past +X", {{0, 0, 0}, {50.01f, 10, 10}}, false, true, false, false, false, false},
                      CollisionCase{
                          "past -X and -Y", {{-51, -31, 0}, {0, 0, 10}}, true, false, true, false, false, false},
                      CollisionCase{"past +Y", {{0, 0, 0}, {1, 30.5f, 1}}, false, false, false, true, false, false},
                      CollisionCase{"0.1 below", {{0, 0, -0.1f}, {1, 1, 1}}, false, false, false, false, false, false},
                      CollisionCase{"0.3 below", {{0, 0, -0.3f}, {1, 1, 1}}, false, false, false, false, true, false},
                      CollisionCase{"taller", {{0, 0, 0}, {1, 1, 80.5f}}, false, false, false, false, false, true},
                      CollisionCase{"empty", KivoBoundingBoxf(), false, false, false, false, false, false}),
    [](const ::testing::TestParamInfo<CollisionCase>& info) {
        // GoogleTest takes only letters, digits and underscores in these names, and they must be
        // unique. "past +X" becomes "past__X", and a row called "past -X" would become the same,
        // so rows must differ in more than a sign.
        QString name = QString::fromLatin1(info.param.name);
        name.replace(QRegularExpression("[^A-Za-z0-9]"), "_");
        return name.toStdString();
    });

TEST(KivoWorldViewTrayTest, ARebuildReevaluatesTheWallsAgainstTheLastBox)
{
    auto tray = builtTray(QVector3D(100, 60, 80), 10, 5, 5);
    tray->checkCollisionWithModels(KivoBoundingBoxf({-40, -20, 0}, {40, 20, 60}));
    EXPECT_FALSE(tray->positiveXCollision());
    // The new plate ends at 30 in x and 50 in height, while the last box reaches 40 and 60. No new
    // check is requested, so the flags can change only if build() uses the box it was given
    // before.
    tray->setBuildArea(QVector3D(60, 60, 50)).build();
    EXPECT_TRUE(tray->positiveXCollision()) << "the smaller plate is crossed by the same models";
    EXPECT_TRUE(tray->negativeXCollision());
    EXPECT_TRUE(tray->topCollision()) << "and the models are now taller than the volume";
    tray->checkCollisionWithModels(KivoBoundingBoxf());
    EXPECT_FALSE(tray->positiveXCollision() || tray->negativeXCollision() || tray->topCollision())
        << "no models clear every wall";
}

// Frames of the shown view: the plate white, and red once a model reaches below it.
using PlateFrameTest = ViewTest::ViewFixture;

TEST_F(PlateFrameTest, APlacedModelBelowThePlateTurnsItRed)
{
    // This spot is far from both models, which stand at x 35 to 45, so the pixel shows the plate
    // and not a model.
    const QPoint plate = pixelOf(QVector3D(-35, -25, 0));
    QImage image = frame();
    ASSERT_TRUE(image.rect().contains(plate));
    EXPECT_TRUE(ViewTest::near(image.pixelColor(plate), Qt::white))
        << "white without models, got " << ViewTest::describe(image.pixelColor(plate)).toStdString();

    ViewTest::place(*view->getModelInstanceManager(),
                    {ViewTest::boxModel(QVector3D(10, 10, 10), QVector3D(40, 20, -0.1f))});
    image = frame();
    EXPECT_TRUE(ViewTest::near(image.pixelColor(plate), Qt::white))
        << "a model 0.1 below stays within the tolerance, got "
        << ViewTest::describe(image.pixelColor(plate)).toStdString();

    // The underside is now 1 mm below the plate, past the tolerance that let the 0.1 mm model
    // through. It stands at y -25 to -15, apart from the first one at 15 to 25.
    ViewTest::place(*view->getModelInstanceManager(),
                    {ViewTest::boxModel(QVector3D(10, 10, 10), QVector3D(40, -20, -1.0f))});
    image = frame();
    const QColor red = image.pixelColor(plate);
    EXPECT_GT(red.red(), 200) << "the plate turns red, got " << ViewTest::describe(red).toStdString();
    EXPECT_LT(red.green(), 190) << "translucent red over the clear colour, got "
                                << ViewTest::describe(red).toStdString();
    EXPECT_LT(red.blue(), 190);
}
