/*
 * Runs the spanning tree code over a table of small graphs and one long chain, checking the kept
 * edges and their weight sum. Each run sets the vertex count, edge count and edge list before
 * calling execute, which returns the sum and appends the kept edges to the caller's list.
 */
#include "Kruskal.h"

#include <gtest/gtest.h>

namespace {

struct KruskalCase
{
    const char* name;
    int vertices;
    // An edge is its weight followed by its two vertex numbers.
    std::vector<Kruskal::Edge> edges;
    // Passed on separately from the list's length: 0 leaves a listed edge unused, and 5 over a
    // single edge uses just that one.
    int edgeCount;
    std::vector<std::pair<int, int>> tree;
    std::int64_t sum;
};

class KruskalTable : public testing::TestWithParam<KruskalCase>
{
};

} // namespace

TEST_P(KruskalTable, KeepsTheGivenEdges)
{
    const KruskalCase& c = GetParam();
    Kruskal mst;
    mst.setNumberOfVertex(c.vertices);
    mst.setNumberOfEdge(c.edgeCount);
    mst.setGpaph(c.edges);
    std::vector<std::pair<int, int>> tree{{-1, -1}};
    EXPECT_EQ(mst.execute(tree), c.sum);
    std::vector<std::pair<int, int>> expected{{-1, -1}};
    expected.insert(expected.end(), c.tree.begin(), c.tree.end());
    EXPECT_EQ(tree, expected) << "execute appends after what the list held";

    std::vector<std::pair<int, int>> again;
    EXPECT_EQ(mst.execute(again), c.sum) << "a second run must give the same result";
}

// Kept edges are expected in list order: SpareVertexNumbers has weight 2 before weight 1. It also
// shows that number 3 is still accepted for a count of 2, while 4 is skipped. TwoComponents yields
// a forest, 1 + 2 = 3, as its last edge closes a cycle.
INSTANTIATE_TEST_SUITE_P(
    Cases, KruskalTable,
    testing::Values(
        KruskalCase{"Triangle", 3, {{5, {0, 1}}, {5, {1, 2}}, {7, {0, 2}}}, 3, {{0, 1}, {1, 2}}, 10},
        KruskalCase{"NoEdges", 3, {{5, {0, 1}}}, 0, {}, 0},
        KruskalCase{"TwoComponents", 4, {{1, {0, 1}}, {2, {2, 3}}, {3, {1, 0}}}, 3, {{0, 1}, {2, 3}}, 3},
        KruskalCase{"SelfLoopSkipped", 2, {{0, {1, 1}}, {4, {0, 1}}}, 2, {{0, 1}}, 4},
        KruskalCase{"SpareVertexNumbers", 2, {{2, {0, 3}}, {1, {3, 2}}}, 2, {{0, 3}, {3, 2}}, 3},
        KruskalCase{"EdgeCountCutToList", 2, {{6, {0, 1}}}, 5, {{0, 1}}, 6},
        KruskalCase{"NegativeVertexSkipped", 2, {{6, {-1, 1}}, {2, {0, 1}}}, 2, {{0, 1}}, 2},
        // Numbers from a file: past count + 1 they name no vertex, and they never size the tables.
        KruskalCase{"VertexPastTheCountSkipped", 2, {{1, {0, 4}}, {2, {0, 1}}}, 2, {{0, 1}}, 2},
        KruskalCase{"HugeVertexSkipped", 3, {{1, {1500000000, 0}}, {2, {0, 1}}}, 2, {{0, 1}}, 2},
        KruskalCase{"IntMaxVertexSkipped", 3, {{1, {0, 2147483647}}, {2, {1, 2}}}, 2, {{1, 2}}, 2}),
    [](const testing::TestParamInfo<KruskalCase>& info) { return info.param.name; });

TEST(Kruskal, LargeInputBeyondTheOldFixedTables)
{
    // A chain over 20000 vertices would have overrun fixed 10010-entry tables.
    const int n = 20000;
    std::vector<Kruskal::Edge> edges;
    for (int i = 0; i + 1 < n; ++i)
        edges.push_back({1, {i, i + 1}});
    // Joins the chain's ends at weight 2; keeping it would give a sum of 20001 instead of 19999.
    edges.push_back({2, {0, n - 1}});
    Kruskal mst;
    mst.setNumberOfVertex(n);
    mst.setNumberOfEdge(static_cast<int>(edges.size()));
    mst.setGpaph(edges);
    std::vector<std::pair<int, int>> tree;
    EXPECT_EQ(mst.execute(tree), n - 1);
    EXPECT_EQ(tree.size(), std::size_t(n - 1)) << "the closing edge of the cycle must be skipped";
}
