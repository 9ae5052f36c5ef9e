#include "input.h"

#include <cctype>
#include <cerrno>
#include <cstring>

#include <poll.h>
#include <unistd.h>

namespace tovek::input {

namespace {

constexpr int InputFd = 0;
constexpr std::size_t ChunkSize = 4096;
constexpr std::size_t CompactAbove = 16 * ChunkSize;

std::string buffer;       // bytes read from the descriptor, not yet consumed
std::size_t position = 0; // first unconsumed byte
bool ended = false;       // the descriptor reported the end (or an error)

// One read() of whatever is there; blocks only when nothing is.
void fill() {
    if (position == buffer.size() || position > CompactAbove) {
        buffer.erase(0, position);
        position = 0;
    }
    char chunk[ChunkSize];
    for (;;) {
        const ssize_t n = ::read(InputFd, chunk, sizeof chunk);
        if (n > 0) {
            buffer.append(chunk, std::size_t(n));
            return;
        }
        if (n < 0 && errno == EINTR) continue;
        ended = true;
        return;
    }
}

// The next byte, or -1 at the end of input.
int next_byte() {
    while (position == buffer.size()) {
        if (ended) return -1;
        fill();
    }
    return static_cast<unsigned char>(buffer[position++]);
}

int peek_byte() {
    const int c = next_byte();
    if (c >= 0) --position;
    return c;
}

bool whole_line_buffered() {
    return std::memchr(buffer.data() + position, '\n', buffer.size() - position) != nullptr;
}

}  // namespace

bool read_word(std::string& word, std::size_t limit) {
    word.clear();
    int c = next_byte();
    while (c >= 0 && std::isspace(c)) c = next_byte();
    if (c < 0) return false;
    // The white space after the word stays: it ends the line a driver reads next.
    while (c >= 0 && !std::isspace(c)) {
        if (word.size() < limit) word += char(c);
        c = next_byte();
    }
    if (c >= 0) --position;
    return true;
}

bool read_line(std::string& line, std::size_t limit) {
    line.clear();
    if (peek_byte() < 0) return false;
    for (int c = next_byte(); c >= 0 && c != '\n'; c = next_byte())
        if (line.size() < limit) line += char(c);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

bool line_waiting() {
    if (ended || whole_line_buffered()) return true;
    pollfd request{InputFd, POLLIN, 0};
    const int ready = ::poll(&request, 1, 0);
    // A descriptor that cannot be asked counts as waiting: reading it then
    // reports the end of input instead of leaving it unnoticed.
    if (ready < 0) return errno != EINTR;
    if (ready == 0) return false;
    fill();  // readable (or hung up): this read does not block
    return ended || whole_line_buffered();
}

}  // namespace tovek::input
