// Standard input reaches the command handler through a queue: an input
// thread reads lines and appends them, and the main thread takes them one at
// a time, either from its idle wait (or, in the early edition, its polling
// loop) or from a poll inside a search.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>

#include "edition.h"

namespace varnok {

// As many lines as arrive before the handler takes them.
class LineList {
public:
    void push(std::string line);
    std::optional<std::string> pop();
    bool empty();

private:
    std::mutex mutex_;
    std::deque<std::string> lines_;
};

// A fixed ring of line slots with a read and a write counter. A full ring
// holds only unread lines, so the writer waits for the reader to free a slot.
class LineRing {
public:
    static constexpr std::uint32_t Slots = 128;

    void push(std::string line);
    std::optional<std::string> pop();
    bool empty();

private:
    std::mutex mutex_;
    std::array<std::string, Slots> slots_;
    std::uint32_t readCount_ = 0;
    std::uint32_t writeCount_ = 0;
};

using InputQueue = std::conditional_t<EarlyFrontEnd, LineRing, LineList>;

// The input-available flag: raised by the input thread after each line,
// waited for and cleared by the idle main loop.
class InputSignal {
public:
    void raise();
    void waitAndClear();

private:
    std::mutex mutex_;
    std::condition_variable condition_;
    bool available_ = false;
};

extern InputQueue inputQueue;
extern InputSignal inputSignal;

// Lines longer than this are dropped whole rather than handled in part: the
// longest sound line, a "position" with 2047 moves, is far shorter (the early
// edition reads lines of up to 8191 characters).
constexpr std::size_t MaxLineLength = EarlyFrontEnd ? 8191 : 65535;

// Starts the thread that reads standard input into the queue. After each
// line it also calls a running search's main thread (search/attention.h),
// which answers at its next node. It ends after queuing a line that starts
// with "quit" (in the early edition: after queuing any line once the quit
// flag is set), or at the end of input, which it marks (inputEnded) and
// signals like a line.
void startInputThread();
void joinInputThread();

// Whether standard input has ended; every line read before the end is queued.
bool inputEnded();

// Whether the input thread has bytes to read that it has not read yet (it
// may be waiting for a processor); any thread may ask. False before the
// thread starts and after the end of input.
bool unreadInputWaiting();

}  // namespace varnok
