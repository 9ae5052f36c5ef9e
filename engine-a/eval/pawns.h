// The part of the evaluation that depends only on the pawns and the two
// kings: pawn structure, passed and candidate pawns, king shelter, pawn
// storm and the back-rank pocket. Its result is cached per thread under the
// pawn-and-king key.
#pragma once

#include "board/position.h"

namespace varnok {

// White's total minus Black's; `entry` is set to the cache entry, whose
// passed-pawn lists the rest of the evaluation reads. Both kings must be on
// the board.
template <class Bits>
TaperedScore pawnEvaluate(const Position& pos, const PawnCacheEntry*& entry);

}  // namespace varnok
