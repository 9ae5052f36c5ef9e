// When a search stops: the hard end that cuts it inside the tree, the soft
// limit that decides whether another iteration starts, and the mate mark.
// The main search thread ends the search; the workers read the clock too, and
// call it when the time is up (attention.h), as it may get too little
// processor time to see the end in time by itself.
#pragma once

#include <cstdint>

namespace varnok {

// 31622400 seconds, a year: the budget of a search without a clock.
constexpr double NoTimeLimit = 31622400.0;
// The node limit of a search without one.
constexpr std::uint64_t NoNodeLimit = ~std::uint64_t(0);

struct SearchClock {
    double start = 0;
    double target = NoTimeLimit;
    double hardEnd = 0;
    double softLimit = 0;
    double mateMark = 0;
    bool fixedMoveTime = false;
};

extern SearchClock searchClock;

// Sets every limit from the budget of this search, measured from now.
void startSearchClock(double targetSeconds);

// Seconds since the search started, at least a millisecond.
double searchElapsed();

// The soft limit after an iteration: easy = min(2, sqrt(1.6 (1.02 - f)))
// budgets from the start, where f is the share of the search the best move
// has taken. Returns easy. A fixed move time keeps its limits.
double updateSoftLimit(double bestMoveFraction);

bool pastSoftLimit();
bool pastMateMark();

// The node entry test of every search node: true once the thread must stop.
// On the main thread every 4096th node also handles waiting input and reads
// the clock, and a node limit is compared at every node (every 64th while
// workers search too); a worker reads the clock every 4096th of its nodes.
// A call for the main thread (attention.h) is answered at the next node: the
// main thread handles the input and reads the clock at once, and a worker
// steps aside until it has.
bool mustStop(int thread);

// Nodes searched by all active threads together.
std::uint64_t totalNodes();

}  // namespace varnok
