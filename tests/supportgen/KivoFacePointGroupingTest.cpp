// Grouping the samples of a face-point image: seeds from the middle, members strictly within the
// radius in sample order, and the tie rules that pick one member per group.
#include "KivoFacePointGrouping.h"

#include <QVector3D>
#include <QVector>

#include <gtest/gtest.h>

#include <random>

namespace {

using Sample = KivoFacePointGrouping::Sample;

QVector<Sample> samples(const QVector<QVector3D>& points)
{
    QVector<Sample> out;
    for (const QVector3D& p : points)
        out.append({p, QVector3D(0, 0, -1)});
    return out;
}

// The plain form: scan every remaining sample for each seed.
QVector<QVector<int>> groupsByScan(const QVector<Sample>& all, float radius)
{
    QVector<int> remaining;
    for (int i = 0; i < all.size(); ++i)
        remaining.append(i);
    QVector<QVector<int>> groups;
    while (!remaining.isEmpty()) {
        const int seed = remaining.takeAt(remaining.size() / 2);
        QVector<int> group{seed};
        for (int i = 0; i < remaining.size();) {
            if (all[remaining[i]].point.distanceToPoint(all[seed].point) < radius)
                group.append(remaining.takeAt(i));
            else
                ++i;
        }
        groups.append(group);
    }
    return groups;
}

} // namespace

TEST(FacePointGrouping, SeedsFromTheMiddleAndMembersStrictlyWithinTheRadius)
{
    QVector<QVector3D> line;
    for (int x = 0; x <= 6; ++x)
        line << QVector3D(x, 0, 0);
    EXPECT_EQ(KivoFacePointGrouping::makeGroups(samples(line), 1.5f),
              (QVector<QVector<int>>{{3, 2, 4}, {5, 6}, {1, 0}}));
    EXPECT_EQ(KivoFacePointGrouping::makeGroups(samples(line), 1.0f).size(), 7)
        << "a neighbour exactly one radius away stays out";
    EXPECT_TRUE(KivoFacePointGrouping::makeGroups({}, 2.64f).isEmpty());
}

TEST(FacePointGrouping, SameGroupsAsScanningEverySample)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-20.0f, 20.0f);
    std::uniform_real_distribution<float> height(0.0f, 3.0f);
    for (float radius : {2.64f, 0.495f, 0.1f}) {
        QVector<QVector3D> points;
        for (int i = 0; i < 1500; ++i)
            points << QVector3D(coordinate(random), coordinate(random), height(random));
        // Some exactly repeated points and points on a 1 mm grid, as images give.
        for (int i = 0; i < 200; ++i)
            points << QVector3D(float(i % 20), float(i / 20), 0.0f) << points[i];
        const QVector<Sample> all = samples(points);
        EXPECT_EQ(KivoFacePointGrouping::makeGroups(all, radius), groupsByScan(all, radius)) << "radius " << radius;
    }
}

TEST(FacePointGrouping, ChoosesOneMemberByTheTieRules)
{
    struct Case
    {
        const char* name;
        QVector<QVector3D> points; // in group order
        int chosen;
    };
    const Case cases[] = {
        {"one height: nearest to the mean", {{0, 0, 0}, {1, 0, 0}, {5, 0, 0}}, 1},
        {"one height, a tie: the first", {{1, 0, 0}, {3, 0, 0}, {0, 2, 0}, {4, 2, 0}}, 0},
        {"two lowest: nearest to their mean", {{2, 0, 0.5f}, {0, 0, 0}, {1.5f, 0, 0.5f}, {4, 0, 0}}, 1},
        {"single lowest, a step of 1 mm: the shelf below it", {{3, 0, 0}, {2, 0, 0.5f}, {0, 0, 2}, {-1, 0, 2}}, 0},
        {"single lowest, steps under 1 mm: the whole group", {{3, 0, 0}, {2, 0, 0.5f}, {0, 0, 0.9f}, {-2, 0, 1.8f}}, 2},
        {"a lone sample", {{7, 7, 7}}, 0},
    };
    for (const Case& c : cases) {
        const QVector<Sample> all = samples(c.points);
        QVector<int> group;
        for (int i = 0; i < all.size(); ++i)
            group << i;
        EXPECT_EQ(KivoFacePointGrouping::chooseMember(all, group), c.chosen) << c.name;
    }
}

TEST(FacePointGrouping, OnePointPerGroupWithTheMembersNormal)
{
    QVector<Sample> all = samples({{0, 0, 0}, {0.5f, 0, 0}, {10, 0, 0}});
    all[2].normal = QVector3D(0, 0.5f, -1);
    const auto points = KivoFacePointGrouping::facePoints(all, 2.64f);
    ASSERT_EQ(points.size(), 2);
    EXPECT_EQ(points[0]->getTouchPoint(), QVector3D(0.5f, 0, 0)) << "seed first: the middle sample's group";
    EXPECT_EQ(points[1]->getNormal(), QVector3D(0, 0.5f, -1));
}

TEST(FacePointGrouping, GapsGetOnePointPerReachAcrossCellBorders)
{
    // A row of samples every 0.5 mm along X from 0 to 20, a point held at X 1: the samples beyond
    // the reach of 3.8 mm take points of their own, each the first sample beyond the last point's
    // reach, whichever grid cell the holder falls in (X 4.8 is held from X 1 across a cell border).
    QVector<QVector3D> row;
    for (int i = 0; i <= 40; ++i)
        row << QVector3D(0.5f * float(i), 0.3f, 7.0f);
    QVector<Sample> all = samples(row);
    all[10].normal = QVector3D(0, 0.5f, -1);
    const auto added = KivoFacePointGrouping::coverGaps(all, {QVector3D(1, 0.3f, 7)}, 3.8f);
    QVector<float> xs;
    for (const auto& p : added)
        xs << p->getTouchPoint().x();
    EXPECT_EQ(xs, (QVector<float>{5.0f, 9.0f, 13.0f, 17.0f}));
    ASSERT_FALSE(added.isEmpty());
    EXPECT_EQ(added[0]->getNormal(), QVector3D(0, 0.5f, -1)) << "the sample's own normal";

    EXPECT_TRUE(KivoFacePointGrouping::coverGaps(all, {QVector3D(10, 0.3f, 7)}, 12.0f).isEmpty());
    EXPECT_EQ(KivoFacePointGrouping::coverGaps(all, {}, 0.0f).size(), 0) << "no reach, no cover";
}
