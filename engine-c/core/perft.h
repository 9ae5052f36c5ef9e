// Leaf counts of the move tree: the move generator's self-test and speed figure.
#pragma once

#include <cstdint>

namespace tovek {

// Makes every move down to the leaves (no bulk counting, no hashing).
std::uint64_t perft(int depth);

}  // namespace tovek
