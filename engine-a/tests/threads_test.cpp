// The parallel search in-process: workers search every iteration beside the
// driver and share only the transposition table; the workers' own looks at
// the clock and the input end a search the main thread does not attend to.
#include <atomic>
#include <chrono>
#include <limits>
#include <thread>

#include <gtest/gtest.h>

#include "board_helpers.h"
#include "eval/eval_caches.h"
#include "search/driver.h"
#include "search/report.h"
#include "search/search_host.h"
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

// A clock that the search's own nodes move on, 4 microseconds each, so that
// how far a search runs past its time does not depend on the machine.
constexpr double NodeSeconds = 4e-6;
double nodeClock() { return double(totalNodes()) * NodeSeconds; }

// A search in which the main thread never looks at the clock or the input of
// its own accord: whatever ends it in time comes from the workers or a call.
// A node limit far beyond what the time allows ends it otherwise.
class UnattendedSearch : public ParallelSearch {
protected:
    void SetUp() override {
        ParallelSearch::SetUp();
        for (ThreadRecord& record : threadRecords) record.nodeCount = 0;
    }
    void TearDown() override {
        connectSearchHost({});
        ParallelSearch::TearDown();
    }
    static void search(double targetSeconds) {
        SearchOptions options;
        options.threads = 4;
        options.pollInterval = std::numeric_limits<int>::max();
        searchLimits.nodeLimit = Backstop;
        searchDriver(fromFen(std::string(StartFen)), targetSeconds, NoDepthLimit, "", options);
    }
    static constexpr std::uint64_t Backstop = 30'000'000;
};

// The hard end at 2 % of a 10 s budget (0.2 s) comes long before the soft
// limit (7.5 s), so only a look at the clock inside the tree ends the search
// in time, and the main thread takes none.
TEST_F(UnattendedSearch, TheWorkersEndItWhenItsTimeIsUp) {
    connectSearchHost({.clock = nodeClock});
    searchLimits.timeLimitPercent = 2;
    search(10.0);
    EXPECT_TRUE(stopped(0));
    EXPECT_GE(nodeClock(), 0.2);
    // At most one look per thread (4096 nodes each) after the end.
    EXPECT_LT(nodeClock(), 0.2 + 4 * 4096 * NodeSeconds + 0.01);
}

// Lines that the workers see waiting (as bytes no thread has read yet) and
// the main thread takes when it answers their call: the first only asks
// something, the second, sent once every worker has searched on after the
// first, stops the search.
std::atomic<int> linesSent{0};
std::atomic<int> linesTaken{0};
std::atomic<std::uint64_t> workerNodesAtFirstLine[4];

bool lineWaiting() { return linesTaken.load() < linesSent.load(); }

void takeLine() {
    const int taken = linesTaken.load();
    if (taken >= linesSent.load()) return;
    if (taken == 0) {
        for (int t = 1; t < 4; ++t) workerNodesAtFirstLine[t] = threadRecords[t].nodeCount.load();
    } else {
        stopFlagOf(0).store(true);
    }
    linesTaken = taken + 1;
}

bool everyWorkerSearchedOn() {
    for (int t = 1; t < 4; ++t)
        if (threadRecords[t].nodeCount.load() <= workerNodesAtFirstLine[t].load()) return false;
    return true;
}

// Waits up to 30 s for `done`.
template <class Done>
void awaitOrGiveUp(Done done) {
    for (int i = 0; i < 3000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

TEST_F(UnattendedSearch, InputTheWorkersSeeIsTakenByTheMainThreadAndTheWorkersGoOn) {
    linesSent = linesTaken = 0;
    connectSearchHost({.pollInput = takeLine, .inputWaiting = lineWaiting});
    std::thread typist([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        linesSent = 1;
        awaitOrGiveUp([] { return linesTaken.load() == 1; });
        awaitOrGiveUp(everyWorkerSearchedOn);
        linesSent = 2;
    });
    search(NoTimeLimit);
    typist.join();
    EXPECT_EQ(linesTaken.load(), 2);
    EXPECT_LT(totalNodes(), Backstop);
    // Called aside for the first line, every worker went on after it.
    EXPECT_TRUE(everyWorkerSearchedOn());
}

// The search's time counts from the moment it was asked for. Here a table
// clear and a thread restart that take 0.2 s (on the node clock, which then
// jumps) must leave a search of 0.3 s only the 0.1 s that remain: it
// answers by 0.3 s (and at most one look at the clock per thread later), not
// at 0.5 s.
constexpr Key PlantedKey = 0x0123456789ABCDEFull;
constexpr double PreparationSeconds = 0.2;

double clockOfASlowPreparation() {
    TTEntry e{};
    const bool prepared = activeThreads != 1 || !ttProbe(PlantedKey, e);
    return (prepared ? PreparationSeconds : 0.0) + nodeClock();
}

TEST_F(ParallelSearch, TheClockStartsBeforeTheTableIsClearedAndTheThreadsRestart) {
    for (ThreadRecord& record : threadRecords) record.nodeCount = 0;
    ttStore(PlantedKey, 4, 10, ExactBound, NullMove, 0, false);
    connectSearchHost({.clock = clockOfASlowPreparation});
    SearchOptions options;
    options.threads = 2;
    options.clearTableEachSearch = true;
    searchLimits.moveTime = 0.3;
    searchDriver(fromFen(std::string(StartFen)), 0.3, NoDepthLimit, "", options);
    const double answeredAt = clockOfASlowPreparation();
    connectSearchHost({});
    EXPECT_EQ(activeThreads, 2);
    EXPECT_GE(answeredAt, 0.3);
    EXPECT_LT(answeredAt, 0.3 + 2 * 4096 * NodeSeconds + 0.01);
}

}  // namespace
}  // namespace varnok
