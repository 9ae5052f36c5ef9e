#include "search/threads.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "board/position.h"
#include "eval/eval_caches.h"
#include "search/aspiration.h"
#include "search/attention.h"
#include "search/search_state.h"

namespace varnok {

namespace {

struct Worker {
    std::thread thread;
    // The wake-up call, guarded by wakeMutex.
    bool go = false;
    // The iteration to search, 0 for none. Written by the driver's thread
    // while the worker waits or has just left its iteration.
    std::atomic<int> iteration{0};
    Position root{};
};

// Index 0 stays unused: thread 0 is the driver's own.
Worker workers[MaxThreads];

std::mutex wakeMutex;
std::condition_variable wakeCondition;

// Workers that have not yet left the current iteration.
std::mutex pendingMutex;
std::condition_variable pendingCondition;
int pending = 0;

std::atomic<bool> quitting{false};

int cacheMegabytesInForce = DefaultTableMemory;

void setPending(int count) {
    std::lock_guard lock(pendingMutex);
    pending = count;
}

void finishTask() {
    std::lock_guard lock(pendingMutex);
    if (--pending == 0) pendingCondition.notify_one();
}

void awaitWorkers() {
    std::unique_lock lock(pendingMutex);
    pendingCondition.wait(lock, [] { return pending == 0; });
}

// Wakes every worker, after `prepare` has set each one up under the wake mutex.
template <class Prepare>
void wakeWorkers(Prepare prepare) {
    {
        std::lock_guard lock(wakeMutex);
        for (int i = 1; i < activeThreads; ++i) {
            prepare(workers[i], i);
            workers[i].go = true;
        }
    }
    wakeCondition.notify_all();
}

void workerLoop(int index) {
    Worker& w = workers[index];
    for (;;) {
        {
            std::unique_lock lock(wakeMutex);
            wakeCondition.wait(lock, [&] { return w.go; });
            w.go = false;
        }
        // Until stopped, the iteration is searched again, helped by what this
        // and the other threads have left in the table meanwhile.
        while (const int iteration = w.iteration.load(std::memory_order_acquire)) {
            aspirationSearch(w.root, iteration);
            if (quitting.load() || stopped(index)) {
                w.iteration.store(0, std::memory_order_release);
                finishTask();
            }
        }
        if (quitting.load()) return;
    }
}

}  // namespace

void startThreads(int count, int cacheMegabytes) {
    count = std::clamp(count, 1, MaxThreads);
    allocateThreadCaches(count, cacheMegabytes);
    cacheMegabytesInForce = cacheMegabytes;
    for (int t = 0; t < count; ++t) {
        threadRecords[t].nodeCount.store(0, std::memory_order_relaxed);
        stopFlagOf(t).store(false, std::memory_order_relaxed);
    }
    activeThreads = count;
    for (int i = 1; i < count; ++i) workers[i].thread = std::thread(workerLoop, i);
}

void stopThreads() {
    quitting.store(true);
    wakeWorkers([](Worker& w, int i) {
        w.iteration.store(0, std::memory_order_release);
        stopFlagOf(i).store(true, std::memory_order_relaxed);
    });
    resumeWorkers();
    for (int i = 1; i < activeThreads; ++i) workers[i].thread.join();
    for (int i = 1; i < activeThreads; ++i) stopFlagOf(i).store(false, std::memory_order_relaxed);
    activeThreads = 1;
    quitting.store(false);
}

bool applyThreadCount(int count) {
    count = std::clamp(count, 1, MaxThreads);
    if (count == activeThreads) return false;
    stopThreads();
    startThreads(count, cacheMegabytesInForce);
    return true;
}

int threadCacheMegabytes() { return cacheMegabytesInForce; }

void prepareWorkers(const Position& root) {
    const SearchThread& main = searchThreads[0];
    for (int i = 1; i < activeThreads; ++i) {
        Position& own = workers[i].root;
        own = root;
        own.threadIndex = std::uint16_t(i);
        own.historyTable = &threadRecords[i].historyTable;
        own.threadCaches = threadCachesOf(i);
        SearchThread& st = searchThreads[i];
        std::copy(main.rootMoves, main.rootMoves + main.rootMoveCount, st.rootMoves);
        st.rootMoveCount = main.rootMoveCount;
        threadRecords[i].nodeCount.store(0, std::memory_order_relaxed);
    }
}

void startIteration(int k) {
    setPending(activeThreads - 1);
    wakeWorkers([k](Worker& w, int i) {
        w.iteration.store(k, std::memory_order_release);
        stopFlagOf(i).store(false, std::memory_order_relaxed);
    });
}

void finishIteration() {
    for (int i = 1; i < activeThreads; ++i) stopFlagOf(i).store(true, std::memory_order_relaxed);
    // Those that stepped aside for the main thread leave as well.
    resumeWorkers();
    awaitWorkers();
    for (int i = 1; i < activeThreads; ++i) stopFlagOf(i).store(false, std::memory_order_relaxed);
}

}  // namespace varnok
