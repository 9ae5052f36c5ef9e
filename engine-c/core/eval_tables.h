// Tables of the evaluation, built once by build_eval_tables(): the material
// table by material signature, the king-shelter pattern values and the pawn
// masks (files ahead, passed-pawn spans, the square rule and escort zones).
#pragma once

#include "types.h"

namespace tovek {

// One entry per material signature (see MaterialWeights).
struct MaterialEntry {
    std::int32_t value;  // imbalance terms, added to mg and eg (1/32 cp)
    std::uint8_t flags;  // MaterialFlag bits
    std::uint8_t phase;  // 0 = all pieces on the board .. 24 = none
};

enum MaterialFlag : std::uint8_t {
    WhiteKingSafety = 1,   // Black has a queen and another piece
    BlackKingSafety = 2,   // White has a queen and another piece
    OppositeBishops = 4,   // one bishop each, nothing else but pawns
};

constexpr std::uint32_t MaterialEntries = 9 * 26244;
extern MaterialEntry MaterialTable[MaterialEntries];

// Shelter value by 12-bit pattern: bit 3k + f is an own pawn on the k-th rank
// in front of the king's home rank (k = 0 nearest) on file f of three.
extern std::int16_t ShelterValues[4096];

// Per colour and square: the squares ahead on the file; ahead on the file and
// the adjacent files; on the adjacent files level with or behind the square.
extern Bitboard FileAhead[2][64];
extern Bitboard PassedSpan[2][64];
extern Bitboard AdjacentLevelOrBehind[2][64];
extern Bitboard AdjacentFiles[8];

// For a pawn of a colour on a square: the squares of its "square" when its
// own side is to move (index 1) or the enemy is (index 0); and the squares
// from which its own king escorts it home.
extern Bitboard PawnSquare[2][2][64];
extern Bitboard EscortZone[2][64];

void build_eval_tables();

}  // namespace tovek
