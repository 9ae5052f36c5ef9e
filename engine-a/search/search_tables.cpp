/*
 * Fills the global search tables once: a tanh curve over evaluation surplus for null-move
 * reductions, threshold step counts for both late-move reductions, and a history threshold that
 * shrinks geometrically with move number.
 */
#include "search/search_tables.h"

#include <cmath>

namespace varnok {

SearchTables searchTables;

namespace {

// The index of the first threshold above n.
template <std::size_t N>
int stepsBelow(int n, const int (&thresholds)[N]) {
    int k = 0;
    while (k < int(N) && thresholds[k] <= n) ++k;
    return k;
}

}  // namespace

void initSearchTables() {
    for (int x = 0; x < NullSurplusCount; ++x) searchTables.nullReduction[x] = int(2000 * std::tanh(x / 130.288));
    constexpr int ZeroWindowSteps[] = {2, 3, 5, 7, 10, 15, 22, 34, 51};
    constexpr int PvSteps[] = {3, 5, 8, 13, 21, 34};
    for (int n = 0; n <= MaxMoveNumber; ++n) {
        // For n = 6, the steps 2, 3 and 5 lie at or below it and 7 does not, so the zero-window
        // reduction is 3.
        searchTables.zeroWindowReduction[n] = stepsBelow(n, ZeroWindowSteps);
        searchTables.pvReduction[n] = stepsBelow(n, PvSteps);
        searchTables.historyThreshold[n] = n >= 1 ? int(22412 * std::pow(0.87, n - 1)) : 22412;
    }
}

}  // namespace varnok
