// A built engine program run as a child process, driven over its standard
// input and output the way a chess GUI drives it. Every read has a timeout, so
// a test fails instead of hanging when an answer never comes.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace protocol {

using namespace std::chrono_literals;
using Millis = std::chrono::milliseconds;

inline constexpr Millis DefaultTimeout = 10s;

class EngineProcess {
public:
    // Starts `program` with `args`, in `workDir` when it is not empty.
    explicit EngineProcess(const std::string& program, const std::vector<std::string>& args = {},
                           const std::string& workDir = {});
    ~EngineProcess();

    EngineProcess(const EngineProcess&) = delete;
    EngineProcess& operator=(const EngineProcess&) = delete;

    // Writes `line` and a line feed. Returns false once the child no longer reads.
    bool send(std::string_view line);
    // Writes raw bytes exactly as given (for partial or odd input).
    bool sendRaw(std::string_view bytes);
    // Closes the child's standard input: the engine sees end of input.
    void closeInput();

    // The next standard-output line without its line end, or nothing when the
    // timeout passes or the child closes its output first.
    std::optional<std::string> readLine(Millis timeout = DefaultTimeout);

    // Reads lines until one satisfies `match` and returns it; every line read on
    // the way, the matching one included, is appended to `seen` when given.
    std::optional<std::string> waitFor(const std::function<bool(const std::string&)>& match,
                                       Millis timeout = DefaultTimeout,
                                       std::vector<std::string>* seen = nullptr);
    std::optional<std::string> waitForLine(std::string_view exact, Millis timeout = DefaultTimeout,
                                           std::vector<std::string>* seen = nullptr);
    std::optional<std::string> waitForPrefix(std::string_view prefix, Millis timeout = DefaultTimeout,
                                             std::vector<std::string>* seen = nullptr);

    // Lines that arrive within `quiet`, stopping at the first pause that long.
    std::vector<std::string> drain(Millis quiet = 200ms);

    // Exit status once the child has ended, or nothing if it is still running
    // when the timeout passes. A child killed by a signal reports 128 + signal.
    std::optional<int> waitExit(Millis timeout = DefaultTimeout);
    bool running();

    // Everything the child has written to standard error so far.
    std::string errorOutput();

    pid_t pid() const { return pid_; }

private:
    bool fillBuffer(Millis timeout);
    void collectStderr(int waitMs);

    pid_t pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
    int errFromChild_ = -1;
    std::string outBuffer_;
    std::string errBuffer_;
    bool outClosed_ = false;
    std::optional<int> exitStatus_;
};

}  // namespace protocol
