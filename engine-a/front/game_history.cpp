/*
 * Rebuilds the game from a FEN and a list of move texts. Each move is looked up among the
 * generated moves of the latest record and played into the next record, so `current` ends on the
 * last position reached.
 */
#include "front/game_history.h"

#include <algorithm>
#include <cctype>

#include "board/attacks.h"
#include "board/makemove.h"
#include "board/movegen.h"

namespace varnok {

namespace {

bool sameText(std::string_view a, std::string_view b) {
    // Lengths must match as well as letters, so a prefix of a move text never matches it.
    return std::ranges::equal(a, b, [](char x, char y) { return std::tolower((unsigned char)x) == std::tolower((unsigned char)y); });
}

}  // namespace

bool GameHistory::setUp(std::string_view fen, std::span<const std::string_view> moves) {
    current = 0;
    if (!readFen(positions[0], fen)) return false;
    for (std::string_view text : moves) {
        // Stops one record short of the end, since a move writes positions[current + 1].
        if (current + 1 >= GameHistorySize) break;
        const Position& pos = positions[current];
        MoveEntry list[MaxMoves];
        const int count = generateAll(pos, list);
        const MoveEntry* match =
            std::find_if(list, list + count, [&](MoveEntry e) { return sameText(moveText(entryMove(e)), text); });
        if (match == list + count) break;
        Position& next = positions[current + 1];
        makeMove(pos, next, entryMove(*match));
        // Each new record gets its check flag from whether the side now to move has its king
        // attacked.
        next.inCheck = isKingAttacked(next, next.sideToMove());
        ++current;
    }
    return true;
}

}  // namespace varnok
