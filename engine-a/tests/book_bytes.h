// Book files in the Polyglot format, written byte by byte as the format
// defines them, for tests of the book reader.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace varnok::test {

// The book key of the start position.
inline constexpr std::uint64_t StartKey = 0x463b96181691fc9cULL;

// One entry: the move in coordinate text ("e1h1" for white's short castling,
// "b7a8n" for a promotion), stored as from and to squares (a1 = 0) and a
// promotion code 1 to 4 for knight to queen.
struct Entry {
    std::uint64_t key;
    std::string move;
    unsigned weight;
};

inline std::uint16_t bookMoveCode(const std::string& text) {
    const auto square = [&](int i) { return (text[i] - 'a') + 8 * (text[i + 1] - '1'); };
    int promotion = 0;
    if (text.size() == 5) promotion = int(std::string("nbrq").find(text[4])) + 1;
    return std::uint16_t(square(2) | square(0) << 6 | promotion << 12);
}

// The entries in the order given, each as 16 big-endian bytes.
inline std::string bookBytes(const std::vector<Entry>& entries) {
    std::string bytes;
    const auto put = [&](std::uint64_t value, int count) {
        for (int i = count - 1; i >= 0; --i) bytes += char((value >> (8 * i)) & 0xFF);
    };
    for (const Entry& e : entries) {
        put(e.key, 8);
        put(bookMoveCode(e.move), 2);
        put(e.weight, 2);
        put(0xDEADBEEF, 4);  // learn: never read
    }
    return bytes;
}

}  // namespace varnok::test
