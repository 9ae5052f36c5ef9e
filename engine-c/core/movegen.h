// The five move generators, each choosing its White or Black variant by the
// side to move. Generators append to the list in a fixed order that the
// search's ordering relies on (it keeps the earlier of two equal scores).
#pragma once

#include "types.h"

namespace tovek {

// All pseudo-legal moves, promotions to all four pieces.
void generate_all(MoveList& list);
// Captures of pieces in `targets`, plus queen promotions; no under-promotion.
void generate_captures(MoveList& list, Bitboard targets);
// Non-captures without promotions, each scored by its history value.
void generate_quiets(MoveList& list);
// Answers to a check; only called when the side to move is in check.
void generate_evasions(MoveList& list);
// Non-captures that give check, directly or by uncovering a slider.
void generate_quiet_checks(MoveList& list);

// True if m is pseudo-legal here (for moves from the hash table or killers).
bool move_is_valid(MoveCode m);

}  // namespace tovek
