// The margins and reductions of the tree search, all table lookups by depth
// (in half plies), move number or evaluation surplus.
#pragma once

#include <algorithm>
#include <array>

namespace varnok {

// Static null-move margins by depth 2..9.
constexpr std::array<int, 10> StaticNullMargin = {0, 0, 110, 115, 125, 130, 140, 165, 195, 230};
// Margins of the threat test at depth 2..5.
constexpr std::array<int, 6> ThreatMargin = {0, 0, 10, 15, 30, 35};
// What a threat of value 0..19 may cost.
constexpr std::array<int, 20> ThreatAllowance = {0,  50,  62,  70,  76,  81,  86,  90,  93,  97,
                                                 100, 103, 105, 108, 110, 113, 115, 117, 119, 121};
// Futility margins by depth 0..23.
constexpr std::array<int, 24> FutilityMargin = {60,  62,  62,  68,  78,  92,  110, 132, 158, 188, 222, 260,
                                                302, 348, 398, 452, 510, 572, 638, 708, 782, 860, 942, 1028};
// Legal moves searched before late-move pruning may start, by cut-node
// parity and depth 2..9.
constexpr int LateMoveCount[2][10] = {{0, 0, 3, 3, 4, 5, 6, 7, 8, 9}, {0, 0, 4, 4, 5, 5, 6, 6, 7, 7}};

constexpr int MaxMoveNumber = 399;
constexpr int NullSurplusCount = 640;

struct SearchTables {
    // trunc(2000 tanh(x / 130.288)) for an evaluation surplus x over beta.
    int nullReduction[NullSurplusCount];
    // Late-move reductions of zero-window and principal-variation nodes, and
    // the history below which a deep late move is reduced one more step, by
    // move number 1..MaxMoveNumber.
    int zeroWindowReduction[MaxMoveNumber + 1];
    int pvReduction[MaxMoveNumber + 1];
    int historyThreshold[MaxMoveNumber + 1];
};

extern SearchTables searchTables;

// Fills searchTables; called once during start-up.
void initSearchTables();

inline int nullReduction(int surplus) { return searchTables.nullReduction[std::clamp(surplus, 0, NullSurplusCount - 1)]; }
inline int zeroWindowReduction(int n) { return searchTables.zeroWindowReduction[std::min(n, MaxMoveNumber)]; }
inline int pvReduction(int n) { return searchTables.pvReduction[std::min(n, MaxMoveNumber)]; }
inline int historyThreshold(int n) { return searchTables.historyThreshold[std::min(n, MaxMoveNumber)]; }

}  // namespace varnok
