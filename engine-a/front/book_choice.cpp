#include "front/book_choice.h"

#include <utility>

namespace varnok {

namespace {

// Heaviest first. The draw below walks the list in order, so the order of
// equal weights matters: this exchange sort fixes it.
void sortHeaviestFirst(std::vector<BookCandidate>& candidates) {
    for (std::size_t i = 0; i < candidates.size(); ++i)
        for (std::size_t j = i + 1; j < candidates.size(); ++j)
            if (candidates[j].weight > candidates[i].weight) std::swap(candidates[i], candidates[j]);
}

std::uint64_t totalWeight(const std::vector<BookCandidate>& candidates) {
    std::uint64_t total = 0;
    for (const BookCandidate& c : candidates) total += c.weight;
    return total;
}

}  // namespace

Move chooseBookMove(std::vector<BookCandidate> candidates, bool bestLineOnly, int (*random)()) {
    if (totalWeight(candidates) == 0) return NullMove;
    if (bestLineOnly) {
        sortHeaviestFirst(candidates);
        std::size_t kept = 1;
        while (kept < candidates.size() && candidates[kept].weight == candidates[0].weight) ++kept;
        candidates.resize(kept);
    }
    const std::uint64_t total = totalWeight(candidates);

    // Uniform in 0 .. total - 1: mask the generator's number down to the
    // smallest all-ones value that covers total - 1, and draw again above it.
    std::uint64_t mask = 0;
    while (mask < total - 1) mask = mask * 2 + 1;
    std::uint64_t r;
    do r = std::uint64_t(random()) & mask;
    while (r >= total);

    std::uint64_t sum = 0;
    for (const BookCandidate& c : candidates) {
        sum += c.weight;
        if (r < sum) return c.move;
    }
    return NullMove;
}

}  // namespace varnok
