// The search: iterative deepening at the root (think) over a principal-
// variation search with separate node kinds for the principal line, zero-
// window nodes and positions in check, and a quiescence search with its
// in-check twin. Scores are centipawns from the side to move's view; all
// node kinds are fail-soft.
#pragma once

#include "board.h"
#include "types.h"

namespace tovek {

// Searches the current position within the settings' depth limit and clock
// and returns the best move; NoMove when the position has no legal move.
MoveCode think();

int search_pv(int alpha, int beta, int depth);
// Zero window beta - 1 .. beta.
int search_nonpv(int beta, int depth);
// The side to move is in check.
int search_check(int beta, int depth);
int quiesce(int alpha, int beta, bool checks);
// The side to move is in check.
int quiesce_check(int alpha, int beta);

// The record of the position being searched; ply = records above it.
extern StateRecord* search_root;
// The best move of the PV node that returned last (internal deepening reads it).
extern MoveCode pv_best_move;

// Nodes deeper than this many plies return their static evaluation.
constexpr int MaxSearchPly = 100;

}  // namespace tovek
