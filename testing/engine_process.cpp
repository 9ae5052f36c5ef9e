/*
 * Runs a program as a child process joined to the test by three pipes, one each for its standard
 * input, output and error. The constructor forks and execs the program. send and sendRaw write to
 * the child, while readLine, the waitFor family and drain pull standard output through fillBuffer
 * into outBuffer_ and cut it into lines. Standard error is gathered into errBuffer_ whenever
 * fillBuffer finds it readable, when the child is reaped and on request, so neither pipe fills up
 * and stalls the child. waitExit reaps the child once and caches its status, and the destructor
 * closes input, waits, and kills only as a last resort.
 */
#include "engine_process.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace protocol {

namespace {

using Clock = std::chrono::steady_clock;

// Gives the time left until the deadline, clamped at zero so that a passed deadline hands poll a
// non-blocking 0 instead of a negative, endless wait.
int millisLeft(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<Millis>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Resets fd to -1 after closing, so a second call, as from closeInput and then the destructor,
// does nothing.
void closeFd(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

// Maps a waitpid status to one number: the exit code, 128 plus the signal for a killed child
// (SIGKILL gives 137), or -1 for anything else.
int decodeStatus(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

}  // namespace

EngineProcess::EngineProcess(const std::string& program, const std::vector<std::string>& args,
                             const std::string& workDir) {
    // Every pipe end is close-on-exec so none leaks into the program; the copies dup2 makes in the
    // child lack that flag, so standard input, output and error survive execv.
    int in[2], out[2], err[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");

    // argv points into argvStore, which lives until execv, and the trailing null ends the list.
    std::vector<std::string> argvStore{program};
    argvStore.insert(argvStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argvStore) argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        ::dup2(in[0], STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        // 126 marks a failed chdir and 127 a failed exec, as shells do, and _exit skips the
        // handlers and buffers copied from the parent.
        if (!workDir.empty() && ::chdir(workDir.c_str()) != 0) ::_exit(126);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    // The parent keeps only its own ends; because the child's write ends are closed here, reads
    // see end of file once the child exits.
    toChild_ = in[1];
    fromChild_ = out[0];
    errFromChild_ = err[0];
    // A child that dies must not take the test down with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
}

EngineProcess::~EngineProcess() {
    closeFd(toChild_);
    // Closing input first lets the engine end by itself; only after two seconds without an exit is
    // it killed and reaped.
    if (!exitStatus_ && !waitExit(2s)) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    closeFd(fromChild_);
    closeFd(errFromChild_);
}

// Loops over partial writes and retries on EINTR. With SIGPIPE ignored, writing to a child that
// closed its input fails with an error and returns false.
bool EngineProcess::sendRaw(std::string_view bytes) {
    while (!bytes.empty()) {
        if (toChild_ < 0) return false;
        ssize_t n = ::write(toChild_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool EngineProcess::send(std::string_view line) {
    std::string withEnd(line);
    withEnd += '\n';
    return sendRaw(withEnd);
}

void EngineProcess::closeInput() { closeFd(toChild_); }

// Only the first poll waits up to waitMs; later rounds use 0, so it takes what is already pending
// and stops at the first empty poll. End of file or a read error closes the stderr pipe.
void EngineProcess::collectStderr(int waitMs) {
    while (errFromChild_ >= 0) {
        pollfd p{errFromChild_, POLLIN, 0};
        if (::poll(&p, 1, waitMs) <= 0) return;
        char chunk[4096];
        ssize_t n = ::read(errFromChild_, chunk, sizeof chunk);
        if (n <= 0) {
            closeFd(errFromChild_);
            return;
        }
        errBuffer_.append(chunk, static_cast<size_t>(n));
        waitMs = 0;
    }
}

// Returns true after one chunk of up to 4096 bytes is appended, which may hold several lines or
// only part of one. It returns false on timeout or at end of file; outClosed_ then makes every
// later call return at once.
bool EngineProcess::fillBuffer(Millis timeout) {
    if (outClosed_) return false;
    auto deadline = Clock::now() + timeout;
    for (;;) {
        pollfd fds[2] = {{fromChild_, POLLIN, 0}, {errFromChild_, POLLIN, 0}};
        // Once the stderr pipe is closed only the first entry is polled, and fds[1].revents stays
        // 0.
        int r = ::poll(fds, errFromChild_ >= 0 ? 2 : 1, millisLeft(deadline));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        if (fds[1].revents) collectStderr(0);
        if (fds[0].revents) {
            char chunk[4096];
            ssize_t n = ::read(fromChild_, chunk, sizeof chunk);
            if (n <= 0) {
                outClosed_ = true;
                return false;
            }
            outBuffer_.append(chunk, static_cast<size_t>(n));
            return true;
        }
    }
}

// The buffer is searched before polling, so a line already read is returned even with a zero
// timeout. A trailing carriage return is dropped: "uci\r\n" yields "uci".
std::optional<std::string> EngineProcess::readLine(Millis timeout) {
    auto deadline = Clock::now() + timeout;
    for (;;) {
        auto end = outBuffer_.find('\n');
        if (end != std::string::npos) {
            std::string line = outBuffer_.substr(0, end);
            outBuffer_.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return line;
        }
        if (!fillBuffer(Millis(millisLeft(deadline)))) {
            // A last line without its line end still counts once the output is closed.
            if (outClosed_ && !outBuffer_.empty()) {
                std::string line;
                line.swap(outBuffer_);
                return line;
            }
            return std::nullopt;
        }
    }
}

std::optional<std::string> EngineProcess::waitFor(const std::function<bool(const std::string&)>& match,
                                                  Millis timeout, std::vector<std::string>* seen) {
    auto deadline = Clock::now() + timeout;
    // One deadline covers all the reads, and each read gets only the time still left.
    while (auto line = readLine(Millis(millisLeft(deadline)))) {
        if (seen) seen->push_back(*line);
        if (match(*line)) return line;
    }
    return std::nullopt;
}

std::optional<std::string> EngineProcess::waitForLine(std::string_view exact, Millis timeout,
                                                      std::vector<std::string>* seen) {
    return waitFor([&](const std::string& l) { return l == exact; }, timeout, seen);
}

std::optional<std::string> EngineProcess::waitForPrefix(std::string_view prefix, Millis timeout,
                                                        std::vector<std::string>* seen) {
    return waitFor([&](const std::string& l) { return l.starts_with(prefix); }, timeout, seen);
}

// quiet bounds each read, not the whole call, so lines arriving less than quiet apart keep it
// going.
std::vector<std::string> EngineProcess::drain(Millis quiet) {
    std::vector<std::string> lines;
    while (auto line = readLine(quiet)) lines.push_back(*line);
    return lines;
}

// A cached status is returned at once, because a reaped child cannot be waited for again.
std::optional<int> EngineProcess::waitExit(Millis timeout) {
    if (exitStatus_) return exitStatus_;
    auto deadline = Clock::now() + timeout;
    for (;;) {
        int status = 0;
        pid_t r = ::waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            exitStatus_ = decodeStatus(status);
            collectStderr(0);
            return exitStatus_;
        }
        if (r < 0 && errno != EINTR) return std::nullopt;
        // The deadline is checked only after one waitpid, so a zero timeout still checks once;
        // running depends on that.
        if (millisLeft(deadline) == 0) return std::nullopt;
        // Keep the pipes drained so a chatty child cannot block on a full pipe.
        if (!outClosed_) fillBuffer(10ms);
        else std::this_thread::sleep_for(10ms);
        collectStderr(0);
    }
}

bool EngineProcess::running() { return !waitExit(0ms).has_value(); }

// Picks up anything already pending before returning the whole buffer.
std::string EngineProcess::errorOutput() {
    collectStderr(0);
    return errBuffer_;
}

}  // namespace protocol
