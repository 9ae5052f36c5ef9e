// What each search thread owns that the board code feeds: its node counter,
// its history table (read by the generators for move ordering), the address
// of its evaluation caches (handed to the positions it reads) and its stop
// flag. Only the owning thread writes its counter, so relaxed atomics suffice;
// other threads only sum the counters.
#pragma once

#include <atomic>
#include <cstdint>

#include "board/thread_caches.h"
#include "board/types.h"

namespace varnok {

constexpr int MaxThreads = 64;

// History scores by side to move, piece type and target square.
using HistoryTable = std::int32_t[ColorCount][PieceTypeCount][SquareCount];

struct ThreadRecord {
    std::atomic<std::uint64_t> nodeCount{0};
    HistoryTable historyTable{};
    // Set by the evaluation when it allocates the caches.
    ThreadCaches caches{};
};

// Each stop flag sits on a cache line of its own: the main thread writes them
// while the workers poll theirs at every node.
struct alignas(64) StopFlag {
    std::atomic<bool> value{false};
};

extern ThreadRecord threadRecords[MaxThreads];
extern StopFlag stopFlags[MaxThreads];

void resetThreadRecords();

inline void countNode(int thread) {
    if (stopFlags[thread].value.load(std::memory_order_relaxed)) return;
    auto& n = threadRecords[thread].nodeCount;
    n.store(n.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
}

}  // namespace varnok
