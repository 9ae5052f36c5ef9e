// The static evaluation: a tapered sum of middle-game and endgame scores in
// 1/32 centipawn, returned in centipawns from the side to move's view.
#pragma once

#include "types.h"

namespace tovek {

int static_eval();

// Pawn structure and king shelters of one pawn set, cached by pawn key.
struct PawnEntry {
    Key key;
    std::int16_t mg;           // pawn-structure score, White minus Black
    std::int16_t eg;
    std::int16_t shelter[2][3];  // by Color: king side, queen side, centre
    Bitboard passed[2];          // passed pawns by Color
};

// The current position's entry, computed and stored on a miss.
const PawnEntry& probe_pawn_table();

}  // namespace tovek
