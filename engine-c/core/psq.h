// Piece-square values, material included, in 1/32 centipawn. The board keeps
// their White-minus-Black sums incrementally; the evaluation starts from them.
#pragma once

#include "types.h"

namespace tovek {

struct PsqPair {
    std::int32_t mg;
    std::int32_t eg;
};

// Material values by piece type (index 1..6), middle game and endgame.
inline constexpr PsqPair MaterialValues[7] = {
    {0, 0}, {2176, 3400}, {8160, 11050}, {8160, 11050}, {10880, 18700}, {22848, 33150}, {0, 0},
};

// Psq[piece][square]; the Black tables are the White ones mirrored top to
// bottom and negated, so the sums read White minus Black.
extern PsqPair Psq[PieceCodes][64];

void init_psq();

}  // namespace tovek
