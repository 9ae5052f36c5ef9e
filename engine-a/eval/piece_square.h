// The evaluation's per-piece tables that make-move keeps incrementally: the
// piece-square score of every piece code on every square and the game-phase
// weight of every piece type. They stay zero until the evaluation derives them.
#pragma once

#include "board/types.h"
#include "eval/tapered_score.h"

namespace varnok {

extern TaperedScore pieceSquareTable[PieceCodeCount][SquareCount];
extern int phaseWeight[PieceTypeCount];

}  // namespace varnok
