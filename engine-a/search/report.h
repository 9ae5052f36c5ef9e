// The "info" lines of a search.
#pragma once

#include <string>

#include "search/search_state.h"

namespace varnok {

// "cp <score>", or "mate <moves>" for a mate score (negative when mated).
std::string scoreText(int score);

// The moves of a variation in coordinate form, each followed by one blank.
std::string pvText(const PvLine& pv);

void printIterationStart(int iteration);
// bound is "", " lowerbound" or " upperbound".
void printBestLine(int iteration, int score, const char* bound, const PvLine& pv);
void printCurrentMove(Move m, int number);
void printThreadCount(int threads);
// The best min(MultiPV, records) root moves, latest iteration first; the
// first is `best`, the move the iteration chose.
void printMultiPv(int multiPv, Move best);
// Every printed variation is also logged; this is the bound of the last
// one: "exact", "high" or "low".
const char* lastPrintedBoundName();

}  // namespace varnok
