// King and pawn against king: one bit per position, set when the side with
// the pawn wins with best play. The table is seen in a frame where the pawn
// moves toward rank 1 on the files a to d: a white pawn's position is
// mirrored top to bottom, and a pawn on the files e to h mirrors all three
// squares left to right. Bit
//   ((4 x (pawnRank - 1) + pawnFile) x 4096 + strongKing x 64 + weakKing) x 2 + pawnSideToMove
// with ranks and files from 0 and squares a1 = 0 .. h8 = 63.
//
// Placements that cannot occur hold 0 (two pieces on a square, kings side
// by side), except that the pawn side to move wins when its pawn attacks the
// other king: it would take the king.
#pragma once

#include <array>
#include <cstdint>

#include "board/types.h"

namespace varnok {

constexpr int KingPawnTableBits = 24 * 4096 * 2;

// Solves the ending backwards from the promotions; once, at start-up.
void buildKingPawnTable();

bool kingPawnTableBit(int index);

// Squares as they stand on the board; the pawn belongs to the strong side.
bool kingPawnWins(Color strong, int strongKing, int weakKing, int pawn, bool strongToMove);

}  // namespace varnok
