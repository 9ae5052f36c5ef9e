// How much of the clock one move may use, from the "go" clock values.
#pragma once

#include <cstdint>

namespace varnok {

struct ClockBudget {
    // Seconds the search aims at.
    double seconds;
    // How far past that the search may run before it is cut, in percent.
    int timeLimitPercent;
    // The share of the clock before the move overhead is taken off.
    double beforeOverhead;
};

struct ClockSettings {
    int moveOverheadMs = 10;
    // "time usage aggressiveness", -9 to 9: higher spends more per move.
    int aggressiveness = 0;
    // A recent "go ponder": the opponent's time was used too, so more is spent.
    bool ponderCredit = false;
};

// remaining and increment in seconds, for the side to move; moveNumber
// counts from 1 at the position "position" set up; movesToGo 0 means none.
ClockBudget clockBudget(double remaining, double increment, std::uint64_t movesToGo, int moveNumber,
                        const ClockSettings& settings);

}  // namespace varnok
