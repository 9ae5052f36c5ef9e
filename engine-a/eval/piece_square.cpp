#include "eval/piece_square.h"

namespace varnok {

TaperedScore pieceSquareTable[PieceCodeCount][SquareCount];
int phaseWeight[PieceTypeCount];

}  // namespace varnok
