#include "input.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <deque>

#ifdef _WIN32
#include <condition_variable>
#include <mutex>
#include <thread>

#include <windows.h>
#else
#include <poll.h>
#include <unistd.h>
#endif

namespace tovek::input {

namespace {

constexpr std::size_t ChunkSize = 65536;
// What one look at waiting input reads at most, so that a flood of input
// cannot hold a search up for long; the rest waits for the next look.
constexpr std::size_t ReadPerLook = std::size_t(1) << 24;

std::deque<std::string> lines;  // whole lines, line ends removed, each cut at KeptLineLimit
std::size_t consumed = 0;       // characters of lines.front() already taken by read_word
std::string arriving;           // the line still arriving, cut at KeptLineLimit
bool ended = false;             // the descriptor reported the end (or an error)

void finish_line() {
    if (!arriving.empty() && arriving.back() == '\r') arriving.pop_back();
    lines.push_back(std::move(arriving));
    arriving.clear();
}

// Sorts bytes into lines. The part of a line beyond the limit is dropped as
// it arrives, so no line, however long, holds more than the limit in memory
// or delays the lines after it.
void take(const char* bytes, std::size_t count) {
    while (count > 0) {
        const char* end = static_cast<const char*>(std::memchr(bytes, '\n', count));
        const std::size_t length = end ? std::size_t(end - bytes) : count;
        const std::size_t room = KeptLineLimit - arriving.size();
        arriving.append(bytes, length < room ? length : room);
        if (!end) return;
        finish_line();
        bytes += length + 1;
        count -= length + 1;
    }
}

void reached_end() {
    // A last line without its line end still counts.
    if (!arriving.empty()) finish_line();
    ended = true;
}

#ifdef _WIN32

// Windows cannot ask every kind of standard input whether it holds data
// without blocking (wine's pipes refuse PeekNamedPipe, and a console holds
// key presses, not lines), so a thread of its own does the blocking reads and
// hands the bytes over; the search only looks whether any have come.
struct Incoming {
    std::mutex mutex;
    std::condition_variable arrived;
    std::string bytes;
    bool ended = false;
};

Incoming& incoming() {
    // Never freed: the reader may still be blocked in ReadFile when the
    // program ends.
    static Incoming* const shared = [] {
        Incoming* in = new Incoming;
        std::thread([in] {
            const HANDLE handle = GetStdHandle(STD_INPUT_HANDLE);
            // Small reads: a console read fails when the buffer exceeds its memory.
            char buffer[4096];
            for (;;) {
                DWORD n = 0;
                const bool got = ReadFile(handle, buffer, sizeof buffer, &n, nullptr) && n > 0;
                {
                    const std::lock_guard<std::mutex> lock(in->mutex);
                    if (got)
                        in->bytes.append(buffer, n);
                    else
                        in->ended = true;
                }
                in->arrived.notify_one();
                if (!got) return;
            }
        }).detach();
        return in;
    }();
    return *shared;
}

// Takes what the reader has brought; blocks only when nothing has come.
// Returns the number of bytes taken, 0 at the end.
std::size_t read_chunk() {
    static char chunk[ChunkSize];
    Incoming& in = incoming();
    std::size_t n = 0;
    {
        std::unique_lock<std::mutex> lock(in.mutex);
        in.arrived.wait(lock, [&] { return !in.bytes.empty() || in.ended; });
        n = std::min(in.bytes.size(), sizeof chunk);
        in.bytes.copy(chunk, n);
        in.bytes.erase(0, n);
    }
    if (n == 0) {
        reached_end();
        return 0;
    }
    take(chunk, n);
    return n;
}

// Whether a read would return at once: bytes have come, or the input ended.
bool input_ready() {
    Incoming& in = incoming();
    const std::lock_guard<std::mutex> lock(in.mutex);
    return !in.bytes.empty() || in.ended;
}

#else

constexpr int InputFd = 0;

// One read() of whatever is there; blocks only when nothing is. Returns the
// number of bytes read, 0 at the end.
std::size_t read_chunk() {
    static char chunk[ChunkSize];
    for (;;) {
        const ssize_t n = ::read(InputFd, chunk, sizeof chunk);
        if (n > 0) {
            take(chunk, std::size_t(n));
            return std::size_t(n);
        }
        if (n < 0 && errno == EINTR) continue;
        reached_end();
        return 0;
    }
}

// Whether a read would return at once. Readable, hung up, or a descriptor
// that cannot be asked: the read does not block, or it reports the end of
// input instead of leaving it unnoticed.
bool input_ready() {
    for (;;) {
        pollfd request{InputFd, POLLIN, 0};
        const int ready = ::poll(&request, 1, 0);
        if (ready < 0 && errno == EINTR) continue;
        return ready != 0;
    }
}

#endif

// True once a line can be taken; blocks until then or until the end.
bool await_line() {
    while (lines.empty() && !ended) read_chunk();
    return !lines.empty();
}

void drop_front_line() {
    lines.pop_front();
    consumed = 0;
}

}  // namespace

bool read_word(std::string& word, std::size_t limit) {
    word.clear();
    for (;;) {
        if (!await_line()) return false;
        const std::string& line = lines.front();
        while (consumed < line.size() && std::isspace(static_cast<unsigned char>(line[consumed]))) ++consumed;
        if (consumed == line.size()) {
            drop_front_line();
            continue;
        }
        const std::size_t start = consumed;
        while (consumed < line.size() && !std::isspace(static_cast<unsigned char>(line[consumed]))) ++consumed;
        // The rest of the line stays: it is the line a driver reads next.
        word.assign(line, start, std::min(consumed - start, limit));
        return true;
    }
}

bool read_line(std::string& line, std::size_t limit) {
    if (!await_line()) {
        line.clear();
        return false;
    }
    line.assign(lines.front(), consumed, limit);
    drop_front_line();
    return true;
}

bool line_waiting() {
    std::size_t read = 0;
    while (lines.empty() && !ended && read < ReadPerLook && input_ready()) read += read_chunk();
    return !lines.empty() || ended;
}

}  // namespace tovek::input
