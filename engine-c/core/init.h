// One-time start-up of the core.
#pragma once

namespace tovek {

// Builds the attack tables, draws the keys and builds the evaluation tables,
// in that order. The transposition table is sized separately (resize_hash).
void init_core();

}  // namespace tovek
