// Leaf counts of the move tree: the move generator's self-test and speed figure.
#pragma once

#include <cstdint>

namespace tovek {

// Makes every move down to the leaves (no bulk counting, no hashing). Every
// so many moves it calls the input poll, when one is installed; a poll that
// sets `search_stopped` ends the count early, and the total is then
// unfinished.
std::uint64_t perft(int depth);

}  // namespace tovek
