#include <fstream>

#include <unistd.h>

#include <gtest/gtest.h>

#include "search/transposition.h"

namespace varnok {
namespace {

class TranspositionTable : public testing::Test {
protected:
    void SetUp() override { ttAllocate(1); }
    void TearDown() override { ttFree(); }

    // Keys that share the bucket of key 1 (1 MB holds 16384 buckets).
    static Key sameBucket(int i) { return 1 + (Key(i) << 32) + (Key(i) << 20); }

    static TTEntry probe(Key key) {
        TTEntry e{};
        EXPECT_TRUE(ttProbe(key, e)) << key;
        return e;
    }
};

TEST_F(TranspositionTable, SizeIsThePowerOfTwoTheRequestFillsToHalf) {
    const struct {
        int megabytes;
        std::uint64_t bytes;
    } cases[] = {{1, 1 << 20}, {16, 16 << 20}, {100, 64 << 20}, {128, 128 << 20}, {1000, 512ull << 20}};
    for (const auto& c : cases) {
        ttAllocate(c.megabytes);
        EXPECT_EQ(ttBytes(), c.bytes) << c.megabytes;
    }
}

TEST_F(TranspositionTable, StoresAndFindsByTheFullKey) {
    ttStore(0x1234567800000042ull, 10, 55, ExactBound, 0x1234, 1, false);
    const TTEntry e = probe(0x1234567800000042ull);
    EXPECT_EQ(e.depth, 10);
    EXPECT_EQ(e.score, 55);
    EXPECT_EQ(e.bound(), ExactBound);
    EXPECT_EQ(e.marker(), 1);
    EXPECT_EQ(e.move, 0x1234);
    // Same bucket and low half, another high half.
    TTEntry other{};
    EXPECT_FALSE(ttProbe(0x9999999900000042ull, other));
}

TEST_F(TranspositionTable, KeepsInfiniteScoresOutAndStoredMovesIn) {
    ttStore(7, 4, 32001, LowerBound, 0x55, 0, false);
    ttStore(8, 4, -32001, UpperBound, 0x55, 0, false);
    TTEntry e{};
    EXPECT_FALSE(ttProbe(7, e));
    EXPECT_FALSE(ttProbe(8, e));
    ttStore(9, 4, 12, LowerBound, 0x55, 0, false);
    ttStore(9, 6, -3, UpperBound, NullMove, 0, false);
    e = probe(9);
    EXPECT_EQ(e.move, 0x55);
    EXPECT_EQ(e.depth, 6);
    EXPECT_EQ(e.score, -3);
}

TEST_F(TranspositionTable, AnalyseModeKeepsADeeperExactEntry) {
    ttStore(11, 12, 40, ExactBound, 0x21, 0, true);
    ttStore(11, 4, -90, LowerBound, 0x22, 0, true);
    TTEntry e = probe(11);
    EXPECT_EQ(e.depth, 12);
    EXPECT_EQ(e.score, 40);
    EXPECT_EQ(e.move, 0x22);
    // Without analyse mode the newer result wins.
    ttStore(11, 4, -90, LowerBound, 0x22, 0, false);
    EXPECT_EQ(probe(11).depth, 4);
}

TEST_F(TranspositionTable, ReplacesTheLeastValuableEntryOfAFullBucket) {
    // An older generation: the shallowest of the four goes first.
    const int depths[4] = {8, 3, 5, 9};
    for (int i = 0; i < 4; ++i) ttStore(sameBucket(i), depths[i], 0, ExactBound, NullMove, 0, false);
    ttNewSearch();
    ttStore(sameBucket(4), 1, 0, ExactBound, NullMove, 0, false);
    TTEntry e{};
    EXPECT_FALSE(ttProbe(sameBucket(1), e));
    EXPECT_TRUE(ttProbe(sameBucket(4), e));
    // The fresh entry counts 600 more than the old ones, so an old entry
    // goes next even though it is deeper.
    ttStore(sameBucket(5), 1, 0, ExactBound, NullMove, 0, false);
    EXPECT_TRUE(ttProbe(sameBucket(4), e));
    EXPECT_FALSE(ttProbe(sameBucket(2), e));
}

TEST_F(TranspositionTable, HashfullCountsOnlyThisSearchesFills) {
    EXPECT_EQ(ttHashfull(), 0);
    for (int i = 0; i < 16384 * 2; ++i) ttStore(Key(i) * 0x9E3779B97F4A7C15ull | 1, 2, 0, ExactBound, NullMove, 0, false);
    const int full = ttHashfull();
    EXPECT_GT(full, 300);
    EXPECT_LE(full, 500);
    ttNewSearch();
    EXPECT_EQ(ttHashfull(), 0);
    ttClear();
    TTEntry e{};
    EXPECT_FALSE(ttProbe(0x9E3779B97F4A7C15ull | 1, e));
}

// Bytes of this process in memory.
std::uint64_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::uint64_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * std::uint64_t(sysconf(_SC_PAGESIZE));
}

// A fresh table is all zeros without its pages ever being touched; clearing
// it again must not touch them either (a large "Hash" followed by an option
// that clears the table once kept the engine busy for half a minute).
TEST_F(TranspositionTable, ClearingATableNothingWasStoredInTouchesNoMemory) {
    ttAllocate(512);
    ASSERT_EQ(ttBytes(), 512ull << 20);
    const std::uint64_t before = residentBytes();
    ttClear();
    EXPECT_LT(residentBytes(), before + (64ull << 20));
    TTEntry e{};
    EXPECT_FALSE(ttProbe(0x9E3779B97F4A7C15ull, e));
}

// A table written throughout reads empty after a clear, and the clear gives
// its pages back instead of writing zeros into them: no page is added.
TEST_F(TranspositionTable, ClearingEmptiesEveryBucketAndWritesNone) {
    ttAllocate(64);
    const Key buckets = ttBytes() / sizeof(TTBucket);
    const auto keyOf = [](Key bucket) { return bucket | (bucket + 1) << 32; };
    for (Key b = 0; b < buckets; ++b) ttStore(keyOf(b), 4, 10, ExactBound, NullMove, 0, false);
    TTEntry e{};
    ASSERT_TRUE(ttProbe(keyOf(buckets - 1), e));
    const std::uint64_t written = residentBytes();
    ttClear();
    EXPECT_LT(residentBytes(), written + (8ull << 20));
    int left = 0;
    for (Key b = 0; b < buckets; ++b) left += ttProbe(keyOf(b), e);
    EXPECT_EQ(left, 0);
    ttStore(keyOf(7), 2, -5, LowerBound, NullMove, 0, false);
    EXPECT_EQ(probe(keyOf(7)).score, -5);
}

}  // namespace
}  // namespace varnok
