// The layer filter and hollowing: cleaning, pixel shrink, hollow walls, clipping and area.
#include "KivoLayerFilter.h"
#include "KivoLayerUnionCheck.h"
#include "KivoMeshFixtures.h"

#include <gtest/gtest.h>

#include <QPolygonF>
#include <QRectF>
#include <QVector>

#include <algorithm>
#include <cmath>

namespace {

// A closed axis-aligned square, counter-clockwise unless reversed.
QPolygonF square(double x, double y, double side, bool clockwise = false)
{
    QPolygonF p(
        {QPointF(x, y), QPointF(x + side, y), QPointF(x + side, y + side), QPointF(x, y + side), QPointF(x, y)});
    if (clockwise)
        std::reverse(p.begin(), p.end());
    return p;
}

double signedArea(const QPolygonF& p)
{
    double sum = 0;
    for (int i = 0; i < p.size(); ++i) {
        const QPointF& a = p[i];
        const QPointF& b = p[(i + 1) % p.size()];
        sum += a.x() * b.y() - b.x() * a.y();
    }
    return sum / 2;
}

QRectF bounds(const QPolygonF& p)
{
    return p.boundingRect();
}

KivoLayerFilter solidFilter()
{
    KivoLayerFilter filter;
    filter.pixelSize = 75;
    filter.resolutionX = 2560;
    filter.resolutionY = 1600;
    filter.infillValue = 10;
    filter.wallThickness = 4;
    return filter;
}

} // namespace

TEST(KivoLayerFilter, DropsPolygonsWithoutArea)
{
    struct Case
    {
        const char* name;
        QPolygonF polygon;
        bool kept;
    };
    const double s = std::sqrt(2e-6); // a right triangle of legs s has area 1e-6
    const double t = std::sqrt(2e-4);
    const Case cases[] = {
        {"collinear triangle", QPolygonF({QPointF(0, 0), QPointF(1, 1), QPointF(2, 2), QPointF(0, 0)}), false},
        {"area 1e-6", QPolygonF({QPointF(0, 0), QPointF(s, 0), QPointF(0, s), QPointF(0, 0)}), false},
        {"area 1e-4", QPolygonF({QPointF(0, 0), QPointF(t, 0), QPointF(0, t), QPointF(0, 0)}), true},
        {"two points", QPolygonF(QVector<QPointF>{QPointF(0, 0), QPointF(5, 5)}), false},
        {"figure eight of equal loops",
         QPolygonF({QPointF(0, 0), QPointF(2, 2), QPointF(2, 0), QPointF(0, 2), QPointF(0, 0)}), false},
    };
    const KivoLayerFilter filter = solidFilter();
    for (const Case& c : cases)
        EXPECT_EQ(filter.filterPolygonList({c.polygon}).size(), c.kept ? 1 : 0) << c.name;
}

TEST(KivoLayerFilter, RepeatedPointsCompareRelatively)
{
    const QPolygonF nearRepeat({QPointF(100, 5), QPointF(100 + 1e-7, 5), QPointF(110, 5)});
    EXPECT_EQ(KivoLayerFilter::filterSamePoint(nearRepeat).size(), 2) << "1e-7 next to 100 is a repeat";
    const QPolygonF nearZero({QPointF(1e-7, 5), QPointF(0, 5), QPointF(10, 5)});
    EXPECT_EQ(KivoLayerFilter::filterSamePoint(nearZero).size(), 3) << "0 only equals an exact 0";
    const QPolygonF closed = square(0, 0, 10);
    EXPECT_EQ(KivoLayerFilter::filterSamePoint(closed).size(), 5) << "the closing repeat stays";
}

TEST(KivoLayerFilter, CollinearPointsAreDroppedButEndsStay)
{
    // The first and last points (0,0) lie on the bottom edge's line too.
    const QPolygonF polygon(
        {QPointF(0, 0), QPointF(5, 0), QPointF(10, 0), QPointF(10, 10), QPointF(0, 10), QPointF(0, 0)});
    const QPolygonF cleaned = KivoLayerFilter::filterRedundancePoint(polygon);
    EXPECT_EQ(cleaned, QPolygonF({QPointF(0, 0), QPointF(10, 0), QPointF(10, 10), QPointF(0, 10), QPointF(0, 0)}));
}

