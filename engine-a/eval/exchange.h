// The exchange on one square that a move starts, each side recapturing with
// its least valuable piece, valued pawn 1, knight and bishop 3, rook 5,
// queen 9, king 999. The king-attack terms ask it whether a queen can stay
// on a square next to the enemy king.
#pragma once

#include "board/position.h"

namespace varnok {

// The exchange value, from -99 to 99, for the owner of the piece on `from`
// of moving it to `to` (an ordinary move or capture) and letting both sides
// capture on `to` while it pays. Both kings must be on the board.
int exchangeGain(const Position& pos, int from, int to);

}  // namespace varnok
