// The search clock: a target time tested between iterations and a hard limit
// tested at node-count checkpoints, where the input poll also runs.
#pragma once

#include <cstdint>

#include "board.h"

namespace tovek {

struct SearchClock {
    std::uint64_t start_ms = 0;
    std::uint32_t target_ms = 0;  // 0 = none
    std::uint32_t hard_ms = 0;    // 0 = none
    std::uint64_t next_checkpoint = 0;
};

extern SearchClock search_clock;
// Set by the poll (or the clock test); every node returns 0 once it is set.
extern bool search_stopped;

// Milliseconds of a monotonic tick counter.
std::uint64_t tick_ms();
// Takes the start time and turns the clock inputs into target and hard limit.
void start_clock();
std::uint32_t elapsed_ms();

// The work of a checkpoint: input poll, then the clock test and the next
// checkpoint.
void checkpoint();

// Called at the end of every node that searched its moves.
inline void poll() {
    if (node_count >= search_clock.next_checkpoint) checkpoint();
}

}  // namespace tovek
