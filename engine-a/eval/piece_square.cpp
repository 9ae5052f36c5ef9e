/*
 * Storage for the piece-square table, zero until the evaluation fills it.
 */
#include "eval/piece_square.h"

namespace varnok {

TaperedScore pieceSquareTable[PieceCodeCount][SquareCount];

}  // namespace varnok
