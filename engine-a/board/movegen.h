// Pseudo-legal move generation: every move of the side to move that obeys the
// piece rules, without asking whether the own king is left attacked (the
// caller makes the move and tests that). Each generator writes entries from
// `out` onwards and returns how many it wrote.
#pragma once

#include "board/position.h"

namespace varnok {

// All moves, in the fixed order: quiet promotions, castling, pawn captures
// (toward the a-file, then toward the h-file), single pawn steps, knight,
// bishop, rook, queen and king moves, double pawn steps.
int generateAll(const Position& pos, MoveEntry* out);

// 0, 1 or 2 castling moves of colour c, king-side first.
int generateCastling(const Position& pos, Color c, MoveEntry* out);

int generateDoubleSteps(const Position& pos, Color c, MoveEntry* out);

// Captures onto the position's en-passant square.
int generateEnPassant(const Position& pos, MoveEntry* out);

// Whether a stored move (a hash move or a killer) is pseudo-legal here. The
// null move and en-passant captures never are.
bool isPlayable(const Position& pos, Move m);

}  // namespace varnok
