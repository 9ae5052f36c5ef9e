// One iteration of one search thread: the root search with a window around
// the scores of the last iterations, widened until the score falls inside.
#pragma once

namespace varnok {

struct Position;

// Searches `root` (whose threadIndex names the thread) to `iteration` plies
// and records the iteration's score and principal variation in the thread's
// record. A stop ends it at once; a pass that finished before the stop keeps
// its result when it found a better move (a fail-high).
void aspirationSearch(Position& root, int iteration);

}  // namespace varnok
