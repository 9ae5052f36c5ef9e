// Move-path counting for testing the generator: the number of legal move
// sequences of a given length, per root move.
#pragma once

#include <cstdint>
#include <vector>

#include "board/position.h"

namespace varnok {

constexpr int MaxPerftDepth = 32;

struct PerftCount {
    Move move;
    std::uint64_t leaves;
};

// Asked now and then during a long count; true ends the count early.
using PerftInterrupt = bool (*)();

// One entry per legal root move, in generation order; depth 1 to MaxPerftDepth.
// When `interrupted` ends the count, only the root moves counted in full
// are listed.
std::vector<PerftCount> perftDivide(const Position& root, int depth, PerftInterrupt interrupted = nullptr);

std::uint64_t perft(const Position& root, int depth);

}  // namespace varnok
