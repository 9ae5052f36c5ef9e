// A call for the main search thread: input is waiting, or a worker has found
// the search's time up. The main thread answers at its next node; until it
// has, the workers step aside (they sleep), so that it gets a processor
// however many threads search and however busy the machine is. Left to its
// own count the main thread would look only every 4096 of its nodes, and with
// more threads than cores those nodes can take it seconds.
#pragma once

#include <atomic>

namespace varnok {

namespace attention_detail {
// On a line of its own: every thread reads it at every node.
struct alignas(64) CallFlag {
    std::atomic<bool> raised{false};
};
extern CallFlag call;
}  // namespace attention_detail

// From any thread: the input thread after queuing a line, a worker whose
// clock check finds the time up, the main thread when the search must end.
void callMainThread();

inline bool mainThreadCalled() { return attention_detail::call.raised.load(std::memory_order_relaxed); }

// The main thread takes the call before it answers, so that a call made
// meanwhile is seen at its next node.
void takeMainThreadCall();

// A worker waits until the main thread has taken the call and let the
// workers go on, or until the worker's stop flag is set.
void stepAside(int worker);

// Wakes the workers that stepped aside: after the main thread has answered a
// call and the search goes on, and after their stop flags were set.
void resumeWorkers();

}  // namespace varnok
