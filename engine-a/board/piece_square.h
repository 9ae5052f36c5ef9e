// The evaluation's per-piece tables that make-move keeps incrementally: the
// piece-square score of every piece code on every square (filled by
// deriveEvalTables) and the game-phase weight of every piece type.
#pragma once

#include "board/tapered_score.h"
#include "board/types.h"

namespace varnok {

extern TaperedScore pieceSquareTable[PieceCodeCount][SquareCount];

// A full set of knights, bishops, rooks and queens adds up to 96; pawns and
// kings weigh nothing.
constexpr int phaseWeight[PieceTypeCount] = {0, 0, 4, 4, 8, 16, 0};

}  // namespace varnok
