/*
 * Storage for the piece-square table, zero-initialised as a global until filled.
 */
#include "board/piece_square.h"

namespace varnok {

TaperedScore pieceSquareTable[PieceCodeCount][SquareCount];

}  // namespace varnok
