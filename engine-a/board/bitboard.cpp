/*
 * Fills squareMask at start-up so that entry s holds only bit s.
 */
#include "board/bitboard.h"

namespace varnok {

Bitboard squareMask[SquareCount];

void initSquareMasks() {
    for (int s = 0; s < SquareCount; ++s) squareMask[s] = Bitboard(1) << s;
}

}  // namespace varnok