TEST(KivoLayerFilter, PixelShrinkErodesTheExposedRegion)
{
    KivoLayerFilter filter = solidFilter();
    filter.pixelShrink = 0.1f;
    const QVector<QPolygonF> outer = filter.filterLayer({square(0, 0, 10)}, 0, 0);
    ASSERT_EQ(outer.size(), 1);
    EXPECT_NEAR(bounds(outer[0]).width(), 9.8, 1e-9) << "an outer contour shrinks";
    EXPECT_GT(signedArea(outer[0]), 0);
    const QVector<QPolygonF> hole = filter.filterLayer({square(0, 0, 10, true)}, 0, 0);
    ASSERT_EQ(hole.size(), 1);
    EXPECT_NEAR(bounds(hole[0]).width(), 10.2, 1e-9) << "a hole grows";
    EXPECT_GT(signedArea(hole[0]), 0) << "Clipper's output orientation";

    filter.pixelShrink = 5e-6f;
    EXPECT_EQ(filter.filterLayer({square(0.123, 0.456, 10)}, 0, 0), QVector<QPolygonF>{square(0.123, 0.456, 10)})
        << "a negligible shrink leaves the points untouched";

    filter.pixelShrink = 0.5f;
    filter.supportFlag = true;
    EXPECT_EQ(filter.filterLayer({square(0, 0, 10)}, 1, 0), QVector<QPolygonF>{square(0, 0, 10)})
        << "supports are never shrunk";
    filter.supportFlag = false;
    filter.pixelShrink = 6.0f;
    EXPECT_TRUE(filter.filterLayer({square(0, 0, 10)}, 0, 0).isEmpty()) << "a shrink that consumes the contour";
}

TEST(KivoLayerFilter, ClipsToTheExposureAreaAndMeasuresSignedArea)
{
    KivoLayerFilter filter = solidFilter();
    const QVector<QPolygonF> inside{square(-5, -5, 10)};
    EXPECT_EQ(filter.scissorToTray(inside), inside);
    const QVector<QPolygonF> cut = filter.scissorToTray({square(90, 0, 10)}); // the tray ends at x = 96
    ASSERT_EQ(cut.size(), 1);
    EXPECT_NEAR(bounds(cut[0]).right(), 96.0, 1e-4);

    filter.pixelSize = 47;
    filter.resolutionX = 2560;
    filter.resolutionY = 1600;
    const QVector<QPolygonF> screen =
        filter.transformToScreen({QPolygonF(QVector<QPointF>{QPointF(-60.16, -37.6), QPointF(60.16, 37.6)})});
    EXPECT_NEAR(screen[0][0].x(), 0.0, 1e-9) << "the tray corner is pixel 0";
    EXPECT_NEAR(screen[0][1].x(), 2560.0, 1e-6);

    filter = solidFilter();
    filter.filterLayer({square(0, 0, 10)}, 0, 0);
    EXPECT_DOUBLE_EQ(filter.area, 100.0);
    filter.filterLayer({square(0, 0, 10, true)}, 0, 0);
    EXPECT_DOUBLE_EQ(filter.area, -100.0);
    EXPECT_TRUE(filter.filterLayer({}, 0, 0).isEmpty());
    EXPECT_EQ(filter.area, 0.0);
}

TEST(KivoLayerFilter, HollowingLeavesAWallAroundEveryRegion)
{
    KivoLayerFilter filter = solidFilter();
    filter.infillValue = 0;

    const QVector<QPolygonF> single = filter.hollowPolygonList({square(0, 0, 20)});
    ASSERT_EQ(single.size(), 2);
    EXPECT_EQ(single[0], square(0, 0, 20));
    EXPECT_LT(signedArea(single[1]), 0) << "the inner outline runs negatively";
    EXPECT_NEAR(bounds(single[1]).width(), 12.0, 1e-9);
    EXPECT_NEAR(bounds(single[1]).center().x(), 10.0, 1e-9);
    filter.computePolygonArea(single);
    EXPECT_NEAR(filter.area, 400.0 - 144.0, 1e-3) << "only the wall is exposed";

    EXPECT_EQ(filter.hollowPolygonList({square(0, 0, 6)}).size(), 1) << "too thin for two walls: stays solid";

    const QVector<QPolygonF> withHole = filter.hollowPolygonList({square(0, 0, 30), square(10, 10, 10, true)});
    ASSERT_EQ(withHole.size(), 4);
    EXPECT_NEAR(bounds(withHole[2]).width() + bounds(withHole[3]).width(), 22.0 + 18.0, 1e-9)
        << "the outline shrinks by the wall and the hole grows by it";

    // Two overlapping squares: merged into one outline, hollowed as one region.
    const QVector<QPolygonF> merged = filter.hollowPolygonList({square(0, 0, 20), square(10, 10, 20)});
    ASSERT_EQ(merged.size(), 2) << "both squares replaced by the merged outline, plus its inner outline";
    EXPECT_EQ(bounds(merged[0]), QRectF(0, 0, 30, 30));
    EXPECT_EQ(merged[0].size(), 9) << "the merged outline's eight corners, closed";
    EXPECT_EQ(bounds(merged[1]), QRectF(4, 4, 22, 22)) << "hollowed as one region";

    const QVector<QPolygonF> nested = filter.hollowPolygonList({square(0, 0, 30), square(10, 10, 5)});
    ASSERT_EQ(nested.size(), 2) << "a square wholly inside another disappears";
    EXPECT_EQ(nested[0], square(0, 0, 30));

    const QVector<QPolygonF> apart = filter.hollowPolygonList({square(0, 0, 20), square(50, 0, 20)});
    ASSERT_EQ(apart.size(), 4);
    EXPECT_EQ(apart[0], square(0, 0, 20));
    EXPECT_EQ(apart[1], square(50, 0, 20));

    filter.supportFlag = true;
    EXPECT_EQ(filter.filterLayer({square(0, 0, 20)}, 0, 0).size(), 1) << "supports are never hollowed";
}

