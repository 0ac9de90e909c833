// The nets one fish or piece of debris has met: each index counts once, whatever its value.

#include <gtest/gtest.h>

#include "game/scene/net_index_set.h"

namespace {

TEST(NetIndexSet, EachIndexIsNewOnlyOnceInTheMaskAndBeyondIt) {
    // The values lie on both sides of the 64 boundary, far beyond it and below zero. The neighbour
    // checked further down is 0 for -1 and 64 for 63, so neither may be mistaken for the next
    // index.
    for (int index : {0, 5, 63, 64, 200, -1}) {
        NetIndexSet set;
        EXPECT_TRUE(set.empty()) << index;
        EXPECT_EQ(set.count(index), 0u) << index;
        EXPECT_TRUE(set.insert(index)) << index;
        EXPECT_FALSE(set.insert(index)) << index;
        EXPECT_EQ(set.count(index), 1u) << index;
        EXPECT_EQ(set.count(index + 1), 0u) << index;
        EXPECT_FALSE(set.empty()) << index;
        set.clear();
        EXPECT_TRUE(set.empty()) << index;
        EXPECT_EQ(set.count(index), 0u) << index;
    }
}

TEST(NetIndexSet, IndexesAreKeptApart) {
    NetIndexSet set;
    for (int index : {3, 1, 70, 4}) EXPECT_TRUE(set.insert(index));
    for (int index : {1, 3, 4, 70}) EXPECT_EQ(set.count(index), 1u) << index;
    // These were not inserted, and 69 and 71 sit right beside the stored 70.
    for (int index : {0, 2, 5, 69, 71}) EXPECT_EQ(set.count(index), 0u) << index;
}

} // namespace
