/*
 * Defines each thread's record and stop flag; resetting zeroes every node count and history score
 * and clears every stop flag.
 */
#include "board/thread_records.h"

namespace varnok {

ThreadRecord threadRecords[MaxThreads];
StopFlag stopFlags[MaxThreads];

void resetThreadRecords() {
    // Each record's cache addresses are left untouched.
    for (int i = 0; i < MaxThreads; ++i) {
        threadRecords[i].nodeCount.store(0, std::memory_order_relaxed);
        for (auto& side : threadRecords[i].historyTable)
            for (auto& type : side)
                for (auto& h : type) h = 0;
        stopFlags[i].value.store(false, std::memory_order_relaxed);
    }
}

}  // namespace varnok
