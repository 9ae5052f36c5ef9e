// The alpha-beta search below the driver: the root move loop of one
// iteration, the principal-variation and zero-window searches, and the
// quiescence search. Depths are in half plies; scores negamax centipawns.
#pragma once

#include "board/position.h"
#include "search/search_state.h"

namespace varnok {

// One pass over the thread's root move list; moves the best to the front.
int searchRoot(Position& root, int depth, int alpha, int beta, int iteration);

int searchPV(Position& pos, int alpha, int beta, int depth, int ply, PvLine& pv);

// The window (beta - 1, beta). `excluded` is skipped and makes the node a
// singular test; `afterNull` forbids a null move. The best move found, if
// any, is written to `bestMove`.
int searchZW(Position& pos, int beta, int depth, int ply, Move excluded, bool afterNull, Move* bestMove = nullptr);

// depth is 0, -2, -4, ...; `pv` is filled at principal-variation nodes.
int quiescence(Position& pos, int alpha, int beta, int depth, int ply, PvLine* pv);

}  // namespace varnok
