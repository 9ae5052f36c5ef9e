#include "search/attention.h"

#include <condition_variable>
#include <mutex>

#include "search/search_state.h"

namespace varnok {

namespace attention_detail {
CallFlag call;
}  // namespace attention_detail

namespace {

// A worker checks its reason to wait under this mutex; whoever removes the
// reason (takes the call, or sets a stop flag) takes the mutex before it
// wakes them, so no worker misses its wake-up.
std::mutex asideMutex;
std::condition_variable asideCondition;

}  // namespace

void callMainThread() { attention_detail::call.raised.store(true, std::memory_order_relaxed); }

void takeMainThreadCall() { attention_detail::call.raised.store(false, std::memory_order_relaxed); }

void stepAside(int worker) {
    std::unique_lock lock(asideMutex);
    asideCondition.wait(lock, [worker] { return !mainThreadCalled() || stopped(worker); });
}

void resumeWorkers() {
    { std::lock_guard lock(asideMutex); }
    asideCondition.notify_all();
}

}  // namespace varnok
