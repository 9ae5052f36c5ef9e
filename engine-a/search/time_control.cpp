#include "search/time_control.h"

#include <algorithm>
#include <cmath>

#include "search/search_host.h"
#include "search/search_state.h"

namespace varnok {

SearchClock searchClock;

namespace {

std::uint64_t pollCount = 0;
// Counts down the nodes to the next look at the input and the clock.
int nodesUntilPoll = DefaultPollInterval;

// Ends the search as the hard end does: a pondering search is never ended
// by a limit, only by "stop".
bool stopAtLimit() {
    if (searchLimits.pondering) return false;
    stopFlagOf(0).store(true, std::memory_order_relaxed);
    return true;
}

}  // namespace

void startSearchClock(double targetSeconds) {
    SearchClock& c = searchClock;
    c.start = searchHost.clock();
    c.target = targetSeconds;
    c.fixedMoveTime = searchLimits.moveTime != 0;
    if (c.fixedMoveTime) {
        c.hardEnd = c.softLimit = c.mateMark = c.start + targetSeconds;
    } else {
        c.hardEnd = c.start + searchLimits.timeLimitPercent / 100.0 * targetSeconds;
        c.softLimit = c.start + 0.75 * targetSeconds;
        c.mateMark = c.start + 0.075 * targetSeconds;
    }
}

double searchElapsed() { return std::max(0.001, searchHost.clock() - searchClock.start); }

double updateSoftLimit(double bestMoveFraction) {
    const double easy = std::min(2.0, std::sqrt(1.6 * (1.02 - bestMoveFraction)));
    if (!searchClock.fixedMoveTime && !stopped(0)) searchClock.softLimit = searchClock.start + easy * searchClock.target;
    return easy;
}

bool pastSoftLimit() { return searchHost.clock() > searchClock.softLimit; }
bool pastMateMark() { return searchHost.clock() > searchClock.mateMark; }

std::uint64_t totalNodes() {
    std::uint64_t sum = 0;
    for (int i = 0; i < activeThreads; ++i) sum += threadRecords[i].nodeCount.load(std::memory_order_relaxed);
    return sum;
}

bool mustStop(int thread) {
    if (stopped(thread)) return true;
    if (thread != 0) return false;
    ++pollCount;
    // Summing the workers' counters reads lines they keep writing, so with
    // workers the limit is compared every 64th node.
    if (searchLimits.nodeLimit != NoNodeLimit && (activeThreads == 1 || pollCount % 64 == 0) &&
        totalNodes() >= searchLimits.nodeLimit && stopAtLimit())
        return true;
    if (--nodesUntilPoll > 0) return false;
    nodesUntilPoll = searchOptions.pollInterval;
    searchHost.pollInput();
    if (stopped(0)) return true;
    return searchHost.clock() >= searchClock.hardEnd && stopAtLimit();
}

}  // namespace varnok
