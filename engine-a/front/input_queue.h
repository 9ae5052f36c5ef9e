// Standard input reaches the command handler through a queue: an input
// thread reads lines and appends them, and the main thread takes them one at
// a time, either from its idle wait or from a poll inside a search.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace varnok {

class InputQueue {
public:
    void push(std::string line);
    std::optional<std::string> pop();
    bool empty();

private:
    std::mutex mutex_;
    std::deque<std::string> lines_;
};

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
// longest sound line, a "position" with 2047 moves, is far shorter.
constexpr std::size_t MaxLineLength = 65535;

// Starts the thread that reads standard input into the queue. It ends after
// queuing a line that starts with "quit", or at the end of input, which it
// marks (inputEnded) and signals like a line.
void startInputThread();
void joinInputThread();

// Whether standard input has ended; every line read before the end is queued.
bool inputEnded();

}  // namespace varnok
