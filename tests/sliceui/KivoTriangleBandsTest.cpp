// The preview's index of triangles by height: a band's runs hold every triangle that reaches into
// it, whatever the triangles' heights and the band's, and few besides where triangles are small.
#include "KivoTriangleBands.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct Triangles
{
    std::vector<float> lowest;
    std::vector<float> highest;
};

// `count` triangles of heights up to `tallest` mm spread over [0, top], fixed seed; `tall` of them
// span the whole model.
Triangles spread(int count, float top, float tallest, int tall)
{
    QRandomGenerator random(71);
    Triangles t;
    for (int i = 0; i < count; ++i) {
        const float height = i < tall ? top : float(random.bounded(double(tallest)));
        const float low = i < tall ? 0.0f : float(random.bounded(double(top - height)));
        t.lowest.push_back(low);
        t.highest.push_back(low + height);
    }
    return t;
}

} // namespace

TEST(KivoTriangleBands, RunsHoldEveryTriangleReachingIntoTheBand)
{
    const struct
    {
        const char* name;
        Triangles triangles;
        // The most triangles a band of 0.5 mm may send, over those reaching into it.
        double slack;
    } rows[] = {
        {"small triangles of a fine mesh", spread(20000, 30.0f, 0.2f, 0), 1.3},
        {"small ones and a few spanning the model", spread(20000, 30.0f, 0.2f, 5), 1.3},
        {"triangles of every height", spread(5000, 30.0f, 30.0f, 0), 0.0},
        {"a flat model", spread(1000, 0.0f, 0.0f, 0), 0.0},
        {"one triangle", spread(1, 10.0f, 10.0f, 0), 0.0},
    };
    QRandomGenerator random(5);
    for (const auto& row : rows) {
        const KivoTriangleBands::Index index(row.triangles.lowest, row.triangles.highest);
        const int n = int(row.triangles.lowest.size());
        ASSERT_EQ(int(index.order().size()), n) << row.name;
        std::vector<int> bands;
        for (int b = 0; b < 60; ++b) {
            const float from = b == 0 ? -INFINITY : float(random.bounded(32.0)) - 1.0f;
            const float to = b == 1 ? INFINITY : from + (b % 3 == 0 ? 0.5f : float(random.bounded(10.0)));
            std::vector<char> sent(size_t(n), 0);
            int total = 0;
            for (const auto& [first, count] : index.runs(from, to)) {
                for (int i = first; i < first + count; ++i)
                    sent[index.order()[size_t(i)]] = 1;
                total += count;
            }
            int reaching = 0;
            int missed = 0;
            for (int t = 0; t < n; ++t) {
                const bool reaches = row.triangles.lowest[size_t(t)] <= to && row.triangles.highest[size_t(t)] >= from;
                reaching += reaches;
                missed += reaches && !sent[size_t(t)];
            }
            EXPECT_EQ(missed, 0) << row.name << ", band " << from << " .. " << to;
            if (row.slack > 0 && b % 3 == 0 && b > 0) {
                EXPECT_LE(total, row.slack * reaching + 200) << row.name << ", band " << from << " .. " << to;
            }
        }
    }
}

TEST(KivoTriangleBands, HeightsAreTakenOnThePlateAsTheInstancePlacesTheMesh)
{
    // One triangle standing along y, laid along z by a quarter turn about x and lifted 5 mm.
    const QVector<QVector3D> vertices{{0, 0, 0}, {1, 0, 0}, {0, 4, 0}};
    QMatrix4x4 toPlate;
    toPlate.translate(0, 0, 5);
    toPlate.rotate(90, 1, 0, 0);
    const KivoTriangleBands::Index index = KivoTriangleBands::Index::of(vertices, {0, 1, 2}, toPlate);
    const auto sends = [&index](float from, float to) { return !index.runs(from, to).empty(); };
    EXPECT_TRUE(sends(8.5f, 8.6f)) << "it spans 5 .. 9 mm on the plate";
    EXPECT_FALSE(sends(9.5f, 10.0f)) << "above it";
    EXPECT_FALSE(sends(0.0f, 4.5f)) << "below it";
}
