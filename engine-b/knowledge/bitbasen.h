// Probing the bitbases for a position of the game, as the search asks them.
#pragma once

#include "bitbase_cache.h"
#include "bitbase_index.h"
#include "board/stellung.h"

namespace halveric {

// The bitbase descriptor of a position; false with more than five pieces.
bool beschreibeStellung(const Stellung_t& st, Bitbasestellung_t& d);

// Won, drawn or lost: true with `ergebnis` +1 (White wins), 0 (draw) or -1
// (Black wins) when both bits were to be had, false otherwise. Reads the
// position's bitbase and, when that says White does not win, the bitbase of
// the colour-swapped position, all under the cache's lock.
bool probe_bitbase(const Stellung_t& st, BitbaseCache_t& cache, bool nurCache, int& ergebnis);

}  // namespace halveric
