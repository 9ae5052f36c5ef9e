// Quick judgements of a position that steer pruning and extensions: what
// the last move threatens, what the side not to move threatens in all, and
// whether a move checks.
#pragma once

#include "board/position.h"

namespace varnok {

// What the piece the last move placed threatens among the pieces of the side
// now to move: 2 for a pawn attacking a piece, a minor piece attacking a rook
// or queen, or a rook attacking a queen; 1 when it can win a lesser piece by
// a capture whose exchange value is positive; else 0 (also when no move was
// made).
int createsThreat(const Position& pos);

// What the side not to move threatens, 0 to 19: 15 for a pawn on its seventh
// rank, else the largest gain of one capture on the scale pawn 2, knight 6,
// bishop 7, rook 10, queen 19.
int threatLevel(const Position& pos);

// Whether the pseudo-legal move m checks the enemy king, worked out without
// making it.
bool givesCheck(const Position& pos, Move m);

// Legal moves of the side to move, counting stops at 3.
int countLegalReplies(const Position& pos);

}  // namespace varnok
