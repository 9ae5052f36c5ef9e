// Zobrist hash keys, drawn once at start; the same on every run.
#pragma once

#include "types.h"

namespace tovek {

extern Key PieceKeys[PieceCodes][64];  // row 0 (no piece) stays zero
extern Key EnPassantKeys[64];          // non-zero only on rows 2 and 5
extern Key CastlingKeys[16];           // one per whole rights value
extern Key SideKey;                    // present when White is to move

void init_keys();

}  // namespace tovek
