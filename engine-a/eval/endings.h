// Evaluators of the endings that the general terms misjudge. Each scores the
// position from White's view in tenths and sets the scale of the positional
// part; the strong side is the one that holds the ending's pieces (the
// capital side of its material signature), whichever colour it has.
#pragma once

#include "board/position.h"

namespace varnok {

// King, bishop and knight against king: drive the king to a corner of the
// bishop's colour, the kings close, the knight near.
int evaluateBishopKnightMate(const Position& pos, double& scale);

// King and pawn against king: decided by the king-and-pawn table.
int evaluateKingPawn(const Position& pos, double& scale);

// King, knight and pawn against king: the rook pawn on its seventh with the
// defending king at the queening square is a draw.
int evaluateKnightPawn(const Position& pos, double& scale);

// King, bishop and pawn against king: a rook pawn with the bishop of the
// wrong colour and the defending king there in time is a draw.
int evaluateBishopPawn(const Position& pos, double& scale);

// King, rook and pawn against king and rook: the defending king in front of
// the pawn, and its rook's rank, decide how drawish it is.
int evaluateRookPawn(const Position& pos, double& scale);

}  // namespace varnok