TEST(KivoLayerFilter, InfillStrutsCrossTheHollow)
{
    KivoLayerFilter filter = solidFilter();
    filter.infillValue = 5;
    filter.fillStyle = 1;
    QPainterPath lattice;
    lattice.addPolygon(square(8, 8, 4)); // one cell in the middle of the hollow
    filter.infillLattice = lattice;
    filter.layerHeight = 0.0;
    filter.filterLayer({square(0, 0, 20)}, 0, 0);
    const double hollowOnly = 400.0 - 144.0;
    EXPECT_GT(filter.area, hollowOnly + 100.0) << "the strut region around the cell is exposed again";
    EXPECT_LT(filter.area, 400.0 - 15.0) << "the cell itself stays open";
}

TEST(KivoLayerFilter, TheLatticeCirclesWithTheLayerHeight)
{
    KivoLayerFilter filter = solidFilter();
    filter.wallThickness = 1;
    filter.infillValue = 5;
    filter.fillStyle = 2;
    QPainterPath lattice;
    lattice.addPolygon(square(8, 8, 2));
    filter.infillLattice = lattice;
    // The cell comes back as a hole of the struts: the polygon 2 mm wide.
    auto cellAt = [&](double height) {
        filter.layerHeight = height;
        for (const QPolygonF& polygon : filter.hollowPolygonList({square(0, 0, 20)}))
            if (std::fabs(bounds(polygon).width() - 2.0) < 0.02)
                return bounds(polygon).topLeft();
        return QPointF(-1, -1);
    };
    const double shift = 0.65 * (21.0 / 5 * 0.41); // about 1.12 mm
    const QPointF atQuarter = cellAt(2.5);         // 90 degrees round
    EXPECT_NEAR(atQuarter.x(), 8.0, 0.011);
    EXPECT_NEAR(atQuarter.y(), 8.0 + shift, 0.011);
    const QPointF low = cellAt(0.3);
    const QPointF high = cellAt(10.3);
    EXPECT_NEAR(low.x(), high.x(), 0.011) << "one turn per 10 mm";
    EXPECT_NEAR(low.y(), high.y(), 0.011);
}

