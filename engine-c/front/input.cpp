#include "input.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <deque>

#ifdef _WIN32
#include <vector>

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

// Standard input is a console, a pipe, or something that never blocks (a
// file, the null device); each is asked differently whether input waits.
enum class Source { Console, Pipe, Other };

HANDLE input_handle() {
    static const HANDLE handle = GetStdHandle(STD_INPUT_HANDLE);
    return handle;
}

Source input_source() {
    static const Source source = [] {
        DWORD mode;
        if (GetConsoleMode(input_handle(), &mode)) return Source::Console;
        return GetFileType(input_handle()) == FILE_TYPE_PIPE ? Source::Pipe : Source::Other;
    }();
    return source;
}

// One ReadFile of whatever is there; blocks only when nothing is (a console
// in line mode returns one whole line). Returns the number of bytes read, 0
// at the end.
std::size_t read_chunk() {
    static char chunk[ChunkSize];
    // Large console reads can fail for want of console memory; a line longer
    // than one read arrives in pieces, which take() joins.
    const DWORD wanted = input_source() == Source::Console ? 4096 : DWORD(sizeof chunk);
    DWORD n = 0;
    if (ReadFile(input_handle(), chunk, wanted, &n, nullptr) && n > 0) {
        take(chunk, n);
        return n;
    }
    reached_end();
    return 0;
}

// A console holds key presses until ReadFile takes the line: a line waits
// once the Enter key has gone down.
bool console_line_typed() {
    static std::vector<INPUT_RECORD> records;
    DWORD count = 0;
    if (!GetNumberOfConsoleInputEvents(input_handle(), &count)) return true;  // the read reports the fault
    if (count == 0) return false;
    if (records.size() < count) records.resize(count);
    DWORD peeked = 0;
    if (!PeekConsoleInputA(input_handle(), records.data(), count, &peeked)) return true;
    for (DWORD i = 0; i < peeked; ++i) {
        const INPUT_RECORD& r = records[i];
        if (r.EventType == KEY_EVENT && r.Event.KeyEvent.bKeyDown && r.Event.KeyEvent.wVirtualKeyCode == VK_RETURN)
            return true;
    }
    return false;
}

// Whether a read would return at once: input waits, or the input has ended
// (the read then reports the end).
bool input_ready() {
    switch (input_source()) {
        case Source::Console:
            return console_line_typed();
        case Source::Pipe: {
            DWORD available = 0;
            // A failed look means the writer has gone: the read reports the end.
            if (!PeekNamedPipe(input_handle(), nullptr, 0, nullptr, &available, nullptr)) return true;
            return available > 0;
        }
        case Source::Other:
            break;
    }
    return true;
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
