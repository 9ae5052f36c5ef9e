// The game as the last "position" command set it up: the start record and
// one record per move applied, each linked to the one before, so repetition
// tests can walk back into the game.
#pragma once

#include <span>
#include <string_view>

#include "board/position.h"

namespace varnok {

constexpr int GameHistorySize = 2048;

struct GameHistory {
    Position positions[GameHistorySize];
    int current = 0;

    const Position& currentPosition() const { return positions[current]; }

    // Reads `fen` into the first record (false when its side to move is
    // bad) and plays `moves`, each matched without regard to case against
    // the texts of the generated moves. A move that matches none is not
    // played and neither is anything after it; moves beyond the history's
    // capacity are dropped likewise.
    bool setUp(std::string_view fen, std::span<const std::string_view> moves);
};

}  // namespace varnok
