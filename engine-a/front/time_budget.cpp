#include "front/time_budget.h"

#include <algorithm>
#include <cmath>

#include "edition.h"

namespace varnok {

namespace {

// Without moves-to-go the budget is a share of what is left after the
// increment, larger early in the game and when the increment is large.
ClockBudget incrementBudget(double t, double inc, int moveNumber, const ClockSettings& s) {
    const double ratio = (t - inc) / (inc + 0.0000001);
    double n = IncrementRuleMoves - s.aggressiveness;
    if (moveNumber < 20) n += 20 - moveNumber;
    double a = (t - inc) / (n / (5 / ratio + 1) + 1) + 0.99 * inc;
    if (s.ponderCredit) a *= 1.3;
    const double b = std::trunc(std::min(a, t / 6.6) * 1000) / 1000;
    return {std::max(0.001, b - (s.moveOverheadMs + 3) / 1000.0), 600, b};
}

// With moves-to-go the time is shared over the moves left plus two, more
// generously as the control comes nearer.
ClockBudget movesToGoBudget(double t, std::uint64_t movesToGo, const ClockSettings& s) {
    const double m = double(movesToGo);
    double share = t / (m + 2);
    share *= m > 40 ? 2 : std::pow(2.0, std::pow(m / 40, 3.75));
    if (s.ponderCredit) share *= 1.33;
    const double most = movesToGo == 1 ? 0.9 * t : std::min(t / 2, 5 * share);
    // An empty clock leaves nothing to share; the cut then falls at the budget.
    const int percent = share > 0 ? int(100 * most / share) : 100;
    return {std::max(0.005, share - (s.moveOverheadMs + 3) / 1000.0), percent, share};
}

}  // namespace

ClockBudget clockBudget(double remaining, double increment, std::uint64_t movesToGo, int moveNumber,
                        const ClockSettings& settings) {
    return movesToGo == 0 ? incrementBudget(remaining, increment, moveNumber, settings)
                          : movesToGoBudget(remaining, movesToGo, settings);
}

}  // namespace varnok
