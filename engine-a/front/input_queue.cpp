/*
 * Runs a thread that reads standard input into the shared queue and wakes the main thread after
 * each line. The main thread gets the queue, a signal to sleep on, and tests for ended or unread
 * input. The queue is either an unbounded locked deque or a 128-slot ring whose writer sleeps
 * while the ring is full.
 */
#include "front/input_queue.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "front/input_peek.h"
#include "front/log.h"
#include "front/uci.h"
#include "search/attention.h"

namespace varnok {

InputQueue inputQueue;
InputSignal inputSignal;

namespace {

std::thread inputThread;
std::atomic<bool> reading{false};
std::atomic<bool> endOfInput{false};

enum class ReadResult { Line, TooLong, EndOfInput };

// Reads one line without its line feed, keeping at most MaxLineLength bytes.
ReadResult readLine(std::string& line) {
    line.clear();
    bool tooLong = false;
    for (;;) {
        const int ch = std::getchar();
        // A last line with no line feed is still returned; the end is reported only when nothing
        // was read.
        if (ch == EOF) return line.empty() && !tooLong ? ReadResult::EndOfInput : ReadResult::Line;
        if (ch == '\n') return tooLong ? ReadResult::TooLong : ReadResult::Line;
        // Bytes beyond the limit are read and dropped, so the next call starts at the next line.
        if (line.size() < MaxLineLength) line += char(ch);
        else tooLong = true;
    }
}

void readInput() {
    std::string line;
    for (;;) {
        const ReadResult result = readLine(line);
        if (result == ReadResult::EndOfInput) {
            endOfInput.store(true);
            // Waking both a running search and the idle wait lets whichever is active see that
            // input ended.
            callMainThread();
            inputSignal.raise();
            return;
        }
        if (result == ReadResult::TooLong || line.empty()) continue;
        // Any line that starts with "quit", such as "quitx", ends the thread once it is queued.
        const bool quitting = line.compare(0, 4, "quit") == 0;
        inputQueue.push(line);
        // A running search answers at its next node.
        callMainThread();
        if constexpr (EarlyFrontEnd) {
            // Its handler logs the lines it takes, and its quit flag is set
            // by the handler, not by what this thread read.
            if (quitRequested.load()) return;
            continue;
        }
        logLine("uci inp: %s\n", line.c_str());
        inputSignal.raise();
        if (quitting) return;
    }
}

}  // namespace

void LineList::push(std::string line) {
    std::lock_guard lock(mutex_);
    lines_.push_back(std::move(line));
}

std::optional<std::string> LineList::pop() {
    std::lock_guard lock(mutex_);
    if (lines_.empty()) return std::nullopt;
    std::string line = std::move(lines_.front());
    lines_.pop_front();
    return line;
}

bool LineList::empty() {
    std::lock_guard lock(mutex_);
    return lines_.empty();
}

void LineRing::push(std::string line) {
    // The reader polls every millisecond, so the writer waits as it does.
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            // The counters wrap at 2^32; because 128 divides 2^32, the difference and the slot
            // index stay right across the wrap.
            if (writeCount_ - readCount_ < Slots) {
                slots_[writeCount_ % Slots] = std::move(line);
                ++writeCount_;
                return;
            }
        }
        // Sleeping outside the lock lets the reader take a line meanwhile.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::optional<std::string> LineRing::pop() {
    std::lock_guard lock(mutex_);
    if (readCount_ == writeCount_) return std::nullopt;
    std::string line = std::move(slots_[readCount_ % Slots]);
    ++readCount_;
    return line;
}

bool LineRing::empty() {
    std::lock_guard lock(mutex_);
    return readCount_ == writeCount_;
}

void InputSignal::raise() {
    {
        std::lock_guard lock(mutex_);
        available_ = true;
    }
    // The flag carries the news, not the wake-up, so a raise that comes before the wait is not
    // lost.
    condition_.notify_one();
}

void InputSignal::waitAndClear() {
    std::unique_lock lock(mutex_);
    condition_.wait(lock, [this] { return available_; });
    available_ = false;
}

void startInputThread() {
    // Set before the thread starts, so unreadInputWaiting answers false until then.
    reading.store(true);
    inputThread = std::thread(readInput);
}

void joinInputThread() {
    if (inputThread.joinable()) inputThread.join();
}

bool inputEnded() { return endOfInput.load(); }

bool unreadInputWaiting() { return reading.load() && !endOfInput.load() && unreadBytesOnStandardInput(); }

}  // namespace varnok
