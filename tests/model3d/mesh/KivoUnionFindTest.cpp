/*
 * Pins down what union-find callers can observe: which root survives a union, that repeated calls
 * leave the sets as they were, and that unknown ids throw. Each test builds its own sets, so no
 * state passes between them.
 */
#include "KivoUnionFind.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(KivoUnionFind, UnionBySizeKeepsTheLargerRoot)
{
    KivoUnionFind sets;
    sets.makeSet(1);
    sets.makeSet(2);
    sets.makeSet(3);
    sets.doUnion(1, 2);
    EXPECT_EQ(sets.find(1), 1);
    EXPECT_EQ(sets.find(2), 1) << "equal sizes: b's set joins a's";
    sets.doUnion(3, 2);
    EXPECT_EQ(sets.find(3), 1) << "the larger set's root wins even when it is the second argument";
    EXPECT_EQ(sets.getSize(3), 3);
}

TEST(KivoUnionFind, RepeatedMakeSetAndUnionChangeNothing)
{
    KivoUnionFind sets;
    for (int id : {10, 20, 30})
        sets.makeSet(id);
    sets.doUnion(20, 10);
    sets.makeSet(10);
    EXPECT_EQ(sets.find(10), 20) << "makeSet of a present id must not detach it";
    EXPECT_EQ(sets.getSize(20), 2);
    // Both ids already share root 20, so sizes must not be added again: doing so would turn 2 into
    // 4 and skew later unions by size.
    sets.doUnion(10, 20);
    EXPECT_EQ(sets.find(20), 20);
    EXPECT_EQ(sets.getSize(10), 2) << "a union inside one set must not grow it";
}

TEST(KivoUnionFind, UnknownIdentifiersRaiseOutOfRange)
{
    KivoUnionFind sets;
    sets.makeSet(1);
    EXPECT_THROW(sets.find(7), std::out_of_range);
    EXPECT_THROW(sets.doUnion(1, 7), std::out_of_range);
    EXPECT_THROW(sets.getSize(7), std::out_of_range);
    sets.clear();
    EXPECT_THROW(sets.find(1), std::out_of_range) << "clear must forget every element";
}

