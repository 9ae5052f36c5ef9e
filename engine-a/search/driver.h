// One search for a "go" command or a bench position: iterative deepening
// with aspiration windows, the "info" lines, and the "bestmove" answer.
#pragma once

#include <string>
#include <string_view>

#include "board/position.h"
#include "search/search_state.h"

namespace varnok {

struct SearchResult {
    // "0000" when there is no legal move.
    std::string bestMove;
    // Empty when no reply is known.
    std::string ponderMove;
    // The score of the last iteration that gave the best move.
    int score;
};

// Searches `root` (which, with the records it links back to, must stay in
// place) for at most targetSeconds (NoTimeLimit for none) and maxDepth
// iterations (99 for none), over the root moves whose text occurs in
// searchMoves (all when it is empty), with `options` in force throughout.
// Prints "bestmove" unless the bench runs.
SearchResult searchDriver(const Position& root, double targetSeconds, int maxDepth, std::string_view searchMoves,
                          const SearchOptions& options);

// The share of the current iteration's root nodes, over all threads, spent
// below `best`: how clearly the best move stands out, which sets how soon
// the driver stops deepening.
double shareOfRootNodes(Move best);

}  // namespace varnok
