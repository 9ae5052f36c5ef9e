// Copy-make: a move fills a new record from its parent and never touches the
// parent, so taking a move back is simply returning to the parent record.
#pragma once

#include "board/position.h"

namespace varnok {

// Fills `child` with `parent` after move `m` (a pseudo-legal move of the side
// to move, or NullMove to pass). Keys, scores and counters are updated
// incrementally; `inCheck` of the child is left to the caller.
void makeMove(const Position& parent, Position& child, Move m);

// The fifty-move rule, or a repetition of this position within the plies
// since the last capture or pawn move.
bool isDraw(const Position& pos);

}  // namespace varnok
