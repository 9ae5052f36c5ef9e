// The middle edition's evaluation caches: one fixed size for every thread,
// allocated once and kept through every change of the thread count or of
// the options.
#include <gtest/gtest.h>

#include "board/thread_records.h"
#include "eval/eval_caches.h"
#include "search/threads.h"

namespace varnok {
namespace {

TEST(FixedCaches, EveryThreadHasTwoMegabytesOfEachAndKeepsThem) {
    stopThreads();
    startThreads(1, DefaultTableMemory);
    const ThreadCaches main = threadCachesOf(0);
    ASSERT_TRUE(main.eval->entries);
    EXPECT_EQ(main.eval->size(), 131072u);
    EXPECT_EQ(main.pawn->size(), 65536u);
    EXPECT_EQ(main.eval->size() * sizeof(EvalCacheEntry), 2u << 20);
    EXPECT_EQ(main.pawn->size() * sizeof(PawnCacheEntry), 2u << 20);
    const EvalCacheEntry* mainEval = main.eval->entries;
    const PawnCacheEntry* mainPawn = main.pawn->entries;

    // More threads, other memory: the main thread keeps its caches, and each
    // new thread gets the same sizes.
    stopThreads();
    startThreads(3, 8);
    EXPECT_EQ(threadCachesOf(0).eval->entries, mainEval);
    EXPECT_EQ(threadCachesOf(0).pawn->entries, mainPawn);
    for (int t = 1; t < 3; ++t) {
        EXPECT_EQ(threadCachesOf(t).eval->size(), 131072u);
        EXPECT_EQ(threadCachesOf(t).pawn->size(), 65536u);
    }
    stopThreads();
    startThreads(1, DefaultTableMemory);
    EXPECT_EQ(threadCachesOf(0).eval->entries, mainEval);
}

}  // namespace
}  // namespace varnok
