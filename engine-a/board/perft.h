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

// One entry per legal root move, in generation order; depth 1 to MaxPerftDepth.
std::vector<PerftCount> perftDivide(const Position& root, int depth);

std::uint64_t perft(const Position& root, int depth);

}  // namespace varnok
