// Small helpers the board tests share.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "board/movegen.h"
#include "board/position.h"

namespace varnok::test {

// A FEN that readFen rejects only records a non-fatal failure; the position is still returned, so
// the calling test goes on.
inline Position fromFen(const std::string& fen) {
    Position pos;
    EXPECT_TRUE(readFen(pos, fen)) << fen;
    return pos;
}

inline std::vector<std::string> moveTexts(const Position& pos) {
    MoveEntry list[MaxMoves];
    const int n = generateAll(pos, list);
    std::vector<std::string> texts;
    // The texts keep the order in which generateAll filled the list.
    for (int i = 0; i < n; ++i) texts.push_back(moveText(entryMove(list[i])));
    return texts;
}

// A linear search over the generated moves for one whose text matches exactly.
inline Move findMove(const Position& pos, const std::string& text) {
    MoveEntry list[MaxMoves];
    const int n = generateAll(pos, list);
    for (int i = 0; i < n; ++i)
        if (moveText(entryMove(list[i])) == text) return entryMove(list[i]);
    // ADD_FAILURE does not stop the test, so callers receive NullMove and carry on.
    ADD_FAILURE() << "no move " << text;
    return NullMove;
}

// The same position with colours swapped and the board flipped top to bottom.
inline std::string mirrorFen(const std::string& fen) {
    // Splits on single spaces. Fields 1 to 3 are indexed below, so the FEN needs at least four
    // fields, and any move counters after them are left out of the result.
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (start < fen.size()) {
        std::size_t end = fen.find(' ', start);
        if (end == std::string::npos) end = fen.size();
        fields.push_back(fen.substr(start, end - start));
        start = end + 1;
    }
    auto swapCase = [](std::string s) {
        // Digits and slashes have no case, so they pass through unchanged.
        for (char& c : s) c = std::isupper((unsigned char)c) ? char(std::tolower(c)) : char(std::toupper(c));
        return s;
    };
    std::vector<std::string> ranks;
    for (std::size_t s = 0, e; s <= fields[0].size(); s = e + 1) {
        e = fields[0].find('/', s);
        if (e == std::string::npos) e = fields[0].size();
        // Inserting each rank at the front reverses the rank order, which flips the board top to
        // bottom.
        ranks.insert(ranks.begin(), swapCase(fields[0].substr(s, e - s)));
    }
    std::string placement;
    for (std::size_t i = 0; i < ranks.size(); ++i) placement += (i ? "/" : "") + ranks[i];
    std::string castling = fields[2] == "-" ? "-" : "";
    if (fields[2] != "-") {
        // A right in the result is added when the input holds the same letter in the other case.
        // "Kq" becomes "Qk", always written in KQkq order.
        for (char c : std::string("KQkq")) {
            const char swapped = std::isupper((unsigned char)c) ? char(std::tolower(c)) : char(std::toupper(c));
            if (fields[2].find(swapped) != std::string::npos) castling += c;
        }
    }
    std::string ep = fields[3];
    // Mirrors the en passant rank around the board's middle, e.g. '3' becomes '1' + '8' - '3' =
    // '6'.
    if (ep != "-") ep[1] = char('1' + '8' - ep[1]);
    return placement + (fields[1] == "w" ? " b " : " w ") + castling + " " + ep;
}

}  // namespace varnok::test
