#include "search/time_control.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "search/attention.h"
#include "search/search_host.h"
#include "search/search_state.h"

namespace varnok {

SearchClock searchClock;

namespace {

std::uint64_t pollCount = 0;

// When the workers call the main thread to end the search: the hard end, or
// never while pondering. The main thread publishes it, so that the workers
// need not read the limits the command handler changes.
constexpr double NoDeadline = 1e300;
std::atomic<double> workerDeadline{NoDeadline};

void publishWorkerDeadline() {
    workerDeadline.store(searchLimits.pondering ? NoDeadline : searchClock.hardEnd, std::memory_order_relaxed);
}

// Ends the search as the hard end does: a pondering search is never ended
// by a limit, only by "stop".
bool stopAtLimit() {
    if (searchLimits.pondering) return false;
    stopFlagOf(0).store(true, std::memory_order_relaxed);
    return true;
}

// The main thread handles waiting input and reads the clock. While input is
// on its way, and when the search ends, the workers are called aside: the
// thread that reads the input, and the main thread, which has yet to leave
// the tree and collect them, need not wait for a processor.
bool lookAtInputAndClock() {
    searchHost.pollInput();
    publishWorkerDeadline();
    const bool ends = stopped(0) || (searchHost.clock() >= searchClock.hardEnd && stopAtLimit());
    if (ends || searchHost.inputWaiting()) callMainThread();
    return ends;
}

// The main thread's answer to a call; the workers go on unless the search
// ends or another call came meanwhile.
bool answerCall() {
    takeMainThreadCall();
    if (lookAtInputAndClock()) return true;
    if (!mainThreadCalled()) resumeWorkers();
    return false;
}

// A worker's own look at the clock and the input: once the time is up, or
// input arrives, it calls the main thread, which then answers however few
// nodes of its own it gets to search.
void lookAsWorker() {
    if (searchHost.clock() >= workerDeadline.load(std::memory_order_relaxed) || searchHost.inputWaiting())
        callMainThread();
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
    publishWorkerDeadline();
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
    if (mainThreadCalled()) [[unlikely]] {
        if (thread == 0) return answerCall();
        stepAside(thread);
        return stopped(thread);
    }
    int& nodesUntilCheck = searchThreads[thread].nodesUntilCheck;
    if (thread != 0) {
        if (--nodesUntilCheck > 0) return false;
        nodesUntilCheck = DefaultPollInterval;
        lookAsWorker();
        return false;
    }
    ++pollCount;
    // Summing the workers' counters reads lines they keep writing, so with
    // workers the limit is compared every 64th node.
    if (searchLimits.nodeLimit != NoNodeLimit && (activeThreads == 1 || pollCount % 64 == 0) &&
        totalNodes() >= searchLimits.nodeLimit && stopAtLimit()) {
        callMainThread();
        return true;
    }
    if (--nodesUntilCheck > 0) return false;
    nodesUntilCheck = searchOptions.pollInterval;
    return lookAtInputAndClock();
}

}  // namespace varnok
