// The choice among the book moves of one position.
#pragma once

#include <cstdint>
#include <vector>

#include "board/types.h"

namespace varnok {

struct BookCandidate {
    Move move;
    std::uint32_t weight;
};

// A move drawn from `candidates` (in book order) with probability weight /
// total. With `bestLineOnly` only the heaviest moves take part. `random`
// gives non-negative numbers (the standard library's generator in play).
// NullMove when the weights add up to 0.
Move chooseBookMove(std::vector<BookCandidate> candidates, bool bestLineOnly, int (*random)());

}  // namespace varnok