TEST(KivoLayerFilter, ComparePathsAndSlots)
{
    using ClipperLib::Path;
    const Path a{{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    const Path far{{500, 500}, {600, 500}, {600, 600}};
    const Path half{{0, 0}, {50, 0}, {300, 300}};
    EXPECT_EQ(KivoLayerFilter::comparePaths(a, a), 0);
    EXPECT_EQ(KivoLayerFilter::comparePaths(far, a), -1);
    EXPECT_EQ(KivoLayerFilter::comparePaths(Path{}, a), -1);
    EXPECT_EQ(KivoLayerFilter::comparePaths(half, a), 1);
    EXPECT_DOUBLE_EQ(KivoLayerFilter::distBetweenPoint2Line({50, 30}, {0, 0}, {100, 0}), 30.0);
    EXPECT_DOUBLE_EQ(KivoLayerFilter::distBetweenPoint2Line({-30, 40}, {0, 0}, {100, 0}), 50.0);

    const QVector<QPolygonF> slotted =
        KivoLayerFilter::createHoleInPolygonList({square(0, 0, 10)}, QRectF(0, 0, 10, 10), 1.0f, 2.0f);
    EXPECT_EQ(slotted.size(), 4) << "slots at x = 2, 4, 6 cut the square into four strips";
    double total = 0;
    for (const QPolygonF& p : slotted)
        total += std::fabs(signedArea(p));
    EXPECT_NEAR(total, 100.0 - 3 * 10.0, 1e-6);
}

namespace {

QPolygonF outlineOf(const QVector<std::pair<double, double>>& points, double dx = 0, double dy = 0)
{
    QPolygonF polygon;
    for (const auto& p : points)
        polygon << QPointF(p.first + dx, p.second + dy);
    return polygon;
}

QPolygonF reversed(QPolygonF polygon)
{
    std::reverse(polygon.begin(), polygon.end());
    return polygon;
}

} // namespace

// Outlines that keep clear of each other skip Clipper's sweep where its rows would cross many
// edges; the layer must fill the pixels Clipper's union of the whole layer fills, with the same
// area to the last bit (it picks the Auto values and sums to the volume); each row is checked
// again with the shortcut taken everywhere. Shapes are set inside a gear of fine teeth so that
// they share its group: nested either way round, close to each other,
// crossing or touching themselves; beside them a gear with a tooth crossing itself, two gears half
// a unit apart, and small outlines apart, overlapping and nested, which Clipper unites.
TEST(KivoLayerFilter, unionFillsWhatClipperFills)
{
    using KivoTest::Meshes::gearOutline;
    const QPolygonF gear = outlineOf(gearOutline(600, 14.0, 15.0));
    const auto inGear = [&gear](const QVector<QPolygonF>& shapes) { return QVector<QPolygonF>{gear} + shapes; };
    QPolygonF straightCorners = square(-2, -2, 4);
    straightCorners.insert(1, QPointF(-1, -2));
    straightCorners.insert(1, QPointF(-1, -2));
    straightCorners.insert(4, QPointF(2, 0));
    const QPolygonF figureEight({{0, 0}, {4, 4}, {4, 0}, {0, 4}});
    const QPolygonF touching({{0, 0}, {4, 0}, {2, 2}, {4, 4}, {0, 4}, {2, 2}}); // twice through (2, 2)
    const QPolygonF pentagram({{0, 0}, {4, 0}, {0.8, 2.4}, {2, -1.2}, {3.2, 2.4}});
    const QPolygonF curl({{0, 0}, {6, 0}, {6, 6}, {1, 6}, {1, 1}, {5, 1}, {5, 5}, {0, 5}}); // winds twice
    QPolygonF crossedTooth = gear;
    std::swap(crossedTooth[401], crossedTooth[402]);
    struct Row
    {
        const char* name;
        QVector<QPolygonF> layer;
    };
    const Row rows[] = {
        {"a gear alone", {gear}},
        {"a gear running clockwise", {reversed(gear)}},
        {"a gear with a bore", inGear({square(-3, -3, 6, true)})},
        {"a bore running the way the gear runs", inGear({square(-3, -3, 6)})},
        {"an island in a bore", inGear({square(-5, -5, 10, true), square(-2, -2, 4)})},
        {"nested, all clockwise", {reversed(gear), square(-3, -3, 6, true)}},
        {"a bore with straight and repeated corners", inGear({reversed(straightCorners)})},
        {"an island half a unit from its bore", inGear({square(-5, -5, 10, true), square(-4.999995, -2, 2)})},
        {"a bore crossing itself", inGear({figureEight})},
        {"a bore touching itself", inGear({touching})},
        {"a pentagram", inGear({pentagram})},
        {"a bore winding twice", inGear({curl})},
        {"a sliver about a unit wide", inGear({QPolygonF({{0, 0}, {0.0122, 0.1164}, {0.01221, 0.1164}})})},
        {"two teeth a unit apart",
         inGear({QPolygonF({{0, 0}, {1, 0}, {1, 1}, {0.50001, 1}, {0.50001, 0.2}, {0.5, 0.2}, {0.5, 1}, {0, 1}})})},
        {"a tooth crossing itself", {crossedTooth}},
        {"two gears half a unit apart", {gear, outlineOf(gearOutline(600, 14.0, 15.0), 0.000005)}},
        {"apart, overlapping and nested",
         {square(20, 0, 4), square(30, 0, 4), square(32, 2, 4), square(40, 0, 8), square(42, 2, 2, true),
          square(50, 0, 2, true), gear}},
    };
    for (const Row& row : rows)
        for (const int wideRow : {KivoLayerFilter::kWideRow, 0}) {
            const KivoLayerUnionCheck::Difference d = KivoLayerUnionCheck::compare(row.layer, 40.0, wideRow);
            EXPECT_EQ(d.pixels, 0) << row.name << ", shortcut from rows of " << wideRow << " edges";
            EXPECT_EQ(d.areaGap, 0.0) << row.name << ", shortcut from rows of " << wideRow << " edges";
        }
}
