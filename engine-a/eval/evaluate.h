// The static evaluation: material, pawn structure, piece placement, mobility,
// king attack, threats and passed pawns, each a tapered score, blended by the
// game phase into centipawns from the side to move's view. Reads and writes
// only the caches of the thread that owns the position.
#pragma once

#include "board/position.h"
#include "eval/bit_count.h"
#include "eval/eval_caches.h"

namespace varnok {

// Set at start-up when the processor counts bits itself; picks the
// evaluation's build at every call.
extern bool useHardwarePopcount;

int evaluate(const Position& pos);

// Starts loading the cache entries evaluate reads first for pos, so that a
// search can ask for them while it still has other work to do.
inline void prefetchEvaluation(const Position& pos) {
    pos.threadCaches.eval->prefetch(pos.key);
    pos.threadCaches.material->prefetch(pos.materialKey);
    pos.threadCaches.pawn->prefetch(pos.pawnKingKey);
}

// One build of the evaluation, for either way of counting bits.
template <class Bits>
int evaluateWith(const Position& pos);

// The positional terms that the evaluation blends with the material score.
struct PositionalTerms {
    // Each side's piece, king-attack, threat, passed-pawn and outpost terms.
    TaperedScore side[ColorCount];
    // Pawn structure and kings, White's minus Black's.
    TaperedScore pawns;
};

// Both kings must be on the board.
template <class Bits>
PositionalTerms positionalTerms(const Position& pos);

}  // namespace varnok
