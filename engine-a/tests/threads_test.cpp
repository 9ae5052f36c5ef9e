// The parallel search in-process: workers search every iteration beside the
// driver and share only the transposition table, which all threads clear.
#include <gtest/gtest.h>

#include "board_helpers.h"
#include "eval/eval_caches.h"
#include "search/driver.h"
#include "search/report.h"
#include "search/search_state.h"
#include "search/threads.h"
#include "search/time_control.h"
#include "search/transposition.h"

namespace varnok {
namespace {

using test::fromFen;

class ParallelSearch : public testing::Test {
protected:
    void SetUp() override {
        // Small caches: every change of the thread count allocates them anew.
        stopThreads();
        startThreads(1, 4);
        ttAllocate(16);
        benchMode = true;
        searchLimits = SearchLimits{};
    }
    void TearDown() override {
        stopThreads();
        startThreads(1, DefaultTableMemory);
        benchMode = false;
        ttFree();
    }
    static SearchResult search(const Position& pos, int depth, int threads) {
        SearchOptions options;
        options.threads = threads;
        return searchDriver(pos, NoTimeLimit, depth, "", options);
    }
};

TEST_F(ParallelSearch, FourThreadsFindTheMatesAndEveryWorkerSearches) {
    struct Case {
        const char* fen;
        const char* move;
        const char* score;
    };
    const Case cases[] = {
        {"r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq -", "d5f6", "mate 2"},
        {"6k1/pp4p1/2p5/2bp4/8/P5Pb/1P3rrP/2BRRN1K b - -", "g2g1", "mate 2"},
        {"r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq -", "f8c5", "mate 3"},
        {"k7/8/1K6/8/8/8/8/7R b - -", "a8b8", "mate -1"},
    };
    for (const Case& c : cases) {
        const SearchResult r = search(fromFen(c.fen), 8, 4);
        EXPECT_EQ(r.bestMove, c.move) << c.fen;
        EXPECT_EQ(scoreText(r.score), c.score) << c.fen;
    }
    ASSERT_EQ(activeThreads, 4);
    search(fromFen("r1bqkbnr/1pp2ppp/p1p5/4p3/4P3/5N2/PPPP1PPP/RNBQK2R w KQkq -"), 7, 4);
    for (int t = 0; t < 4; ++t) EXPECT_GT(threadRecords[t].nodeCount.load(), 0u) << "thread " << t;
}

TEST_F(ParallelSearch, TheSearchAppliesItsThreadCountWithCachesForEach) {
    const Position pos = fromFen(std::string(StartFen));
    for (const int threads : {3, 1, 2}) {
        EXPECT_NE(search(pos, 4, threads).bestMove, "0000");
        EXPECT_EQ(activeThreads, threads);
        for (int t = 0; t < 4; ++t) EXPECT_EQ(threadCachesOf(t).eval->size() > 0, t < threads) << threads << " " << t;
    }
}

// With workers, the main thread's own count for a move other than the best
// is cut short by their table entries; the workers' counts show the truth.
TEST_F(ParallelSearch, TheBestMovesShareCountsTheNodesOfEveryThread) {
    stopThreads();
    startThreads(2, 4);
    const Move best = encodeMove(E2, E4), other = encodeMove(D2, D4);
    searchThreads[0].rootMoveCount = searchThreads[1].rootMoveCount = 2;
    searchThreads[0].rootMoves[0] = RootMove{best, 0, 30};
    searchThreads[0].rootMoves[1] = RootMove{other, 0, 0};
    searchThreads[1].rootMoves[0] = RootMove{other, 0, 50};
    searchThreads[1].rootMoves[1] = RootMove{best, 0, 20};
    EXPECT_DOUBLE_EQ(shareOfRootNodes(best), 0.5);
}

TEST(ParallelClear, EveryThreadClearsItsShareOfTheTable) {
    startThreads(3, 16);
    // One entry in each of the 16384 buckets of a 1 MB table, which three
    // threads share unevenly.
    ttAllocate(1);
    constexpr Key Buckets = 16384;
    const auto keyOf = [](Key bucket) { return bucket | (bucket + 1) << 32; };
    for (Key b = 0; b < Buckets; ++b) ttStore(keyOf(b), 4, 10, ExactBound, NullMove, 0, false);
    TTEntry entry{};
    ASSERT_TRUE(ttProbe(keyOf(Buckets - 1), entry));
    ttClear();
    int left = 0;
    for (Key b = 0; b < Buckets; ++b) left += ttProbe(keyOf(b), entry);
    EXPECT_EQ(left, 0);
    stopThreads();
    startThreads(1, DefaultTableMemory);
    ttFree();
}

}  // namespace
}  // namespace varnok
